// Touch aiming: a finger dragged over the table turns the cue and the camera around the cue
// ball and tilts the camera, a flick coasts, the top strip of the screen aims finely, two
// fingers pinch the camera in and out, a short tap on a ball swings the aim onto it, and the
// aim can snap onto a sensible ball by itself. A mouse turns the aim by a fixed angle per pixel
// instead of the finger's curve, and in the top view turns it toward the pointer.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/stable_math.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/world.h"
#include "engine/render/camera.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"
#include "game/rules/ball_on.h"

namespace game {

namespace {
constexpr float kFineAimStrip = 0.844f;  // fraction of the screen's height above which the aim is fine
constexpr float kFineAimFactor = 0.15f;
constexpr float kTapSideStrip = 70.0f;     // reference pixels at each side where a tap does not aim
constexpr float kTapLongest = 0.2f;        // seconds; a longer press is no tap
constexpr float kFlickCoastsAbove = 0.5f;  // sideways input a released finger must beat to coast
constexpr float kFlickDecay = 0.951f;      // per frame, not per second
constexpr float kMaxTouchInput = 11.0f;
constexpr float kMouseDegreesPerPixel = 0.1f;  // at sensitivity 1; fine aim takes kFineAimFactor of it

// The yaw that looks from `from` to `to` across the table (0 along +z, 90 along +x).
float yawToward(Vec3 from, Vec3 to) {
  return engine::stableAtan2(to.x - from.x, to.z - from.z) * 57.29578f;
}
}  // namespace

// ---- the aiming gate: the drag-cue gesture and tap to aim ----------------------------------

void GameManager::frameAimingGate() {
  if (bBallInHand || !ballIsStanding || aiPlaying || !bTossDone || spinSetOn || !ballsReplaced) return;
  if (controlMode[static_cast<std::size_t>(currentTurn)] == CONTROLS::DRAG_CUE) powerMeterUpdateDragCue();
  tapToAim();
}

bool GameManager::pointerOnCloth(Vec3& out) const {
  if (!cameraObjCamera) return false;
  engine::Ray ray = cameraObjCamera->screenPointToRay(world().input().pointerPosition());
  float height = thisTransform->position().y;
  if (std::fabs(ray.direction.y) < 1e-5f) return false;
  float t = (height - ray.origin.y) / ray.direction.y;
  if (t <= 0) return false;
  out = ray.point(t);
  return true;
}

int GameManager::ballUnderPointer() const {
  if (!cameraObjCamera) return -1;
  engine::Ray ray = cameraObjCamera->screenPointToRay(world().input().pointerPosition());
  engine::RaycastHit hit;
  if (!world().physics().raycast(ray.origin, ray.direction, hit, 100.0f, ballsTouchLayerMask) || !hit.collider)
    return -1;
  // The touch collider is a child of the ball object, which is named by its number.
  engine::GameObject* ball = hit.collider->gameObject().parent();
  int n = ball ? ballNumberOf(*ball) : 0;
  return n > 0 ? n : -1;
}

void GameManager::tapToAim() {
  if (!tapToAimEnabled || !controlDragDone || !camCanRotate) return;
  const engine::Input& input = world().input();
  float x = input.pointerPosition().x;
  float side = kTapSideStrip * screenMul;
  if (!(x > side && x < screenWidth - side)) return;
  float now = world().clock().timeSinceLevelLoad();
  if (input.pointerDown()) {
    int n = ballUnderPointer();
    if (n > 0) {
      tapToAimBallNum = n;
      tapToAimStartTime = now;
    }
  }
  if (input.pointerUp()) {
    if (now - tapToAimStartTime < kTapLongest) {
      int n = ballUnderPointer();
      if (n > 0 && n == tapToAimBallNum) resetCueAndCamDirection(n - 1);
    }
    tapToAimBallNum = -1;
  }
}

// ---- touch input -----------------------------------------------------------------------------

void GameManager::frameTouchInput() {
  const engine::Input& input = world().input();
  fineAimMultiplier = input.pointerPosition().y >= kFineAimStrip * screenHeight ? kFineAimFactor : 1.0f;

  if (input.touchCount() == 1) {
    touchDataMove = input.touch(0);
    switch (touchDataMove.phase) {
      case engine::TouchPhase::Began:
        inputValues = {};
        camEasingActive = false;
        if (bBallInHand || !ballIsStanding)
          camCanRotate = true;
        else if (controlMode[static_cast<std::size_t>(currentTurn)] == CONTROLS::DRAG_CUE)
          camCanRotate = controlDragDone;  // false while a drag of the cue has just begun
        break;
      case engine::TouchPhase::Moved: {
        if (!camCanRotate) break;
        Vec2 d = touchDataMove.deltaPosition;
        if (input.pointerIsMouse()) {
          // A mouse is precise: how far it moved, not how fast, turns the aim.
          inputValues = d * (kMouseDegreesPerPixel * sensitivityValue * fineAimMultiplier);
          break;
        }
        touchSpeed = engine::clamp(d.length() / touchDataMove.deltaTime, 1.0f, 1000.0f) / 120.0f;
        if (std::isnan(touchSpeed)) break;
        auto scaled = [&](float delta) {
          return engine::clamp(touchSpeed * (delta / screenMul / touchDeviderPlatformWise), -kMaxTouchInput,
                               kMaxTouchInput) *
                 sensitivityValue * fineAimMultiplier;
        };
        inputValues = {scaled(d.x), scaled(d.y)};
        break;
      }
      case engine::TouchPhase::Stationary:
      case engine::TouchPhase::Canceled:
        inputValues = {};
        break;
      case engine::TouchPhase::Ended:
        if (std::fabs(inputValues.x) > kFlickCoastsAbove && !input.pointerIsMouse())
          camEasingActive = true;
        else
          inputValues.x = 0.0f;
        inputValues.y = 0.0f;
        camCanRotate = true;
        break;
    }
  } else if (input.touchCount() == 2 && !spinSetOn && bTossDone && cameraMode != CAMERA_MODE::TOP && !bBallInHand &&
             pinchZoomEnabled) {
    // Spreading the fingers brings the camera closer.
    touchDataZoom0 = input.touch(0);
    touchDataZoom1 = input.touch(1);
    Vec2 p0 = touchDataZoom0.position, p1 = touchDataZoom1.position;
    float before = ((p0 - touchDataZoom0.deltaPosition) - (p1 - touchDataZoom1.deltaPosition)).length();
    float now = (p0 - p1).length();
    camDistance += (before - now) / screenMul / touchDeviderPlatformWise * 5.0f;
    camDistance = engine::clamp(camDistance, CAMERA_DISTANCE_MIN, CAMERA_DISTANCE_MAX);
  }

  if (camEasingActive) {
    inputValues.x *= kFlickDecay;
    if (std::fabs(inputValues.x) < 0.0001f || spinSetOn || bBallInHand || cameraMode == CAMERA_MODE::TOP) {
      inputValues.x = 0.0f;
      camEasingActive = false;
    }
  }
}

// ---- the aim ---------------------------------------------------------------------------------

void GameManager::frameAim() {
  float dt = world().clock().deltaTime();
  if (bTossDone && !spinSetOn) {
    const engine::Input& input = world().input();
    const bool mouseMoved = input.pointerIsMouse() && !(inputValues == Vec2{});
    Vec3 onCloth;
    if (cameraMode == CAMERA_MODE::TOP && cameraObjCamera && mouseMoved && fineAimMultiplier == 1.0f &&
        pointerOnCloth(onCloth)) {
      // Seen from above a mouse turns the aim toward the pointer.
      float toward = yawToward(thisTransform->position(), onCloth);
      inputToRotTarget.x += engine::deltaAngle(inputToRotTarget.x, toward);
    } else if (cameraMode == CAMERA_MODE::TOP && cameraObjCamera) {
      // Seen from above the turn follows the finger around the ball.
      Vec3 vp = cameraObjCamera->worldToViewportPoint(thisTransform->position());
      Vec2 ball{vp.x * screenWidth, vp.y * screenHeight};
      Vec2 finger = world().input().pointerPosition();
      inputToRotTarget.x +=
          inputValues.x * engine::sign(finger.y - ball.y) - inputValues.y * engine::sign(finger.x - ball.x);
    } else {
      inputToRotTarget.x += inputValues.x;
    }
    if (deskAimTurn != 0.0f) inputToRotTarget.x += deskAimTurn;
    inputToRotValue.x = engine::smoothDampAngle(inputToRotValue.x, inputToRotTarget.x, inputToRotVel.x, 0.05f, dt);
    // A mainly vertical drag tilts the camera.
    if (cameraMode != CAMERA_MODE::TOP && std::fabs(inputValues.y) > 4.0f * std::fabs(inputValues.x))
      inputToRotValue.y -= inputValues.y;
  }

  cueElevation();
  placeCueGroup(0.6f);
  if (!aiPlaying) {
    cueRotValueX = inputToRotValue.x;
    cueParentObjTransform->setRotation(Quat::euler(0, inputToRotValue.x, 0));
  }

  inputToRotValue.y = engine::clamp(inputToRotValue.y, CAMERA_Y_MIN, CAMERA_Y_MAX);
  camParentRotValueY = engine::smoothDampAngle(camParentRotValueY, inputToRotValue.y, camParentRotVelY, 0.2f, dt);
  camParentRotation = Quat::euler(camParentRotValueY, inputToRotValue.x, 0);
  camParentObjInGameTransform->setRotation(camParentRotation);
  cameraFreeViewParentObjTransform->setRotation(camParentRotation);
  // The free view slides between -20 and +20 along the table as the aim turns.
  Vec3 free = cameraFreeViewParentObjTransform->position();
  cameraFreeViewParentObjTransform->setPosition(
      {free.x, free.y, (engine::pingPong(inputToRotValue.x, 180.0f) - 90.0f) / 4.5f});

  if (ballIsStanding) updateGuide();
}

// ---- aiming at a ball ------------------------------------------------------------------------

void GameManager::resetCueAndCamDirection(int lookTarget) {
  if (!sceneBound_) return;
  // The camera keeps its place in the world and glides to its parent again.
  cameraObjTransform->setParent(nullptr, true);
  inputValues = {};

  int target = lookTarget;
  if (lookTarget == -1) target = gameMode == GAME_MODE::SNOOKER ? (thisTransform->position().x <= 0 ? 11 : 13) : 0;
  target = engine::clamp(target, 0, TOTAL_SNOOKER_BALLS_COUNT - 1);
  if (engine::GameObject* ball = ballsArray[static_cast<std::size_t>(target)])
    cueParentObjTransform->lookAt(ball->transform().position());
  inputToRotValue.x = inputToRotTarget.x = cueParentObjTransform->eulerAngles().y;

  Vec3 e = cueObjectTransform->localEulerAngles();
  cueObjectTransform->setLocalEulerAngles({cueRotValueY, e.y, e.z});
  placeCueGroup(0.5f);

  cueRotValueX = inputToRotValue.x;
  cueParentObjTransform->setRotation(Quat::euler(0, inputToRotValue.x, 0));
  camParentRotation = Quat::euler(camParentRotValueY, inputToRotValue.x, 0);
  camParentObjInGameTransform->setRotation(camParentRotation);

  cameraMode = cameraPrevMode;
  cameraSwitchMode(cameraPrevMode);
}

// Clear when a ball-sized cast from the cue ball stops short of the ball without meeting
// anything on the ball lines.
bool GameManager::ballIsClear(int index) {
  engine::GameObject* ball = ballsArray[static_cast<std::size_t>(index)];
  if (!ball) return false;
  Vec3 from = thisTransform->position();
  Vec3 to = ball->transform().position();
  float d = engine::distance(from, to);
  engine::RaycastHit hit;
  return !world().physics().sphereCast(from, S_CAST_RADIUS_BIG, (to - from).normalized(), hit, d - 1.0f,
                                       ballLineLayerMask);
}

int GameManager::autoTargetIndex() {
  auto active = [&](int i) {
    engine::GameObject* b = ballsArray[static_cast<std::size_t>(i)];
    return b && b->activeSelf();
  };
  // The first active and clear ball of the list, else its first active one, else `fallback`.
  auto pick = [&](auto&& indices, int fallback) {
    for (int i : indices)
      if (active(i) && ballIsClear(i)) return i;
    for (int i : indices)
      if (active(i)) return i;
    return fallback;
  };
  // The solo modes have no ball on: the first ball.
  if (!ballOnIsJudged(gameMode)) return 0;
  // The balls on as indices, lowest first; with any colour on, the black first. On an open
  // table one group, drawn by chance.
  std::vector<int> indices;
  for (int n : ballsOn(*this, OpenTable::byChance(world().random())).ascending()) indices.push_back(n - 1);
  if (snookerTargetBall == SNOOKER_ANY_COLOUR && gameMode == GAME_MODE::SNOOKER)
    std::reverse(indices.begin(), indices.end());
  if (indices.empty()) return 0;
  return pick(indices, indices.back());
}

void GameManager::doAutoTarget() {
  if (!sceneBound_) return;
  resetCueAndCamDirection(autoTargetIndex());
}

// The aim holds at `yaw` as the player's own aim would have eased it there: no turn still to
// come and no input of this frame.
void GameManager::holdAimAt(float yaw) {
  inputToRotValue.x = inputToRotTarget.x = yaw;
  inputToRotVel.x = 0.0f;
  inputValues = {};
}

// The aim input of this frame is dropped (after a pause nothing carries over).
void GameManager::clearAimInput() { inputValues = {}; }

void registerAimingNames(GameManagerNames& names) {
  names.op("doAutoTarget", &GameManager::doAutoTarget)
      .op("resetCueAndCamDirection", &GameManager::resetCueAndCamDirection);
}

}  // namespace game
