// The two loops of the controller: the frame update and the physics step of the cue ball.
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/world.h"
#include "engine/render/renderers.h"
#include "engine/ui/controls.h"
#include "game/core/extension_methods.h"
#include "game/core/game_manager.h"

namespace game {

// The frame, in the order the game runs it. Menus and the back key work on every frame,
// paused or not; the rest only while a match is neither paused nor over.
void GameManager::update() {
  updateMenuSystem();
  // Any tap closes the help; the back key goes back. Both may happen in one frame.
  if (curScreen == "Help" && world().input().pointerUp()) backButtonFunctions();
  if (world().input().keyUp(engine::Key::Escape)) backButtonFunctions();
  frameTouchFeedback();
  if (bGamePaused || bGameOver) return;
  if (curScreen == "InGame") frameInPlay();
  if (bGameOver) return;  // the time trial may have just run out
  frameCueAnimation();
  frameCameraFollow();
}

// The in-game screen: the drag-cue gesture and tap to aim, the clocks of the solo modes, the
// rest test that ends a shot, the touch input, then the ball in hand or the aim.
void GameManager::frameInPlay() {
  frameAimingGate();
  if (!frameSoloClocks()) return;
  frameRestTest();
  frameTouchInput();
  if (spinSetOn) frameSpinThumb();
  if (bBallInHand) {
    cueBallVerticalAnimTarget = cueBallVerticalAnimTopVal;
    frameBallInHandDrag();
  } else {
    cueBallVerticalAnimTarget = 0.0f;
    frameAim();
  }
  frameCueBallMeshSettling();
}

void GameManager::frameRestTest() {
  if (!thisRigidbody) return;
  if (!(thisRigidbody->speed() < BALL_STANDING_VEL && spinRotationY == 0.0f && !ballIsStanding)) return;
  ballIsStanding = true;
  // Every active ball is examined; one still moving keeps the shot open.
  for (int i = 0; i < TOTAL_SNOOKER_BALLS_COUNT; ++i) {
    auto idx = static_cast<std::size_t>(i);
    if (ballsArray[idx] && ballsArray[idx]->activeSelf() && ballsRigidbodyArray[idx] &&
        ballsRigidbodyArray[idx]->speed() > BALL_STANDING_VEL)
      ballIsStanding = false;
  }
  if (!ballIsStanding) return;
  settleBallsLeftInJaws();
  onBallStand();
}

// A ball the pocket pull let go of (its vertical lock cleared) may rattle in the jaws and
// come to rest on the cloth without dropping. Left free it sinks a little into the cloth
// under the extra downward force, and the next stroke that strikes it lifts it off the
// table; so it stands on the cloth again with its lock set, as every ball at rest on the
// cloth does. A ball lower than the cloth's edge is on its way down the pocket and stays so.
void GameManager::settleBallsLeftInJaws() {
  constexpr float kJawDepth = 0.3f;  // how far below its height on the cloth a ball still stands on it
  auto settle = [&](engine::GameObject* ball, engine::Rigidbody* body) {
    if (!ball || !body || !ball->activeInHierarchy()) return;
    if (body->constraints() & engine::Rigidbody::FreezePositionY) return;
    const Vec3 p = ball->transform().position();
    if (p.y < CUEBALL_START_POS.y - kJawDepth) return;
    ball->transform().setPosition({p.x, CUEBALL_START_POS.y, p.z});
    body->setVelocity(Vec3::zero());
    body->setConstraints(body->constraints() | engine::Rigidbody::FreezePositionY);
  };
  settle(&gameObject(), thisRigidbody);
  for (std::size_t i = 0; i < ballsArray.size(); ++i) settle(ballsArray[i], ballsRigidbodyArray[i]);
}

void GameManager::frameCueBallMeshSettling() {
  float dt = world().clock().deltaTime();
  if (cueBallParentTrans)
    cueBallParentTrans->setLocalPosition(
        engine::smoothDamp(cueBallParentTrans->localPosition(), Vec3::zero(), cueBallMeshAnimVel, 0.3f, dt));
  cueBallVerticalAnimValue =
      engine::smoothDamp(cueBallVerticalAnimValue, cueBallVerticalAnimTarget, cueBallVerticalAnimVel, 0.15f, dt);
  if (cueBallMashParentTrans) ExtensionMethods::SetLocalPositionY(*cueBallMashParentTrans, cueBallVerticalAnimValue);
}

void GameManager::fixedUpdate() {
  if (!thisRigidbody) return;
  // 1. Damping by speed band; the scripted contact's speed is damped with the ball.
  float f = dampBall(*thisRigidbody);
  if (f != 1.0f) velocityOnHit *= f;
  Vec3 v = thisRigidbody->velocity();
  // 2. Roll the mesh.
  if (v.length() > BALL_STANDING_VEL && cueBallMashParentTrans)
    cueBallMashParentTrans->rotate(Vec3{v.z * BALL_ROT_SPEED, 0, -v.x * BALL_ROT_SPEED}, engine::Space::World);
  // 3. Visual spin about the vertical, decaying.
  if (spinRotationY != 0.0f) {
    if (cueBallMashParentTrans) cueBallMashParentTrans->rotate(Vec3{0, spinRotationY, 0}, engine::Space::World);
    spinRotationY += spinRotationY > 0 ? -0.1f : 0.1f;
    if (std::fabs(spinRotationY) < 0.01f) spinRotationY = 0.0f;
  }
  // 4. Extra pull down.
  thisRigidbody->addForce({0, static_cast<float>(HOLE_GRAVITY_FORCE), 0}, engine::ForceMode::Force);
  // 5. The scripted first contact.
  if (checkPhysicsStepBallTouch && !firstBallTouched && !ballIsStanding &&
      engine::distance(thisTransform->position(), cueBallPosOnHit) > cueBallToAimColRingDistanceOnHit - 0.3f)
    physicsStepScriptedContact();
  // 6. Follow and draw after the contact.
  if (spinApply) {
    thisRigidbody->setVelocity(thisRigidbody->velocity() + cueBallHitVector * spinValues.y);
    decayFollowSpin();
  }
}

void GameManager::physicsStepScriptedContact() {
  checkPhysicsStepBallTouch = false;
  firstBallTouched = true;
  engine::Rigidbody* target = firstTargetBallToHit ? firstTargetBallToHit->getComponent<engine::Rigidbody>() : nullptr;
  // A full hit passes the whole speed on; a 90-degree graze passes none.
  Vec3 vt = lastTargetVector * (velocityOnHit * std::fabs(1.0f - angleOnHit / 90.0f));
  if (target) target->setVelocity(vt);
  if (vt.length() > 15.0f) spinRotationY = 20.0f * static_cast<float>(world().random().range(1, 3)) - 30.0f;

  // The contact sound takes the speed the cue ball arrives with (a break holds it below).
  float arrivalSpeed = thisRigidbody->speed();
  // The break spreads the rack.
  if (strikeCount == 1 && gameMode != GAME_MODE::SNOOKER) {
    if (gameMode == GAME_MODE::UK_EIGHT_BALL)
      breakForceArray = breakForceUK8BallArray;
    else if (gameMode == GAME_MODE::NINE_BALL)
      breakForceArray = breakForce9BallArray;
    else
      breakForceArray = breakForce8BallArray;
    int struck = firstTargetBallToHit ? ballNumberOf(*firstTargetBallToHit) : 0;
    for (int e : breakForceArray) {
      auto idx = static_cast<std::size_t>(e);
      if (e + 1 == struck || !ballsArray[idx] || !ballsArray[idx]->activeSelf() || !ballsRigidbodyArray[idx]) continue;
      ballsRigidbodyArray[idx]->setVelocity(lastTargetVector * velocityOnHit * 0.5f);
    }
    thisRigidbody->setKinematic(true);
    invoke("setCueBallNonKinematicInvoke", 0.001f);
  }

  playBallHitSound(engine::clamp(arrivalSpeed / 30.0f, 0.04f, 1.0f));

  float k = angleOnHit <= 8.0f ? velocityOnHit * 0.11f : angleOnHit / 90.0f * velocityOnHit;
  thisRigidbody->setVelocity(cueBallReboundVector * k);
  collidedWithSide = true;
  spinApply = true;
  if (firstTargetBallToHit) checkFirstLegalBallTouch(ballNumberOf(*firstTargetBallToHit));
}

}  // namespace game
