/*
 * Runs the game in-process on a headless backend. A start clears class-level state, builds the
 * engine options, hands the app its backend and steps frames until the controller can be found.
 * The other calls go through the app and pointers kept by start, so they need a start that
 * returned true.
 */
#include "game/platform/headless_game.h"

#include <filesystem>

#include "engine/platform/plugin_bridge.h"
#include "engine/platform/scene_manager.h"
#include "engine/platform/temp_dir.h"
#include "engine/platform/world.h"
#include "game/core/ball_behaviours.h"
#include "game/core/game_manager.h"
#include "game/platform/ads_manager.h"
#include "game/register.h"
#include "game/ui/message_box.h"
#include "game/ui/notification.h"

namespace game {

HeadlessGame::~HeadlessGame() {
  // The app goes first, since closing it saves the store into the folder removed below.
  app_.reset();
  if (!tempDataDir_.empty()) {
    // With an error code, a failed removal doesn't throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(tempDataDir_, ec);
  }
}

bool HeadlessGame::start(const HeadlessGameOptions& options) {
  // Statics outlive a game, so a second one in the same process would inherit the first's values.
  GameManager::resetClassState();
  notificationScript::resetClassState();
  messageBoxScript::resetClassState();
  AdsManager::resetClassState();

  engine::AppOptions o;
  o.headless = true;
  o.assetDir = options.assetDir.empty() ? std::string(BAIZE_ASSET_DIR) : options.assetDir;
  o.dataDir = options.dataDir;
  if (o.dataDir.empty()) {
    tempDataDir_ = engine::makeTempDir("baize-headless-");
    if (tempDataDir_.empty()) return false;
    o.dataDir = tempDataDir_;
  }
  o.seed = options.seed;
  o.width = options.width;
  o.height = options.height;
  // With this single entry the game scene is index 0; through the loading scene it is index 1.
  if (!options.throughLoadingScene) o.scenes = {"scenes/game.json"};
  o.firstScene = 0;
  o.plugin = options.plugin;
  app_ = std::make_unique<engine::App>(o, registerGameTypes);
  auto backend = std::make_unique<engine::HeadlessBackend>();
  // Taken before the move below gives up ownership; push() queues input through it.
  backend_ = backend.get();
  if (!app_->start(std::move(backend))) return false;
  if (options.onStart) options.onStart(app_->world());
  app_->frame();
  // The loading bar takes two seconds; a game scene that never comes (or failed to load,
  // which ends the run) is a failed start.
  if (options.throughLoadingScene && !framesUntil([&] {
        // A quit request also ends the wait, and the check after it turns that into failure.
        return app_->world().scenes().activeSceneIndex() == 1 || app_->world().quitRequested();
      }, 600))
    return false;
  if (app_->world().quitRequested()) return false;
  controller_ = findController(app_->world());
  return controller_ != nullptr;
}

engine::World& HeadlessGame::world() { return app_->world(); }

void HeadlessGame::frames(int n) {
  for (int i = 0; i < n; ++i) app_->frame();
}

}  // namespace game
