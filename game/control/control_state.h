// The controls' share of the controller's state: aiming input, the cue, the guide, the power
// and spin controls and the camera rig, with the scene objects and interface elements they
// move. GameManager inherits it.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/time/scheduler.h"
#include "game/control/prediction.h"
#include "game/core/class_state.h"
#include "game/core/enums.h"

namespace engine {
class GameObject;
class Transform;
class Camera;
class MeshRenderer;
class Texture;
class Text;
class Image;
class RectTransform;
class Slider;
}  // namespace engine

namespace game {

class GameManager;

class uiAnimatorSpinControl;

struct ControlState {
  static constexpr float touchDeviderPlatformWise = 15.0f;
  static constexpr float CAMERA_Y_MIN = 10.0f;
  static constexpr float CAMERA_Y_MAX = 70.0f;
  static constexpr float CAMERA_DISTANCE_MIN = 10.0f;
  static constexpr float CAMERA_DISTANCE_MAX = 45.0f;
  static constexpr int spinSetVectorMaxDistance = 100;
  static constexpr float near = 5.0f;  // clip planes of both projections
  static constexpr float far = 1000.0f;
  static constexpr float orthoSize = 20.0f;  // half the height of the top view
  static constexpr int TOTAL_CUE_COUNT = 6;

  // ---- spin
  bool spinSetOn = false;   // the spin control is open
  engine::Vec2 spinValues;  // x side spin, y follow (+) or draw (-), each -1 to 1
  engine::Vec2 spinCuePos;

  // ---- camera
  CAMERA_MODE cameraMode = CAMERA_MODE::NORMAL;
  CAMERA_MODE cameraPrevMode = CAMERA_MODE::NORMAL;
  float camDistance = 10;
  engine::Quat camParentRotation;
  float camParentRotValueY = 40;
  float camParentRotTargetY = 30;
  float camParentRotVelY = 0;
  engine::Vec3 camParentPosVel;
  bool camCanRotate = true;
  bool camEasingActive = false;
  engine::Vec3 camLocalPosVel;
  engine::Vec3 camLocalRotVel;
  float cameraAnimSpeed = 0;
  bool camShouldGoToAiCamOnAiTurn = true;
  engine::Color camTopAmbientColor{0, 0, 0, 1};
  engine::Color camNormalAmbientColor{167.0f / 255, 167.0f / 255, 167.0f / 255, 1};
  engine::Vec3 CAM_MENU_PARENT_DEFAULT_POS{28, 37, -43};
  engine::Vec3 CAM_MENU_PARENT_DEFAULT_ROT{27, 317, 0};
  engine::Vec3 CAM_FIRST_START_POS{0, 16.25f, 21};
  engine::Mat4 ortho, perspective;
  float orthoAspect = 1;
  float sceneFieldOfView = 0;  // the camera's vertical field of view as the scene sets it; 0 until read
  float topViewTurn = 0;       // degrees the top view is turned about the vertical from the scene's pose
  engine::Quat topViewSceneRotation;  // the top camera parent's rotation as the scene sets it
  bool topViewSceneRead = false;      // topViewSceneRotation has been read
  engine::TaskHandle camCoroutine;
  BAIZE_CLASS_FIELD(GameManager, specLookAtPos, engine::Vec3{});

  // ---- aiming input and cue
  float cueDistance = 0;
  float cueRotValueX = 0, cueRotValueY = 0, cueRotTargetY = 0, cueRotVelY = 0;
  engine::Vec3 cueSetPosAnimVel, cueSetPosRotAnimVel;
  float touchSpeed = 0;
  engine::Touch touchDataMove, touchDataZoom0, touchDataZoom1;
  engine::Vec2 inputValues, inputToRotValue, inputToRotTarget, inputToRotVel;
  float fineAimMultiplier = 1;
  int tapToAimBallNum = -1;
  float tapToAimStartTime = 0;
  // Keys and a controller at the table.
  float deskAimTurn = 0;       // degrees the keys or the stick turn the aim in this frame
  float deskPower = 0;         // power set by keys or the controller under the drag-cue control
  float deskTriggerPeak = 0;   // deepest the power trigger has been pressed since it was let go
  bool spinMouseSetting = false;  // a mouse press on the spin ball is placing the dot

  // ---- guide
  ShotPrediction guidePrediction;  // the stroke along the cue, as the guide last showed it
  bool guideLineIsRed = false;
  engine::Color guideRedColor{1, 0, 0, 130.0f / 255};
  engine::Color guideWhiteColor{1, 1, 1, 120.0f / 255};
  bool showGuideForAI = false;  // scene setting: the guide also shows the computer's aim

  // ---- power controls
  bool powerMeterActive = false;
  float strikePowerVal = 0;
  bool settingPowerNow = false;
  float controlSetPowerLastPower = 1;
  float controlPowerFlickSliderVal = 0;
  float controlDragSliderVal = 0;
  engine::Vec2 controlDragTapStartPos;
  bool controlDragDone = true;
  MOUSE_CLICK_AREA controlDragMouseClickArea = MOUSE_CLICK_AREA::LEFT;
  float controlDragShotStartTime = 0;
  bool showDragCueHelpHand = true;
  float helpHandPos = 0;
  std::vector<std::shared_ptr<engine::Texture>> guideSelectionTex, controlsTexArray;  // scene settings

  // ---- scene bindings: camera rig, cue, guide and the ball-in-hand indicator
  engine::Transform* cameraObjTransform = nullptr;
  engine::Camera* cameraObjCamera = nullptr;
  engine::Transform* camParentObjMainMenuTransform = nullptr;
  engine::GameObject* camParentObjInGame = nullptr;
  engine::Transform* camParentObjInGameTransform = nullptr;
  engine::Transform* cameraTopParentObjTransform = nullptr;
  engine::Transform* cameraAiParentObjTransform = nullptr;
  engine::Transform* cameraFreeViewParentObjTransform = nullptr;
  engine::GameObject* cameraRenderTextureUIObj = nullptr;
  engine::Transform* cueParentObjTransform = nullptr;
  engine::Transform* cueObjectTransform = nullptr;
  engine::Transform* cueGroupTransform = nullptr;
  engine::Transform* cueSetPosTransform = nullptr;
  std::array<engine::GameObject*, TOTAL_CUE_COUNT> cuesObjArray{};
  engine::Transform* cueSetPosHoldingParentTrans = nullptr;
  engine::Transform* cueSetPosHoldingRotatorTrans = nullptr;
  engine::Transform* cueShadowTransform = nullptr;
  engine::GameObject* cueShadowMesh = nullptr;
  engine::Transform* cueHelpHandAnimTrans = nullptr;
  engine::GameObject* ballInHandIndicatorObj = nullptr;
  engine::Transform* ballInHandIndicatorTrans = nullptr;
  engine::Transform* ballInHandIndicatorMeshTrans = nullptr;
  engine::Transform* guideMainLineTransform = nullptr;
  engine::MeshRenderer* guideMainLineRenderer = nullptr;
  engine::Transform* guideColRingTransform = nullptr;
  engine::MeshRenderer* guideColRingRenderer = nullptr;
  engine::Transform* guideDirCueBallTrans = nullptr;
  engine::Transform* guideDirCueBallScalerTrans = nullptr;
  engine::MeshRenderer* guideDirCueBallRenderer = nullptr;
  engine::Transform* guideDirTargetTrans = nullptr;
  engine::Transform* guideDirTargetScalerTrans = nullptr;
  engine::GameObject* guideDirTargetMesh = nullptr;
  engine::MeshRenderer* guideDirTargetRenderer = nullptr;

  // ---- interface bindings: power meters, spin control and hints
  engine::GameObject* spinBtnObj = nullptr;
  engine::RectTransform* spinThumbInsideBtnRectTrans = nullptr;
  engine::GameObject* powerValDisplayObj = nullptr;
  engine::Text* powerValDisplayText = nullptr;
  engine::RectTransform* powerMetersParentRectTrans = nullptr;
  engine::GameObject* powerMeterSetPowerObj = nullptr;
  engine::Slider* setPowerSliderObj = nullptr;
  engine::Image* setPowerFillImgComp = nullptr;
  engine::RectTransform* helpHandDragCueRectTrans = nullptr;
  engine::GameObject* bottomBlinkingTextObj = nullptr;
  engine::Text* bottomBlinkingTextText = nullptr;
  engine::GameObject* spinControlParentObj = nullptr;
  engine::RectTransform* spinControlGroupRectTrans = nullptr;
  uiAnimatorSpinControl* spinControlGroupAnimScript = nullptr;
  engine::RectTransform* spinSetThumbRectTrans = nullptr;
  engine::RectTransform* spinOkBtnRectTrans = nullptr;
};

}  // namespace game
