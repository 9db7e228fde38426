/*
 * Moves, fades, scales and turns interface elements frame by frame, as components configured
 * through the settings and operations registered here. Elements that arrive and leave follow
 * shared values in UiState, 0 for in place and 1 for away, which this code only reads; tabs and
 * sliding groups ease a value of their own by the shared frame step, while bobbing, swinging and
 * blinking are computed from the clock. Scene settings come first, then awake looks up the
 * components, onEnable sets the starting look and update makes each frame's step. A component that
 * is not found stays null, and the steps that need it are skipped.
 */
#include "game/ui/element_animators.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene_value.h"
#include "engine/platform/world.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/ui_state.h"

namespace game {

namespace {

// A fading element needs an opacity group; one is added when the scene gives none, so a
// scene file only has to switch the fade on. Done while the scene is built, never from a
// hook, because hooks run while the object's components are being walked.
engine::CanvasGroup& opacityGroupOf(engine::GameObject& object) {
  if (auto* group = object.getComponent<engine::CanvasGroup>()) return *group;
  return object.addComponent<engine::CanvasGroup>();
}

// Real time drives the motions that go on through a pause; game time, used by the bobbing, stops
// with it.
float realTime(const engine::Behaviour& b) { return static_cast<float>(b.world().clock().realTime()); }
float gameTime(const engine::Behaviour& b) { return static_cast<float>(b.world().clock().gameTime()); }

}  // namespace

// ---- uiAnimator ------------------------------------------------------------------------

void uiAnimator::registerType(engine::Registry& registry) {
  registry.add<uiAnimator>("uiAnimator")
      .setting("animX", &uiAnimator::animX)
      .setting("animY", &uiAnimator::animY)
      .setting("animScaleX", &uiAnimator::animScaleX)
      .setting("animScaleY", &uiAnimator::animScaleY)
      .setting("animAlpha",
               [](uiAnimator& a, const engine::SceneValue& v) {
                 v.read(a.animAlpha);
                 // The group is kept here, so awake searches only when the fade was switched on
                 // some other way; that search adds nothing and may leave the pointer null.
                 if (a.animAlpha) a.canvasGroup = &opacityGroupOf(a.gameObject());
               })
      .setting("isGameName", &uiAnimator::isGameName);
}

void uiAnimator::awake() {
  rect_ = gameObject().getComponent<engine::RectTransform>();
  if (animAlpha && !canvasGroup) canvasGroup = gameObject().getComponent<engine::CanvasGroup>();
}

float uiAnimator::animValue() const { return isGameName ? UiState::gameNamePos : UiState::btnAnimValue; }

// Opacity and the chosen scale axes run opposite to v: 0.25 gives 0.75, and 1 gives an invisible
// or flat element. The scale is read first so that an axis not animated keeps its value.
void uiAnimator::applyAlphaAndScale(float v) {
  if (animAlpha && canvasGroup) canvasGroup->alpha = 1.0f - v;
  if (animScaleX || animScaleY) {
    tempAnimScaleVal = transform().localScale();
    if (animScaleX) tempAnimScaleVal.x = 1.0f - v;
    if (animScaleY) tempAnimScaleVal.y = 1.0f - v;
    transform().setLocalScale(tempAnimScaleVal);
  }
}

void uiAnimator::onEnable() {
  // The designed place is taken once: later activations find the element where its last
  // leave animation put it, and the arrive animation brings it back.
  if (designTaken_) {
    // Shown while nothing animates (a tab page): rest where the shared value puts it.
    if (!UiState::bAnimateGui) {
      // Setting the flag lets update pass its early return this once; update then clears it again,
      // since nothing is animating.
      wasAnimating_ = true;
      update();
    }
    return;
  }
  designTaken_ = true;
  const float v = animValue();
  // Comes before the rect check, so an element without a RectTransform still fades and scales.
  applyAlphaAndScale(v);
  if (!rect_) return;
  // This must be read before anything is written to the position: the offset found here is the
  // base for every later step.
  tempAnimPosVal = rect_->anchoredPosition;
  if (isGameName) {
    targetPosX = tempAnimPosVal.x;
    // A designed x of 200 starts at 200 for v = 0, at 150 for v = 0.25 and at the anchor, 0, for v
    // = 1.
    tempAnimPosVal.x = targetPosX - v * targetPosX;
  } else {
    if (animX) {
      targetPosX = tempAnimPosVal.x;
      tempAnimPosVal.x = targetPosX - v * targetPosX;
    }
    if (animY) {
      targetPosY = tempAnimPosVal.y;
      tempAnimPosVal.y = targetPosY - v * targetPosY;
    }
  }
  rect_->anchoredPosition = tempAnimPosVal;
}

void uiAnimator::update() {
  // One more step in the frame the shared animation ends, so the element rests exactly in
  // place (or exactly away) rather than where the last moving frame left it.
  const bool animating = UiState::bAnimateGui;
  if (!animating && !wasAnimating_) return;
  wasAnimating_ = animating;
  const float v = animValue();
  applyAlphaAndScale(v);
  if (!rect_) return;
  // At v = 1 the element overshoots its anchor by a tenth of its offset, on the far side.
  tempAnimPosVal = rect_->anchoredPosition;
  // Computed from the designed offset, not the current position, so steps don't add up: 200 gives
  // 90 at v = 0.5 and -20 at v = 1. An axis that is not animated keeps its present position.
  if (isGameName || animX) tempAnimPosVal.x = targetPosX + v * (targetPosX * -1.1f);
  if (!isGameName && animY) tempAnimPosVal.y = targetPosY + v * (targetPosY * -1.1f);
  rect_->anchoredPosition = tempAnimPosVal;
}

// ---- uiBobAnim -------------------------------------------------------------------------

void uiBobAnim::registerType(engine::Registry& registry) {
  registry.add<uiBobAnim>("uiBobAnim")
      .setting("animScale", &uiBobAnim::animScale)
      .setting("animRotate", &uiBobAnim::animRotate)
      .setting("scaleAmount", &uiBobAnim::scaleAmount)
      .setting("scaleSpeed", &uiBobAnim::scaleSpeed)
      .setting("rotateAmount", &uiBobAnim::rotateAmount)
      .setting("rotateSpeed", &uiBobAnim::rotateSpeed);
}

void uiBobAnim::update() {
  const float t = gameTime(*this);
  if (animScale) {
    // The scale swings around 1, whatever scale the scene gave: a scaleAmount of 0.1 runs from 0.9
    // to 1.1.
    float s = 1.0f + std::sin(t * scaleSpeed) * scaleAmount;
    transform().setLocalScale({s, s, 0.0f});
  }
  if (animRotate) transform().setLocalRotation(engine::Quat::euler(0, 0, std::sin(t * rotateSpeed) * rotateAmount));
}

// ---- uiPingPongAnim --------------------------------------------------------------------

void uiPingPongAnim::registerType(engine::Registry& registry) {
  registry.add<uiPingPongAnim>("uiPingPongAnim")
      .setting("dirX", &uiPingPongAnim::dirX)
      .setting("dirY", &uiPingPongAnim::dirY)
      .setting("isFlipped", &uiPingPongAnim::isFlipped)
      .setting("speedVal", &uiPingPongAnim::speedVal)
      .setting("distanceVal", &uiPingPongAnim::distanceVal);
}

void uiPingPongAnim::awake() {
  rect_ = gameObject().getComponent<engine::RectTransform>();
  // The centre of the swing is taken once, before update first moves the element; reading it later
  // would let the centre drift.
  if (rect_) startPos = rect_->anchoredPosition;
}

void uiPingPongAnim::update() {
  if (!rect_) return;
  // Centred on the start: the swing runs from −distance/2 to +distance/2.
  const float p = engine::pingPong(realTime(*this) * speedVal, distanceVal) - distanceVal / 2.0f;
  engine::Vec2 pos = rect_->anchoredPosition;
  // The flag mirrors the swing, so two elements with opposite flags move against each other in
  // step.
  if (dirX) pos.x = isFlipped ? startPos.x + p : startPos.x - p;
  if (dirY) pos.y = isFlipped ? startPos.y + p : startPos.y - p;
  rect_->anchoredPosition = pos;
}

// ---- uiTabAnimate ----------------------------------------------------------------------

void uiTabAnimate::registerType(engine::Registry& registry) {
  registry.add<uiTabAnimate>("uiTabAnimate").setting("forGroup", [](uiTabAnimate& a, const engine::SceneValue& v) {
    v.read(a.forGroup);
    // Only makes sure the group exists; awake fetches the pointer.
    if (a.forGroup) opacityGroupOf(a.gameObject());
  });
}

void uiTabAnimate::awake() {
  if (forGroup) canvasGroup_ = gameObject().getComponent<engine::CanvasGroup>();
}

// Each activation plays the entrance again from 0. Applying it at once keeps the element from
// showing at full size or opacity before the first update.
void uiTabAnimate::onEnable() {
  comingAnimValue = 0;
  comingAnimTarget = 1;
  comingAnimTime = forGroup ? 0.3f : 0.1f;
  apply();
}

void uiTabAnimate::update() {
  // smoothDamp keeps its speed in comingAnimVel between frames, so that field must last as long as
  // the animation.
  comingAnimValue =
      engine::smoothDamp(comingAnimValue, comingAnimTarget, comingAnimVel, comingAnimTime, UiState::deltaTimeCustom);
  apply();
}

// A group page fades in; a tab element instead widens from zero, with its height and depth scale
// left alone.
void uiTabAnimate::apply() {
  if (forGroup) {
    if (canvasGroup_) canvasGroup_->alpha = comingAnimValue;
    return;
  }
  engine::Vec3 s = transform().localScale();
  s.x = comingAnimValue;
  transform().setLocalScale(s);
}

// ---- settingsArrowAnim -----------------------------------------------------------------

void settingsArrowAnim::registerType(engine::Registry& registry) {
  registry.add<settingsArrowAnim>("settingsArrowAnim").setting("isRight", &settingsArrowAnim::isRight);
}

void settingsArrowAnim::awake() { rect_ = gameObject().getComponent<engine::RectTransform>(); }

void settingsArrowAnim::update() {
  if (!rect_) return;
  // Runs from 0 to 10 and back in two thirds of a second. The right arrow moves between 0 and 10,
  // the other between 50 and 40: after 0.1 seconds they stand at 3 and 47.
  const float q = engine::pingPong(realTime(*this) * 30.0f, 10.0f);
  rect_->setAnchoredPositionX(isRight ? q : 50.0f - q);
}

// ---- settingsSwitchGroup ---------------------------------------------------------------

void settingsSwitchGroup::registerType(engine::Registry& registry) {
  registry.add<settingsSwitchGroup>("settingsSwitchGroup")
      .op("showGroup1", &settingsSwitchGroup::showGroup1)
      .op("showGroup2", &settingsSwitchGroup::showGroup2);
}

// A missing child is logged and left null, and the parts that were found go on working.
void settingsSwitchGroup::awake() {
  auto rectOf = [this](const char* name) -> engine::RectTransform* {
    engine::GameObject* o = gameObject().find(name);
    if (!o) engine::log::error("settingsSwitchGroup on " + gameObject().path() + ": no child \"" + name + "\"");
    return o ? o->getComponent<engine::RectTransform>() : nullptr;
  };
  groupRectTrans1 = rectOf("Group1");
  groupRectTrans2 = rectOf("Group2");
  leftArrowObj = gameObject().find("ArrowLeft");
  rightArrowObj = gameObject().find("ArrowRight");
  if (!leftArrowObj || !rightArrowObj)
    engine::log::error("settingsSwitchGroup on " + gameObject().path() + ": needs children ArrowLeft and ArrowRight");
  if (leftArrowObj) leftArrowObj->setActive(false);
  // Parks the second group where update puts it for an animValue of 0.
  if (groupRectTrans2) groupRectTrans2->setAnchoredPositionX(1000.0f);
}

// Only the target and the arrows change here; update does the sliding. The arrow left visible is
// the one leading to the other group.
void settingsSwitchGroup::showGroup1() {
  animTarget = 0;
  if (leftArrowObj) leftArrowObj->setActive(false);
  if (rightArrowObj) rightArrowObj->setActive(true);
}

void settingsSwitchGroup::showGroup2() {
  animTarget = 1;
  if (leftArrowObj) leftArrowObj->setActive(true);
  if (rightArrowObj) rightArrowObj->setActive(false);
}

void settingsSwitchGroup::update() {
  // Easing starts from the present value and speed, so switching back in mid-slide turns the
  // groups round without a jump.
  animValue = engine::smoothDamp(animValue, animTarget, animVel, 0.15f, UiState::deltaTimeCustom);
  // Both positions come from one value, which keeps the groups 1000 apart: at 0.25 they stand at
  // -250 and 750.
  if (groupRectTrans1) groupRectTrans1->setAnchoredPositionX(animValue * -1000.0f);
  if (groupRectTrans2) groupRectTrans2->setAnchoredPositionX((1.0f - animValue) * 1000.0f);
}

// ---- blinkingText ----------------------------------------------------------------------

void blinkingText::registerType(engine::Registry& registry) { registry.add<blinkingText>("blinkingText"); }

void blinkingText::awake() {
  canvasGroup_ = gameObject().getComponent<engine::CanvasGroup>();
  // Unlike the fading elements above, no group is added here; without one the text stays steady.
  if (!canvasGroup_) engine::log::error("blinkingText on " + gameObject().path() + ": the element has no CanvasGroup");
}

void blinkingText::update() {
  // Opacity runs between 0.5 and 1, so the text never vanishes; a full blink takes half a second.
  if (canvasGroup_) canvasGroup_->alpha = engine::pingPong(2.0f * realTime(*this), 0.5f) + 0.5f;
}

// ---- rotateObject ----------------------------------------------------------------------

void rotateObject::registerType(engine::Registry& registry) {
  registry.add<rotateObject>("rotateObject").setting("rotationDir", &rotateObject::rotationDir);
}

void rotateObject::update() {
  // Scaling by the frame time makes the turn seven times rotationDir per second at any frame rate.
  transform().rotate(rotationDir * (7.0f * world().clock().deltaTime()), engine::Space::Self);
  // The size pulses between 0.8 and 1.2 over 2.4 seconds, replacing the x and y scale and keeping
  // z.
  const float s = engine::pingPong(realTime(*this) / 3.0f, 0.4f) + 0.8f;
  engine::Vec3 scale = transform().localScale();
  transform().setLocalScale({s, s, scale.z});
}

}  // namespace game
