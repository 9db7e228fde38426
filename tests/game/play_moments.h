// The moments between a stroke, the work it schedules and the table's hand-over: a rack
// started as the menus start it, a shot set up and struck, and the pause, the quit, the
// restart and the focus loss a player can bring in at any frame of it, through the pause
// screen's buttons, the message box's answers and the window's events.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/renderers.h"
#include "engine/time/scheduler.h"
#include "engine/ui/controls.h"
#include "table_setup.h"

namespace gametest {

class PlayMoments : public TableFixture {
 protected:
  using Mode = GM::GAME_MODE;
  using Type = GM::MODE_TYPE;

  static constexpr const char* kPauseButtons = "Canvas/AllParent/Pause/BG/Buttons/";
  static constexpr const char* kBoxButtons = "Canvas/AllParent/MessageBox/BG/Buttons/";
  static constexpr const char* kStrikeBtn = "Canvas/AllParent/InGame/PowerMeters/Parent/SetPower/StrikeBtn";

  // A rack in play with the set-power control for both sides: the breaker's cue ball put
  // down where the toss left it (the computer places its own).
  void playRack(Mode mode, Type type, int reds = 3) {
    gm->chooseSnookerReds(reds);
    gm->setBothControlModes(GM::CONTROLS::SET_POWER);
    startRack(mode, type);
    openPlay();
    if (gm->bBallInHand && !gm->aiPlaying) pressOk();
  }
  // Steps until the screen animation has ended and returns the screen shown.
  std::string settled() {
    EXPECT_TRUE(framesUntil([this] { return !GM::bAnimateGui && GM::btnAnimValue == gm->btnAnimTarget; }, 600));
    return GM::curScreen;
  }
  // The pause button of the table's screen, in the frame it is pressed.
  void pauseNow() {
    pressButton("Canvas/AllParent/InGame/PauseBtn");
    ASSERT_TRUE(gm->bGamePaused);
  }
  void resumeFromThePause() {
    ASSERT_EQ(settled(), "Pause");
    pressButton(std::string(kPauseButtons) + "ResumeBtn");
    // Play goes on in the frame the table's screen comes back, before it has arrived.
    ASSERT_TRUE(framesUntil([&] { return !gm->bGamePaused; }, 600));
    ASSERT_EQ(GM::curScreen, "InGame");
  }
  // The pause screen's quit or restart button, answered YES.
  void answerYesTo(const std::string& button) {
    ASSERT_EQ(settled(), "Pause");
    pressButton(std::string(kPauseButtons) + button);
    ASSERT_EQ(settled(), "MessageBox");
    pressButton(std::string(kBoxButtons) + "Btn2");
  }
  void focusLost() {
    pushInput({engine::InputEvent::Kind::FocusLost, 0, {}, engine::Key::Unknown, {}});
    frames(1);
    pushInput({engine::InputEvent::Kind::FocusGained, 0, {}, engine::Key::Unknown, {}});
    frames(1);
  }

  // A human may strike: the shot is resolved and the table handed to a person, at rest,
  // nothing held or pending before the stroke, the table's screen up and staying.
  bool strokeAllowed() {
    const bool human = gm->modeType != Type::SINGLE_PLAYER || GM::currentTurn == game::TURN::PLAYER_1;
    const bool screenStays = gm->screenToGoAfterMenuAnim == "null" || gm->screenToGoAfterMenuAnim == "InGame";
    return human && GM::curScreen == "InGame" && screenStays && !gm->bGamePaused && !gm->bGameOver &&
           gm->bTossDone && gm->ballIsStanding && !gm->bBallInHand && !gm->aiPlaying && !gm->spinSetOn &&
           gm->ballsReplaced && noBallHeld();
  }
  // No ball on the table, the cue ball among them, is kinematic.
  bool noBallHeld() {
    if (gm->cueBody()->isKinematic()) return false;
    for (int n = 1; n <= 21; ++n)
      if (ball(n)->activeSelf() && body(n)->isKinematic()) return false;
    return true;
  }
  std::size_t pendingCalls() { return world().scheduler().pendingCount(); }
  float aimYaw() const { return gm->inputToRotTarget.x; }
  void aimAlongYaw(float yaw) {
    gm->holdAimAt(yaw);
    frames(1);
  }
};

}  // namespace gametest
