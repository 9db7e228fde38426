// The stroke: launch the cue ball along the cue, record the predicted first contact and
// reset the shot's bookkeeping. Also the two sound helpers every contact sound goes through.
#include "engine/audio/audio_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/world.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"

namespace game {

void GameManager::hitTheBall(float shotPower) {
  if (bGameOver || !sceneBound_) return;
  engine::World& w = world();

  canRePlaceCueBall = false;
  ++strikeCount;
  if (placeCueBtnObj) placeCueBtnObj->setActive(false);
  if (spinBtnObj) spinBtnObj->setActive(false);
  if (guiBallDisplayObj) guiBallDisplayObj->setActive(false);

  // The guide's prediction becomes the shot's record.
  cueBallPosOnHit = thisTransform->position();
  aimColRingPosOnHit = guideColRingPosVec;
  aimColRingValidOnHit = guidePredictionValid;
  if (guideDirCueBallTrans) cueBallReboundVector = guideDirCueBallTrans->forward();

  Vec3 aim = cueParentObjTransform->forward();
  thisRigidbody->setVelocity(aim * (100.0f * shotPower));

  bool castHit =
      w.physics().sphereCast(thisTransform->position(), S_CAST_RADIUS_BIG, aim, lineHit, 100.0f, ballsLayerMask);
  if (castHit && lineHit.collider) {
    checkPhysicsStepBallTouch = true;
    velocityOnHit = thisRigidbody->speed();
    firstTargetBallToHit = &lineHit.collider->gameObject();
    angleOnHit = engine::angleBetween(aim, -lineHit.normal);
    cueBallToAimColRingDistanceOnHit = engine::distance(cueBallPosOnHit, aimColRingPosOnHit);
    cueBallHitVector = aim;
  } else {
    checkPhysicsStepBallTouch = false;
  }

  playSoundFX(cueballHitSounds[static_cast<std::size_t>(w.random().range(0, 2))], 1.0f);
  toggleSelectedCue(false);
  showGuideWithType(GUIDE_TYPE::NO);

  startShotRecord(ShotRecord::atStroke());

  // With a colour on, the colour the cue points at is the nominated one.
  if (snookerTargetBall != 1 && castHit && lineHit.collider)
    snookerNominate(ballNumberOf(lineHit.collider->gameObject()) - 14);

  powerControlsAfterStroke(shotPower);
}

// Ends the scripted contact by giving the body back to the physics. The rebound keeps a fifth of
// the arrival speed: with a unit rebound vector, 50 becomes 10.
void GameManager::setCueBallNonKinematicInvoke() {
  if (!sceneBound_) return;
  thisRigidbody->setKinematic(false);
  thisRigidbody->setVelocity(cueBallReboundVector * velocityOnHit / 5.0f);
}

void GameManager::playSoundFX(const std::shared_ptr<engine::AudioClip>& clip, float vol) {
  if (!soundEnabled || !thisAudioComponent || !clip) return;
  thisAudioComponent->setVolume(vol);
  thisAudioComponent->playOneShot(clip);
}

void GameManager::playBallHitSound(float vol) {
  playSoundFX(ballsHitSound[static_cast<std::size_t>(world().random().range(0, 2))], vol);
}

void registerShotNames(GameManagerNames& names) {
  names.op("hitTheBall", &GameManager::hitTheBall)
      .op("setCueBallNonKinematicInvoke", &GameManager::setCueBallNonKinematicInvoke);
}

}  // namespace game
