// The notification banner inside the in-game screen: slides in with a short text and the
// avatar of the player at the table, stays for its time-out or until tapped, slides out and
// then tells the controller it has finished.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/core/object.h"
#include "game/core/class_state.h"

namespace engine {
class Registry;
class RectTransform;
class Text;
class Image;
class LayoutElement;
}  // namespace engine

namespace game {

class GameManager;

class notificationScript : public engine::Behaviour {
 public:
  static void registerType(engine::Registry& registry);
  static void resetClassState();

  // Shared by the whole program so the text can be set before the banner is active.
  BAIZE_CLASS_FIELD(notificationScript, notifText, std::string());
  BAIZE_CLASS_FIELD(notificationScript, timeout, 0.0f);

  void awake() override;
  void start() override;
  void update() override;

  void showNotification();
  void hideNotif();

  engine::RectTransform* rectTransform = nullptr;
  float targetPosY = 0;
  engine::Text* notifTextComp = nullptr;
  engine::LayoutElement* layoutElement = nullptr;
  std::array<engine::GameObject*, 2> avatarObjs{};
  std::array<engine::Image*, 2> avatarImages{};
  float notifAnimValue = 1, notifAnimVel = 0, notifAnimTarget = 0;
  GameManager* mainScriptScript = nullptr;
  // Told of every text as the banner shows it, also one replaced before the next frame (the
  // scenario lines list every banner).
  std::function<void(const std::string&)> onShown;
};

}  // namespace game
