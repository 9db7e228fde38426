// The stroke: launch the cue ball along the cue, record the predicted first contact and
// reset the shot's bookkeeping. Also the two sound helpers every contact sound goes through.
#include "engine/audio/audio_system.h"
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

  // The stroke's prediction: where the scripted first contact puts the balls.
  Vec3 aim = cueParentObjTransform->forward();
  const ShotPrediction prediction = predictStrokeAlong(aim);
  cueBallPosOnHit = prediction.cueBall;
  aimColRingPosOnHit = prediction.contact;
  aimColRingValidOnHit = prediction.valid;
  cueBallReboundVector = prediction.cueBallDir;
  lastTargetVector = prediction.objectBallDir;

  thisRigidbody->setVelocity(aim * (100.0f * shotPower));

  const int struck = prediction.strikesBall ? prediction.struck.ballNumber : 0;
  if (struck > 0) {
    checkPhysicsStepBallTouch = true;
    velocityOnHit = thisRigidbody->speed();
    firstTargetBallToHit = ballsArray[static_cast<std::size_t>(struck - 1)];
    angleOnHit = engine::angleBetween(aim, -prediction.struck.normal);
    cueBallToAimColRingDistanceOnHit = engine::distance(cueBallPosOnHit, aimColRingPosOnHit);
    cueBallHitVector = aim;
  } else {
    checkPhysicsStepBallTouch = false;
  }

  playSoundFX(cueballHitSounds[static_cast<std::size_t>(w.random().range(0, 2))], 1.0f);
  toggleSelectedCue(false);
  showGuideWithType(GUIDE_TYPE::NO);

  startShotRecord(ShotRecord::atStroke(prediction));

  // With a colour on, the colour the cue points at is the nominated one.
  if (snookerTargetBall != 1 && prediction.strikesBall) snookerNominate(struck - 14);

  powerControlsAfterStroke(shotPower);
}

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
