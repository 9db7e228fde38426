// A pause, a quit or a restart brought in while a shot's scheduled work is still to come:
// the half-second hold of re-spotted snooker colours and the break's hold of the cue ball
// after its first contact. Whatever the moment, the table comes back playable.
#include "play_moments.h"

namespace gametest {
namespace {

using game::TURN;

constexpr int kBlue = 19;

class PauseInPlay : public PlayMoments {
 protected:
  // Every ball but `keep` in rows across the far half, clear of the colour spots.
  void park(const std::vector<int>& keep) {
    int slot = 0;
    for (int n = 1; n <= 21; ++n) {
      if (!ball(n)->activeSelf() || std::find(keep.begin(), keep.end(), n) != keep.end()) continue;
      place(n, -8.0f + 2.0f * static_cast<float>(slot % 9), 4.0f + 2.0f * static_cast<float>(slot / 9));
      ++slot;
    }
  }
  // A red potted into the bottom-left pocket; with `scratch` the cue ball follows it in.
  void potRed(int n, bool scratch) {
    park({n});
    lineUp(n, 0, 1.5f, 3.0f);
    shootAt(n, scratch ? 0.5f : 0.15f);
  }
  // The blue struck through the strike button from a clear line; true when it moved.
  bool strikeTheBlue() {
    park({kBlue});
    place(kBlue, -6.0f, -6.0f);
    placeCue(-2.0f, -6.0f);
    gm->resetCueAndCamDirection(kBlue - 1);
    gm->setPowerSliderObj->setValue(0.12f);
    frames(40);  // the meter slides in
    const int strikes = gm->strikeCount;
    pressButton(kStrikeBtn);
    if (gm->strikeCount != strikes + 1) return false;
    return framesUntil([&] { return body(kBlue)->speed() > 1.0f; }, 120);
  }
};

// A pause inside the hold, resumed before it ends, brings neither the meter nor the cue back:
// the balls are still frozen and the release hands the table over. The stroke played then
// moves the ball it meets.
TEST_F(PauseInPlay, AResumeInsideTheReSpotHoldWaitsForTheRelease) {
  playRack(Mode::SNOOKER, Type::TWO_PLAYER);
  GM::currentTurn = TURN::PLAYER_1;
  gm->switchControls();
  potRed(2, false);
  ASSERT_EQ(GM::currentTurn, TURN::PLAYER_1);
  ASSERT_TRUE(body(kBlue)->isKinematic()) << "the re-spot holds the balls";
  pauseNow();
  resumeFromThePause();  // the pause screen came and went on real time: the hold is still on
  ASSERT_TRUE(body(kBlue)->isKinematic());
  EXPECT_FALSE(gm->powerMeterActive) << "a stroke now would strike frozen balls";
  EXPECT_FALSE(gm->guideMainLineRenderer->enabled());
  const int strikes = gm->strikeCount;
  gm->setPowerOnStrikeBtn();
  EXPECT_EQ(gm->strikeCount, strikes);

  ASSERT_TRUE(framesUntil([&] { return gm->powerMeterActive; }, 40)) << "the release hands the table over";
  EXPECT_TRUE(noBallHeld());
  EXPECT_TRUE(strikeTheBlue()) << "the stroke after the release is lost";
}

// After a pocketed cue ball the next player places it during the hold. Putting it down
// hands the table over; the end of the hold hands nothing over again, so the aim the player
// has taken stays (auto aim would turn it to a ball of its choice).
TEST_F(PauseInPlay, PuttingTheBallDownInsideTheHoldHandsTheTableOverOnce) {
  GM::autoAimEnabled = true;
  playRack(Mode::SNOOKER, Type::TWO_PLAYER);
  GM::currentTurn = TURN::PLAYER_1;
  gm->switchControls();
  potRed(2, true);
  ASSERT_TRUE(gm->cueBallPotted || gm->bBallInHand);
  ASSERT_EQ(GM::currentTurn, TURN::PLAYER_2);
  ASSERT_TRUE(gm->bBallInHand);
  pressOk();
  ASSERT_FALSE(gm->bBallInHand);
  ASSERT_TRUE(gm->powerMeterActive);
  aimAlongYaw(90.0f);  // along the baulk line, at the side cushion
  frames(45);          // the hold ends
  EXPECT_FLOAT_EQ(aimYaw(), 90.0f) << "the table was handed over a second time";
  EXPECT_TRUE(gm->powerMeterActive);
  EXPECT_TRUE(noBallHeld());
}

// The break holds the cue ball for a moment after its first contact. A pause in that moment,
// then the quit or the restart, must leave it free for the next rack.
TEST_F(PauseInPlay, LeavingTheBreaksHoldOfTheCueBallLeavesItFree) {
  for (const char* button : {"QuitBtn", "RestartBtn"}) {
    SCOPED_TRACE(button);
    SetUp();
    playRack(Mode::EIGHT_BALL, Type::TWO_PLAYER);
    gm->resetCueAndCamDirection(0);
    frames(1);
    gm->setPowerSliderObj->setValue(0.5f);
    frames(40);
    pressButton(kStrikeBtn);
    ASSERT_EQ(gm->strikeCount, 1);
    ASSERT_TRUE(framesUntil([&] { return gm->firstBallTouched; }, 60));
    ASSERT_TRUE(gm->cueBody()->isKinematic()) << "the break holds the cue ball at its contact";
    pauseNow();
    answerYesTo(button);
    if (std::string(button) == "QuitBtn") {
      ASSERT_EQ(settled(), "MainMenu");
      EXPECT_FALSE(gm->cueBody()->isKinematic());
      startRack(Mode::EIGHT_BALL, Type::TWO_PLAYER);
    } else {
      ASSERT_TRUE(framesUntil([&] { return !game::notificationScript::notifText.empty(); }, 300)) << "no toss";
    }
    openPlay();
    pressOk();
    EXPECT_FALSE(gm->cueBody()->isKinematic()) << "the cue ball is held in the new rack";
    gm->resetCueAndCamDirection(0);
    frames(40);
    pressButton(kStrikeBtn);
    ASSERT_EQ(gm->strikeCount, 1);
    frames(2);
    EXPECT_GT(gm->cueBody()->speed(), 1.0f) << "the stroke does not move the cue ball";
  }
}

}  // namespace
}  // namespace gametest
