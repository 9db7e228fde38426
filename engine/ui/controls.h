// Interface controls: buttons, toggles, sliders and single-line text inputs. The event
// system (UiSystem) hands them pointer presses, drags and releases and, for the focused
// input, typed text and keys. Setting a value from code fires the change event when the
// value changes, and not when it is set to what it already was.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/ui/ui_event.h"

namespace engine {

class RectTransform;

// A control the pointer can press.
class Selectable : public Component {
 public:
  bool interactable = true;

  // Interactable, live, and not inside a group that forbids interaction.
  bool isInteractable() const;
  bool pressed() const { return pressed_; }

  // Called by the event system.
  virtual void pointerDown(Vec2 screenPoint) { pressed_ = true; }
  virtual void drag(Vec2 screenPoint) {}
  // `over`: released over this same control (a click).
  virtual void pointerUp(Vec2 screenPoint, bool over) { pressed_ = false; }

 protected:
  void onDeactivated() override;

 private:
  bool pressed_ = false;
};

class Button : public Selectable {
 public:
  UiEvent onClick;
  UiEvent onPointerDown;
  UiEvent onPointerUp;

  // Runs the click handlers as a click would (when interactable).
  void click();

  void pointerDown(Vec2 p) override;
  void pointerUp(Vec2 p, bool over) override;
};

class Toggle : public Selectable {
 public:
  UiValueEvent<bool> onValueChanged;
  GameObject* graphic = nullptr;  // shown while on (its Graphic is enabled exactly when on)

  bool isOn() const { return isOn_; }
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);

  void pointerUp(Vec2 p, bool over) override;

 protected:
  void onActivated() override;

 private:
  friend void registerUiTypes(class Registry&);
  void showGraphic();
  bool isOn_ = false;
};

class Slider : public Selectable {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Direction direction = Direction::LeftToRight;
  GameObject* fillRect = nullptr;    // stretched from the start to the value
  GameObject* handleRect = nullptr;  // placed at the value
  UiValueEvent<float> onValueChanged;
  UiEvent onPointerDown;
  UiEvent onPointerUp;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return whole_; }
  // The range and rounding; the value is kept inside (firing the change event if it moves).
  void setRange(float minValue, float maxValue);
  void setWholeNumbers(bool on);

  float value() const { return value_; }
  void setValue(float v);
  void setValueWithoutNotify(float v);
  float normalizedValue() const;
  void setNormalizedValue(float t) { setValue(min_ + (max_ - min_) * clamp01(t)); }

  void pointerDown(Vec2 p) override;
  void drag(Vec2 p) override;
  void pointerUp(Vec2 p, bool over) override;

 protected:
  void onActivated() override;

 private:
  friend void registerUiTypes(class Registry&);
  float constrain(float v) const;
  void set(float v, bool notify);
  void updateVisuals();
  // The value under a screen point (with the handle's grab offset removed).
  bool valueAt(Vec2 screenPoint, float& out) const;
  const RectTransform* trackRect() const;
  bool horizontal() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft; }
  bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

  float min_ = 0, max_ = 1, value_ = 0;
  bool whole_ = false;
  float grabOffset_ = 0;  // along the track, in the track's units, when the handle was grabbed
};

class InputField : public Selectable {
 public:
  int characterLimit = 0;               // characters; 0 = no limit
  GameObject* textComponent = nullptr;  // Text that shows the typed text
  GameObject* placeholder = nullptr;    // Text shown while the field is empty
  UiValueEvent<std::string> onValueChanged;  // every edit
  UiValueEvent<std::string> onEndEdit;       // focus lost or Return
  UiValueEvent<std::string> onSubmit;        // Return

  const std::string& text() const { return text_; }
  // Line breaks are removed and the text cut to the character limit.
  void setText(std::string_view value);
  void setTextWithoutNotify(std::string_view value);

  bool isFocused() const { return focused_; }
  // Caret position in characters from the start (0..length).
  int caretPosition() const { return caret_; }
  void setCaretPosition(int position);
  int length() const { return static_cast<int>(chars_.size()); }

  // Editing as the focused field: inserts typed text at the caret, then applies the keys in
  // order. Return submits and gives up the focus.
  void typeText(std::string_view utf8);
  void pressKey(Key key);

  void pointerDown(Vec2 p) override;

 protected:
  void onActivated() override;

 private:
  friend class UiSystem;
  friend void registerUiTypes(class Registry&);
  void assign(std::u32string chars, bool notify);
  void refreshDisplay();
  void setFocused(bool on);

  std::u32string chars_;
  std::string text_;
  int caret_ = 0;
  bool focused_ = false;
};

}  // namespace engine
