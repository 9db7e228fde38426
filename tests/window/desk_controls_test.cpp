// Desktop play in a real window on Xvfb: the program from the loading scene, brought to the
// table by the autoplay's driver, then played with SDL events pushed into the real queue: a
// mouse (a fixed turn per pixel, the top view turning toward the pointer, the spin dot at the
// pointer, the cue ball in hand kept under it), the keyboard (aim, power, strike, the top
// view, spin, the ball in hand, the menus with a visible focus) and a game controller
// (pushed SDL_CONTROLLER* events, and a virtual controller plugged in mid-game). Frames are
// written into $BAIZE_SCREENSHOT_DIR (or the test's temporary folder): desk-focus-menu,
// desk-focus-question, desk-spin, desk-ball-in-hand.
#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/world.h"
#include "engine/render/camera.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/core/game_manager.h"
#include "touch_window_host.h"
#include "window_fixture.h"

using namespace engine;
using namespace baize_test;
using GM = game::GameManager;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kMouseDegreesPerPixel = 0.1f;  // the game's turn per pixel at sensitivity 1
constexpr float kKeyAimRate = 40.0f;           // degrees a second while an arrow is held
constexpr float kFrame = 1.0f / 60.0f;         // the window runs on the fixed step

class DeskControls : public GameWindowTest {
 protected:
  // Seed 2: player 1 wins the toss, so the rack opens with the cue ball in player 1's hand.
  DeskControls() : GameWindowTest(kWidth, kHeight, 2, "baize-desk-controls") {}

  // An 8-ball rack against the computer, up to player 1's first act.
  GM& toTheTable(GM::CONTROLS control = GM::CONTROLS::SET_POWER) {
    GM& gm = player->controller();
    player->settle();
    player->startMatch(GM::GAME_MODE::EIGHT_BALL, GM::AI_DIFFICULTY::MEDIUM, 1, 3, control);
    player->waitFor(
        [&] {
          if (!game::notificationScript::notifText.empty() && gm.notifScriptComp &&
              gm.notifScriptComp->notifAnimTarget == 0.0f && gm.notifScriptComp->notifAnimValue < 0.1f)
            player->tap({kWidth * 0.5f, kHeight * 0.75f});
          return player->toPlay();
        },
        60 * 60, "player 1's turn");
    player->frames(30);
    return gm;
  }
  GM& toAim(GM::CONTROLS control = GM::CONTROLS::SET_POWER) {
    GM& gm = toTheTable(control);
    if (gm.bBallInHand) player->putDown();
    player->frames(30);  // the power meter slides in, the camera settles
    // The driver's aiming flick may still be coasting.
    player->waitFor([&] { return !gm.camEasingActive; }, 600, "the aim to come to rest");
    return gm;
  }

  void push(SDL_Event& e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // Mouse events at screen pixels from the bottom-left, as the backend reports them.
  void mouse(Uint32 type, Vec2 at, bool step = true) {
    int x = static_cast<int>(std::lround(at.x)), y = kHeight - static_cast<int>(std::lround(at.y));
    ASSERT_TRUE(pushLeftMouse(backend->window(), type, x, y, true)) << SDL_GetError();
    if (step) player->frames(1);
  }
  void mouseDrag(Vec2 from, Vec2 to, int steps) {
    mouse(SDL_MOUSEMOTION, from);
    mouse(SDL_MOUSEBUTTONDOWN, from);
    for (int i = 1; i <= steps; ++i) mouse(SDL_MOUSEMOTION, from + (to - from) * (static_cast<float>(i) / steps));
    mouse(SDL_MOUSEBUTTONUP, to);
  }
  void fingerDrag(Vec2 from, Vec2 to, int steps) {
    auto finger = [&](InputEvent::Kind kind, Vec2 at) {
      InputEvent e;
      e.kind = kind;
      e.position = at;
      host->push(e);
      player->frames(1);
    };
    finger(InputEvent::Kind::PointerDown, from);
    for (int i = 1; i <= steps; ++i)
      finger(InputEvent::Kind::PointerMove, from + (to - from) * (static_cast<float>(i) / steps));
    finger(InputEvent::Kind::PointerUp, to);
  }
  void key(SDL_Keycode sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(backend->window());
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    push(e);
  }
  void press(SDL_Keycode sym) {
    key(sym, true);
    player->frames(1);
    key(sym, false);
    player->frames(1);
  }
  void holdKey(SDL_Keycode sym, int frames) {
    key(sym, true);
    player->frames(frames);
    key(sym, false);
    player->frames(1);
  }
  void controllerAxis(Uint8 axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    push(e);
  }
  void controllerButton(Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = button;
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    push(e);
  }
  void controllerPress(Uint8 button) {
    controllerButton(button, true);
    player->frames(1);
    controllerButton(button, false);
    player->frames(1);
  }

  // The aim the input has asked for (the cue eases toward it).
  float yawTarget(GM& gm) { return gm.inputToRotTarget.x; }
  Vec2 rectCentre(const RectTransform& r) {
    auto c = r.worldCorners();
    return (c[0] + c[2]) * 0.5f;
  }
  Vec2 rectCentre(const std::string& path) {
    return rectCentre(*app->world().find(path)->getComponent<RectTransform>());
  }
  std::string focusedPath() {
    Selectable* s = app->world().ui().keyFocus();
    return s ? s->gameObject().path() : "";
  }
};

TEST_F(DeskControls, TheMouseTurnsTheAimByAFixedAnglePerPixelAndAFingerKeepsItsCurve) {
  GM& gm = toAim();
  const float perPixel = kMouseDegreesPerPixel * gm.sensitivityValue;

  // A slow 40-pixel drag, a pixel a frame, turns as far as a quick one.
  float yaw = yawTarget(gm);
  mouseDrag({700, 300}, {660, 300}, 40);
  EXPECT_NEAR(yawTarget(gm) - yaw, -40 * perPixel, 0.01f) << "a slow drag";
  yaw = yawTarget(gm);
  mouseDrag({660, 300}, {700, 300}, 2);
  EXPECT_NEAR(yawTarget(gm) - yaw, 40 * perPixel, 0.01f) << "a quick drag the other way";

  // In the band across the top the aim is finer.
  yaw = yawTarget(gm);
  mouseDrag({700, 680}, {660, 680}, 20);
  EXPECT_NEAR(yawTarget(gm) - yaw, -40 * perPixel * 0.15f, 0.01f) << "fine aim";
  player->frames(20);
  EXPECT_NEAR(gm.inputToRotValue.x, yawTarget(gm), 0.05f) << "the cue follows the aim";

  // The same slow drag with a finger keeps the touch curve: it barely turns.
  yaw = yawTarget(gm);
  fingerDrag({700, 300}, {660, 300}, 40);
  float byFinger = std::fabs(yawTarget(gm) - yaw);
  EXPECT_GT(byFinger, 0.0f);
  EXPECT_LT(byFinger, 40 * perPixel * 0.5f) << "a finger's slow drag turns less than the mouse's";
}

TEST_F(DeskControls, InTheTopViewTheMouseTurnsTheAimTowardThePointer) {
  GM& gm = toAim();
  press(SDLK_TAB);
  ASSERT_EQ(gm.cameraMode, GM::CAMERA_MODE::TOP) << "Tab toggles the top view";
  player->frames(45);  // the projection's blend

  Vec3 ball = gm.thisTransform->position();
  for (Vec3 off : {Vec3{6, 0, 4}, Vec3{-5, 0, -7}, Vec3{0.5f, 0, 9}}) {
    Vec3 target = ball + off;
    Vec2 at = player->screenOf(target);
    mouseDrag(at + Vec2{30, 0}, at, 6);
    player->frames(20);
    Vec3 aim = gm.cueParentObjTransform->forward();
    float toward = std::atan2(off.x, off.z) * 57.29578f;
    float yaw = std::atan2(aim.x, aim.z) * 57.29578f;
    EXPECT_NEAR(std::remainder(yaw - toward, 360.0f), 0.0f, 0.5f) << "toward " << off.x << ", " << off.z;
  }
  press(SDLK_TAB);
  EXPECT_EQ(gm.cameraMode, GM::CAMERA_MODE::NORMAL);
}

TEST_F(DeskControls, TheSpinDotGoesWhereTheMouseIsOnTheSpinBall) {
  GM& gm = toAim();
  press(SDLK_x);
  ASSERT_TRUE(gm.spinSetOn) << "X opens the spin control";
  player->frames(40);  // it grows into place
  auto* ball = app->world().find("Canvas/AllParent/InGame/SpinControl/Group/SpinBall")->getComponent<RectTransform>();
  auto corners = ball->worldCorners();
  Vec2 centre = rectCentre(*ball);
  float radius = (corners[2].x - corners[0].x) * 0.5f;

  // A press on the ball puts the dot under the pointer; a drag carries it.
  Vec2 at = centre + Vec2{0.3f * radius, -0.4f * radius};
  mouse(SDL_MOUSEMOTION, at);
  mouse(SDL_MOUSEBUTTONDOWN, at);
  Vec2 dot = rectCentre(*gm.spinSetThumbRectTrans);
  EXPECT_NEAR(dot.x, at.x, 1.5f);
  EXPECT_NEAR(dot.y, at.y, 1.5f);
  EXPECT_LT(gm.spinValues.x, 0.0f) << "a dot right of centre is side spin of the other sign";
  EXPECT_LT(gm.spinValues.y, 0.0f) << "below the centre is draw";
  Vec2 up = centre + Vec2{-0.2f * radius, 0.5f * radius};
  mouse(SDL_MOUSEMOTION, up);
  dot = rectCentre(*gm.spinSetThumbRectTrans);
  EXPECT_NEAR(dot.x, up.x, 1.5f);
  EXPECT_NEAR(dot.y, up.y, 1.5f);
  EXPECT_GT(gm.spinValues.y, 0.0f) << "above the centre is follow";
  mouse(SDL_MOUSEBUTTONUP, up);
  shot("desk-spin");

  // A drag beside the ball moves the dot as far as the pointer moved.
  mouseDrag(centre + Vec2{radius * 2.5f, 0}, centre + Vec2{radius * 2.5f, -40}, 4);
  Vec2 moved = rectCentre(*gm.spinSetThumbRectTrans);
  EXPECT_NEAR(moved.x, dot.x, 1.5f);
  EXPECT_NEAR(moved.y, dot.y - 40.0f, 1.5f);
  Vec2 kept = gm.spinValues;
  EXPECT_GT(kept.y, 0.0f);

  // The arrows move the dot too; X shuts the control and the spin stays set.
  holdKey(SDLK_DOWN, 30);
  EXPECT_LT(gm.spinValues.y, kept.y - 0.3f);
  press(SDLK_x);
  EXPECT_FALSE(gm.spinSetOn);
  EXPECT_LT(gm.spinValues.y, 0.0f);
}

TEST_F(DeskControls, TheCueBallInHandStaysUnderTheMouseWithTheCameraStillAndTheKeysPlaceIt) {
  GM& gm = toTheTable();
  ASSERT_TRUE(gm.bBallInHand) << "the breaker starts with the cue ball in hand";
  ASSERT_EQ(gm.cameraMode, GM::CAMERA_MODE::NORMAL);
  Vec3 camera = gm.camParentObjInGameTransform->position();

  // Grabbed a little beside its centre and dragged slowly 80 pixels: it keeps under the pointer.
  Vec2 from = player->screenOf(gm.thisTransform->position()) + Vec2{3, 2};
  Vec2 offset = player->screenOf(gm.thisTransform->position()) - from;
  mouse(SDL_MOUSEMOTION, from);
  mouse(SDL_MOUSEBUTTONDOWN, from);
  for (int i = 1; i <= 80; ++i) {
    mouse(SDL_MOUSEMOTION, from + Vec2{static_cast<float>(i), 0});
    if (i % 20 == 0) {
      Vec2 ball = player->screenOf(gm.thisTransform->position());
      EXPECT_NEAR(ball.x, from.x + i + offset.x, 1.5f) << "after " << i << " pixels";
      EXPECT_NEAR(ball.y, from.y + offset.y, 1.5f) << "after " << i << " pixels";
      EXPECT_LT(distance(gm.camParentObjInGameTransform->position(), camera), 0.01f) << "the camera keeps still";
    }
  }
  shot("desk-ball-in-hand");
  mouse(SDL_MOUSEBUTTONUP, from + Vec2{80, 0});
  EXPECT_TRUE(gm.bBallInHand);

  // The arrows move it across the screen; Return puts it down.
  Vec2 before = player->screenOf(gm.thisTransform->position());
  holdKey(SDLK_LEFT, 30);
  player->frames(30);  // the camera comes after the ball again
  Vec3 moved = gm.thisTransform->position();
  EXPECT_LT(player->screenOf(moved).x, before.x + 0.0f) << "Left moves the ball to the left of the screen";
  press(SDLK_RETURN);
  EXPECT_FALSE(gm.bBallInHand) << "Return puts the ball down";
  EXPECT_EQ(gm.thisTransform->position(), moved);
}

TEST_F(DeskControls, TheKeyboardAimsSetsThePowerAndStrikes) {
  GM& gm = toAim();
  ASSERT_EQ(gm.controlMode[0], GM::CONTROLS::SET_POWER);

  float yaw = yawTarget(gm);
  holdKey(SDLK_LEFT, 30);
  EXPECT_NEAR(yawTarget(gm) - yaw, -kKeyAimRate * 30 * kFrame, 0.05f) << "Left turns the aim";
  yaw = yawTarget(gm);
  key(SDLK_LSHIFT, true);
  holdKey(SDLK_RIGHT, 30);
  key(SDLK_LSHIFT, false);
  EXPECT_NEAR(yawTarget(gm) - yaw, kKeyAimRate * 0.1f * 30 * kFrame, 0.02f) << "Shift+Right turns finely";

  // Power by steps of 5 per cent, shown on the slider.
  const float start = gm.strikePowerVal;
  press(SDLK_PAGEDOWN);
  press(SDLK_PAGEDOWN);
  press(SDLK_MINUS);
  EXPECT_NEAR(gm.strikePowerVal, std::max(0.0f, start - 0.15f), 1e-4f);
  press(SDLK_PAGEUP);
  press(SDLK_PLUS);
  EXPECT_NEAR(gm.strikePowerVal, std::max(0.0f, start - 0.15f) + 0.1f, 1e-4f);
  EXPECT_NEAR(gm.setPowerSliderObj->value(), gm.strikePowerVal, 1e-4f);

  // Space strikes with that power.
  const float power = gm.strikePowerVal;
  ASSERT_EQ(gm.strikeCount, 0);
  press(SDLK_SPACE);
  EXPECT_EQ(gm.strikeCount, 1);
  EXPECT_NEAR(gm.controlSetPowerLastPower, power, 1e-4f);
  EXPECT_GT(gm.cueBody()->speed(), 1.0f);
  // A second Space while the balls run does nothing.
  press(SDLK_SPACE);
  EXPECT_EQ(gm.strikeCount, 1);
}

TEST_F(DeskControls, UnderTheDragCueControlTheKeysDrawTheCueBackAndSpaceStrikes) {
  GM& gm = toAim(GM::CONTROLS::DRAG_CUE);
  ASSERT_EQ(gm.controlMode[0], GM::CONTROLS::DRAG_CUE);
  for (int i = 0; i < 4; ++i) press(SDLK_PAGEUP);
  player->frames(30);
  EXPECT_EQ(gm.strikeCount, 0) << "a power set by the keys does not fire by itself";
  EXPECT_NEAR(gm.cueDistance, 0.2f, 1e-4f) << "the cue stays drawn back to the power";
  key(SDLK_SPACE, true);
  player->frames(1);
  EXPECT_EQ(gm.strikeCount, 1);
  // A stroke sends the cue ball off at 100 units a second times the power.
  EXPECT_GT(gm.cueBody()->speed(), 12.0f);
  EXPECT_LE(gm.cueBody()->speed(), 20.01f) << "struck with the power set";
  key(SDLK_SPACE, false);
}

TEST_F(DeskControls, AGameControllerAimsSetsThePowerAndStrikes) {
  GM& gm = toAim();

  // The left stick turns the aim, finer with the left trigger held.
  float yaw = yawTarget(gm);
  controllerAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  player->frames(30);
  controllerAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  player->frames(1);
  float full = yawTarget(gm) - yaw;
  EXPECT_NEAR(full, 90.0f * 30 * kFrame, 1.6f) << "full right for half a second";
  yaw = yawTarget(gm);
  controllerAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
  controllerAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  player->frames(30);
  controllerAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  controllerAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
  player->frames(1);
  EXPECT_NEAR(yawTarget(gm) - yaw, full * 0.1f, 0.3f) << "finer with the trigger held";
  // A stick at rest within the dead zone does not creep.
  yaw = yawTarget(gm);
  controllerAxis(SDL_CONTROLLER_AXIS_LEFTX, 3000);
  player->frames(30);
  EXPECT_EQ(yawTarget(gm), yaw);
  controllerAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);

  // The right trigger pressed in sets the power; letting it go keeps the deepest press.
  controllerAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767 / 2);
  player->frames(2);
  float half = gm.strikePowerVal;
  EXPECT_GT(half, 0.3f);
  EXPECT_LT(half, 0.6f);
  controllerAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  player->frames(2);
  EXPECT_EQ(gm.strikePowerVal, half);
  // The right stick raises it.
  controllerAxis(SDL_CONTROLLER_AXIS_RIGHTY, -32767);
  player->frames(15);
  controllerAxis(SDL_CONTROLLER_AXIS_RIGHTY, 0);
  player->frames(1);
  EXPECT_NEAR(gm.strikePowerVal, half + 0.8f * 15 * kFrame, 0.03f);

  // A strikes.
  ASSERT_EQ(gm.strikeCount, 0);
  controllerPress(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(gm.strikeCount, 1);
  EXPECT_GT(gm.cueBody()->speed(), 1.0f);
}

TEST_F(DeskControls, AVirtualControllerPluggedInMidGameIsOpenedAndPlays) {
  GM& gm = toAim();
  ASSERT_FALSE(app->world().input().gamepadConnected());
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Baize test pad";
  int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) GTEST_SKIP() << "no virtual joystick here: " << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  player->frames(3);
  EXPECT_TRUE(app->world().input().gamepadConnected()) << "SDL_CONTROLLERDEVICEADDED opened it";

  float yaw = yawTarget(gm);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -32767);
  player->frames(30);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
  player->frames(2);
  EXPECT_LT(yawTarget(gm) - yaw, -30.0f) << "its left stick turns the aim";

  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
  player->frames(1);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
  player->frames(1);
  EXPECT_EQ(gm.strikeCount, 1) << "its A strikes";

  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
  player->frames(3);
  EXPECT_FALSE(app->world().input().gamepadConnected()) << "unplugged";
}

TEST_F(DeskControls, TheMenusAndAQuestionAreUsedWithTheKeysAndShowTheFocus) {
  GM& gm = player->controller();
  ASSERT_EQ(player->settle(), "MainMenu");
  player->frames(30);
  UiSystem& ui = app->world().ui();
  EXPECT_EQ(ui.keyFocus(), nullptr);

  // Tab reaches a control of the menu, outlined.
  press(SDLK_TAB);
  ASSERT_NE(ui.keyFocus(), nullptr);
  const std::string first = focusedPath();
  EXPECT_EQ(first.rfind("Canvas/AllParent/MainMenu", 0), 0u) << first;
  player->frames(2);
  Frame menu = shot("desk-focus-menu");
  auto corners = ui.keyFocus()->gameObject().getComponent<RectTransform>()->worldCorners();
  Color ring = menu.pixel(static_cast<int>((corners[0].x + corners[3].x) * 0.5f), static_cast<int>(corners[0].y) - 2);
  EXPECT_GT(ring.r, 0.9f);
  EXPECT_GT(ring.g, 0.7f);
  EXPECT_LT(ring.b, 0.35f) << "the focused control is outlined";
  press(SDLK_TAB);
  EXPECT_NE(focusedPath(), first) << "Tab moves on";
  key(SDLK_LSHIFT, true);
  press(SDLK_TAB);
  key(SDLK_LSHIFT, false);
  EXPECT_EQ(focusedPath(), first) << "Shift+Tab goes back";

  // Escape asks whether to close; the keys reach only the question's buttons.
  press(SDLK_ESCAPE);
  ASSERT_EQ(player->settle(), "MessageBox");
  player->frames(20);
  press(SDLK_TAB);
  const std::string box = "Canvas/AllParent/MessageBox/";
  ASSERT_EQ(focusedPath().rfind(box, 0), 0u) << focusedPath();
  for (int i = 0; i < 4; ++i) {
    press(SDLK_TAB);
    EXPECT_EQ(focusedPath().rfind(box, 0), 0u) << "the menu behind the question is out of reach: " << focusedPath();
  }
  // The arrows go from button to button; CANCEL (on the left) answers with Return.
  press(SDLK_RIGHT);
  EXPECT_EQ(focusedPath(), box + "BG/Buttons/Btn2");
  press(SDLK_LEFT);
  EXPECT_EQ(focusedPath(), box + "BG/Buttons/Btn1");
  shot("desk-focus-question");
  press(SDLK_RETURN);
  EXPECT_EQ(player->settle(), "MainMenu") << "cancelled";

  // A controller's d-pad and A work the menu, B goes back.
  controllerPress(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  ASSERT_NE(ui.keyFocus(), nullptr);
  Selectable* pressed = ui.keyFocus();
  controllerPress(SDL_CONTROLLER_BUTTON_A);
  std::string screen = player->settle();
  EXPECT_NE(screen, "MainMenu") << "A pressed " << pressed->gameObject().path();
  controllerPress(SDL_CONTROLLER_BUTTON_B);
  EXPECT_EQ(player->settle(), "MainMenu") << "B goes back from " << screen;
  (void)gm;
}

}  // namespace
