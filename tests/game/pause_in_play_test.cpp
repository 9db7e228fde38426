// A pause, a quit or a restart brought in while a shot's scheduled work is still to come:
// the half-second hold of re-spotted snooker colours and the break's hold of the cue ball
// after its first contact. Whatever the moment, the table comes back playable.
#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/platform/prefs.h"
#include "play_moments.h"

namespace gametest {
namespace {

using game::TURN;

constexpr int kBlue = 19;

class PauseInPlay : public PlayMoments {
 protected:
  // A red potted into the bottom-left pocket; with `scratch` the cue ball follows it in.
  void potRed(int n, bool scratch) {
    park({n});
    lineUp(n, 0, 1.5f, 3.0f);
    shootAt(n, scratch ? 0.5f : 0.15f);
  }
  // The store file as a program killed now would leave it, read by a store of its own.
  std::unique_ptr<engine::Prefs> onDisk() {
    namespace fs = std::filesystem;
    const fs::path copy = fs::path(world().prefs().file()).replace_extension(".copy.sqlite");
    fs::copy_file(world().prefs().file(), copy, fs::copy_options::overwrite_existing);
    auto p = std::make_unique<engine::Prefs>();
    EXPECT_TRUE(p->open(copy.string()));
    return p;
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

// ---- the pause itself

// What the player has done so far reaches the disk when the game is paused through its
// button: the balls pocketed and the play time, without the paused time.
TEST_F(PauseInPlay, ThePauseButtonStoresThePocketedBallsAndThePlayTime) {
  playRack(Mode::EIGHT_BALL, Type::TWO_PLAYER);
  frames(300);  // five seconds at the table
  parkAllBut({3});
  lineUp(3, 0, 1.5f, 3.0f);
  const int pocketedBefore = GM::totalBallsPocketed;
  shootAt(3, 0.2f);
  ASSERT_EQ(GM::totalBallsPocketed, pocketedBefore + 1) << "the 3 did not drop";
  frames(90);
  // What a program killed now would leave: the pot is not on the disk yet.
  EXPECT_NE(onDisk()->getInt("totalBallsPocketed", -1), GM::totalBallsPocketed);

  pauseNow();
  const int played = static_cast<int>(std::floor(world().clock().gameTime()));
  frames(90);  // a second and a half standing still; the store writes itself meanwhile
  auto stored = onDisk();
  EXPECT_EQ(stored->getInt("totalBallsPocketed", -1), GM::totalBallsPocketed);
  EXPECT_EQ(stored->getInt("totalTimePlayed", -1), played);
}

// The back key pauses the table, but not while another screen is on its way: that screen
// comes, and the game goes on.
TEST_F(PauseInPlay, NoPauseWhileAnotherScreenIsOnItsWay) {
  playRack(Mode::EIGHT_BALL, Type::TWO_PLAYER);
  ASSERT_EQ(settled(), "InGame");
  gm->switchScreen("Rules");
  pressKey(engine::Key::Escape);
  EXPECT_FALSE(gm->bGamePaused);
  EXPECT_EQ(world().clock().timeScale(), 1.0f);
  EXPECT_EQ(settled(), "Rules");
  EXPECT_FALSE(gm->bGamePaused);

  // With nothing on its way the same key pauses.
  gm->switchScreen("InGame");
  ASSERT_EQ(settled(), "InGame");
  pressKey(engine::Key::Escape);
  EXPECT_TRUE(gm->bGamePaused);
  EXPECT_EQ(settled(), "Pause");
}

}  // namespace
}  // namespace gametest
