/*
 * Binds the panel's text and button objects once in awake, then sets up the whole box from the
 * class-level fields every time the panel is enabled. Those fields must therefore be written
 * before the panel is activated, as a change made while it is showing has no effect until the next
 * enable. The height follows at the end of the frame.
 */
#include "game/ui/message_box.h"

#include "engine/core/registry.h"
#include "engine/platform/world.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"

namespace game {

void messageBoxScript::registerType(engine::Registry& registry) {
  registry.add<messageBoxScript>("messageBoxScript")
      .staticField("msgText", &messageBoxScript::msgText)
      .staticField("msgConfirmCallback1", &messageBoxScript::msgConfirmCallback1)
      .staticField("msgConfirmCallback2", &messageBoxScript::msgConfirmCallback2);
}

void messageBoxScript::resetClassState() { resetClassFields<messageBoxScript>(); }

void messageBoxScript::awake() {
  messageTextComp = gameObject().getComponent<engine::Text>();
  layoutElement = gameObject().getComponent<engine::LayoutElement>();
  const std::string buttons = "Canvas/AllParent/MessageBox/BG/Buttons/";
  engine::World& w = world();
  btnObj1 = w.find(buttons + "Btn1");
  btnObj2 = w.find(buttons + "Btn2");
  okBtnObj = w.find(buttons + "OkBtn");
  // A path that is not found leaves its pointer null, and onEnable then passes over that element.
  if (engine::GameObject* t = w.find(buttons + "Btn1/Text")) btnTextComp1 = t->getComponent<engine::Text>();
  if (engine::GameObject* t = w.find(buttons + "Btn2/Text")) btnTextComp2 = t->getComponent<engine::Text>();
}

void messageBoxScript::onEnable() {
  // CANCEL_YES shows Btn1 and Btn2 and hides OK, and every other type does the reverse, so the two
  // layouts cannot mix.
  bool question = messageType == MESSAGE_TYPE::CANCEL_YES;
  if (btnObj1) btnObj1->setActive(question);
  if (btnObj2) btnObj2->setActive(question);
  if (okBtnObj) okBtnObj->setActive(!question);
  if (question) {
    if (btnTextComp1) btnTextComp1->setText(msgBtnsText[0]);
    if (btnTextComp2) btnTextComp2->setText(msgBtnsText[1]);
  }

  // The box grows with its text once the frame's layout has measured it.
  if (messageTextComp) messageTextComp->setText(msgText);
  world().scheduler().atEndOfFrame(*this, [this] {
    if (layoutElement && messageTextComp) layoutElement->preferredHeight = messageTextComp->preferredHeight();
  });
}

}  // namespace game
