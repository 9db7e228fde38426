// This frame's input: touches with phases, the primary pointer, keys and typed text.
//
// Backends (the SDL window, the scripted test source) feed raw events; beginFrame turns
// the events of one frame into touches. On desktop the left mouse button is touch 0; the
// wheel and a right-button drag become a two-finger pinch (the window backend feeds them
// as two pointers). Positions are pixels from the bottom-left corner of the screen.
//
// Each pointer event says where it came from: a mouse aims by a fixed angle per pixel where
// a finger keeps the touch curve, so the game asks pointerIsMouse(). A game controller's
// buttons arrive as keys of their own (GamepadA, DpadUp, ...) and its sticks and triggers as
// axis values, kept from frame to frame until the next change.
#pragma once

#include <array>
#include <cstddef>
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
  // Later additions stay after RightAlt: the input fuzzer draws keys up to RightAlt.
  PageUp, PageDown, Plus, Minus, X, LeftShift, RightShift,
  // A game controller's buttons (SDL's game controller layout).
  GamepadA, GamepadB, GamepadX, GamepadY, GamepadBack, GamepadStart, GamepadLeftShoulder, GamepadRightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight,
};

// Where a pointer event came from.
enum class PointerSource { Touch, Mouse };

// A game controller's sticks and triggers. Sticks run -1 to 1 (x right, y up), triggers 0 to 1.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// A raw event, in the order it happened. FocusLost and FocusGained are the window's, handed
// to behaviours by the app loop rather than read as input.
struct InputEvent {
  enum class Kind {
    PointerDown, PointerMove, PointerUp, PointerCancel, KeyDown, KeyUp, Text, FocusLost, FocusGained,
    GamepadAxisMotion,  // `axis` moved to `value`
    GamepadAdded,       // a controller was plugged in and opened
    GamepadRemoved,     // the last controller went: its sticks read as centred
  };
  Kind kind = Kind::PointerMove;
  int pointerId = 0;   // 0 = the mouse's left button or the first finger
  Vec2 position;       // pixels from the bottom-left corner
  Key key = Key::Unknown;
  std::string text;    // UTF-8 for Text events
  PointerSource source = PointerSource::Touch;  // pointer events: a finger or the mouse
  GamepadAxis axis = GamepadAxis::LeftX;        // GamepadAxisMotion
  float value = 0;                              // GamepadAxisMotion, after the dead zone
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
  // The primary pointer's last event came from a mouse, not a finger.
  bool pointerIsMouse() const { return pointerSource_ == PointerSource::Mouse; }

  // A game controller: its axes as last reported (0 with none), and whether one is plugged in.
  float gamepadAxis(GamepadAxis a) const { return axes_[static_cast<std::size_t>(a)]; }
  bool gamepadConnected() const { return gamepadConnected_; }
  bool shiftHeld() const { return keyHeld(Key::LeftShift) || keyHeld(Key::RightShift); }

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
  PointerSource pointerSource_ = PointerSource::Touch;
  std::array<float, static_cast<std::size_t>(GamepadAxis::Count)> axes_{};
  bool gamepadConnected_ = false;
  bool pointerDown_ = false, pointerUp_ = false, pointerHeld_ = false;
};

}  // namespace engine
