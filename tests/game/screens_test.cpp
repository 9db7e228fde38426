// Moving between screens: the last change request wins, the back key does what each screen
// asks of it (the set-up screens, the menu's close question, the message box, the match,
// the pause and the result screens), any tap closes the help, and exactly one screen is
// shown at a time.
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "game/ui/message_box.h"
#include "game_fixture.h"

namespace gametest {
namespace {

using Mode = GM::GAME_MODE;

class Screens : public GameFixture {
 protected:
  // Waits until no screen change is under way and returns the screen shown.
  std::string settled() {
    EXPECT_TRUE(framesUntil([this] { return !GM::bAnimateGui && GM::btnAnimValue == gm->btnAnimTarget; }, 600));
    return GM::curScreen;
  }
  int shownScreens() {
    int n = 0;
    for (engine::GameObject* o : gm->screensObjArray) n += o && o->activeSelf();
    return n;
  }
  bool blurred() { return gm->cameraObjCamera->gameObject().getComponent<engine::BlurEffect>()->enabled(); }
  float timeScale() { return world().clock().timeScale(); }
  // A match on the table (the toss made), as the back key finds it.
  void onTheTable() {
    gm->bTossDone = true;
    showScreen("InGame");
  }
};

struct BackCase {
  std::string from;
  Mode mode;
  GM::MODE_TYPE type;
  bool paused;
  std::string to;
  bool titleIn;
};

TEST_F(Screens, TheBackKeyWalksBackThroughTheSetUpScreens) {
  using T = GM::MODE_TYPE;
  const std::vector<BackCase> cases{
      {"Rules", Mode::EIGHT_BALL, T::SINGLE_PLAYER, false, "MainMenu", true},
      {"Rules", Mode::EIGHT_BALL, T::SINGLE_PLAYER, true, "Pause", false},
      {"Stats", Mode::EIGHT_BALL, T::SINGLE_PLAYER, false, "MainMenu", true},
      {"EnterName", Mode::EIGHT_BALL, T::TWO_PLAYER, false, "ModeTypeSelect", true},
      {"EnterNameSolo", Mode::PRACTICE, T::SOLO, false, "MainMenu", true},
      {"SelectAvatar", Mode::PRACTICE, T::SOLO, false, "EnterNameSolo", false},
      {"SelectAvatar", Mode::NINE_BALL, T::SINGLE_PLAYER, false, "EnterName", false},
      {"SelectCue", Mode::NINE_BALL, T::SINGLE_PLAYER, false, "EnterName", false},
      {"ModeTypeSelect", Mode::SNOOKER, T::SINGLE_PLAYER, false, "SnookerRedSelect", false},
      {"ModeTypeSelect", Mode::EIGHT_BALL, T::SINGLE_PLAYER, false, "MainMenu", false},
      {"SnookerRedSelect", Mode::SNOOKER, T::SINGLE_PLAYER, false, "MainMenu", false},
      {"Settings", Mode::EIGHT_BALL, T::SINGLE_PLAYER, false, "MainMenu", true},
  };
  for (const BackCase& c : cases) {
    SCOPED_TRACE(c.from + (c.paused ? " (paused)" : ""));
    gm->chooseGameMode(c.mode);
    gm->chooseModeType(c.type);
    gm->setGamePaused(false);  // the screens themselves animate either way
    showScreen(c.from);
    gm->gameNameOut();
    gm->setGamePaused(c.paused);
    pressKey(engine::Key::Escape);
    EXPECT_EQ(settled(), c.to);
    EXPECT_EQ(shownScreens(), 1);
    EXPECT_EQ(gm->gameNameTargetPos, c.titleIn ? 0.0f : 1.0f);
  }
  gm->setGamePaused(false);
}

TEST_F(Screens, SettingsReturnToTheNameScreenTheyWereOpenedFrom) {
  showScreen("Settings");
  gm->cameFromEnterNameToSettings = true;
  gm->cameraRenderTextureUIObj->setActive(true);
  pressKey(engine::Key::Escape);
  EXPECT_EQ(settled(), "EnterName");
  EXPECT_FALSE(gm->cameFromEnterNameToSettings);
  EXPECT_FALSE(gm->cameraRenderTextureUIObj->activeSelf());
}

TEST_F(Screens, AnyTapClosesTheHelpAndTheBackKeyDoesNothingOnTheControlChoice) {
  showScreen("Help");
  tap({640, 360});
  EXPECT_EQ(settled(), "InGame");

  showScreen("SelectControl");
  pressKey(engine::Key::Escape);
  EXPECT_EQ(settled(), "SelectControl");
}

TEST_F(Screens, NothingAnimatesInTheFirstHalfSecondThenTheMenuArrives) {
  ASSERT_TRUE(framesUntil([this] { return world().clock().timeSinceLevelLoad() > 0.45f; }));
  EXPECT_EQ(GM::btnAnimValue, 1.0f);
  EXPECT_EQ(GM::gameNamePos, 1.0f);
  EXPECT_EQ(settled(), "MainMenu");
  EXPECT_EQ(GM::btnAnimValue, 0.0f);
  EXPECT_LT(GM::gameNamePos, 0.05f);
}

TEST_F(Screens, TheLastChangeRequestedDuringALeaveIsTheScreenShown) {
  showScreen("MainMenu");
  gm->switchScreen("Stats");
  frames(5);
  ASSERT_TRUE(GM::bAnimateGui);
  ASSERT_EQ(GM::curScreen, "MainMenu");
  gm->switchScreen("Rules");
  EXPECT_EQ(settled(), "Rules");
  EXPECT_EQ(shownScreens(), 1);
  EXPECT_EQ(gm->prevScreen, "MainMenu");

  // A switch to something that is not a screen changes nothing.
  gm->switchScreen("HighScores");
  EXPECT_EQ(settled(), "Rules");
  EXPECT_EQ(gm->btnAnimTarget, 0.0f);
}

TEST_F(Screens, AnActionAfterTheAnimationRunsByNameAtItsEndAndTheNextChangeRestartsTheLeave) {
  showScreen("Stats");
  gm->doThisAfterAnim("gameNameOut");
  frames(3);
  EXPECT_EQ(gm->gameNameTargetPos, 0.0f);  // not before the leave has ended
  ASSERT_TRUE(framesUntil([] { return !GM::bAnimateGui; }, 600));
  frames(1);
  EXPECT_EQ(gm->gameNameTargetPos, 1.0f);
  // Without a screen change the elements stay away; the screen is unchanged.
  EXPECT_EQ(GM::btnAnimValue, 1.0f);
  EXPECT_EQ(GM::curScreen, "Stats");
  EXPECT_EQ(shownScreens(), 1);

  // A change now plays the whole leave animation again, from in place.
  gm->switchScreen("MainMenu");
  EXPECT_EQ(GM::btnAnimValue, 0.0f);
  frames(10);
  EXPECT_EQ(GM::curScreen, "Stats");
  EXPECT_EQ(settled(), "MainMenu");
}

TEST_F(Screens, TheTitleSlidesAwayAndBackButStandsStillDuringAMatch) {
  EXPECT_EQ(settled(), "MainMenu");
  gm->gameNameOut();
  ASSERT_TRUE(framesUntil([this] { return !gm->gameNameObj->activeSelf(); }, 120));
  EXPECT_GT(GM::gameNamePos, 0.95f);
  gm->gameNameIn();
  frames(1);
  EXPECT_TRUE(gm->gameNameObj->activeSelf());  // back at once, then slides in
  ASSERT_TRUE(framesUntil([] { return GM::gameNamePos < 0.01f; }, 120));

  onTheTable();
  float pos = GM::gameNamePos;
  gm->gameNameOut();
  frames(30);
  EXPECT_EQ(GM::gameNamePos, pos);
}

struct MatchBackCase {
  std::string from;
  bool paused;
  std::string to;
  bool pausedAfter;
};

// The match's screens: the menu asks before closing, the box answers CANCEL, the table
// pauses, the pause resumes, a result screen leaves for the menu.
TEST_F(Screens, TheBackKeyOnTheMatchScreens) {
  const std::vector<MatchBackCase> cases{
      {"MainMenu", false, "MessageBox", false},   {"InGame", false, "Pause", true},
      {"Pause", true, "InGame", false},           {"GameOver", false, "MainMenu", false},
      {"GameOverSolo", false, "MainMenu", false},
  };
  for (const MatchBackCase& c : cases) {
    SCOPED_TRACE(c.from);
    gm->bTossDone = true;
    gm->setGamePaused(false);
    showScreen(c.from);
    if (c.paused) gm->pauseUnpauseGame();
    gm->gameNameOut();
    pressKey(engine::Key::Escape);
    EXPECT_EQ(settled(), c.to);
    EXPECT_EQ(shownScreens(), 1);
    EXPECT_EQ(gm->bGamePaused, c.pausedAfter);
    EXPECT_EQ(timeScale(), c.pausedAfter ? 0.0f : 1.0f);
    EXPECT_EQ(blurred(), c.pausedAfter);
    if (c.to == "MainMenu") {
      EXPECT_EQ(gm->gameNameTargetPos, 0.0f);
    }
    if (c.pausedAfter) gm->pauseUnpauseGame();
  }

  // The close question, answered by the back key: CANCEL, back to the menu, nothing closed.
  showScreen("MainMenu");
  pressKey(engine::Key::Escape);
  ASSERT_EQ(settled(), "MessageBox");
  EXPECT_EQ(game::messageBoxScript::msgText, "ARE YOU SURE YOU WANT TO CLOSE THE GAME?");
  pressKey(engine::Key::Escape);
  EXPECT_EQ(settled(), "MainMenu");
  EXPECT_FALSE(world().quitRequested());

  // Nothing to go back to from the first control choice.
  showScreen("SelectControl");
  pressKey(engine::Key::Escape);
  EXPECT_EQ(settled(), "SelectControl");
}

TEST_F(Screens, BackOnThePauseResumesOnlyWhenThePauseHasLeft) {
  onTheTable();
  pressKey(engine::Key::Escape);
  ASSERT_EQ(settled(), "Pause");
  ASSERT_TRUE(gm->bGamePaused);
  ASSERT_EQ(timeScale(), 0.0f);
  // The pause screen's animations run on real time although the game's time stands still.
  double gameTime = world().clock().gameTime();

  pressKey(engine::Key::Escape);
  int leaveFrames = 0;
  while (GM::curScreen == "Pause" && leaveFrames < 600) {
    EXPECT_TRUE(gm->bGamePaused);
    frames(1);
    ++leaveFrames;
  }
  EXPECT_GT(leaveFrames, 10);
  EXPECT_EQ(world().clock().gameTime(), gameTime);
  // Resumed in the frame the table's screen comes back, before it arrives.
  EXPECT_EQ(GM::curScreen, "InGame");
  EXPECT_FALSE(gm->bGamePaused);
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_FALSE(blurred());
  EXPECT_TRUE(GM::bAnimateGui || GM::btnAnimValue == 1.0f);
}

struct HelpCase {
  const char* what;
  bool paused, tossDone, tossAnnounced;
  bool tosses;
};

// Leaving the help tosses a second later only when the rack still waits for its toss; the
// breaker announced (the toss notification up, play not yet open) is a toss made.
TEST_F(Screens, LeavingTheHelpTossesOnlyWhenNoTossWasMade) {
  const std::vector<HelpCase> cases{
      {"before the first toss", false, false, false, true},
      {"from the pause before the toss", true, false, false, true},
      {"from the pause while the breaker is announced", true, false, true, false},
      {"from the pause during play", true, true, true, false},
  };
  for (const HelpCase& c : cases) {
    SCOPED_TRACE(c.what);
    gm->setGamePaused(false);
    world().clock().setTimeScale(1.0f);
    gm->bTossDone = c.tossDone;
    gm->bTossAnnounced = c.tossAnnounced;
    showScreen("Help");
    gm->cancelInvoke("doToss");
    if (c.paused) gm->pauseUnpauseGame();
    pressKey(engine::Key::Escape);
    EXPECT_EQ(gm->isInvoking("doToss"), c.tosses);
    EXPECT_EQ(settled(), c.paused ? "Pause" : "InGame");
    if (c.paused) {
      // Nothing is tossed while the game stands still.
      EXPECT_EQ(gm->isInvoking("doToss"), c.tosses);
      gm->pauseUnpauseGame();
    }
    gm->cancelInvoke("doToss");
  }
}

TEST_F(Screens, TheTossFromTheHelpReplacesAnEarlierOneAndComesASecondLater) {
  gm->bTossDone = false;
  showScreen("Help");
  gm->invoke("doToss", 5.0f);
  double left = world().clock().gameTime();
  tap({640, 360});
  ASSERT_TRUE(gm->isInvoking("doToss"));
  // The call is made (and used up) one second after the help was left, not at 5 s.
  ASSERT_TRUE(framesUntil([this] { return !gm->isInvoking("doToss"); }, 600));
  EXPECT_NEAR(world().clock().gameTime() - left, 1.0, 0.05);
}

TEST_F(Screens, PauseBlursTheTableAndQuittingLeavesForTheMenu) {
  onTheTable();
  gm->pauseGameFunction();
  EXPECT_TRUE(blurred());
  EXPECT_EQ(settled(), "Pause");
  gm->invoke("guiBallDisplay8BallInvoke", 1.0f);
  gm->invoke("doToss", 1.0f);
  gm->quitToMainMenu();
  EXPECT_EQ(settled(), "MainMenu");
  EXPECT_FALSE(blurred());
  EXPECT_FALSE(gm->bGamePaused);
  EXPECT_EQ(timeScale(), 1.0f);
  EXPECT_FALSE(gm->isInvoking("guiBallDisplay8BallInvoke"));
  EXPECT_FALSE(gm->isInvoking("doToss"));
  EXPECT_EQ(gm->gameNameTargetPos, 0.0f);
  EXPECT_FALSE(gm->cueBallParentObj->activeSelf());
  for (int n = 1; n <= 21; ++n) EXPECT_FALSE(ball(n)->activeSelf()) << n;
}

}  // namespace
}  // namespace gametest
