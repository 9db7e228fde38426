// The spin control: a picture of the cue ball with a thumb the player moves to where the cue
// should strike. The point shifts the cue tip, shows in miniature on the spin button and gives
// a side value (the guide throws the struck ball by it) and a follow or draw value (the
// physics step pushes the cue ball with it after the first contact).
#include "engine/core/registry.h"
#include "engine/platform/world.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/control/animators.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"

namespace game {

void GameManager::onClickSpinBtn() {
  if (!sceneBound_) return;
  spinSetOn = !spinSetOn;
  if (!spinSetOn) {
    if (spinControlGroupAnimScript) spinControlGroupAnimScript->hideSpinControl();
    if (canRePlaceCueBall) placeCueBtnObj->setActive(true);
    showPowerMeter(true);
  } else {
    if (spinControlGroupAnimScript) spinControlGroupAnimScript->showSpinControl();
    placeCueBtnObj->setActive(false);
    showPowerMeter(false);
  }
}

// The aim input moves the thumb while the control is open, anywhere on the screen.
void GameManager::frameSpinThumb() {
  Vec2 t = spinSetThumbRectTrans->anchoredPosition + inputValues * 4.0f;
  const float r = static_cast<float>(spinSetVectorMaxDistance);
  if (t.length() > r) t = t.normalized() * r;
  spinSetThumbRectTrans->anchoredPosition = t;
  spinThumbInsideBtnRectTrans->anchoredPosition = t / 6.0f;
  spinCuePos = t / 300.0f;
  // The side value has the opposite sign of the thumb's x.
  spinValues = {-t.x / r, t.y / r};
}

void GameManager::resetSpinControl() {
  spinValues = {};
  stopSpinApply();
  spinCuePos = {};
  if (!sceneBound_) return;
  spinSetThumbRectTrans->anchoredPosition = {};
  spinThumbInsideBtnRectTrans->anchoredPosition = {};
  Vec3 s = cueShadowTransform->localPosition();
  cueShadowTransform->setLocalPosition({0, s.y, s.z});
}

// The spin control closes without a shot (a new rack, say).
void GameManager::closeSpinControl() {
  spinSetOn = false;
  if (spinControlGroupAnimScript) spinControlGroupAnimScript->hideSpinControl();
}

void GameManager::setSpin(Vec2 spin) { spinValues = spin; }

// Follow or draw fades a little with every physics step that applies it.
void GameManager::decayFollowSpin() { spinValues.y *= 0.94f; }

void registerSpinNames(GameManagerNames& names) {
  names.op("onClickSpinBtn", &GameManager::onClickSpinBtn).op("resetSpinControl", &GameManager::resetSpinControl);
}

// ---- uiAnimatorSpinControl -----------------------------------------------------------------

void uiAnimatorSpinControl::registerType(engine::Registry& registry) {
  registry.add<uiAnimatorSpinControl>("uiAnimatorSpinControl")
      .op("showSpinControl", &uiAnimatorSpinControl::showSpinControl)
      .op("hideSpinControl", &uiAnimatorSpinControl::hideSpinControl);
}

void uiAnimatorSpinControl::bind() {
  if (!rectTransform) rectTransform = gameObject().getComponent<engine::RectTransform>();
  if (!canvasGroupComponent) canvasGroupComponent = gameObject().getComponent<engine::CanvasGroup>();
}

void uiAnimatorSpinControl::awake() { bind(); }

void uiAnimatorSpinControl::showSpinControl() {
  bind();
  if (engine::GameObject* root = gameObject().parent()) root->setActive(true);
  animValue = 0;
  animTarget = 1;
  if (canvasGroupComponent) canvasGroupComponent->alpha = 0;
}

void uiAnimatorSpinControl::hideSpinControl() {
  animValue = 1;
  animTarget = 0;
}

void uiAnimatorSpinControl::update() {
  // The opacity shows the value of the previous frame.
  if (canvasGroupComponent) canvasGroupComponent->alpha = animValue;
  animValue = engine::smoothDamp(animValue, animTarget, animVel, 0.14f, world().clock().deltaTime());
  transform().setLocalScale({animValue, animValue, 1});
  float side = handModeSpinControl == HAND_MODE::Right ? 1.0f : -1.0f;
  if (rectTransform) rectTransform->anchoredPosition = {side * (50 + 240 * animValue), 245 + 40 * animValue};
  if (animVel < 0 && animValue < 0.02f && animTarget == 0.0f)
    if (engine::GameObject* root = gameObject().parent()) root->setActive(false);
}

}  // namespace game
