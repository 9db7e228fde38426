// A break shot from the stroke to rest with the whole match controller running headless:
// real scene, physics, behaviours and interface. Reports wall-clock milliseconds per
// simulated second of play.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/platform/world.h"
#include "game/core/game_manager.h"
#include "game/platform/headless_game.h"

namespace {

using game::GameManager;

// Racks an 8 ball frame, goes to the table and waits for the first rest test.
bool toTable(game::HeadlessGame& game) {
  GameManager& gm = game.controller();
  gm.gameMode = GameManager::GAME_MODE::EIGHT_BALL;
  gm.activateBalls(true);
  gm.applyBallAppearance();
  gm.resetCueBallToStart();
  gm.switchScreen("InGame");
  return game.framesUntil(
      [&] { return GameManager::curScreen == "InGame" && !GameManager::bAnimateGui && gm.ballIsStanding; }, 600);
}

void BM_BreakShotToRest(benchmark::State& state) {
  game::HeadlessGame game;
  if (!game.start()) {
    state.SkipWithError("the game scene did not start");
    return;
  }
  long simulatedFrames = 0;
  double wallSeconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!toTable(game)) {
      state.SkipWithError("the table never came to rest");
      return;
    }
    engine::Transform* cue = game.controller().cueParentObjTransform;
    engine::Vec3 target = game.controller().ballsArray[0]->transform().position();
    cue->setPosition(game.controller().thisTransform->position());
    cue->lookAt({target.x, cue->position().y, target.z});
    // The aim is the controller's yaw; the cue follows it every frame.
    game.controller().inputToRotValue.x = game.controller().inputToRotTarget.x = cue->eulerAngles().y;
    game.frames(1);
    state.ResumeTiming();

    auto begin = std::chrono::steady_clock::now();
    game.controller().hitTheBall(1.0f);
    int frames = 0;
    do {
      game.frames(1);
      ++frames;
    } while (!game.controller().ballIsStanding && frames < 5000);
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    simulatedFrames += frames;
  }
  // Headless frames are 1/60 s of game time.
  double simulatedSeconds = static_cast<double>(simulatedFrames) / 60.0;
  state.counters["sim_s_per_shot"] = simulatedSeconds / static_cast<double>(state.iterations());
  state.counters["ms_per_sim_s"] = wallSeconds * 1000.0 / simulatedSeconds;
  // A whole headless frame while the balls run, and how much faster than real time a break
  // plays without a window.
  state.counters["frame_ms"] = wallSeconds * 1000.0 / static_cast<double>(simulatedFrames);
  state.counters["x_real_time"] = simulatedSeconds / wallSeconds;
}
BENCHMARK(BM_BreakShotToRest)->Unit(benchmark::kMillisecond)->Iterations(5);

// The aiming guide's prediction (casts along the aim, the struck ball's and the cue ball's
// lines), as it runs every frame while the player aims at a full rack.
void BM_GuideUpdate(benchmark::State& state) {
  game::HeadlessGame game;
  if (!game.start() || !toTable(game)) {
    state.SkipWithError("the game scene did not start");
    return;
  }
  engine::Transform* cue = game.controller().cueParentObjTransform;
  cue->setPosition(game.controller().thisTransform->position());
  float yaw = -8.0f;
  for (auto _ : state) {
    // Sweep the aim across the rack so the casts meet different balls.
    yaw = yaw > 8.0f ? -8.0f : yaw + 0.25f;
    cue->setEulerAngles({0, yaw, 0});
    game.controller().updateGuide();
    benchmark::DoNotOptimize(game.controller().guidePrediction.contact);
  }
}
BENCHMARK(BM_GuideUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
