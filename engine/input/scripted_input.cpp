/*
 * Builds a queue of input frames: gestures append at the back and next() takes from the front.
 * Every event opens a frame of its own, except in a pinch, where both fingers share one. The
 * gesture methods return the script itself, so calls chain in playing order.
 */
#include "engine/input/scripted_input.h"

#include <algorithm>

namespace engine {

InputEvent ScriptedInput::pointer(InputEvent::Kind kind, int id, Vec2 at) {
  InputEvent e;
  e.kind = kind;
  e.pointerId = id;
  e.position = at;
  return e;
}

ScriptedInput& ScriptedInput::tap(Vec2 at, int pointerId) {
  // Down and up need separate frames for Input to report Began and then Ended; within one frame
  // the touch would show only Began.
  newFrame().push_back(pointer(InputEvent::Kind::PointerDown, pointerId, at));
  newFrame().push_back(pointer(InputEvent::Kind::PointerUp, pointerId, at));
  return *this;
}

// Walks the segments, using up the wanted length until it falls inside one. For (0, 0), (10, 0),
// (10, 30) and t = 0.5, 20 of 40 is wanted: 10 goes on the first segment, and a third of the
// second gives (10, 10).
Vec2 ScriptedInput::pointAlong(const std::vector<Vec2>& path, float t) {
  if (path.empty()) return {};
  if (path.size() == 1) return path[0];
  float total = 0;
  for (std::size_t i = 1; i < path.size(); ++i) total += distance(path[i - 1], path[i]);
  // All points coincide, so there is no length to divide.
  if (total <= 0) return path.back();
  float want = std::clamp(t, 0.0f, 1.0f) * total;
  for (std::size_t i = 1; i < path.size(); ++i) {
    float seg = distance(path[i - 1], path[i]);
    // The last segment takes whatever rounding leaves over, and u is capped at 1 so the point
    // never overshoots the end.
    if (want <= seg || i + 1 == path.size()) {
      float u = seg > 0 ? std::min(want / seg, 1.0f) : 1.0f;
      return path[i - 1] + (path[i] - path[i - 1]) * u;
    }
    want -= seg;
  }
  return path.back();
}

// Fills frames + 2 frames, with at least one move; an empty path adds nothing. The last move uses
// the end point itself, so the release adds no further movement.
ScriptedInput& ScriptedInput::drag(const std::vector<Vec2>& path, int frames, int pointerId) {
  if (path.empty()) return *this;
  frames = std::max(frames, 1);
  newFrame().push_back(pointer(InputEvent::Kind::PointerDown, pointerId, path.front()));
  for (int i = 1; i <= frames; ++i)
    newFrame().push_back(pointer(InputEvent::Kind::PointerMove, pointerId,
                                 i == frames ? path.back() : pointAlong(path, static_cast<float>(i) / frames)));
  newFrame().push_back(pointer(InputEvent::Kind::PointerUp, pointerId, path.back()));
  return *this;
}

ScriptedInput& ScriptedInput::hold(Vec2 at, int frames, int pointerId) {
  newFrame().push_back(pointer(InputEvent::Kind::PointerDown, pointerId, at));
  // Empty frames leave the finger down, and Input reports it as Stationary.
  for (int i = 0; i < frames; ++i) newFrame();
  newFrame().push_back(pointer(InputEvent::Kind::PointerUp, pointerId, at));
  return *this;
}

ScriptedInput& ScriptedInput::pinch(Vec2 centre, float startDistance, float endDistance, int frames) {
  frames = std::max(frames, 1);
  // Each finger sits half the distance from the centre: 100 apart around x = 300 gives 250 and
  // 350.
  auto place = [&](std::vector<InputEvent>& f, InputEvent::Kind kind, float d) {
    f.push_back(pointer(kind, 0, centre - Vec2{d * 0.5f, 0}));
    f.push_back(pointer(kind, 1, centre + Vec2{d * 0.5f, 0}));
  };
  place(newFrame(), InputEvent::Kind::PointerDown, startDistance);
  for (int i = 1; i <= frames; ++i)
    place(newFrame(), InputEvent::Kind::PointerMove,
          startDistance + (endDistance - startDistance) * static_cast<float>(i) / frames);
  place(newFrame(), InputEvent::Kind::PointerUp, endDistance);
  return *this;
}

// Input keeps the key held through later frames until a keyUp is scripted.
ScriptedInput& ScriptedInput::keyDown(Key k) {
  InputEvent e;
  e.kind = InputEvent::Kind::KeyDown;
  e.key = k;
  newFrame().push_back(e);
  return *this;
}

ScriptedInput& ScriptedInput::keyUp(Key k) {
  InputEvent e;
  e.kind = InputEvent::Kind::KeyUp;
  e.key = k;
  newFrame().push_back(e);
  return *this;
}

ScriptedInput& ScriptedInput::key(Key k) { return keyDown(k).keyUp(k); }

ScriptedInput& ScriptedInput::text(std::string utf8) {
  InputEvent e;
  e.kind = InputEvent::Kind::Text;
  e.text = std::move(utf8);
  newFrame().push_back(std::move(e));
  return *this;
}

ScriptedInput& ScriptedInput::wait(int frames) {
  for (int i = 0; i < frames; ++i) newFrame();
  return *this;
}

// An empty list can be a waiting frame or the end of the script; only empty() tells them apart.
std::vector<InputEvent> ScriptedInput::next() {
  if (frames_.empty()) return {};
  std::vector<InputEvent> f = std::move(frames_.front());
  frames_.pop_front();
  return f;
}

}  // namespace engine
