// The window backend's input mapping, fed with SDL events pushed into a real window's queue:
// the mouse as touch 0, the wheel and a right drag as a pinch, touch-screen fingers, keys,
// typed text into the focused field; and the window itself (resize, fullscreen, context).
#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "window_fixture.h"

using namespace engine;
using namespace baize_test;

namespace {

// Expected positions in the tests are worked out from this size. SDL counts y down from the top
// and the engine counts it up from the bottom, so a mouse y of 500 is expected at 600 - 500 = 100.
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The helpers below only queue SDL events. Nothing reaches the world's input until frame() polls
// the backend, so events pushed between two frame() calls arrive together, in the order they were
// pushed.
class WindowInput : public ::testing::Test, protected WindowSession {
 protected:
  // An 800 × 600 window on a 1280 × 720 X server, so that fullscreen has room to grow.
  void open(SdlSettings wanted = {}) {
    // The caller's settings replace the whole struct, so the two overrides have to come after this
    // line.
    settings = wanted;
    settings.sound = false;
    settings.keepFrame = true;
    screenWidth = 1280;
    screenHeight = 720;
    WindowSession::open(Display::Xvfb, kWidth, kHeight);
    // drain() polls through the backend, so it runs only once the session has come up.
    if (!ready) return;
    // Whatever the window system sent on mapping the window (focus, exposure) goes first.
    drain();
  }
  void TearDown() override { close(); }

  // Polls for about 100 ms (20 rounds of 5 ms), because the window system answers in its own time.
  // The events land in a local list and are never given to beginFrame(), so the world's input does
  // not see them.
  void drain() {
    std::vector<InputEvent> ignored;
    bool quit = false;
    for (int i = 0; i < 20; ++i) {
      SDL_PumpEvents();
      backend->pollEvents(ignored, quit);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // One frame of input: polls the backend and builds the touches.
  const Input& frame() {
    // Emptied first so that after the call the list holds this frame's events alone; the focus
    // order test reads it directly.
    events.clear();
    bool quit = false;
    backend->pollEvents(events, quit);
    // A made-up clock: each call is one sixtieth of a second, however long the test really took or
    // slept.
    time += 1.0 / 60.0;
    world->input().beginFrame(events, time);
    // This is the world's live input, not a snapshot. The next frame() changes what it reports, so
    // a test that compares two frames copies the number it needs first, as with pinchSpread().
    return world->input();
  }

  Uint32 windowId() const { return SDL_GetWindowID(backend->window()); }

  // x and y are SDL window coordinates, from the top-left. As in the other helpers, a failed
  // ASSERT leaves only the helper, not the test that called it.
  void mouseButton(bool down, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = windowId();
    // A real mouse, as opposed to SDL_TOUCH_MOUSEID, which SDL puts on mouse events it makes up
    // from touches.
    e.button.which = 0;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // The button mask and the relative movement stay zero, so a drag has to be recognised from the
  // earlier button event and its delta from the positions.
  void mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId();
    e.motion.which = 0;
    e.motion.x = x;
    e.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // Positive notches are wheel up. The whole and the precise amounts are filled alike, so either
  // field gives the same answer.
  void wheel(int notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = windowId();
    e.wheel.which = 0;
    e.wheel.y = notches;
    e.wheel.preciseY = static_cast<float>(notches);
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // x and y are fractions of the window from its top-left corner. The id is SDL's own and may be
  // any number; touchOf() looks up the engine's id instead.
  void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = 1;
    e.tfinger.windowID = windowId();
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  void key(bool down, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = windowId();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    e.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  void typed(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = windowId();
    // The event starts zeroed and the last byte is never written, so the text stays terminated;
    // anything longer is cut.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }

  // Takes the engine's finger id: 0 and 1 are the pointers, 101 and 102 the two fingers of a
  // pinch. Gives null when there is no such touch. Do not keep the result past the next frame(),
  // which builds the touches anew.
  const Touch* touchOf(int fingerId) const {
    for (const Touch& t : world->input().touches())
      if (t.fingerId == fingerId) return &t;
    return nullptr;
  }
  // Distance between the two pinch fingers in pixels, or -1, which no real distance can be, when
  // either is absent.
  float pinchSpread() const {
    const Touch* a = touchOf(101);
    const Touch* b = touchOf(102);
    return a && b ? (b->position - a->position).length() : -1.0f;
  }

  std::vector<InputEvent> events;
  double time = 0;
};

void expectAt(const Touch& t, Vec2 p) {
  EXPECT_FLOAT_EQ(t.position.x, p.x);
  EXPECT_FLOAT_EQ(t.position.y, p.y);
}

}  // namespace

TEST_F(WindowInput, LeftMouseButtonIsTouchZeroWithPhasesMovementAndBottomLeftPositions) {
  open();
  ASSERT_EQ(backend->width(), kWidth);
  ASSERT_EQ(backend->height(), kHeight);

  mouseMotion(50, 50);  // hovering moves the pointer but makes no touch
  const Input* in = &frame();
  EXPECT_EQ(in->touchCount(), 0);
  EXPECT_FLOAT_EQ(in->pointerPosition().y, kHeight - 50);

  mouseButton(true, SDL_BUTTON_LEFT, 100, 500);
  in = &frame();
  ASSERT_EQ(in->touchCount(), 1);
  EXPECT_EQ(in->touch(0).fingerId, 0);
  EXPECT_EQ(in->touch(0).phase, TouchPhase::Began);
  expectAt(in->touch(0), {100, kHeight - 500});
  EXPECT_TRUE(in->pointerDown());

  mouseMotion(130, 480);
  in = &frame();
  ASSERT_EQ(in->touchCount(), 1);
  EXPECT_EQ(in->touch(0).phase, TouchPhase::Moved);
  // From x 100 to 130 is +30; SDL's y going from 500 to 480 is 100 to 120 here, so +20.
  EXPECT_FLOAT_EQ(in->touch(0).deltaPosition.x, 30);
  EXPECT_FLOAT_EQ(in->touch(0).deltaPosition.y, 20);  // up the screen is +y

  in = &frame();
  // No event was pushed for this frame: a held button goes on making a touch by itself.
  ASSERT_EQ(in->touchCount(), 1);
  EXPECT_EQ(in->touch(0).phase, TouchPhase::Stationary);

  mouseButton(false, SDL_BUTTON_LEFT, 130, 480);
  in = &frame();
  ASSERT_EQ(in->touchCount(), 1);
  EXPECT_EQ(in->touch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(in->pointerUp());
  // An ended touch is reported for one frame and is gone in the next.
  EXPECT_EQ(frame().touchCount(), 0);
}

TEST_F(WindowInput, RightButtonDragIsATwoFingerPinch) {
  open();
  mouseButton(true, SDL_BUTTON_RIGHT, 400, 300);
  const Input* in = &frame();
  ASSERT_EQ(in->touchCount(), 2);
  EXPECT_FALSE(in->pointerDown()) << "the pinch is not the primary pointer";
  for (const Touch& t : in->touches()) EXPECT_EQ(t.phase, TouchPhase::Began);
  float start = pinchSpread();
  EXPECT_GT(start, 100);
  // The pinch is centred on the press.
  Vec2 mid = (touchOf(101)->position + touchOf(102)->position) * 0.5f;
  EXPECT_FLOAT_EQ(mid.x, 400);
  EXPECT_FLOAT_EQ(mid.y, kHeight - 300);

  mouseMotion(400, 250);  // dragging up spreads the fingers
  in = &frame();
  ASSERT_EQ(in->touchCount(), 2);
  for (const Touch& t : in->touches()) EXPECT_EQ(t.phase, TouchPhase::Moved);
  // Each pixel of drag changes the spread by two: 50 pixels up from the press at y 300 add 100.
  EXPECT_NEAR(pinchSpread(), start + 100, 1e-3);

  mouseMotion(400, 380);  // and down draws them together
  frame();
  // Measured from the press, not from the last motion: 380 - 300 = 80 pixels down take 160 off the
  // starting spread.
  EXPECT_NEAR(pinchSpread(), start - 160, 1e-3);

  mouseButton(false, SDL_BUTTON_RIGHT, 400, 380);
  in = &frame();
  ASSERT_EQ(in->touchCount(), 2);
  for (const Touch& t : in->touches()) EXPECT_EQ(t.phase, TouchPhase::Ended);
  EXPECT_EQ(frame().touchCount(), 0);
}

TEST_F(WindowInput, WheelPinchesInAndOutThenLiftsWhenTheWheelRests) {
  open();
  // The wheel event pushed below carries no position, so this motion is what puts the pinch's
  // centre at (300, 200).
  mouseMotion(300, 200);
  frame();
  wheel(2);
  const Input* in = &frame();
  ASSERT_EQ(in->touchCount(), 2);
  for (const Touch& t : in->touches()) EXPECT_EQ(t.phase, TouchPhase::Began);
  float start = pinchSpread();
  Vec2 mid = (touchOf(101)->position + touchOf(102)->position) * 0.5f;
  EXPECT_FLOAT_EQ(mid.x, 300);
  EXPECT_FLOAT_EQ(mid.y, kHeight - 200);

  // The fingers move from the next frame on: wheel up spreads, wheel down pinches.
  in = &frame();
  ASSERT_EQ(in->touchCount(), 2);
  EXPECT_EQ(in->touch(0).phase, TouchPhase::Moved);
  float spread = pinchSpread();
  EXPECT_GT(spread, start);
  wheel(-5);
  frame();
  EXPECT_LT(pinchSpread(), spread);

  // This is real time, which the test's own clock does not follow: the next frame() still adds
  // only a sixtieth of a second.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  in = &frame();
  ASSERT_EQ(in->touchCount(), 2);
  for (const Touch& t : in->touches()) EXPECT_EQ(t.phase, TouchPhase::Ended);
  EXPECT_EQ(frame().touchCount(), 0);
}

TEST_F(WindowInput, TouchScreenFingersArePointersInTheOrderTheyWentDown) {
  open();
  finger(SDL_FINGERDOWN, 77, 0.25f, 0.25f);
  const Input* in = &frame();
  ASSERT_EQ(in->touchCount(), 1);
  EXPECT_EQ(in->touch(0).fingerId, 0);
  // 0.25 × 800 = 200 across, and 600 - 0.25 × 600 = 450 up from the bottom.
  expectAt(in->touch(0), {200, 450});  // normalised from the top-left, in drawable pixels
  EXPECT_TRUE(in->pointerDown());

  // One finger lands and the other moves within a single frame. The phases must stay apart: finger
  // 77 moves by 0.25 × 800 = 200 pixels while 88 begins.
  finger(SDL_FINGERDOWN, 88, 0.75f, 0.75f);
  finger(SDL_FINGERMOTION, 77, 0.5f, 0.25f);
  in = &frame();
  ASSERT_EQ(in->touchCount(), 2);
  // touchOf() may give null, so both are checked before they are dereferenced.
  ASSERT_TRUE(touchOf(0) && touchOf(1));
  EXPECT_EQ(touchOf(0)->phase, TouchPhase::Moved);
  EXPECT_FLOAT_EQ(touchOf(0)->deltaPosition.x, 200);
  EXPECT_EQ(touchOf(1)->phase, TouchPhase::Began);
  expectAt(*touchOf(1), {600, 150});

  // The first finger lifts; a new finger takes its free slot and becomes pointer 0 again.
  finger(SDL_FINGERUP, 77, 0.5f, 0.25f);
  in = &frame();
  EXPECT_EQ(touchOf(0)->phase, TouchPhase::Ended);
  EXPECT_TRUE(in->pointerUp());
  // Pushed a frame after the lift, when slot 0 is free again. Finger 88 keeps id 1 throughout; the
  // remaining finger is not renumbered.
  finger(SDL_FINGERDOWN, 99, 0.1f, 0.9f);
  in = &frame();
  ASSERT_EQ(in->touchCount(), 2);
  EXPECT_EQ(touchOf(0)->phase, TouchPhase::Began);
  expectAt(*touchOf(0), {80, 60});
  EXPECT_EQ(touchOf(1)->phase, TouchPhase::Stationary);
}

TEST_F(WindowInput, LosingTheFocusCancelsEveryHeldPointer) {
  open();
  // Only the event is queued; the window's real focus is left as it is.
  auto loseFocus = [&] {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId();
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  };
  // Takes two frames: the first must report every touch as canceled, the second must have none
  // left.
  auto expectAllCanceled = [&](int count) {
    const Input& in = frame();
    ASSERT_EQ(in.touchCount(), count);
    for (const Touch& t : in.touches()) EXPECT_EQ(t.phase, TouchPhase::Canceled) << t.fingerId;
    EXPECT_EQ(frame().touchCount(), 0);
  };

  // The mouse: touch 0 and a right-drag pinch at once.
  mouseButton(true, SDL_BUTTON_LEFT, 100, 100);
  mouseButton(true, SDL_BUTTON_RIGHT, 400, 300);
  // One touch for the left button and two for the pinch.
  ASSERT_EQ(frame().touchCount(), 3);
  loseFocus();
  expectAllCanceled(3);
  // The releases that come later belong to nothing: no touch, no pointer up.
  mouseButton(false, SDL_BUTTON_LEFT, 100, 100);
  mouseButton(false, SDL_BUTTON_RIGHT, 400, 300);
  const Input* in = &frame();
  EXPECT_EQ(in->touchCount(), 0);
  EXPECT_FALSE(in->pointerUp());
  // And the next press is a fresh touch 0.
  mouseButton(true, SDL_BUTTON_LEFT, 10, 10);
  in = &frame();
  ASSERT_EQ(in->touchCount(), 1);
  EXPECT_EQ(in->touch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(in->pointerDown());
  mouseButton(false, SDL_BUTTON_LEFT, 10, 10);
  // The first frame reports the release as ended, the second clears it, so the finger part starts
  // with no touches.
  frame();
  frame();

  // Touch-screen fingers, at their last positions.
  finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
  finger(SDL_FINGERDOWN, 6, 0.25f, 0.5f);
  frame();
  // The motion and the focus loss arrive in the same poll. The canceled touch must stand at the
  // new place, 0.75 × 800 = 600, not at the 200 where the finger went down.
  finger(SDL_FINGERMOTION, 6, 0.75f, 0.5f);
  loseFocus();
  in = &frame();
  ASSERT_TRUE(touchOf(1));
  EXPECT_FLOAT_EQ(touchOf(1)->position.x, 600);
  EXPECT_EQ(touchOf(1)->phase, TouchPhase::Canceled);
  EXPECT_EQ(touchOf(0)->phase, TouchPhase::Canceled);
  // A finger lifted after the cancel must not bring its touch back.
  finger(SDL_FINGERUP, 5, 0.5f, 0.5f);
  EXPECT_EQ(frame().touchCount(), 0);
}

// The app loop hands these to behaviours (onApplicationPause) and saves the store on a loss.
TEST_F(WindowInput, TheWindowsFocusIsReportedInTheOrderItChanged) {
  open();
  for (Uint8 change : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId();
    e.window.event = change;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  // Both changes are taken in by one poll, so their order has to survive inside a single frame's
  // events.
  frame();
  std::vector<InputEvent::Kind> focus;
  for (const InputEvent& e : events)
    if (e.kind == InputEvent::Kind::FocusLost || e.kind == InputEvent::Kind::FocusGained) focus.push_back(e.kind);
  EXPECT_EQ(focus, (std::vector{InputEvent::Kind::FocusLost, InputEvent::Kind::FocusGained}));
}

TEST_F(WindowInput, EscapeIsTheBackKeyAndTypedTextGoesToTheFocusedField) {
  open();
  key(true, SDLK_ESCAPE);
  const Input* in = &frame();
  EXPECT_TRUE(in->keyDown(Key::Escape));
  EXPECT_FALSE(in->keyUp(Key::Escape));
  key(false, SDLK_ESCAPE);
  in = &frame();
  EXPECT_TRUE(in->keyUp(Key::Escape)) << "the back key counts when it is released";

  // A name field on a canvas, focused: typed text and editing keys reach it.
  GameObject& canvas = world->createObject("Canvas");
  canvas.addComponent<Canvas>();
  canvas.addComponent<RectTransform>();
  GameObject& field = world->createObject("Name", &canvas);
  field.addComponent<RectTransform>().sizeDelta = {200, 40};
  field.addComponent<Image>();
  auto& input = field.addComponent<InputField>();
  GameObject& label = world->createObject("Text", &field);
  label.addComponent<RectTransform>();
  label.addComponent<Text>();
  input.textComponent = &label;
  // Focused directly rather than by a tap, so no pointer events mix with the typing.
  world->ui().focus(&input);
  ASSERT_TRUE(input.isFocused());

  typed("Zoë");
  typed("x");
  key(true, SDLK_BACKSPACE);
  // Both pieces of text and the backspace arrive in one frame. The field must apply them in order:
  // a backspace handled before the text would leave the x standing.
  frame();
  // frame() only fills the input; this call is what carries it to the focused field.
  world->ui().processEvents();
  EXPECT_EQ(input.text(), "Zoë");
  // The input keeps the text as typed. The backspace edits the field, not this record.
  EXPECT_EQ(world->input().textTyped(), "Zoëx");
}

TEST_F(WindowInput, WindowResizesTogglesFullscreenAndKeepsTheScreenSizeInStep) {
  open();
  Uint32 flags = SDL_GetWindowFlags(backend->window());
  EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
  EXPECT_TRUE(flags & SDL_WINDOW_ALLOW_HIGHDPI);
  EXPECT_TRUE(flags & SDL_WINDOW_OPENGL);

  // Gives the window system up to about two seconds (200 rounds of 10 ms). Each round calls
  // frame(), because the backend has to poll to learn of a new size.
  auto waitFor = [&](auto done) {
    for (int i = 0; i < 200 && !done(); ++i) {
      frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  };

  SDL_SetWindowSize(backend->window(), 640, 400);
  EXPECT_TRUE(waitFor([&] { return backend->width() == 640 && backend->height() == 400; }))
      << backend->width() << "x" << backend->height();
  // The test never sets the world's screen size itself; it has to follow the window.
  EXPECT_EQ(world->screen().width, 640);
  EXPECT_EQ(world->screen().height, 400);

  key(true, SDLK_F11);
  frame();
  // The fullscreen state switches within the frame of the key press, while the new size may take
  // several polls, hence the wait below.
  EXPECT_TRUE(backend->fullscreen());
  EXPECT_TRUE(SDL_GetWindowFlags(backend->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  EXPECT_TRUE(waitFor([&] { return backend->width() == 1280 && backend->height() == 720; }))
      << "fullscreen covers the display: " << backend->width() << "x" << backend->height();
  EXPECT_EQ(world->screen().width, backend->width());
  key(false, SDLK_F11);

  key(true, SDLK_RETURN, KMOD_LALT);
  frame();
  EXPECT_FALSE(backend->fullscreen());
  EXPECT_FALSE(SDL_GetWindowFlags(backend->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  // Leaving fullscreen brings back the size set just before it, 640, not the 800 the window opened
  // with.
  EXPECT_TRUE(waitFor([&] { return backend->width() == 640; })) << backend->width();

  key(true, SDLK_RETURN);  // Return alone does not toggle
  frame();
  EXPECT_FALSE(backend->fullscreen());
}

// Through EGL, Mesa takes a swap interval on Xvfb (and then waits for nothing); its software
// GLX has none to take, and the backend says it got no vsync, so the loop waits itself.
TEST_F(WindowInput, VsyncIsAskedForUnlessTurnedOff) {
  const char* before = std::getenv("BAIZE_GL_PRESENT");
  // Copied because setenv() below may invalidate the string that getenv() returned. After that,
  // the pointer serves only to tell an unset variable from an empty one.
  const std::string kept = before ? before : "";
  for (const char* present : {"egl", "glx"}) {
    SCOPED_TRACE(present);
    // Set before open(), which creates the window and its context.
    setenv("BAIZE_GL_PRESENT", present, 1);
    open();
    ASSERT_TRUE(ready);
    // Whichever way the context is presented, the backend's answer must agree with the interval
    // SDL reports; only EGL is required to have one.
    EXPECT_EQ(backend->vsyncAsked(), SDL_GL_GetSwapInterval() != 0);
    if (std::string_view(present) == "egl") {
      EXPECT_TRUE(backend->vsyncAsked());
    }
    // Called by hand to close this window before the next opens. The framework calls it once more
    // after the test.
    TearDown();
    SdlSettings off;
    off.vsync = false;
    open(off);
    ASSERT_TRUE(ready);
    EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);
    EXPECT_FALSE(backend->vsyncAsked());
    TearDown();
  }
  if (before) setenv("BAIZE_GL_PRESENT", kept.c_str(), 1);
  else unsetenv("BAIZE_GL_PRESENT");
}

// Both kinds of context draw the same scene: OpenGL ES 3 first, desktop GL 3.3 core when ES
// is not offered.
TEST_F(DemoFixture, DesktopCoreContextFallbackDrawsTheScene) {
  for (bool gles : {true, false}) {
    SCOPED_TRACE(gles ? "OpenGL ES 3" : "desktop GL 3.3 core");
    // Has to be set before open(), where the context is chosen.
    settings.allowGles = gles;
    open(Display::Xvfb, 16, 640, 360);
    ASSERT_TRUE(ready);
    EXPECT_EQ(backend->gles(), gles);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // glGetString() gives null when no context is current, and a std::string must not be built
    // from null.
    ASSERT_TRUE(version);
    // The version string of an ES context contains "OpenGL ES", so this asks the driver itself,
    // not just the backend's flag.
    EXPECT_EQ(std::string(version).find("OpenGL ES") != std::string::npos, gles) << version;
    Frame f = renderFrames(1);
    // A point on top of the cloth, turned into screen pixels by the camera; the pixel there must
    // be clearly greener than red.
    Vec3 s = demo.camera->worldToScreenPoint({5, DemoScene::kClothTop, 0});
    Color c = f.pixel(Vec2{s.x, s.y});
    EXPECT_GT(c.g, c.r + 0.15f) << version;
    TearDown();
  }
}
