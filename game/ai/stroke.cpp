// The computer's plain hit at a ball's centre (the fallback of every search, and the break)
// and its stroke: the cue comes to the ball, draws back and comes through, and strikes.
#include "engine/physics/physics_world.h"
#include "engine/platform/world.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"

namespace game {

namespace {
constexpr float kPlainHitError = 0.3f;  // degrees either side of the centre
constexpr float kPowerFactor = 1.5f;
constexpr float kPowerFactorWithRoom = 3.5f;  // room behind the cue ball for a fuller stroke
constexpr float kPlainHitDivisor = 65.0f;
constexpr float kBreakPower = 0.8f;
constexpr float kDrawBackStep = 0.03f;  // pull-back per step; the stroke forward is faster
constexpr float kStrokeStep = -0.065f;
}  // namespace

// A stroke asks for no more than the cue gives a player at full pull-back.
float GameManager::aiClampPower(float power) { return engine::clamp(power, 0.0f, 1.0f); }

void GameManager::aiJustHitTargetBall(float forceOptional) {
  if (!aiMayAct()) return;
  aiTurnCue(aiYawTowards(aiBallNum) + kPlainHitError * static_cast<float>(getRandomOneOrMinusOne()));

  Vec3 cue = thisTransform->position();
  float toBall = engine::distance(cue, ballsArray[static_cast<std::size_t>(aiBallNum)]->transform().position());
  float e = kPowerFactor;
  if (aiDifficulty != AI_DIFFICULTY::EASY) {
    engine::RaycastHit behind;
    if (world().physics().raycast(cueParentObjTransform->position(), -cueParentObjTransform->forward(), behind, 100.0f,
                                  tableSideLayerMask) &&
        behind.distance > toBall)
      e = kPowerFactorWithRoom;
  }
  cancelInvoke("aiSetAngle");

  float power;
  if (forceOptional != 0.0f)
    power = forceOptional;
  else if (!legalBreakDone)
    power = kBreakPower;
  else
    power = e * toBall / kPlainHitDivisor;
  aiHitForce = aiClampPower(power);
  aiCueAnimStart();
}

void GameManager::aiCueAnimStart() {
  if (!aiMayAct()) return;
  toggleSelectedCue(true);
  aiCueAnimValue = kDrawBackStep;
  cancelInvoke("aiAnimateCue");
  invokeRepeating("aiAnimateCue", 1.1f, 0.01f);
}

// From 0 the cue draws back in 34 steps to 1.02 and comes through in 16.
void GameManager::aiAnimateCue() {
  if (!aiMayAct()) {
    cancelInvoke("aiAnimateCue");
    return;
  }
  setCueDistance(cueDistance + aiCueAnimValue);
  if (cueDistance > 1.0f) aiCueAnimValue = kStrokeStep;
  if (cueDistance <= 0.0f) {
    cancelInvoke("aiAnimateCue");
    hitTheBall(aiHitForce);
  }
}

void registerAiStrokeNames(GameManagerNames& names) { names.op("aiAnimateCue", &GameManager::aiAnimateCue); }

}  // namespace game
