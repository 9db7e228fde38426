// The computer's aim. A pocket shot turns its aim in small steps from the full-ball aim until
// the prediction says the object ball would leave toward the pocket; a cushion shot turns it
// round until the prediction's reflection off a cushion meets a ball it may hit. Each step asks
// the prediction (control/prediction.cpp) and leaves the cue where it is; the cue turns to the
// aim found, and the search ends in the stroke (stroke.cpp), or in a plain hit when it finds
// nothing.
#include "engine/core/stable_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/world.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"
#include "game/rules/ball_on.h"

namespace game {

namespace {
constexpr float kNearBall = 4.0f;         // the cue ball at most this far: coarse steps
constexpr float kNearStep = 0.2f;         // degrees
constexpr float kFarStep = 0.04f;         // degrees: long shots are aimed finer
constexpr float kAimTolerance = 2.0f;     // degrees between the ball's way and the pocket's
constexpr float kScratchDistance = 9.0f;  // a pocket nearer than this on the cue ball's way
constexpr float kReboundStep = 0.8f;      // degrees per step of the cushion search
constexpr float kPocketPowerDivisor = 70.0f;
constexpr float kReboundPowerDivisor = 75.0f;
// The object ball's whole width lies within this turn of the full-ball aim; turning further
// cannot find the pocket line.
constexpr float kMaxPocketTurn = 90.0f;
constexpr float kStepDelay = 0.1f, kStepPeriod = 0.01f;
}  // namespace

float GameManager::aiYawTowards(int index) const {
  Vec3 d = ballsArray[static_cast<std::size_t>(index)]->transform().position() - cueParentObjTransform->position();
  return engine::stableAtan2(d.x, d.z) * engine::kRad2Deg;
}

// The cue turns to `yaw`, and the guide shows the aim at once.
void GameManager::aiTurnCue(float yaw) { turnCueTo(yaw); }

ShotPrediction GameManager::aiPredictAt(float yaw) { return predictStrokeAlong(ShotInput::aimAtYaw(yaw)); }

// Whether the pocket aim may strike ball `d` first: a ball on, as the rules read it.
bool GameManager::aiBallMayBeHit(int d) const { return ballsOn(*this).contains(d); }

void GameManager::aiShoot(int targetHole) {
  if (!aiMayAct()) return;
  Vec3 ball = ballsArray[static_cast<std::size_t>(aiBallNum)]->transform().position();
  aisaStartCueX = aiYawTowards(aiBallNum);
  aiTurnCue(aisaStartCueX);  // the computer faces its ball; the search turns only its aim
  aiAimYaw = aisaStartCueX;
  aisaTargetHole = targetHole;
  aisaTargetToHoleDir = holesTriggerPos[static_cast<std::size_t>(targetHole)] - ball;
  aiTurningSpeed = engine::distance(thisTransform->position(), ball) <= kNearBall ? kNearStep : kFarStep;
  // The pocket lies to the left of the line from the cue ball through the object ball when
  // the cross product points up: the aim then turns to larger yaws. On the line itself (a
  // straight shot) it turns that way too; its first steps still meet the ball almost full.
  Vec3 v = cueParentObjTransform->position() - ball;
  float up = v.z * aisaTargetToHoleDir.x - v.x * aisaTargetToHoleDir.z;
  aisaHoleIsOnLeft = up >= 0.0f;
  cancelInvoke("aiSetAngle");
  invokeRepeating("aiSetAngle", kStepDelay, kStepPeriod);
}

void GameManager::aiSetAngle() {
  if (!aiMayAct()) {
    cancelInvoke("aiSetAngle");
    return;
  }
  aiAimYaw += aisaHoleIsOnLeft ? aiTurningSpeed : -aiTurningSpeed;
  if (std::fabs(aiAimYaw - aisaStartCueX) > kMaxPocketTurn) {
    aiJustHitTargetBall(0);
    return;
  }
  const ShotPrediction p = aiPredictAt(aiAimYaw);
  const int d = p.strikesBall ? p.struck.ballNumber : 0;
  if (d <= 0 || !aiBallMayBeHit(d)) {
    aiJustHitTargetBall(0);
    return;
  }
  if (engine::angleBetween(aisaTargetToHoleDir, -p.struck.normal) >= kAimTolerance) return;

  // Aimed. A medium or hard computer first looks where the cue ball goes after the contact:
  // a pocket close along that way would swallow it.
  if (aiDifficulty != AI_DIFFICULTY::EASY) {
    engine::RaycastHit side;
    if (world().physics().raycast(p.contact, p.cueBallDir, side, 100.0f, tableSideLayerMask) && side.collider &&
        side.collider->gameObject().tag() == "colHoleTag" && side.distance < kScratchDistance) {
      aiJustHitTargetBall(0);
      return;
    }
  }
  cancelInvoke("aiSetAngle");
  aiTurnCue(aiAimYaw);
  Vec3 ball = ballsArray[static_cast<std::size_t>(aiBallNum)]->transform().position();
  aiHitForce = aiClampPower((engine::distance(thisTransform->position(), ball) +
                             engine::distance(ball, holesTriggerPos[static_cast<std::size_t>(aisaTargetHole)])) /
                            kPocketPowerDivisor);
  aiCueAnimStart();
}

// The ball a cushion shot looks for (an index): the lowest ball on that is on the table. On an
// open table the computer looks among the solids; a pool rack with none of them left looks at
// index 0, the other modes at the ball already chosen.
int GameManager::aiReboundBallToLookFor() const {
  for (int n : ballsOn(*this, OpenTable::group(BALLS::SOLID)).ascending())
    if (aiBallOnTable(n - 1)) return n - 1;
  return isEightBallGame(gameMode) ? 0 : aiBallNum;
}

// Whether the ball `d` met after the cushion is one the computer may hit first. On an open
// table only the group of the computer's side counts.
bool GameManager::aiReboundBallAccepted(int d) const {
  if (d <= 0) return false;  // the cue ball itself, met on the way back
  if (!ballOnIsJudged(gameMode)) return false;
  return ballsOn(*this, OpenTable::group(ballsAssignment[static_cast<std::size_t>(currentTurn)])).contains(d);
}

void GameManager::aiReboundShot() {
  if (!aiMayAct()) return;
  aiBallNum = aiReboundBallToLookFor();
  if (aiDifficulty == AI_DIFFICULTY::EASY) {
    aiJustHitTargetBall(0);
    return;
  }
  aiReboundTurningStartCueX = aiYawTowards(aiBallNum);
  aiTurnCue(aiReboundTurningStartCueX);  // the computer faces its ball; the search turns only its aim
  aiAimYaw = aiReboundTurningStartCueX;
  aiReboundTargetFound = false;
  cancelInvoke("aiReboundTurningInvoke");
  invokeRepeating("aiReboundTurningInvoke", kStepDelay, kStepPeriod);
}

void GameManager::aiReboundTurningInvoke() {
  if (!aiMayAct()) {
    cancelInvoke("aiReboundTurningInvoke");
    return;
  }
  aiAimYaw += kReboundStep;
  const ShotPrediction p = aiPredictAt(aiAimYaw);
  if (p.metCushion()) {
    engine::RaycastHit after;
    if (world().physics().sphereCast(p.contact, S_CAST_RADIUS_BIG, p.reflected, after, 100.0f, ballsLayerMask) &&
        after.collider && aiReboundBallAccepted(ballNumberOf(after.collider->gameObject()))) {
      aiReboundTargetFound = true;
      cancelInvoke("aiReboundTurningInvoke");
      aiTurnCue(aiAimYaw);
      aiHitForce = aiClampPower(
          (engine::distance(thisTransform->position(), p.contact) + engine::distance(p.contact, after.point)) /
          kReboundPowerDivisor);
      aiCueAnimStart();
      return;
    }
  }
  if (aiAimYaw > aiReboundTurningStartCueX + 360.0f) {
    // A full turn found no way off a cushion.
    cancelInvoke("aiReboundTurningInvoke");
    aiJustHitTargetBall(0);
  }
}

void registerAiAimNames(GameManagerNames& names) {
  names.op("aiSetAngle", &GameManager::aiSetAngle).op("aiReboundTurningInvoke", &GameManager::aiReboundTurningInvoke);
}

}  // namespace game
