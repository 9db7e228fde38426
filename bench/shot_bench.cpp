// A break shot from the stroke to rest with the whole match controller running headless:
// real scene, physics, behaviours and interface. Reports wall-clock milliseconds per
// simulated second of play.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/world.h"
#include "engine/platform/app.h"
#include "game/core/ball_behaviours.h"
#include "game/core/game_manager.h"
#include "game/register.h"
#include "game/ui/notification.h"

namespace {

using game::GameManager;

struct HeadlessGame {
  std::unique_ptr<engine::App> app;
  GameManager* gm = nullptr;
  std::filesystem::path dataDir;

  bool start() {
    GameManager::resetClassState();
    game::notificationScript::resetClassState();
    dataDir = std::filesystem::temp_directory_path() / ("baize-shot-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    engine::AppOptions o;
    o.headless = true;
    o.assetDir = BAIZE_ASSET_DIR;
    o.dataDir = dataDir.string();
    o.seed = 7;
    o.width = 1280;
    o.height = 720;
    o.scenes = {"scenes/game.json"};
    o.firstScene = 0;
    app = std::make_unique<engine::App>(o, game::registerGameTypes);
    if (!app->start(std::make_unique<engine::HeadlessBackend>())) return false;
    app->frame();
    gm = game::findController(app->world());
    return gm != nullptr;
  }
  ~HeadlessGame() {
    app.reset();
    std::filesystem::remove_all(dataDir);
  }
  // Racks an 8 ball frame, goes to the table and waits for the first rest test.
  bool toTable() {
    gm->gameMode = GameManager::GAME_MODE::EIGHT_BALL;
    gm->activateBalls(true);
    gm->applyBallAppearance();
    gm->resetCueBallToStart();
    gm->switchScreen("InGame");
    for (int i = 0; i < 600 && !(GameManager::curScreen == "InGame" && !GameManager::bAnimateGui && gm->ballIsStanding); ++i)
      app->frame();
    return gm->ballIsStanding;
  }
};

void BM_BreakShotToRest(benchmark::State& state) {
  HeadlessGame game;
  if (!game.start()) {
    state.SkipWithError("the game scene did not start");
    return;
  }
  long simulatedFrames = 0;
  double wallSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!game.toTable()) {
      state.SkipWithError("the table never came to rest");
      return;
    }
    engine::Transform* cue = game.gm->cueParentObjTransform;
    engine::Vec3 target = game.gm->ballsArray[0]->transform().position();
    cue->setPosition(game.gm->thisTransform->position());
    cue->lookAt({target.x, cue->position().y, target.z});
    game.app->frame();
    state.ResumeTiming();

    auto begin = std::chrono::steady_clock::now();
    game.gm->hitTheBall(1.0f);
    int frames = 0;
    do {
      game.app->frame();
      ++frames;
    } while (!game.gm->ballIsStanding && frames < 5000);
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    simulatedFrames += frames;
  }
  // Headless frames are 1/60 s of game time.
  double simulatedSeconds = static_cast<double>(simulatedFrames) / 60.0;
  state.counters["sim_s_per_shot"] = simulatedSeconds / static_cast<double>(state.iterations());
  state.counters["ms_per_sim_s"] = wallSeconds * 1000.0 / simulatedSeconds;
}
BENCHMARK(BM_BreakShotToRest)->Unit(benchmark::kMillisecond)->Iterations(5);

// The aiming guide's prediction (casts along the aim, the struck ball's and the cue ball's
// lines), as it runs every frame while the player aims at a full rack.
void BM_GuideUpdate(benchmark::State& state) {
  HeadlessGame game;
  if (!game.start() || !game.toTable()) {
    state.SkipWithError("the game scene did not start");
    return;
  }
  engine::Transform* cue = game.gm->cueParentObjTransform;
  cue->setPosition(game.gm->thisTransform->position());
  float yaw = -8.0f;
  for (auto _ : state) {
    // Sweep the aim across the rack so the casts meet different balls.
    yaw = yaw > 8.0f ? -8.0f : yaw + 0.25f;
    cue->setEulerAngles({0, yaw, 0});
    game.gm->updateGuide();
    benchmark::DoNotOptimize(game.gm->guideColRingPosVec);
  }
}
BENCHMARK(BM_GuideUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
