// The power controls. Under SET_POWER a slider sets the power and a strike button fires;
// under DRAG_CUE the player draws the cue back with a finger and fires by pushing it forward
// to where the finger started (a slow stroke weakens the shot). Also the hand layouts, the
// power meter's slide, the value display, the drag hint and the bottom hint line.
#include <string>

#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/world.h"
#include "engine/render/camera.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/control/animators.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"

namespace game {

namespace {
constexpr float kFullPullPixels = 70.0f;  // reference pixels of pull for full power

std::string percentText(float power) { return std::to_string(static_cast<int>(power * 100.0f)) + "%"; }

void setAnchorsAndPivotX(engine::RectTransform* r, float anchor, float pivot) {
  r->setAnchorsX(anchor, anchor);
  r->setPivotX(pivot);
}
}  // namespace

// ---- the controls of the player at the table ----------------------------------------------

void GameManager::switchControls() {
  if (!sceneBound_) return;
  setInitialStrikePower();
  const bool right = handMode[static_cast<std::size_t>(currentTurn)] == HAND_MODE::Right;
  // A right-handed player has the power meter on the right edge and the place-cue and spin
  // buttons on the left; the left-handed layout mirrors it.
  setAnchorsAndPivotX(powerMetersParentRectTrans, right ? 1.0f : 0.0f, right ? 0.0f : 1.0f);
  float meterX = iPadDevice ? 70.0f : 130.0f;
  uiAnimatorPowerMeter::targetPosX = right ? -meterX : meterX;
  setAnchorsAndPivotX(leftSideBtnsParentRectTrans, right ? 0.0f : 1.0f, right ? 1.0f : 0.0f);
  leftSideBtnsParentRectTrans->setAnchoredPositionX(right ? 100.0f : -100.0f);
  setAnchorsAndPivotX(spinOkBtnRectTrans, right ? 1.0f : 0.0f, right ? 1.0f : 0.0f);
  setAnchorsAndPivotX(okBtnParentRectTrans, right ? 1.0f : 0.0f, right ? 1.0f : 0.0f);
  spinControlGroupRectTrans->setAnchorsX(right ? 0.0f : 1.0f, right ? 0.0f : 1.0f);
  if (spinControlGroupAnimScript)
    spinControlGroupAnimScript->handModeSpinControl = right ? HAND_MODE::Right : HAND_MODE::Left;
  powerMeterSetPowerObj->setActive(controlMode[static_cast<std::size_t>(currentTurn)] == CONTROLS::SET_POWER);
}

// A SET_POWER player starts from the last power used, with the cue already drawn back to it.
void GameManager::setInitialStrikePower() {
  if (controlMode[static_cast<std::size_t>(currentTurn)] == CONTROLS::SET_POWER) {
    strikePowerVal = controlSetPowerLastPower;
    if (setPowerSliderObj) setPowerSliderObj->setValue(strikePowerVal);
    if (setPowerFillImgComp) setPowerFillImgComp->fillAmount = strikePowerVal;
  } else {
    strikePowerVal = 0.0f;
  }
  cueDistance = strikePowerVal;
}

void GameManager::showPowerMeter(bool val) {
  powerMeterActive = val;
  if (val) {
    uiAnimatorPowerMeter::animTarget = 0.0f;
    camCanRotate = true;
    return;
  }
  uiAnimatorPowerMeter::animTarget = 1.0f;
  if (controlMode[static_cast<std::size_t>(currentTurn)] == CONTROLS::DRAG_CUE && helpHandDragCueRectTrans)
    helpHandDragCueRectTrans->gameObject().setActive(false);
}

void GameManager::showPowerValDisplay(bool val) {
  if (powerValDisplayObj) powerValDisplayObj->setActive(val);
}

void GameManager::showBottomBlinkingText(const std::string& val) {
  if (!bottomBlinkingTextObj) return;
  bottomBlinkingTextObj->setActive(true);
  if (bottomBlinkingTextText) bottomBlinkingTextText->setText(val);
}

void GameManager::hideBottomBlinkingText() {
  if (bottomBlinkingTextObj) bottomBlinkingTextObj->setActive(false);
}

// After a stroke: a set-power shot's power is kept for the next one, the meter and the hint
// go, and the drag-cue help hand, once a person has struck with it, is never shown again.
void GameManager::powerControlsAfterStroke(float shotPower) {
  if (controlMode[static_cast<std::size_t>(currentTurn)] == CONTROLS::SET_POWER && !aiPlaying)
    controlSetPowerLastPower = shotPower;
  showPowerMeter(false);
  hideBottomBlinkingText();
  if (!aiPlaying && controlMode[static_cast<std::size_t>(currentTurn)] == CONTROLS::DRAG_CUE && showDragCueHelpHand) {
    showDragCueHelpHand = false;
    if (helpHandDragCueRectTrans) helpHandDragCueRectTrans->gameObject().setActive(false);
  }
}

// ---- DRAG_CUE: draw the cue back with a finger --------------------------------------------

void GameManager::powerMeterUpdateDragCue() {
  if (!sceneBound_) return;
  engine::World& w = world();
  const engine::Input& input = w.input();
  float now = w.clock().timeSinceLevelLoad();

  // 1. The hint: a hand drawing the cue back, two thirds of every cycle.
  if (showDragCueHelpHand) {
    helpHandPos = engine::pingPong(1.4f * gameTime(), 1.5f) - 0.5f;
    engine::GameObject& hint = helpHandDragCueRectTrans->gameObject();
    if (helpHandPos > 0.0f) {
      if (!hint.activeSelf()) hint.setActive(true);
      cueHelpHandAnimTrans->setLocalPosition({0, 0, -6.0f * helpHandPos - 2.0f});
      Vec3 vp = cameraObjCamera->worldToViewportPoint(cueHelpHandAnimTrans->position());
      helpHandDragCueRectTrans->anchoredPosition = {vp.x * canvasSize.width - iPhoneXSideIndent,
                                                    vp.y * canvasSize.height};
    } else if (hint.activeSelf()) {
      hint.setActive(false);
    }
  }

  // 2. A second finger cancels a drag.
  if (input.touchCount() >= 2) {
    if (!controlDragDone) {
      settingPowerNow = false;
      strikePowerVal = 0.0f;
      controlDragSliderVal = 0.0f;  // so the cue does not spring back to the old pull
      controlDragDone = true;
      cueDistance = 0.0f;
      showPowerValDisplay(false);
    }
    return;
  }

  // 3. A press on the cue starts a drag.
  if (input.pointerDown()) {
    engine::Ray ray = cameraObjCamera->screenPointToRay(input.pointerPosition());
    engine::RaycastHit hit;
    if (w.physics().raycast(ray.origin, ray.direction, hit, 100.0f, cueLayerMask) && hit.collider &&
        hit.collider->gameObject().name() == "cueObj") {
      settingPowerNow = true;
      controlDragTapStartPos = input.pointerPosition();
      controlDragDone = false;
      showPowerValDisplay(true);
      if (cameraMode == CAMERA_MODE::TOP) {
        // Seen from above, the pull runs the way the cue lies on the screen (a top view
        // turned for a tall window turns the cue on the screen with it).
        float y = cueParentObjTransform->eulerAngles().y;
        if (topViewTurn != 0) y = engine::repeat(y - topViewTurn, 360.0f);
        if (y > 225 && y < 315)
          controlDragMouseClickArea = MOUSE_CLICK_AREA::TOP;
        else if (y > 135 && y < 225)
          controlDragMouseClickArea = MOUSE_CLICK_AREA::LEFT;
        else if (y > 45 && y < 135)
          controlDragMouseClickArea = MOUSE_CLICK_AREA::BOTTOM;
        else if (y < 45 || y > 315)
          controlDragMouseClickArea = MOUSE_CLICK_AREA::RIGHT;
      }
    }
  }

  auto fire = [&] {
    float shotPower = strikePowerVal / (1.0f + engine::clamp(now - controlDragShotStartTime, 0.0f, 1.0f));
    strikePowerVal = shotPower;
    hitTheBall(shotPower);
  };

  // 4. Lifting the finger fires once the cue is back within a third of the peak.
  if (input.pointerUp()) {
    settingPowerNow = false;
    controlDragDone = true;
    showPowerValDisplay(false);
    if (strikePowerVal > 0.0f && controlDragSliderVal < strikePowerVal / 3.0f) fire();
    controlDragShotStartTime = controlDragSliderVal = strikePowerVal = cueDistance = 0.0f;
  }

  // 5. The pull, in pixels: dragging down loads power.
  if (settingPowerNow) {
    Vec2 p = input.pointerPosition(), s = controlDragTapStartPos;
    float a = s.y - p.y;
    if (cameraMode == CAMERA_MODE::TOP) {
      switch (controlDragMouseClickArea) {
        case MOUSE_CLICK_AREA::TOP:
          a = p.y - s.y;
          break;
        case MOUSE_CLICK_AREA::RIGHT:
          a = p.x - s.x;
          break;
        case MOUSE_CLICK_AREA::BOTTOM:
          a = s.y - p.y;
          break;
        case MOUSE_CLICK_AREA::LEFT:
          a = s.x - p.x;
          break;
      }
    }
    controlDragSliderVal = engine::clamp(a / (kFullPullPixels * screenMul), 0.0f, 1.0f);
  }

  // 6. The peak, and the moment the forward stroke began.
  bool belowPeak = controlDragSliderVal < strikePowerVal;
  if (controlDragSliderVal > strikePowerVal) strikePowerVal = controlDragSliderVal;
  if (belowPeak && controlDragShotStartTime == 0.0f) controlDragShotStartTime = now;

  // 7. The cue is back where the finger started: the shot.
  if (strikePowerVal > 0.0f && controlDragSliderVal == 0.0f) {
    settingPowerNow = false;
    controlDragDone = true;
    showPowerValDisplay(false);
    fire();
    controlDragShotStartTime = controlDragSliderVal = strikePowerVal = 0.0f;
  }

  // 8. The display shows the peak; the cue follows the finger.
  if (powerValDisplayText) powerValDisplayText->setText(percentText(strikePowerVal));
  cueDistance = controlDragSliderVal;
}

// ---- SET_POWER: the slider and the strike button ------------------------------------------

void GameManager::setPowerOnPointerDown() {
  if (!powerMeterActive) return;
  showPowerValDisplay(true);
  camCanRotate = false;
}

void GameManager::setStrikePowerVal_SetPower(float val) {
  if (!powerMeterActive) return;
  strikePowerVal = val;
  if (powerValDisplayText) powerValDisplayText->setText(percentText(val));
  cueDistance = val;
  if (setPowerFillImgComp) setPowerFillImgComp->fillAmount = val;
}

void GameManager::setPowerOnPointerUp() {
  if (!powerMeterActive) return;
  showPowerValDisplay(false);
  camCanRotate = true;
}

void GameManager::setPowerOnStrikeBtn() {
  if (!powerMeterActive) return;
  hitTheBall(strikePowerVal);
}

void GameManager::setPowerStrikeBtnOnPointerDown() {
  if (powerMeterActive) camCanRotate = false;
}

void GameManager::setPowerStrikeBtnOnPointerUp() {
  if (powerMeterActive) camCanRotate = true;
}

// ---- the flick slider: fires at the full peak, without the slow-stroke reduction -----------

void GameManager::powerFlickOnPointerDown() {
  if (powerMeterActive) camCanRotate = false;
}

void GameManager::setStrikePowerVal_PowerFlick(float val) {
  if (!powerMeterActive) return;
  controlPowerFlickSliderVal = val;
  if (val > strikePowerVal) strikePowerVal = val;
  if (strikePowerVal > 0.0f && val == 0.0f) {
    hitTheBall(strikePowerVal);
    controlPowerFlickSliderVal = strikePowerVal = cueDistance = 0.0f;
  } else {
    cueDistance = val;
  }
}

void GameManager::powerFlickOnPointerUp() {
  if (!powerMeterActive) return;
  if (strikePowerVal > 0.0f && controlPowerFlickSliderVal < strikePowerVal * 0.5f) hitTheBall(strikePowerVal);
  controlPowerFlickSliderVal = strikePowerVal = cueDistance = 0.0f;
  camCanRotate = true;
}

void GameManager::powerMeterPowerFlickUpdate() {}

void registerPowerNames(GameManagerNames& names) {
  names.op("switchControls", &GameManager::switchControls)
      .op("setInitialStrikePower", &GameManager::setInitialStrikePower)
      .op("showPowerMeter", &GameManager::showPowerMeter)
      .op("showPowerValDisplay", &GameManager::showPowerValDisplay)
      .op("powerMeterUpdateDragCue", &GameManager::powerMeterUpdateDragCue)
      .op("showBottomBlinkingText", &GameManager::showBottomBlinkingText)
      .op("hideBottomBlinkingText", &GameManager::hideBottomBlinkingText)
      .op("setPowerOnPointerDown", &GameManager::setPowerOnPointerDown)
      .op("setStrikePowerVal_SetPower", &GameManager::setStrikePowerVal_SetPower)
      .op("setPowerOnPointerUp", &GameManager::setPowerOnPointerUp)
      .op("setPowerOnStrikeBtn", &GameManager::setPowerOnStrikeBtn)
      .op("setPowerStrikeBtnOnPointerDown", &GameManager::setPowerStrikeBtnOnPointerDown)
      .op("setPowerStrikeBtnOnPointerUp", &GameManager::setPowerStrikeBtnOnPointerUp)
      .op("powerFlickOnPointerDown", &GameManager::powerFlickOnPointerDown)
      .op("setStrikePowerVal_PowerFlick", &GameManager::setStrikePowerVal_PowerFlick)
      .op("powerFlickOnPointerUp", &GameManager::powerFlickOnPointerUp)
      .op("powerMeterPowerFlickUpdate", &GameManager::powerMeterPowerFlickUpdate)
      .field("strikePowerVal", &GameManager::strikePowerVal)
      .field("cueDistance", &GameManager::cueDistance);
}

// ---- uiAnimatorPowerMeter -------------------------------------------------------------------

void uiAnimatorPowerMeter::registerType(engine::Registry& registry) {
  registry.add<uiAnimatorPowerMeter>("uiAnimatorPowerMeter")
      .staticField("targetPosX", &uiAnimatorPowerMeter::targetPosX)
      .staticField("animTarget", &uiAnimatorPowerMeter::animTarget);
}

void uiAnimatorPowerMeter::resetClassState() { resetClassFields<uiAnimatorPowerMeter>(); }

void uiAnimatorPowerMeter::start() {
  rectTransform = gameObject().getComponent<engine::RectTransform>();
  thisCanvasGroup = gameObject().getComponent<engine::CanvasGroup>();
  if (!rectTransform) return;
  targetPosX = rectTransform->anchoredPosition.x;
  rectTransform->setAnchoredPositionX(targetPosX * (1.0f - animValue));
  if (thisCanvasGroup) thisCanvasGroup->alpha = 1.0f - animValue;
}

void uiAnimatorPowerMeter::update() {
  animValue = engine::smoothDamp(animValue, animTarget, animVel, 0.15f, GameManager::deltaTimeCustom);
  // Hidden it stands just past its edge.
  if (rectTransform) rectTransform->setAnchoredPositionX(targetPosX * (1.0f - 1.1f * animValue));
  if (thisCanvasGroup) thisCanvasGroup->alpha = 1.0f - animValue;
}

}  // namespace game
