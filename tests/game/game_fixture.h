// A headless game on the real scene: the real physics, interface and behaviours, stepped
// frame by frame through the engine's app loop.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/app.h"
#include "game/core/ball_behaviours.h"
#include "game/core/game_manager.h"
#include "game/register.h"
#include "game/ui/notification.h"

namespace gametest {

using game::GameManager;
using GM = game::GameManager;

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    GameManager::resetClassState();
    game::notificationScript::resetClassState();
    dataDir_ = std::filesystem::temp_directory_path() /
               ("baize-game-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::remove_all(dataDir_);
    engine::AppOptions o;
    o.headless = true;
    o.assetDir = BAIZE_ASSET_DIR;
    o.dataDir = dataDir_.string();
    o.seed = 7;
    o.width = 1280;
    o.height = 720;
    o.scenes = {"scenes/game.json"};
    o.firstScene = 0;
    app_ = std::make_unique<engine::App>(o, game::registerGameTypes);
    auto backend = std::make_unique<engine::HeadlessBackend>();
    backend_ = backend.get();
    ASSERT_TRUE(app_->start(std::move(backend))) << "the game scene did not start";
    frames(1);
    gm = game::findController(world());
    ASSERT_NE(gm, nullptr);
  }

  void TearDown() override {
    app_.reset();
    std::filesystem::remove_all(dataDir_);
  }

  engine::World& world() { return app_->world(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) app_->frame();
  }
  // Steps frames until `done` holds or `limit` frames have passed; returns whether it held.
  template <class Pred>
  bool framesUntil(Pred done, int limit = 3000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      app_->frame();
    }
    return done();
  }
  // Switches to a screen through the menu system and waits for the change to finish.
  void showScreen(const std::string& name) {
    gm->switchScreen(name);
    ASSERT_TRUE(framesUntil([&] { return GM::curScreen == name && !GM::bAnimateGui; }, 600));
  }
  // Presses and releases a key over the next frame.
  void pressKey(engine::Key key) {
    backend_->pending.push_back({engine::InputEvent::Kind::KeyDown, 0, {}, key, {}});
    backend_->pending.push_back({engine::InputEvent::Kind::KeyUp, 0, {}, key, {}});
    frames(1);
  }
  // A tap at a point of the screen (pixels from the bottom-left) over the next frame.
  void tap(engine::Vec2 at) {
    backend_->pending.push_back({engine::InputEvent::Kind::PointerDown, 0, at, engine::Key::Unknown, {}});
    backend_->pending.push_back({engine::InputEvent::Kind::PointerUp, 0, at, engine::Key::Unknown, {}});
    frames(1);
  }
  engine::GameObject* ball(int number) { return gm->ballsArray[static_cast<std::size_t>(number - 1)]; }
  engine::Rigidbody* body(int number) { return gm->ballsRigidbodyArray[static_cast<std::size_t>(number - 1)]; }

  GameManager* gm = nullptr;

 private:
  std::unique_ptr<engine::App> app_;
  engine::HeadlessBackend* backend_ = nullptr;
  std::filesystem::path dataDir_;
  static inline int counter_ = 0;
};

}  // namespace gametest
