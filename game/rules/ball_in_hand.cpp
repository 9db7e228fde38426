// Ball in hand: who gets it after a foul, taking the cue ball up, dragging it over the cloth
// inside the area the mode allows, putting it down, and moving a re-spotted 9 clear of the
// balls around it.
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/world.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"
#include "game/rules/shot_outcome.h"

namespace game {

// In 8 ball, 9 ball and the solo modes every foul gives the incoming player ball in hand; in
// UK 8 ball and snooker only a pocketed cue ball does. The computer places its own.
void GameManager::standBallInHand(ShotOutcome& outcome) {
  if (!foulInThisTurn) return;
  bool anyFoul = gameMode == GAME_MODE::EIGHT_BALL || gameMode == GAME_MODE::NINE_BALL || modeType == MODE_TYPE::SOLO;
  if (!anyFoul && !cueBallPotted) return;
  takeCueBallInHand();
  outcome.humanPlacesBall = humanAtTable();
  setAllBallKinematic(true, 99);
}

// The player takes the cue ball up: the buttons of the stroke give way to the OK button and
// the indicator, the cue and the guide go, the camera looks down from the top.
void GameManager::goToBallInHand() {
  if (!sceneBound_) return;
  takeCueBallInHand();
  ballInHandDragging = false;
  showBallInHandControls(true);
  toggleSelectedCue(false);
  showGuideWithType(GUIDE_TYPE::NO);
  if (!dontGoToTopBallInHand) cameraToTopForBallInHand();
  showPowerMeter(false);
  // The cue ball passes through the kinematic balls without moving them.
  setAllBallKinematic(true, 99);
  turnCueToAim();
}

// The break is played from behind the line through the start spot; UK 8 ball and snooker
// also keep the ball inside the half-circle there, for every ball in hand. After the break
// the other modes may place it anywhere on the cloth.
void GameManager::limitBallInHand() {
  if (!sceneBound_) return;
  Vec3 p = thisTransform->position();
  const bool halfCircle = gameMode == GAME_MODE::UK_EIGHT_BALL || gameMode == GAME_MODE::SNOOKER;
  if (halfCircle) {
    Vec3 centre = CUEBALL_START_POS;
    Vec3 off{p.x - centre.x, 0, p.z - centre.z};
    if (off.length() > 4.5f) {
      off = off.normalized() * 4.5f;
      p.x = centre.x + off.x;
      p.z = centre.z + off.z;
    }
  }
  float forward;
  if (halfCircle || strikeCount == 0)
    forward = gameMode == GAME_MODE::SNOOKER ? CUEBALL_START_SNOOKER_POS.z : CUEBALL_START_POS.z;
  else
    forward = MAX_PLAY_AREA_LIMIT.z;
  p.z = std::min(p.z, forward);
  p.z = std::max(p.z, -MAX_PLAY_AREA_LIMIT.z);
  p.x = engine::clamp(p.x, -MAX_PLAY_AREA_LIMIT.x, MAX_PLAY_AREA_LIMIT.x);

  thisTransform->setPosition(p);
  placeCueAtCueBall();
  if (thisRigidbody->speed() > 0.0f) thisRigidbody->setVelocity(Vec3::zero());
}

// Puts the cue ball down where it lies, unless it lies on another ball: then it stays in hand.
void GameManager::onClickPlaceCueOkBtn() {
  if (bGameOver || !sceneBound_) return;
  if (!world()
           .physics()
           .overlapSphere(thisTransform->position(), S_CAST_RADIUS_FULL, ballsLayerMask, engine::QueryTriggers::Ignore)
           .empty())
    return;
  putCueBallDown();
  if (strikeCount == 0 && thisTransform->position().x != 0.12f) resetCueAndCamDirection(-1);
  if (!dontGoToTopBallInHand) cameraBackFromBallInHand();
  toggleSelectedCue(true);
  showGuideWithType(guideType);
  setAllBallKinematic(false, 99);
  showBallInHandControls(false);
  showPowerMeter(true);
}

void GameManager::onClickReplaceCueBtn() { goToBallInHand(); }

// A re-spotted 9 that lies on one of the balls 1 to 8 is pushed off it until the centres are
// a ball apart. A ball right on the spot gives no direction to push along, so the 9 goes
// towards the far cushion, behind the spot; and since one push can land it on another ball,
// the passes repeat until a whole pass moves nothing (a few at most on a real table).
void GameManager::checkNineBallPlacementCollision() {
  if (!sceneBound_) return;
  engine::GameObject* nine = ballsArray[8];
  if (!nine || !nine->activeSelf()) return;
  constexpr int kMaxPasses = 16;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    bool moved = false;
    for (int i = 0; i < 8; ++i) {
      engine::GameObject* other = ballsArray[static_cast<std::size_t>(i)];
      if (!other || !other->activeSelf()) continue;
      Vec3 at = other->transform().position();
      Vec3 away = nine->transform().position() - at;
      if (away.length() >= 1.0f) continue;
      Vec3 dir = away.length() > 1e-4f ? away.normalized() : Vec3{0, 0, 1};
      nine->transform().setPosition(at + dir);
      moved = true;
    }
    if (!moved) break;
  }
}

// The pointer drags the cue ball over the cloth: the point under it on the plane of the ball
// centres moves the ball by as much as it moved since the last frame, so a tap does not move
// it and a drag that starts beside the ball still slides it. A mouse keeps the ball where it
// was grabbed relative to the pointer, and the camera stays still meanwhile (frameCameraFollow),
// so the ball stays under the pointer instead of running off with a camera that follows it.
void GameManager::frameBallInHandDrag() {
  if (aiPlaying || !cameraObjCamera) return;
  const engine::Input& input = world().input();
  if (input.pointerDown()) ballInHandDragging = false;  // a new press starts a new drag
  Vec3 onCloth;
  if ((input.pointerHeld() || input.pointerDown()) && pointerOnCloth(onCloth)) {
    if (input.pointerDown()) {
      ballInHandMouseDrag = input.pointerIsMouse();
      ballInHandGrabOffset = thisTransform->position() - onCloth;
    }
    if (ballInHandMouseDrag) {
      Vec3 p = onCloth + ballInHandGrabOffset;
      thisTransform->setPosition({p.x, thisTransform->position().y, p.z});
    } else if (ballInHandDragging) {
      Vec3 p = thisTransform->position() + Vec3{onCloth.x - ballInHandDragLast.x, 0, onCloth.z - ballInHandDragLast.z};
      thisTransform->setPosition(p);
    }
    ballInHandDragLast = onCloth;
    ballInHandDragging = true;
  } else if (!(input.pointerHeld() || input.pointerDown())) {
    ballInHandDragging = false;
    ballInHandMouseDrag = false;
  }
  limitBallInHand();
  animateBallInHandIndicator();
}

// The keys and the controller's stick move the ball across the screen as the camera shows it:
// `step` is in table units, x to the screen's right and y up the screen.
void GameManager::moveBallInHand(Vec2 step) {
  if (!bBallInHand || aiPlaying || !cameraObjTransform || (step.x == 0 && step.y == 0)) return;
  Vec3 right = cameraObjTransform->right(), up = cameraObjTransform->forward();
  // Seen from above the camera's up is the screen's up; from the side its forward is.
  if (cameraMode == CAMERA_MODE::TOP) up = cameraObjTransform->up();
  right.y = up.y = 0;
  if (right.length() < 1e-4f || up.length() < 1e-4f) return;
  Vec3 d = right.normalized() * step.x + up.normalized() * step.y;
  thisTransform->setPosition(thisTransform->position() + d);
  limitBallInHand();
}

void registerBallInHandNames(GameManagerNames& names) {
  names.op("goToBallInHand", &GameManager::goToBallInHand)
      .op("limitBallInHand", &GameManager::limitBallInHand)
      .op("onClickPlaceCueOkBtn", &GameManager::onClickPlaceCueOkBtn)
      .op("onClickReplaceCueBtn", &GameManager::onClickReplaceCueBtn)
      .op("checkNineBallPlacementCollision", &GameManager::checkNineBallPlacementCollision);
}

}  // namespace game
