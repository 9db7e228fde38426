// This frame's input: touches with phases, the primary pointer, keys and typed text.
//
// Backends (the SDL window, the scripted test source) feed raw events; beginFrame turns
// the events of one frame into touches. On desktop the left mouse button is touch 0; the
// wheel and a right-button drag become a two-finger pinch (the window backend feeds them
// as two pointers). Positions are pixels from the bottom-left corner of the screen.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;
  Vec2 deltaPosition;   // movement since the last frame, pixels
  float deltaTime = 0;  // seconds since this touch last changed
  TouchPhase phase = TouchPhase::Began;
};

enum class Key {
  Unknown, Escape, Backspace, Delete, Left, Right, Up, Down, Home, End, Return, Tab, Space, F11,
  LeftAlt, RightAlt,
};

// A raw event, in the order it happened. FocusLost and FocusGained are the window's, handed
// to behaviours by the app loop rather than read as input.
struct InputEvent {
  enum class Kind { PointerDown, PointerMove, PointerUp, PointerCancel, KeyDown, KeyUp, Text, FocusLost, FocusGained };
  Kind kind = Kind::PointerMove;
  int pointerId = 0;   // 0 = the mouse's left button or the first finger
  Vec2 position;       // pixels from the bottom-left corner
  Key key = Key::Unknown;
  std::string text;    // UTF-8 for Text events
};

class Input {
 public:
  // Builds this frame's state from the events that arrived since the last frame. `realTime`
  // is the real-time clock at the start of the frame (for touch delta times).
  void beginFrame(const std::vector<InputEvent>& events, double realTime);

  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& touch(int i) const { return touches_[static_cast<std::size_t>(i)]; }
  const std::vector<Touch>& touches() const { return touches_; }

  // Primary pointer (mouse button 0 or the first touch): went down / up in this frame.
  bool pointerDown() const { return pointerDown_; }
  bool pointerUp() const { return pointerUp_; }
  bool pointerHeld() const { return pointerHeld_; }
  // Last known position of the primary pointer (kept after release).
  Vec2 pointerPosition() const { return pointerPosition_; }

  bool keyDown(Key k) const;      // pressed in this frame
  bool keyUp(Key k) const;        // released in this frame
  bool keyHeld(Key k) const;
  const std::string& textTyped() const { return text_; }  // UTF-8 typed in this frame
  const std::vector<Key>& keysPressedThisFrame() const { return keysDown_; }

 private:
  struct Finger {
    int id;
    Vec2 position;
    Vec2 lastFramePosition;
    double lastChange;
    bool down;
    bool began;
    bool ended;
    bool canceled;
  };
  std::vector<Finger> fingers_;
  std::vector<Touch> touches_;
  std::vector<Key> keysDown_, keysUp_, keysHeld_;
  std::string text_;
  Vec2 pointerPosition_;
  bool pointerDown_ = false, pointerUp_ = false, pointerHeld_ = false;
};

}  // namespace engine
