// The computer's whole choice of shot on the real scene, headless: the step that picks a ball
// and a pocket, then every step of the aim search it starts (in play one step a frame, here
// run back to back), up to the stroke. Each search step asks the shot prediction at its yaw
// (its casts along the aim) and the casts that judge it, so this is every cast the decision
// makes. Goal: under 2 ms on one core, at a full rack and at a late one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/physics/rigidbody.h"
#include "engine/platform/world.h"
#include "game/core/game_manager.h"
#include "game/platform/headless_game.h"

namespace {

using engine::Vec3;
using game::GameManager;

constexpr float kY = 13.95f;

// An 8-ball rack at rest with the break behind it and the computer at the table.
bool toTable(game::HeadlessGame& game) {
  GameManager& gm = game.controller();
  gm.gameMode = GameManager::GAME_MODE::EIGHT_BALL;
  gm.modeType = GameManager::MODE_TYPE::SINGLE_PLAYER;
  gm.aiDifficulty = GameManager::AI_DIFFICULTY::HARD;
  gm.activateBalls(true);
  gm.applyBallAppearance();
  gm.resetCueBallToStart();
  gm.switchScreen("InGame");
  if (!game.framesUntil(
          [&] { return GameManager::curScreen == "InGame" && !GameManager::bAnimateGui && gm.ballIsStanding; }, 600))
    return false;
  gm.bTossDone = true;
  gm.legalBreakDone = true;
  gm.strikeCount = 3;
  GameManager::currentTurn = game::TURN::PLAYER_2;
  gm.aiPlaying = true;
  return true;
}

// A late rack: the computer on stripes with three left, two solids and the 8 about.
void lateRack(game::HeadlessGame& game) {
  GameManager& gm = game.controller();
  struct Spot {
    int ball;
    float x, z;
  };
  const std::vector<Spot> spots{{3, -6, 10}, {6, 4, -3}, {8, 0, 14}, {10, 8, 18}, {12, -9, -6}, {15, 2, 6}};
  for (int n = 1; n <= 15; ++n) gm.ballsArray[static_cast<std::size_t>(n - 1)]->setActive(false);
  for (const Spot& s : spots) {
    engine::GameObject* b = gm.ballsArray[static_cast<std::size_t>(s.ball - 1)];
    b->setActive(true);
    b->transform().setPosition({s.x, kY, s.z});
  }
  gm.thisTransform->setPosition({-2, kY, -12});
  gm.cueParentObjTransform->setPosition(gm.thisTransform->position());
  gm.ballsAssigned = true;
  gm.ballsAssignment = {game::BALLS::SOLID, game::BALLS::STRIPES};
  gm.ballsPottedArray = {5, 4};
  game.frames(2);  // the physics sees the balls where they were put
}

// The longest choice: the cue ball boxed in by a ring of the other group's balls, so no
// ball can be hit directly and the cushion search turns a full circle before its plain hit.
void boxedIn(game::HeadlessGame& game) {
  GameManager& gm = game.controller();
  const Vec3 c{0, kY, -5};
  for (int k = 0; k < 8; ++k) {
    float a = 6.2831853f * static_cast<float>(k) / 8.0f;
    gm.ballsArray[static_cast<std::size_t>(k)]->transform().setPosition(
        {c.x + 1.35f * std::sin(a), kY, c.z + 1.35f * std::cos(a)});
  }
  gm.thisTransform->setPosition(c);
  gm.cueParentObjTransform->setPosition(c);
  gm.ballsAssigned = true;
  gm.ballsAssignment = {game::BALLS::SOLID, game::BALLS::STRIPES};
  game.frames(2);
}

// The choice of shot, from the step to the stroke; false when it never reached the stroke.
bool chooseShot(GameManager& gm, long& steps) {
  gm.aiStepEightBall();
  // Every search ends in the stroke: one full turn of the cushion search is the longest.
  while (!gm.isInvoking("aiAnimateCue")) {
    if (gm.isInvoking("aiSetAngle"))
      gm.aiSetAngle();
    else if (gm.isInvoking("aiReboundTurningInvoke"))
      gm.aiReboundTurningInvoke();
    else
      return false;
    ++steps;
  }
  gm.cancelInvoke("aiAnimateCue");
  return true;
}

enum class Table { FullRack, LateRack, BoxedIn };

void runChoice(benchmark::State& state, Table table) {
  game::HeadlessGame game;
  if (!game.start() || !toTable(game)) {
    state.SkipWithError("the game scene did not start");
    return;
  }
  if (table == Table::LateRack) lateRack(game);
  if (table == Table::BoxedIn) boxedIn(game);
  GameManager& gm = game.controller();
  long steps = 0;
  for (auto _ : state) {
    if (!chooseShot(gm, steps)) {
      state.SkipWithError("the choice never reached the stroke");
      return;
    }
  }
  state.counters["search_steps"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
}

void BM_AiChoiceFullRack(benchmark::State& state) { runChoice(state, Table::FullRack); }
void BM_AiChoiceLateRack(benchmark::State& state) { runChoice(state, Table::LateRack); }
void BM_AiChoiceFullCushionTurn(benchmark::State& state) { runChoice(state, Table::BoxedIn); }
BENCHMARK(BM_AiChoiceFullRack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AiChoiceLateRack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AiChoiceFullCushionTurn)->Unit(benchmark::kMillisecond);

}  // namespace
