/*
 * Moves the banner with one damped number, notifAnimValue, which is 0 when the banner is in place
 * and 1 when it is out. showNotification starts it at 1 heading for 0 and sets a timer; the timer
 * or a tap turns the target back to 1, and update then carries the banner out, tells the
 * controller and switches the object off. The text and the time-out are class-level and have to be
 * set before showNotification is called.
 */
#include "game/ui/notification.h"

#include "engine/core/registry.h"
#include "engine/platform/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "game/core/ball_behaviours.h"
#include "game/core/game_manager.h"

namespace game {

void notificationScript::registerType(engine::Registry& registry) {
  registry.add<notificationScript>("notificationScript")
      .op("showNotification", &notificationScript::showNotification)
      .op("hideNotif", &notificationScript::hideNotif)
      .staticField("notifText", &notificationScript::notifText);
}

void notificationScript::resetClassState() { resetClassFields<notificationScript>(); }

void notificationScript::awake() {
  rectTransform = gameObject().getComponent<engine::RectTransform>();
  // The y laid out in the scene is the resting place, and every position of the slide is worked
  // out from it.
  if (rectTransform) targetPosY = rectTransform->anchoredPosition.y;
  if (engine::GameObject* t = gameObject().find("Text")) {
    notifTextComp = t->getComponent<engine::Text>();
    layoutElement = t->getComponent<engine::LayoutElement>();
  }
  const char* names[2] = {"Avatar1", "Avatar2"};
  for (std::size_t i = 0; i < 2; ++i) {
    avatarObjs[i] = gameObject().find(names[i]);
    avatarImages[i] = avatarObjs[i] ? avatarObjs[i]->getComponent<engine::Image>() : nullptr;
  }
  mainScriptScript = findController(world());
}

void notificationScript::start() {
  if (!mainScriptScript) mainScriptScript = findController(world());
}

void notificationScript::showNotification() {
  // With no text nothing changes: a banner already on screen keeps its timer and its slide.
  if (notifText.empty()) return;
  if (onShown) onShown(notifText);
  notifAnimValue = 1;
  notifAnimTarget = 0;
  if (rectTransform) {
    engine::Vec2 p = rectTransform->anchoredPosition;
    rectTransform->anchoredPosition = engine::Vec2({p.x, targetPosY - targetPosY * notifAnimValue});
  }
  gameObject().setActive(true);

  // Fit the banner to its text once the frame's layout is done.
  if (notifTextComp) notifTextComp->setText(notifText);
  int turn = static_cast<int>(GameManager::currentTurn);
  if (mainScriptScript) {
    int avatar = GameManager::chosenAvatar[static_cast<std::size_t>(turn)];
    // A choice outside 0 to 8 goes to the nearer end, so 12 shows picture 8.
    auto& tex = GameManager::avatarTexArray[static_cast<std::size_t>(engine::clamp(avatar, 0, 8))];
    if (avatarImages[static_cast<std::size_t>(turn)]) avatarImages[static_cast<std::size_t>(turn)]->texture = (tex);
  }
  if (avatarObjs[0]) avatarObjs[0]->setActive(turn == 0);
  if (avatarObjs[1]) avatarObjs[1]->setActive(turn == 1);
  world().scheduler().atEndOfFrame(*this, [this] {
    if (layoutElement && notifTextComp) layoutElement->preferredHeight = notifTextComp->preferredHeight() + 80.0f;
  });

  // A timer left from an earlier banner would hide this one too soon, so it is dropped before the
  // new one is set.
  cancelInvoke("hideNotif");
  invoke("hideNotif", timeout);
}

// Only turns the target; update does the sliding and the finishing.
void notificationScript::hideNotif() { notifAnimTarget = 1; }

void notificationScript::update() {
  if (rectTransform) {
    engine::Vec2 p = rectTransform->anchoredPosition;
    // The factor 1.1 carries the banner a tenth past zero: with targetPosY at -100, value 0 gives
    // -100 and value 1 gives 10.
    rectTransform->anchoredPosition = engine::Vec2({p.x, targetPosY * (1.0f - 1.1f * notifAnimValue)});
  }
  notifAnimValue = engine::smoothDamp(notifAnimValue, notifAnimTarget, notifAnimVel, 0.2f, world().clock().deltaTime());
  // Damping only creeps towards 1, so passing 0.96 counts as out. Testing the target as well keeps
  // a banner that has just started at 1 from ending at once.
  if (notifAnimTarget == 1.0f && notifAnimValue > 0.96f) {
    notifText.clear();
    notifAnimValue = 1;
    if (mainScriptScript) mainScriptScript->onNotificationComplete();
    gameObject().setActive(false);
    return;
  }
  // A tap dismisses the banner once it is nearly in place.
  if (notifAnimValue < 0.15f && world().input().pointerDown()) {
    cancelInvoke("hideNotif");
    notifAnimTarget = 1;
  }
}

}  // namespace game
