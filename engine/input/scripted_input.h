// A scripted input source for tests and the headless mode: gestures written as a timeline
// of frames, each frame a list of raw events to hand to HeadlessBackend::pending or
// Input::beginFrame.
//
//   ScriptedInput s;
//   s.tap({400, 300}).wait(10).drag({{100, 100}, {300, 100}}, 20).key(Key::Escape);
//   while (!s.empty()) { backend.pending = s.next(); app.frame(); }
//
// Gestures follow one another; each starts in the frame after the previous one ended.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "engine/input/input.h"

namespace engine {

class ScriptedInput {
 public:
  // Pointer down in one frame, up at the same point in the next.
  ScriptedInput& tap(Vec2 at, int pointerId = 0);
  // Down at path[0]; then `frames` frames of movement at even speed along the polyline
  // (the last one at its end); up there in the frame after.
  ScriptedInput& drag(const std::vector<Vec2>& path, int frames, int pointerId = 0);
  // Down at `at` and held for `frames` frames without moving, then up.
  ScriptedInput& hold(Vec2 at, int frames, int pointerId = 0);
  // Two fingers (pointers 0 and 1) on a horizontal line through `centre`, `startDistance`
  // apart, moved to `endDistance` apart over `frames` frames, then lifted together.
  ScriptedInput& pinch(Vec2 centre, float startDistance, float endDistance, int frames);
  // Key down in one frame, up in the next.
  ScriptedInput& key(Key k);
  ScriptedInput& keyDown(Key k);
  ScriptedInput& keyUp(Key k);
  // UTF-8 text typed in one frame.
  ScriptedInput& text(std::string utf8);
  // `frames` frames with no events.
  ScriptedInput& wait(int frames);

  bool empty() const { return frames_.empty(); }
  std::size_t frameCount() const { return frames_.size(); }
  // The events of the next frame (empty once the script has run out).
  std::vector<InputEvent> next();
  // The events of frame `i` from now, without consuming anything.
  const std::vector<InputEvent>& peek(std::size_t i) const { return frames_.at(i); }

  // Evenly spaced point at fraction t (0..1) of a polyline's length.
  static Vec2 pointAlong(const std::vector<Vec2>& path, float t);

 private:
  std::vector<InputEvent>& newFrame() { return frames_.emplace_back(); }
  static InputEvent pointer(InputEvent::Kind kind, int id, Vec2 at);

  std::deque<std::vector<InputEvent>> frames_;
};

}  // namespace engine
