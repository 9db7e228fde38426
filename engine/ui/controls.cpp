/*
 * Turns pointer presses, drags, typed characters and keys into changes of toggle state, slider
 * value and text, and raises the matching events. Slider changes made by code or by the pointer
 * meet in one setter that constrains, stores, redraws and then notifies; text edits take a similar
 * route through assign. Because state is stored and shown before the change event fires, a handler
 * that reads the control back sees the new state. Press and release overrides call the Selectable
 * version first, which keeps the pressed flag that slider dragging depends on. Activation
 * re-applies stored state to the visuals without raising change events.
 */
#include "engine/ui/controls.h"

#include <cmath>

#include "engine/core/services.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

// ---- Selectable -------------------------------------------------------------------------

bool Selectable::isInteractable() const {
  return interactable && isActiveAndEnabled() && groupsAllowInteraction(gameObject());
}

// A press does not survive deactivation: with pressed_ cleared, a Slider ignores drags until it is
// pressed again.
void Selectable::onDeactivated() {
  pressed_ = false;
  services().ui().forget(*this);
}

// ---- Button -----------------------------------------------------------------------------

void Button::click() {
  if (isInteractable()) onClick.invoke(services());
}

void Button::pointerDown(Vec2 p) {
  Selectable::pointerDown(p);
  onPointerDown.invoke(services());
}

// The onPointerUp handlers run before the click, and click() tests isInteractable() after them, so
// a handler that disables the button here also stops its onClick.
void Button::pointerUp(Vec2 p, bool over) {
  Selectable::pointerUp(p, over);
  onPointerUp.invoke(services());
  if (over) click();
}

// ---- Toggle -----------------------------------------------------------------------------

void Toggle::setIsOnWithoutNotify(bool on) {
  isOn_ = on;
  showGraphic();
}

// Setting the current state returns early, so two toggles whose handlers copy each other's state
// do not loop.
void Toggle::setIsOn(bool on) {
  if (on == isOn_) return;
  setIsOnWithoutNotify(on);
  onValueChanged.invoke(services(), isOn_);
}

void Toggle::pointerUp(Vec2 p, bool over) {
  Selectable::pointerUp(p, over);
  if (over) setIsOn(!isOn_);
}

// `graphic` is a plain field and assigning it redraws nothing; activation brings it in line with
// isOn_.
void Toggle::onActivated() { showGraphic(); }

void Toggle::showGraphic() {
  if (!graphic) return;
  for (Graphic* g : graphic->getComponents<Graphic>()) g->setEnabled(isOn_);
}

// ---- Slider -----------------------------------------------------------------------------

float Slider::constrain(float v) const {
  // The bounds may come in either order: min 10 and max 0 still clamp to 0..10.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = clamp(v, lo, hi);
  if (whole_) v = std::round(v);
  return v;
}

// Redraws even when the value stays the same, because the range may have moved under it: 0.5 is
// halfway in 0..1 but at 0.05 in 0..10.
void Slider::set(float v, bool notify) {
  float next = constrain(v);
  bool changed = next != value_;
  value_ = next;
  updateVisuals();
  if (changed && notify) onValueChanged.invoke(services(), value_);
}

void Slider::setValue(float v) { set(v, true); }
void Slider::setValueWithoutNotify(float v) { set(v, false); }

// Both bounds are stored before the value is checked, so it is constrained once, against the new
// pair. A value of 0.5 given the range 5..10 becomes 5 and fires the change event.
void Slider::setRange(float minValue, float maxValue) {
  min_ = minValue;
  max_ = maxValue;
  set(value_, true);
}

void Slider::setWholeNumbers(bool on) {
  whole_ = on;
  set(value_, true);
}

float Slider::normalizedValue() const {
  // A range of no length would divide by zero, so it counts as the start. A descending range
  // works: min 10, max 0, value 7.5 gives -2.5 / -10 = 0.25.
  if (std::fabs(max_ - min_) < 1e-12f) return 0;
  return clamp01((value_ - min_) / (max_ - min_));
}

// Moves the anchors on the slider's own axis and leaves the other axis alone. At t = 0.25 a
// reversed slider fills 0.75 to 1 and puts both handle anchors at 0.75.
void Slider::updateVisuals() {
  float t = normalizedValue();
  int axis = horizontal() ? 0 : 1;
  auto setAxis = [axis](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
  if (fillRect)
    if (auto* rt = fillRect->getComponent<RectTransform>()) {
      setAxis(rt->anchorMin, reversed() ? 1 - t : 0);
      setAxis(rt->anchorMax, reversed() ? 1 : t);
    }
  if (handleRect)
    if (auto* rt = handleRect->getComponent<RectTransform>()) {
      setAxis(rt->anchorMin, reversed() ? 1 - t : t);
      setAxis(rt->anchorMax, reversed() ? 1 - t : t);
    }
}

const RectTransform* Slider::trackRect() const {
  // The handle and the fill move inside their parents; those are the track.
  for (GameObject* part : {handleRect, fillRect})
    if (part && part->parent())
      if (auto* rt = part->parent()->getComponent<RectTransform>()) return rt;
  return gameObject().getComponent<RectTransform>();
}

// Gives a fraction of the track, not a value in the slider's range, and does not clamp it;
// setNormalizedValue does. With r.x = -50 and width 200, local.x = 0 gives 0.25. On failure `out`
// is left unwritten.
bool Slider::valueAt(Vec2 screenPoint, float& out) const {
  const RectTransform* track = trackRect();
  Vec2 local;
  if (!track || !track->screenToLocal(screenPoint, local)) return false;
  Rect r = track->rect();
  float length = horizontal() ? r.width : r.height;
  if (length <= 0) return false;
  float t = horizontal() ? (local.x - r.x) / length : (local.y - r.y) / length;
  out = reversed() ? 1 - t : t;
  return true;
}

void Slider::pointerDown(Vec2 p) {
  Selectable::pointerDown(p);
  onPointerDown.invoke(services());
  grabOffset_ = 0;
  float t;
  if (!valueAt(p, t)) return;
  // Pressing the handle keeps it where it was grabbed; pressing the track jumps there.
  auto* handle = handleRect ? handleRect->getComponent<RectTransform>() : nullptr;
  if (handle && handle->isActiveAndEnabled() && handle->contains(p)) {
    // Grabbed at 0.53 while the value is at 0.5, the offset is 0.03, so dragging to 0.63 gives 0.6
    // and the handle does not jump.
    grabOffset_ = t - normalizedValue();
    return;
  }
  setNormalizedValue(t);
}

void Slider::drag(Vec2 p) {
  float t;
  if (pressed() && valueAt(p, t)) setNormalizedValue(t - grabOffset_);
}

void Slider::pointerUp(Vec2 p, bool over) {
  Selectable::pointerUp(p, over);
  grabOffset_ = 0;
  onPointerUp.invoke(services());
}

void Slider::onActivated() {
  // Scene settings arrive in any order; the value is brought inside the range once all are in.
  value_ = constrain(value_);
  updateVisuals();
}

// ---- InputField -------------------------------------------------------------------------

namespace {
// Drops ASCII control characters, tabs and line breaks included: "a\tb\n" becomes "ab".
std::u32string cleanLine(std::u32string chars) {
  std::u32string out;
  for (char32_t c : chars)
    if (c >= 0x20 && c != 0x7F) out.push_back(c);
  return out;
}
}  // namespace

void InputField::assign(std::u32string chars, bool notify) {
  if (characterLimit > 0 && chars.size() > static_cast<std::size_t>(characterLimit))
    chars.resize(static_cast<std::size_t>(characterLimit));
  // Compared after the cut: with a limit of 3, setting "abcd" over "abc" is no change and fires
  // nothing.
  bool changed = chars != chars_;
  chars_ = std::move(chars);
  text_ = utf8Encode(chars_);
  caret_ = clamp(caret_, 0, length());
  refreshDisplay();
  if (changed && notify) onValueChanged.invoke(services(), text_);
}

void InputField::setText(std::string_view value) { assign(cleanLine(utf8Decode(value)), true); }
void InputField::setTextWithoutNotify(std::string_view value) { assign(cleanLine(utf8Decode(value)), false); }

void InputField::setCaretPosition(int position) { caret_ = clamp(position, 0, length()); }

void InputField::typeText(std::string_view utf8) {
  std::u32string typed = cleanLine(utf8Decode(utf8));
  if (characterLimit > 0) {
    // Typed text is cut to the free room before it is inserted; leaving that to assign would cut
    // the end of the existing text instead. With limit 5, "abcd" and the caret at 1, typing "xy"
    // gives "axbcd".
    std::size_t room = chars_.size() < static_cast<std::size_t>(characterLimit)
                           ? static_cast<std::size_t>(characterLimit) - chars_.size()
                           : 0;
    if (typed.size() > room) typed.resize(room);
  }
  if (typed.empty()) return;
  std::u32string next = chars_;
  next.insert(static_cast<std::size_t>(caret_), typed);
  // The caret moves before assign, whose change handlers may read it.
  caret_ += static_cast<int>(typed.size());
  assign(std::move(next), true);
}

void InputField::pressKey(Key key) {
  switch (key) {
    case Key::Backspace:
      if (caret_ > 0) {
        std::u32string next = chars_;
        next.erase(static_cast<std::size_t>(caret_ - 1), 1);
        --caret_;
        assign(std::move(next), true);
      }
      break;
    case Key::Delete:
      if (caret_ < length()) {
        std::u32string next = chars_;
        next.erase(static_cast<std::size_t>(caret_), 1);
        assign(std::move(next), true);
      }
      break;
    case Key::Left: caret_ = std::max(0, caret_ - 1); break;
    case Key::Right: caret_ = std::min(length(), caret_ + 1); break;
    case Key::Home: caret_ = 0; break;
    case Key::End: caret_ = length(); break;
    case Key::Return: {
      // Copied first, because onEndEdit handlers run before onSubmit and may change the text.
      std::string submitted = text_;
      if (focused_) services().ui().focus(nullptr);  // fires onEndEdit
      onSubmit.invoke(services(), submitted);
      break;
    }
    case Key::Escape:
      // Escape gives up the focus but keeps the edits made so far.
      if (focused_) services().ui().focus(nullptr);
      break;
    default: break;
  }
}

void InputField::pointerDown(Vec2 p) {
  Selectable::pointerDown(p);
  services().ui().focus(this);
}

void InputField::setFocused(bool on) {
  focused_ = on;
  if (on) caret_ = length();
}

void InputField::onActivated() {
  // Scene settings arrive in any order: the text is cut to the limit once both are in.
  assign(chars_, false);
}

void InputField::refreshDisplay() {
  if (textComponent)
    if (Text* t = textComponent->getComponent<Text>()) {
      t->text = text_;
      t->richText = false;  // what the player types is shown as typed
    }
  // Depends on the text alone, so the placeholder stays visible in a focused field until something
  // is typed.
  if (placeholder)
    for (Graphic* g : placeholder->getComponents<Graphic>()) g->setEnabled(chars_.empty());
}

}  // namespace engine
