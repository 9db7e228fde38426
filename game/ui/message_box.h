// The message box: a modal screen ("MessageBox") with a text and either one OK button or
// CANCEL and YES. The controller fills the class-level fields and switches to the screen;
// the panel lays itself out from them each time it is shown.
#pragma once

#include <array>
#include <string>

#include "engine/core/object.h"
#include "game/core/class_state.h"
#include "game/core/enums.h"

namespace engine {
class Registry;
class Text;
class LayoutElement;
}  // namespace engine

namespace game {

class messageBoxScript : public engine::Behaviour {
 public:
  static void registerType(engine::Registry& registry);
  static void resetClassState();

  // Shared by the whole program so the box can be filled before its panel is active.
  BAIZE_CLASS_FIELD(messageBoxScript, msgText, std::string());
  BAIZE_CLASS_FIELD(messageBoxScript, msgConfirmCallback1, std::string());  // run by OK and CANCEL; empty: none
  BAIZE_CLASS_FIELD(messageBoxScript, msgConfirmCallback2, std::string());  // run by YES; empty: none
  BAIZE_CLASS_FIELD(messageBoxScript, messageType, MESSAGE_TYPE::OK);
  BAIZE_CLASS_FIELD(messageBoxScript, msgBtnsText, std::array<std::string, 2>{"CANCEL", "YES"});  // Btn1, Btn2

  void awake() override;
  void onEnable() override;

  engine::Text* messageTextComp = nullptr;
  engine::LayoutElement* layoutElement = nullptr;
  engine::Text* btnTextComp1 = nullptr;
  engine::Text* btnTextComp2 = nullptr;
  engine::GameObject* btnObj1 = nullptr;
  engine::GameObject* btnObj2 = nullptr;
  engine::GameObject* okBtnObj = nullptr;
};

}  // namespace game
