// The camera rig: one camera under one of five parents, gliding into its parent's frame
// whenever it moves to a new one; the projection blended element by element between
// perspective and the top view's orthographic box; the menu parent's slow drift.
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/platform/world.h"
#include "engine/render/render_scene.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"

namespace game {

namespace {
constexpr float kToTopBlend = 0.5f;  // seconds
constexpr float kFromTopBlend = 5.0f;
constexpr float kMenuDriftDelay = 1.5f;  // seconds after the scene loaded
constexpr float kMenuDriftRate = 0.18f;  // radians per second
// Windows narrower than this keep its horizontal field of view: the vertical one widens.
constexpr float kFullWidthAspect = 4.0f / 3.0f;
// The table seen from above: the rails' outer edges, across (x) and along (z) the table, with
// every pocket inside them; the height of the cloth.
constexpr float kTableHalfWidth = 15.0f;
constexpr float kTableHalfLength = 27.8f;
constexpr float kClothHeight = 13.95f;
constexpr const char* kTopViewArea = "Canvas/AllParent/InGame/TopViewArea";
// The top view stands the table up the screen when that shows it at least this much larger
// (units per pixel at most this fraction of the other way's), by turning its camera a quarter.
constexpr float kTopViewUprightGain = 0.95f;
constexpr float kTopViewUprightTurn = 90.0f;  // degrees about the vertical
}  // namespace

void GameManager::cameraMatrixInit() {
  if (!sceneBound_) return;
  fitFieldOfViewToAspect();
  perspective = cameraObjCamera->projectionMatrix();
  orthoAspect = screenWidth / screenHeight;
  ortho = fitTopView();
  seenScreenWidth_ = world().screen().width;
  seenScreenHeight_ = world().screen().height;
}

// The scene's field of view is made for a landscape window. A squarer or portrait window
// keeps the width a 4:3 window sees, so the player's view still spans the table; the
// vertical view grows instead.
void GameManager::fitFieldOfViewToAspect() {
  if (sceneFieldOfView <= 0) sceneFieldOfView = cameraObjCamera->fieldOfView;
  const float aspect = screenHeight > 0 ? screenWidth / screenHeight : kFullWidthAspect;
  float fov = sceneFieldOfView;
  if (aspect < kFullWidthAspect) {
    const float halfTan = std::tan(engine::kDeg2Rad * sceneFieldOfView * 0.5f) * kFullWidthAspect / aspect;
    fov = 2.0f * std::atan(halfTan) * engine::kRad2Deg;
  }
  cameraObjCamera->fieldOfView = fov;
}

// The top view for this window. Its box is 2 × orthoSize high where the whole table fits
// inside the interface's TopViewArea at that size, and larger where it does not (a narrow or
// portrait window), and shifted so the table's middle lies in the area's middle, which keeps
// every pocket clear of the buttons and meters around it. Where the table comes out clearly
// larger with its long side up the screen (a tall window), the top camera's parent is turned
// a quarter about the vertical from its pose in the scene, the far end of the table at the top.
Mat4 GameManager::fitTopView() {
  const float w = screenWidth, h = screenHeight;
  if (w <= 0 || h <= 0) return Mat4::ortho(-orthoSize, orthoSize, -orthoSize, orthoSize, near, far);
  if (!topViewSceneRead) {
    topViewSceneRotation = cameraTopParentObjTransform->rotation();
    topViewSceneRead = true;
  }
  Rect area(0, 0, w, h);
  // The interface's area for the table (inside its canvas, so it scales with the controls).
  const engine::GameObject* areaObj = world().find(kTopViewArea);
  if (const auto* rt = areaObj ? areaObj->getComponent<engine::RectTransform>() : nullptr) {
    auto c = rt->worldCorners();
    if (c[2].x > c[0].x && c[2].y > c[0].y) area = Rect(c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y);
  }
  struct Fit {
    float unitsPerPixel, middleX, middleY;
  };
  // The table's corners in the top camera's own frame (x right, y up on the screen) with the
  // parent turned by `turn` degrees.
  auto fitFor = [&](float turn) {
    cameraTopParentObjTransform->setRotation(Quat::euler(0, turn, 0) * topViewSceneRotation);
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool first = true;
    for (float x : {-kTableHalfWidth, kTableHalfWidth})
      for (float z : {-kTableHalfLength, kTableHalfLength}) {
        Vec3 p = cameraTopParentObjTransform->inverseTransformPoint({x, kClothHeight, z});
        minX = first ? p.x : std::min(minX, p.x);
        maxX = first ? p.x : std::max(maxX, p.x);
        minY = first ? p.y : std::min(minY, p.y);
        maxY = first ? p.y : std::max(maxY, p.y);
        first = false;
      }
    return Fit{std::max({2.0f * orthoSize / h, (maxX - minX) / area.width, (maxY - minY) / area.height}),
               (minX + maxX) * 0.5f, (minY + maxY) * 0.5f};
  };
  Fit upright = fitFor(kTopViewUprightTurn);
  Fit across = fitFor(0);
  topViewTurn = 0;
  if (upright.unitsPerPixel < kTopViewUprightGain * across.unitsPerPixel) {
    topViewTurn = kTopViewUprightTurn;
    cameraTopParentObjTransform->setRotation(Quat::euler(0, topViewTurn, 0) * topViewSceneRotation);
  }
  const Fit& f = topViewTurn == 0 ? across : upright;
  const float left = f.middleX - (area.x + area.width * 0.5f) * f.unitsPerPixel;
  const float bottom = f.middleY - (area.y + area.height * 0.5f) * f.unitsPerPixel;
  return Mat4::ortho(left, left + w * f.unitsPerPixel, bottom, bottom + h * f.unitsPerPixel, near, far);
}

// The window may change size after start-up: the two projections follow its aspect, and the
// screen measures the touch input uses follow its size.
void GameManager::refitCameraToScreen() {
  const engine::Screen& s = world().screen();
  if (s.width <= 0 || s.height <= 0 || seenScreenWidth_ == 0) return;
  if (s.width == seenScreenWidth_ && s.height == seenScreenHeight_) return;
  measureScreen();
  bool top = cameraObjTransform->parent() == cameraTopParentObjTransform;
  cameraObjCamera->resetProjectionMatrix();
  cameraMatrixInit();
  if (camCoroutine) world().scheduler().stopTask(camCoroutine);
  camCoroutine = {};
  cameraObjCamera->setProjectionMatrix(top ? ortho : perspective);
}

void GameManager::cameraSwitchMode(CAMERA_MODE val) {
  if (!sceneBound_) return;
  // The top view is fitted again as it is entered: at start-up the box was worked out before
  // the interface was first laid out at this window's size, so its TopViewArea was not yet
  // where it is drawn.
  if (val == CAMERA_MODE::TOP) ortho = fitTopView();
  engine::Transform* parent = nullptr;
  switch (val) {
    case CAMERA_MODE::MAIN_MENU:
      parent = camParentObjMainMenuTransform;
      break;
    case CAMERA_MODE::NORMAL:
      parent = camParentObjInGameTransform;
      break;
    case CAMERA_MODE::TOP:
      parent = cameraTopParentObjTransform;
      break;
    case CAMERA_MODE::AI:
      parent = cameraAiParentObjTransform;
      break;
    case CAMERA_MODE::FREE:
      parent = cameraFreeViewParentObjTransform;
      break;
  }
  // The camera keeps its world placement; the per-frame follow glides it into place.
  cameraObjTransform->setParent(parent, true);
  bool top = val == CAMERA_MODE::TOP;
  BlendToMatrix(top ? ortho : perspective, top ? kToTopBlend : kFromTopBlend);
  world().render().ambientEquatorColor = top ? camTopAmbientColor : camNormalAmbientColor;
}

void GameManager::onClickCameraBtn() {
  if (!sceneBound_) return;
  if (cameraObjTransform->parent() == cameraAiParentObjTransform) {
    // Leaving the computer's view keeps later computer turns in the player's view.
    camShouldGoToAiCamOnAiTurn = false;
    cameraMode = CAMERA_MODE::NORMAL;
    cameraSwitchMode(CAMERA_MODE::NORMAL);
  } else if (cameraMode == CAMERA_MODE::TOP) {
    cameraMode = CAMERA_MODE::NORMAL;
    if (aiPlaying) {
      camShouldGoToAiCamOnAiTurn = true;
      cameraSwitchMode(CAMERA_MODE::AI);
    } else {
      cameraSwitchMode(CAMERA_MODE::NORMAL);
    }
  } else if (cameraMode == CAMERA_MODE::NORMAL) {
    cameraMode = CAMERA_MODE::TOP;
    cameraSwitchMode(CAMERA_MODE::TOP);
  }
  cameraPrevMode = cameraMode;
}

// A new blend starts from whatever mixture is on the screen.
engine::TaskHandle GameManager::BlendToMatrix(const Mat4& targetMatrix, float duration) {
  if (camCoroutine) world().scheduler().stopTask(camCoroutine);
  camCoroutine = LerpFromTo(cameraObjCamera->projectionMatrix(), targetMatrix, duration);
  return camCoroutine;
}

// One step a frame on game time, so the pause freezes the blend.
engine::TaskHandle GameManager::LerpFromTo(const Mat4& src, const Mat4& dest, float duration) {
  // The scheduler may copy the step, so its start time lives outside it.
  auto start = std::make_shared<double>(-1.0);
  return world().scheduler().startTask(*this, [this, src, dest, duration, start] {
    double now = world().clock().gameTime();
    if (*start < 0) *start = now;
    float elapsed = static_cast<float>(now - *start);
    if (elapsed < duration) {
      cameraObjCamera->setProjectionMatrix(MatrixLerp(src, dest, elapsed / duration));
      return true;
    }
    cameraObjCamera->setProjectionMatrix(dest);
    return false;
  });
}

Mat4 GameManager::MatrixLerp(const Mat4& from, const Mat4& to, float time) {
  float t = engine::clamp01(time);
  Mat4 m;
  for (int i = 0; i < 16; ++i) m.m[i] = from.m[i] + (to.m[i] - from.m[i]) * t;
  return m;
}

void GameManager::setCameraLocalRotSmooth(float timeVal) {
  float dt = world().clock().deltaTime();
  Vec3 e = cameraObjTransform->localEulerAngles();
  cameraObjTransform->setLocalEulerAngles({engine::smoothDampAngle(e.x, 0, camLocalRotVel.x, timeVal, dt),
                                           engine::smoothDampAngle(e.y, 0, camLocalRotVel.y, timeVal, dt),
                                           engine::smoothDampAngle(e.z, 0, camLocalRotVel.z, timeVal, dt)});
}

void GameManager::frameCameraFollow() {
  if (!sceneBound_) return;
  refitCameraToScreen();
  engine::World& w = world();
  float dt = w.clock().deltaTime();
  engine::Transform* cam = cameraObjTransform;
  engine::Transform* parent = cam->parent();
  auto glide = [&](Vec3 to, float posTime, float rotTime) {
    cam->setLocalPosition(engine::smoothDamp(cam->localPosition(), to, camLocalPosVel, posTime, dt));
    setCameraLocalRotSmooth(rotTime);
  };

  if (parent == camParentObjMainMenuTransform) {
    glide(Vec3::zero(), 0.8f, 0.4f);
    if (w.clock().timeSinceLevelLoad() > kMenuDriftDelay) {
      // A slow figure of eight, one cycle in about 35 seconds.
      float s = 1.3f * std::sin(cameraAnimSpeed);
      float wob = s * 1.3f * std::cos(cameraAnimSpeed);
      parent->setPosition(CAM_MENU_PARENT_DEFAULT_POS + Vec3{s, 0, 1.8f * wob});
      parent->setEulerAngles(CAM_MENU_PARENT_DEFAULT_ROT + Vec3{s, wob, wob});
      cameraAnimSpeed += kMenuDriftRate * dt;
    }
  } else if (parent == cameraAiParentObjTransform) {
    glide(Vec3::zero(), 0.3f, 0.3f);
  } else if (parent == camParentObjInGameTransform) {
    if (!std::isnan(camDistance) && !std::isnan(camParentRotValueY))
      glide({0, 2, camParentRotValueY / -2.4f - camDistance}, 0.3f, 0.3f);
    // During a shot the camera stays over the spot of the strike. While a mouse places the
    // ball in hand it stays where it is, so the ball stays under the pointer.
    Vec3 target = !ballIsStanding || cueBallPotted ? cueBallPosOnHit : thisTransform->position();
    if (!(bBallInHand && ballInHandMouseDrag))
      parent->setPosition(engine::smoothDamp(parent->position(), target, camParentPosVel, 0.3f, dt));
    else
      camParentPosVel = Vec3::zero();
  } else if (parent == cameraTopParentObjTransform) {
    glide(Vec3::zero(), 0.2f, 0.2f);
  } else if (parent == cameraFreeViewParentObjTransform) {
    glide({0, 2, -camDistance}, 0.3f, 0.4f);
  }
}

// Ball in hand looks down from the top, and goes back to the camera it came from.
void GameManager::cameraToTopForBallInHand() {
  cameraPrevMode = cameraMode;
  cameraMode = CAMERA_MODE::TOP;
  cameraSwitchMode(cameraMode);
}

void GameManager::cameraBackFromBallInHand() {
  cameraMode = cameraPrevMode;
  cameraSwitchMode(cameraMode);
}

void registerCameraNames(GameManagerNames& names) {
  names.op("cameraMatrixInit", &GameManager::cameraMatrixInit)
      .op("cameraSwitchMode", &GameManager::cameraSwitchMode)
      .op("onClickCameraBtn", &GameManager::onClickCameraBtn)
      .op("setCameraLocalRotSmooth", &GameManager::setCameraLocalRotSmooth);
}

}  // namespace game
