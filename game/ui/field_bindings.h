// Two bindings that show a field of a behaviour on the interface, the field named in the
// scene: a text that shows it written out, and a toggle that shows a boolean. Both read the
// field each time their element is shown, so a screen always opens with the current value;
// the names are looked up only then, never per frame (neither binding has a frame hook).
#pragma once

#include <string>

#include "engine/core/object.h"

namespace engine {
class Registry;
class Text;
class Toggle;
class Image;
class SceneValue;
}  // namespace engine

namespace game {

// Settings shared by both bindings: whose field is shown.
struct FieldSource {
  engine::GameObject* targetObject = nullptr;  // the scene object holding the behaviour
  std::string targetScript;                    // registered class name of the behaviour
  std::string targetVariable;                  // name of its field (instance or static)
};

// The element's text = the field's value as text (integers in decimal, strings as they are).
class setTextFromVariable : public engine::Behaviour, public FieldSource {
 public:
  static void registerType(engine::Registry& registry);
  void awake() override;
  void onEnable() override;

 private:
  engine::Text* text_ = nullptr;
};

// The toggle = the boolean field. Its child "Background" (the off picture) is hidden while
// the toggle is on. The toggle's own change handlers (set in the scene) write the field.
class toggleOnEnabled : public engine::Behaviour, public FieldSource {
 public:
  static void registerType(engine::Registry& registry);
  void awake() override;
  void onEnable() override;

  // Re-reads the field (bound to buttons that change it elsewhere).
  void OnChangeValue();

  engine::Image* graphic = nullptr;

 private:
  void showGraphicFor(bool on);
  engine::Toggle* toggle_ = nullptr;
};

}  // namespace game
