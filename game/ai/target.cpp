// The computer's choice of ball and pocket. It sees the table only through the balls' and
// pockets' positions and a few sphere casts: a ball is playable when nothing lies between
// the cue ball and it, a pocket when nothing lies between the ball and the pocket, and the
// pocket whose line makes the widest angle with the line to the cue ball is the easiest
// (180 is a straight shot; above 100, a cut of less than 80 degrees, is a good one).
#include "engine/physics/physics_world.h"
#include "engine/platform/world.h"
#include "game/core/game_manager.h"
#include "game/rules/ball_on.h"

namespace game {

namespace {
constexpr float kPathCastRadius = 0.48f;  // S_CAST_RADIUS_SM: a little under a ball
constexpr float kGoodAngle = 100.0f;
}  // namespace

bool GameManager::aiBallOnTable(int index) const {
  engine::GameObject* b = ballsArray[static_cast<std::size_t>(index)];
  return b && b->activeSelf();
}

// Nothing on `layerMask` within a ball of the object ball along the line from the cue ball.
bool GameManager::aiCueBallPathClear(int index, int layerMask) {
  Vec3 from = thisTransform->position();
  Vec3 to = ballsArray[static_cast<std::size_t>(index)]->transform().position();
  float d = engine::distance(from, to);
  if (d <= 1.0f) return true;  // touching: nothing can lie between
  engine::RaycastHit hit;
  return !world().physics().sphereCast(from, kPathCastRadius, (to - from) / d, hit, d - 1.0f, layerMask);
}

// No ball on the line from one unit beyond the object ball to the pocket.
bool GameManager::aiPocketPathClear(int index, int hole) {
  Vec3 b = ballsArray[static_cast<std::size_t>(index)]->transform().position();
  Vec3 p = holesTriggerPos[static_cast<std::size_t>(hole)];
  float d = engine::distance(b, p);
  if (d <= 1e-4f) return true;
  Vec3 dir = (p - b) / d;
  engine::RaycastHit hit;
  return !world().physics().sphereCast(b + dir, kPathCastRadius, dir, hit, d, ballsLayerMask);
}

// The angle at the object ball between the cue parent (standing on the cue ball) and the
// pocket, 0 to 180.
float GameManager::aiHoleAngle(int index, int hole) const {
  Vec3 b = ballsArray[static_cast<std::size_t>(index)]->transform().position();
  return engine::angleBetween(cueParentObjTransform->position() - b,
                              holesTriggerPos[static_cast<std::size_t>(hole)] - b);
}

// Every pocket's angle for ball `index`; with the pocket test, a blocked pocket keeps 0.
void GameManager::aiFillHoleAngles(int index, bool pocketTest) {
  aiAllPossibleHoleAngles = {};
  for (int h = 0; h < TOTAL_HOLES_COUNT; ++h)
    if (!pocketTest || aiPocketPathClear(index, h))
      aiAllPossibleHoleAngles[static_cast<std::size_t>(h)] = aiHoleAngle(index, h);
}

void GameManager::aiGetAllPossibleHoleAngles() { aiFillHoleAngles(aiBallNum, true); }

namespace {
// The pocket with the largest angle: the last of equal ones, or the first.
int bestHole(const std::array<float, 6>& angles, bool lastOfEqual) {
  int best = 0;
  for (int h = 1; h < 6; ++h) {
    float a = angles[static_cast<std::size_t>(h)], b = angles[static_cast<std::size_t>(best)];
    if (a > b || (lastOfEqual && a == b)) best = h;
  }
  return best;
}
}  // namespace

void GameManager::aiStepForBestBall(int arraySize) {
  if (!aiMayAct()) return;
  auto n = static_cast<std::size_t>(arraySize);
  aiBestPossibleHoleNumPerBall.assign(n, 0);
  aiBestPossibleHoleAnglePerBall.assign(n, 0.0f);

  // The candidates: the balls on, the computer's group or one drawn by chance on an open
  // table; the reds or the colours in snooker.
  const BallSet on = ballsOn(*this, OpenTable::byChance(world().random()));
  for (int n : on.ascending()) {
    const int i = n - 1;
    if (i >= arraySize) break;
    if (!aiBallOnTable(i) || !aiCueBallPathClear(i, ballLineLayerMask)) continue;
    aiFillHoleAngles(i, true);
    int h = bestHole(aiAllPossibleHoleAngles, true);
    aiBestPossibleHoleNumPerBall[static_cast<std::size_t>(i)] = h;
    aiBestPossibleHoleAnglePerBall[static_cast<std::size_t>(i)] = aiAllPossibleHoleAngles[static_cast<std::size_t>(h)];
  }

  int ball = 0;
  for (int i = 1; i < arraySize; ++i)
    if (aiBestPossibleHoleAnglePerBall[static_cast<std::size_t>(i)] >=
        aiBestPossibleHoleAnglePerBall[static_cast<std::size_t>(ball)])
      ball = i;
  float best = aiBestPossibleHoleAnglePerBall[static_cast<std::size_t>(ball)];

  if (best <= 0.0f) {
    // No ball with both a clear path from the cue ball and a clear pocket.
    aiReboundShot();
    return;
  }
  aiBallNum = ball;
  if (best > kGoodAngle) {
    if (aiMayAimForPot(3))
      aiShoot(aiBestPossibleHoleNumPerBall[static_cast<std::size_t>(ball)]);
    else
      aiJustHitTargetBall(0);
    return;
  }
  // Only thin cuts into open pockets: the widest angle, open pocket or not, whatever the
  // strength.
  aiFillHoleAngles(ball, false);
  aiShoot(bestHole(aiAllPossibleHoleAngles, true));
}

// The 8 decides the rack; the strength does not limit it.
void GameManager::aiTarget8Ball() {
  if (!aiMayAct()) return;
  aiBallNum = 7;
  if (!aiCueBallPathClear(aiBallNum, ballLineLayerMask)) {
    aiReboundShot();
    return;
  }
  aiGetAllPossibleHoleAngles();
  int h = bestHole(aiAllPossibleHoleAngles, false);
  float best = aiAllPossibleHoleAngles[static_cast<std::size_t>(h)];
  if (best > kGoodAngle) {
    aiShoot(h);
  } else if (best > 0.0f) {
    aiFillHoleAngles(aiBallNum, false);
    aiShoot(bestHole(aiAllPossibleHoleAngles, false));
  } else {
    aiReboundShot();
  }
}

// One given ball (the 9 ball's ball on, a snooker colour in sequence): its widest pocket,
// open or not.
void GameManager::aiStepForTargetBallOnly() {
  if (!aiMayAct()) return;
  if (!aiCueBallPathClear(aiBallNum, ballsLayerMask)) {
    aiReboundShot();
    return;
  }
  aiFillHoleAngles(aiBallNum, false);
  if (aiMayAimForPot(2))
    aiShoot(bestHole(aiAllPossibleHoleAngles, true));
  else
    aiJustHitTargetBall(0);
}

}  // namespace game
