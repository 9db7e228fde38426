// The controls' share of start-up: the camera rig, the cue, the guide and the ball-in-hand
// indicator found in the scene, the power and spin controls found on the canvas, the aim and
// the camera at their start.
#include <string>

#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/control/animators.h"
#include "game/core/game_manager.h"

namespace game {

// Looks up each object by its path in the scene, where a slash steps down to a child, and keeps
// the pointers for the per-frame code. Renaming or moving a node in the scene breaks the matching
// path here.
void GameManager::bindControlSceneObjects() {
  // The camera rig.
  cameraObjCamera = bindComponent<engine::Camera>("camera");
  // The parent of this transform is the rig's real state: frameCameraFollow compares it with the
  // parent pointers bound below to choose how the camera glides, and cameraSwitchMode changes it.
  cameraObjTransform = bindTransform("camera");
  camParentObjMainMenuTransform = bindTransform("cameraMainMenuParent");
  camParentObjInGame = bindObject("cameraInGameParent");
  // Stays null when the object is not found, so the address is never taken through a null pointer.
  camParentObjInGameTransform = camParentObjInGame ? &camParentObjInGame->transform() : nullptr;
  // fitTopView reads this parent's rotation once, on its first full run, and measures the quarter
  // turn from it, so nothing may turn it before then.
  cameraTopParentObjTransform = bindTransform("cameraTopParent");
  cameraAiParentObjTransform = bindTransform("cameraAiParent");
  cameraFreeViewParentObjTransform = bindTransform("cameraFreeViewParent");
  cameraRenderTextureUIObj = bindObject("cameraRenderTextureUI");

  // The cue.
  cueParentObjTransform = bindTransform("cueParent");
  // The cue's turn is split over two levels: cueParent takes the yaw and cueObj the tilt about its
  // local x.
  cueObjectTransform = bindTransform("cueParent/cueObj");
  cueGroupTransform = bindTransform("cueParent/cueObj/group");
  cueSetPosTransform = bindTransform("cueParent/cueObj/group/setPos");
  cueSetPosHoldingParentTrans = bindTransform("cueSetPosHoldingParent");
  cueSetPosHoldingRotatorTrans = bindTransform("cueSetPosHoldingParent/rotator");
  // A child of cueParent but not of cueObj, so the shadow follows the yaw of the cue and not its
  // tilt.
  cueShadowTransform = bindTransform("cueParent/cueShadow");
  cueShadowMesh = bindObject("cueParent/cueShadow/mesh");
  cueHelpHandAnimTrans = bindTransform("cueParent/cueObj/halpHandAnim");

  // The ball-in-hand indicator.
  ballInHandIndicatorObj = bindObject("ballInHandIndicator");
  ballInHandIndicatorTrans = ballInHandIndicatorObj ? &ballInHandIndicatorObj->transform() : nullptr;
  ballInHandIndicatorMeshTrans = bindTransform("ballInHandIndicator/mesh");

  // The guide.
  guideMainLineTransform = bindTransform("guideMainLine");
  guideMainLineRenderer = bindComponent<engine::MeshRenderer>("guideMainLine/mesh");
  guideColRingTransform = bindTransform("guideColRing");
  guideColRingRenderer = bindComponent<engine::MeshRenderer>("guideColRing/mesh");
  guideDirCueBallTrans = bindTransform("guideDirCueBall");
  guideDirCueBallScalerTrans = bindTransform("guideDirCueBall/scaler");
  guideDirCueBallRenderer = bindComponent<engine::MeshRenderer>("guideDirCueBall/scaler/mesh");
  guideDirTargetTrans = bindTransform("guideDirTarget");
  guideDirTargetScalerTrans = bindTransform("guideDirTarget/scaler");
  guideDirTargetMesh = bindObject("guideDirTarget/scaler/mesh");
  guideDirTargetRenderer = bindComponent<engine::MeshRenderer>("guideDirTarget/scaler/mesh");

  // The six sticks, each hidden when found.
  for (int i = 0; i < TOTAL_CUE_COUNT; ++i) {
    // The sticks are numbered from 0: i = 2 looks up "cueParent/cueObj/group/setPos/stick2". Being
    // under setPos, each moves with the whole cue.
    cuesObjArray[static_cast<std::size_t>(i)] = bindObject("cueParent/cueObj/group/setPos/stick" + std::to_string(i));
    // A stick that was not found leaves a null entry, which is skipped here.
    if (cuesObjArray[static_cast<std::size_t>(i)]) cuesObjArray[static_cast<std::size_t>(i)]->setActive(false);
  }
}

void GameManager::bindControlWidgets() {
  const std::string ig = "Canvas/AllParent/InGame/";
  spinBtnObj = bindObject(ig + "LeftSideBtnsParent/SpinBtn/Btn");
  spinThumbInsideBtnRectTrans =
      bindComponent<engine::RectTransform>(ig + "LeftSideBtnsParent/SpinBtn/Btn/Anchor/Thumb");
  powerValDisplayObj = bindObject(ig + "PowerValDisplay");
  powerValDisplayText = bindComponent<engine::Text>(ig + "PowerValDisplay/Text");
  powerMetersParentRectTrans = bindComponent<engine::RectTransform>(ig + "PowerMeters");
  powerMeterSetPowerObj = bindObject(ig + "PowerMeters/Parent/SetPower");
  setPowerSliderObj = bindComponent<engine::Slider>(ig + "PowerMeters/Parent/SetPower/Slider");
  setPowerFillImgComp = bindComponent<engine::Image>(ig + "PowerMeters/Parent/SetPower/Slider/Fill");
  helpHandDragCueRectTrans = bindComponent<engine::RectTransform>(ig + "HelpHandDragCue");
  bottomBlinkingTextObj = bindObject(ig + "BottomBlinkingText");
  bottomBlinkingTextText = bindComponent<engine::Text>(ig + "BottomBlinkingText");
  spinControlParentObj = bindObject(ig + "SpinControl");
  // Group is bound twice, here as a rectangle and below as the animator that sits on it. Its root
  // is bound apart because hiding the control ends by deactivating the root.
  spinControlGroupRectTrans = bindComponent<engine::RectTransform>(ig + "SpinControl/Group");
  spinSetThumbRectTrans = bindComponent<engine::RectTransform>(ig + "SpinControl/Group/SpinBall/SpinThumb");
  spinOkBtnRectTrans = bindComponent<engine::RectTransform>(ig + "SpinControl/SpinOkBtn");
  spinControlGroupAnimScript = bindComponent<uiAnimatorSpinControl>(ig + "SpinControl/Group");
}

// No yaw, and the camera's pitch at its target of 30 degrees.
void GameManager::aimInputAtStart() {
  // x is the yaw and y the pitch. Value and target start equal, so the easing in frameAim has no
  // turn to make up.
  inputToRotValue = {0, camParentRotTargetY};
  inputToRotTarget = {0, camParentRotTargetY};
}

// The camera starts at the first-start spot and glides to the drifting menu parent.
void GameManager::cameraToMainMenuAtStart() {
  // The same pose is the centre of the menu drift, which frameCameraFollow adds to these two
  // constants.
  camParentObjMainMenuTransform->setPosition(CAM_MENU_PARENT_DEFAULT_POS);
  camParentObjMainMenuTransform->setEulerAngles(CAM_MENU_PARENT_DEFAULT_ROT);
  cameraObjTransform->setPosition(CAM_FIRST_START_POS);
  cameraObjTransform->setRotation(Quat::identity());
  // Must come before the switch: it fills the perspective matrix that cameraSwitchMode blends to.
  // Both calls return at once unless sceneBound_ is already set.
  cameraMatrixInit();
  cameraSwitchMode(CAMERA_MODE::MAIN_MENU);
  // Reparenting kept the camera's world placement, so this is still CAM_FIRST_START_POS; the glide
  // starts with the next camera follow.
  specLookAtPos = cameraObjTransform->position();
}

}  // namespace game
