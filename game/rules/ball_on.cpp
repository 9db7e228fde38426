// The ball on, one small rule per mode.
#include "game/rules/ball_on.h"

#include "engine/core/random.h"
#include "game/core/game_manager.h"

namespace game {

std::vector<int> BallSet::ascending() const {
  std::vector<int> v;
  for (int n = kLowest; n <= kHighest; ++n)
    if (contains(n)) v.push_back(n);
  return v;
}

int BallSet::nextAfter(int n) const {
  for (int m = n + 1; m <= kHighest; ++m)
    if (contains(m)) return m;
  for (int m = kLowest; m <= kHighest; ++m)
    if (contains(m)) return m;
  return 0;
}

OpenTable OpenTable::byChance(engine::Random& random) {
  return {[&random] { return random.range(0, 2) == 0 ? BALLS::SOLID : BALLS::STRIPES; }};
}

namespace {

// A pool group: 1 to 7 the solids (UK reds), 9 to 15 the stripes (UK yellows).
BallSet groupBalls(BALLS group) { return group == BALLS::SOLID ? BallSet::range(1, 7) : BallSet::range(9, 15); }

// The player's group and, once that group is cleared, the 8. On an open table either group;
// a caller playing one group plays its group, or the 8 alone once the player's is cleared
// (then no group is asked for).
BallSet eightBallOn(const GameManager& gm, const OpenTable& openTable) {
  const BALLS mine = gm.ballsAssignment[static_cast<std::size_t>(gm.currentTurn)];
  const bool cleared = gm.ballsPottedArray[static_cast<std::size_t>(mine)] == 7;
  const BallSet black = cleared ? BallSet::of(8) : BallSet{};
  if (openTable.oneGroup && cleared) return black;
  if (gm.ballsAssigned) return groupBalls(mine) | black;
  if (openTable.oneGroup) return groupBalls(openTable.oneGroup());
  return groupBalls(BALLS::SOLID) | groupBalls(BALLS::STRIPES) | black;
}

// The lowest ball on the table, kept by the pots as `nineBallNextTarget` (its index).
BallSet nineBallOn(const GameManager& gm) { return BallSet::of(gm.nineBallNextTarget + 1); }

// A red (any red of the rack), any colour, or the one colour on (its value, 2 to 7, is the
// ball's number less 14).
BallSet snookerOn(const GameManager& gm) {
  if (gm.snookerTargetBall == 1) return BallSet::range(1, gm.snookerRedsSelected);
  if (gm.snookerTargetBall == RulesState::SNOOKER_ANY_COLOUR) return BallSet::range(16, 21);
  return BallSet::of(gm.snookerTargetBall + 14);
}

}  // namespace

bool ballOnIsJudged(GAME_MODE mode) {
  return mode != GAME_MODE::TIME_TRIAL && mode != GAME_MODE::MATRIX && mode != GAME_MODE::PRACTICE;
}

bool isEightBallGame(GAME_MODE mode) { return mode == GAME_MODE::EIGHT_BALL || mode == GAME_MODE::UK_EIGHT_BALL; }

BallSet ballsOn(const GameManager& gm, const OpenTable& openTable) {
  if (isEightBallGame(gm.gameMode)) return eightBallOn(gm, openTable);
  if (gm.gameMode == GAME_MODE::NINE_BALL) return nineBallOn(gm);
  if (gm.gameMode == GAME_MODE::SNOOKER) return snookerOn(gm);
  return BallSet::range(1, GameManager::TOTAL_POOL_BALLS_COUNT);
}

}  // namespace game
