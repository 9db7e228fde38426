/*
 * Feeds engine::Input one frame of events at a time and checks what a game would read back:
 * touches and their phases, the primary pointer, keys, typed text, gamepad axes and the loss of
 * focus. Gesture tests build a ScriptedInput, play() runs it through Input and snapshots every
 * frame, and phases() extracts one touch's history from the snapshots. The other tests call
 * beginFrame themselves. Input carries state from one beginFrame to the next, so the order of the
 * frames matters, and a query describes the latest one.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"

using namespace engine;

namespace engine {
// GoogleTest finds this by argument-dependent lookup, so it has to sit in the namespace of
// TouchPhase; failures then show phase names instead of raw values. The table is indexed by the
// enumerator's value and must keep the enum's order.
void PrintTo(TouchPhase p, std::ostream* os) {
  static const char* const kNames[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
  *os << kNames[static_cast<int>(p)];
}
}  // namespace engine

namespace {

// Runs a script through Input one frame at a time, 1/60 s apart, recording what the game
// would see in each frame.
struct Seen {
  // A copy, so a frame's touches stay readable after Input has moved on to later frames.
  std::vector<Touch> touches;
  bool down, up, held;
  Vec2 pointer;
};

// Takes the script by value because next() uses it up; the caller's copy stays whole. The result
// has one entry more than the script has frames: a tap of 2 frames gives 3.
std::vector<Seen> play(ScriptedInput script) {
  Input input;
  std::vector<Seen> out;
  double t = 0;
  while (!script.empty()) {
    t += 1.0 / 60.0;
    input.beginFrame(script.next(), t);
    out.push_back({input.touches(), input.pointerDown(), input.pointerUp(), input.pointerHeld(),
                   input.pointerPosition()});
  }
  // One more frame: whatever ended must be gone.
  input.beginFrame({}, t + 1.0 / 60.0);
  out.push_back({input.touches(), input.pointerDown(), input.pointerUp(), input.pointerHeld(), input.pointerPosition()});
  return out;
}

// Here `touch` is a position in the frame's list, not a finger id. Frames without that many
// touches are skipped, so the result can be shorter than `seen`.
std::vector<TouchPhase> phases(const std::vector<Seen>& seen, std::size_t touch = 0) {
  std::vector<TouchPhase> out;
  for (const Seen& s : seen)
    if (touch < s.touches.size()) out.push_back(s.touches[touch].phase);
  return out;
}

using P = TouchPhase;

TEST(Input, TapIsBeganThenEndedThenGone) {
  auto seen = play(ScriptedInput().tap({10, 20}));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(phases(seen), (std::vector<P>{P::Began, P::Ended}));
  EXPECT_TRUE(seen[0].down);
  EXPECT_TRUE(seen[0].held);
  EXPECT_TRUE(seen[1].up);
  EXPECT_FALSE(seen[1].held);
  EXPECT_TRUE(seen[2].touches.empty());
  EXPECT_EQ(seen[2].pointer, Vec2(10, 20));  // the last position is kept after release
}

TEST(Input, DragMovesEvenlyAlongItsPath) {
  // An L-shaped path 200 px long, walked in 4 frames: 50 px a frame.
  auto seen = play(ScriptedInput().drag({{0, 0}, {100, 0}, {100, 100}}, 4));
  EXPECT_EQ(phases(seen), (std::vector<P>{P::Began, P::Moved, P::Moved, P::Moved, P::Moved, P::Ended}));
  // The corner falls exactly on the second step (2 x 50 = 100), and the last point appears twice
  // because the release repeats it.
  const Vec2 expected[] = {{0, 0}, {50, 0}, {100, 0}, {100, 50}, {100, 100}, {100, 100}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(seen[i].touches[0].position.x, expected[i].x, 1e-3) << i;
    EXPECT_NEAR(seen[i].touches[0].position.y, expected[i].y, 1e-3) << i;
  }
  EXPECT_EQ(seen[0].touches[0].deltaPosition, Vec2(0, 0));  // no movement in the frame it began
  // Frame 3 goes from {100, 0} to {100, 50}.
  EXPECT_NEAR(seen[3].touches[0].deltaPosition.y, 50, 1e-3);
  // The lift happens where the finger already was: Ended with no movement.
  ASSERT_EQ(seen[6].touches.size(), 0u);
}

TEST(Input, StationaryTouchCountsTimeSinceItLastChanged) {
  auto seen = play(ScriptedInput().hold({5, 5}, 3));
  EXPECT_EQ(phases(seen), (std::vector<P>{P::Began, P::Stationary, P::Stationary, P::Stationary, P::Ended}));
  EXPECT_FLOAT_EQ(seen[0].touches[0].deltaTime, 0.0f);
  EXPECT_NEAR(seen[1].touches[0].deltaTime, 1.0 / 60.0, 1e-6);
  // Stationary frames do not restart the count: it grows from the Began frame, through 3/60 here,
  // to 4/60 when the touch ends.
  EXPECT_NEAR(seen[3].touches[0].deltaTime, 3.0 / 60.0, 1e-6);
  EXPECT_NEAR(seen[4].touches[0].deltaTime, 4.0 / 60.0, 1e-6);
}

TEST(Input, PinchGivesTwoTouchesDrawingApart) {
  auto seen = play(ScriptedInput().pinch({400, 300}, 100, 300, 2));
  ASSERT_EQ(seen[0].touches.size(), 2u);
  EXPECT_EQ(seen[0].touches[0].fingerId, 0);  // the primary finger first
  auto gap = [](const Seen& s) { return distance(s.touches[0].position, s.touches[1].position); };
  EXPECT_NEAR(gap(seen[0]), 100, 1e-3);
  // Two steps from 100 to 300 put the midway gap at 200.
  EXPECT_NEAR(gap(seen[1]), 200, 1e-3);
  EXPECT_NEAR(gap(seen[2]), 300, 1e-3);
  EXPECT_EQ(phases(seen, 1), (std::vector<P>{P::Began, P::Moved, P::Moved, P::Ended}));
  EXPECT_TRUE(seen[4].touches.empty());
}

TEST(Input, SecondFingerDoesNotDriveThePointer) {
  ScriptedInput s;
  // Finger 1 is alone on the screen, so it is first in the touch list, yet it still does not
  // become the primary pointer.
  s.tap({50, 50}, 1);
  auto seen = play(s);
  EXPECT_EQ(phases(seen), (std::vector<P>{P::Began, P::Ended}));
  EXPECT_FALSE(seen[0].down);
  EXPECT_FALSE(seen[1].up);
}

TEST(Input, CancelledTouchEndsAsCanceled) {
  Input input;
  InputEvent down{InputEvent::Kind::PointerDown, 0, {1, 1}, Key::Unknown, {}};
  InputEvent cancel{InputEvent::Kind::PointerCancel, 0, {1, 1}, Key::Unknown, {}};
  input.beginFrame({down}, 0.1);
  input.beginFrame({cancel}, 0.2);
  // A cancelled touch is still listed in the frame that cancels it and is gone in the next.
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Canceled);
  input.beginFrame({}, 0.3);
  EXPECT_EQ(input.touchCount(), 0);
}

TEST(Input, KeysAreDownHeldAndUpInTheirFrames) {
  ScriptedInput s;
  s.keyDown(Key::Escape).wait(1).keyUp(Key::Escape).text("h\xC3\xA9");
  Input input;
  struct Frame {
    bool down, held, up;
    std::string text;
  };
  // One row per frame: press, wait, release, text. A key counts as held from its press frame on,
  // but no longer in its release frame. The text is UTF-8, its second character taking two bytes.
  const Frame expected[] = {{true, true, false, ""}, {false, true, false, ""}, {false, false, true, ""},
                            {false, false, false, "h\xC3\xA9"}};
  for (const Frame& f : expected) {
    input.beginFrame(s.next(), 0);
    EXPECT_EQ(input.keyDown(Key::Escape), f.down);
    EXPECT_EQ(input.keyHeld(Key::Escape), f.held);
    EXPECT_EQ(input.keyUp(Key::Escape), f.up);
    EXPECT_EQ(input.textTyped(), f.text);
  }
  EXPECT_TRUE(s.empty());
}

TEST(ScriptedInput, GesturesFollowOneAnother) {
  ScriptedInput s;
  s.tap({1, 1}).wait(2).key(Key::Space).drag({{0, 0}, {10, 0}}, 3);
  // Tap 2, wait 2, key 2, and the drag 5: press, three moves, release. The key therefore starts at
  // index 4, the drag at 6, and its release is at 10.
  EXPECT_EQ(s.frameCount(), 2u + 2u + 2u + 5u);
  EXPECT_EQ(s.peek(4)[0].kind, InputEvent::Kind::KeyDown);
  EXPECT_EQ(s.peek(6)[0].kind, InputEvent::Kind::PointerDown);
  EXPECT_EQ(s.peek(10)[0].kind, InputEvent::Kind::PointerUp);
}

}  // namespace

TEST(Input, PointerEventsSayWhetherAMouseOrAFingerMadeThem) {
  Input input;
  InputEvent e;
  e.kind = InputEvent::Kind::PointerDown;
  e.source = PointerSource::Mouse;
  input.beginFrame({e}, 0.1);
  EXPECT_TRUE(input.pointerIsMouse());
  // Only the kind changes; the reused event still says Mouse.
  e.kind = InputEvent::Kind::PointerUp;
  input.beginFrame({e}, 0.2);
  EXPECT_TRUE(input.pointerIsMouse()) << "a release keeps the source";
  e.kind = InputEvent::Kind::PointerDown;
  e.source = PointerSource::Touch;
  input.beginFrame({e}, 0.3);
  EXPECT_FALSE(input.pointerIsMouse()) << "a finger took over";
  // A second finger says nothing about the primary pointer.
  e.pointerId = 1;
  // Still a PointerDown, so taking the source from any finger would turn the answer back to mouse.
  e.source = PointerSource::Mouse;
  input.beginFrame({e}, 0.4);
  EXPECT_FALSE(input.pointerIsMouse());
}

TEST(Input, ControllerAxesHoldTheirValueUntilTheNextChangeAndCentreWhenUnplugged) {
  Input input;
  auto axis = [](GamepadAxis a, float v) {
    InputEvent e;
    e.kind = InputEvent::Kind::GamepadAxisMotion;
    e.axis = a;
    e.value = v;
    return e;
  };
  EXPECT_FALSE(input.gamepadConnected());
  input.beginFrame({{InputEvent::Kind::GamepadAdded, 0, {}, Key::Unknown, {}}, axis(GamepadAxis::LeftX, 0.5f),
                    axis(GamepadAxis::RightTrigger, 1.0f)},
                   0.1);
  EXPECT_TRUE(input.gamepadConnected());
  // An empty frame, as when a stick is kept still and sends nothing: the last values must survive
  // it.
  input.beginFrame({}, 0.2);
  EXPECT_EQ(input.gamepadAxis(GamepadAxis::LeftX), 0.5f) << "held between events";
  EXPECT_EQ(input.gamepadAxis(GamepadAxis::RightTrigger), 1.0f);
  EXPECT_EQ(input.gamepadAxis(GamepadAxis::LeftY), 0.0f);
  input.beginFrame({{InputEvent::Kind::GamepadRemoved, 0, {}, Key::Unknown, {}}}, 0.3);
  EXPECT_FALSE(input.gamepadConnected());
  EXPECT_EQ(input.gamepadAxis(GamepadAxis::LeftX), 0.0f) << "an unplugged stick does not go on aiming";
  EXPECT_EQ(input.gamepadAxis(GamepadAxis::RightTrigger), 0.0f);
}

TEST(Input, LosingTheFocusReleasesHeldKeys) {
  Input input;
  InputEvent down;
  down.kind = InputEvent::Kind::KeyDown;
  down.key = Key::Left;
  input.beginFrame({down}, 0.1);
  input.beginFrame({}, 0.2);
  EXPECT_TRUE(input.keyHeld(Key::Left));
  // No KeyUp is ever sent here, so the focus event alone has to clear the held key.
  input.beginFrame({{InputEvent::Kind::FocusLost, 0, {}, Key::Unknown, {}}}, 0.3);
  EXPECT_FALSE(input.keyHeld(Key::Left)) << "its release went to another window";
}
