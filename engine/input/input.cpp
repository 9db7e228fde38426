/*
 * Turns a frame's raw events into state that can be polled until the next beginFrame. A call first
 * drops what lasts one frame, then applies the events in order, and last derives the touch list
 * from the fingers. Fingers, held keys, axes and the pointer position carry over, so it must also
 * run in frames without events, or old presses would be reported again.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {

void Input::beginFrame(const std::vector<InputEvent>& events, double realTime) {
  // Fingers that ended or were cancelled last frame are gone now.
  std::erase_if(fingers_, [](const Finger& f) { return f.ended || f.canceled; });
  // The position at the end of the last frame is the base for this frame's movement, so several
  // moves add up: x from 100 to 104 to 110 gives a delta of 10.
  for (Finger& f : fingers_) {
    f.began = false;
    f.lastFramePosition = f.position;
  }
  keysDown_.clear();
  keysUp_.clear();
  text_.clear();
  pointerDown_ = pointerUp_ = false;

  // Ended fingers stay listed until the next frame but are skipped here, so an id lifted and
  // pressed again within one frame gets a new entry.
  auto findFinger = [this](int id) -> Finger* {
    for (Finger& f : fingers_)
      if (f.id == id && !f.ended && !f.canceled) return &f;
    return nullptr;
  };

  for (const InputEvent& e : events) {
    if (e.pointerId == 0 && (e.kind == InputEvent::Kind::PointerDown || e.kind == InputEvent::Kind::PointerMove))
      pointerSource_ = e.source;
    switch (e.kind) {
      case InputEvent::Kind::PointerDown: {
        if (findFinger(e.pointerId)) break;
        fingers_.push_back(Finger{e.pointerId, e.position, e.position, realTime, true, true, false, false});
        if (e.pointerId == 0) {
          pointerDown_ = true;
          pointerHeld_ = true;
          pointerPosition_ = e.position;
        }
        break;
      }
      case InputEvent::Kind::PointerMove: {
        if (Finger* f = findFinger(e.pointerId)) {
          if (!(f->position == e.position)) f->position = e.position;
        }
        if (e.pointerId == 0) pointerPosition_ = e.position;
        break;
      }
      case InputEvent::Kind::PointerUp:
      case InputEvent::Kind::PointerCancel: {
        if (Finger* f = findFinger(e.pointerId)) {
          f->position = e.position;
          if (e.kind == InputEvent::Kind::PointerUp) f->ended = true;
          else f->canceled = true;
        }
        // Done even when no such finger is known, and a cancel counts as a release too, so
        // pointerHeld_ cannot stick.
        if (e.pointerId == 0) {
          pointerUp_ = true;
          pointerHeld_ = false;
          pointerPosition_ = e.position;
        }
        break;
      }
      case InputEvent::Kind::KeyDown:
        keysDown_.push_back(e.key);
        // A repeated key-down counts as pressed again, but the key is held only once.
        if (std::find(keysHeld_.begin(), keysHeld_.end(), e.key) == keysHeld_.end()) keysHeld_.push_back(e.key);
        break;
      case InputEvent::Kind::KeyUp:
        keysUp_.push_back(e.key);
        std::erase(keysHeld_, e.key);
        break;
      case InputEvent::Kind::Text:
        text_ += e.text;
        break;
      case InputEvent::Kind::GamepadAxisMotion:
        axes_[static_cast<std::size_t>(e.axis)] = e.value;
        break;
      case InputEvent::Kind::GamepadAdded:
        gamepadConnected_ = true;
        break;
      case InputEvent::Kind::GamepadRemoved:
        gamepadConnected_ = false;
        // A stick that was tilted when the controller went would otherwise keep its last value.
        axes_ = {};
        break;
      case InputEvent::Kind::FocusLost:
        // The releases of keys held while the window loses the focus may never come: an arrow
        // would go on aiming for good.
        keysHeld_.clear();
        break;
      case InputEvent::Kind::FocusGained:
        break;
    }
  }

  touches_.clear();
  for (Finger& f : fingers_) {
    Touch t;
    t.fingerId = f.id;
    t.position = f.position;
    t.deltaPosition = f.began ? Vec2{} : f.position - f.lastFramePosition;
    bool moved = !(t.deltaPosition == Vec2{});
    if (f.began) t.phase = TouchPhase::Began;
    else if (f.canceled) t.phase = TouchPhase::Canceled;
    else if (f.ended) t.phase = TouchPhase::Ended;
    else t.phase = moved ? TouchPhase::Moved : TouchPhase::Stationary;
    // Measured before lastChange moves on: a finger that changed at 2.0 s, rests at 2.1 and moves
    // at 2.2 reports 0.1, then 0.2.
    t.deltaTime = static_cast<float>(realTime - f.lastChange);
    if (f.began || moved || f.ended || f.canceled) f.lastChange = realTime;
    touches_.push_back(t);
  }
  // Touches are listed in the order the fingers went down; the primary finger first.
  std::stable_sort(touches_.begin(), touches_.end(),
                   [](const Touch& a, const Touch& b) { return (a.fingerId == 0) > (b.fingerId == 0); });
}

bool Input::keyDown(Key k) const { return std::find(keysDown_.begin(), keysDown_.end(), k) != keysDown_.end(); }
bool Input::keyUp(Key k) const { return std::find(keysUp_.begin(), keysUp_.end(), k) != keysUp_.end(); }
bool Input::keyHeld(Key k) const { return std::find(keysHeld_.begin(), keysHeld_.end(), k) != keysHeld_.end(); }

}  // namespace engine
