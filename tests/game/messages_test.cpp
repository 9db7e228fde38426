// Telling the player something: the message box asks its questions and runs the answers by
// name (also while the match is paused), and the notification banner is replaced, times out,
// is dismissed by a tap once in place and stands still while paused.
#include <string>
#include <vector>

#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "game/ui/message_box.h"
#include "game_fixture.h"

namespace gametest {
namespace {

using game::messageBoxScript;
using game::notificationScript;

// Both prefixes end in a slash, so a child's name can be appended directly, as in kBox +
// "Buttons/Btn1".
const std::string kBox = "Canvas/AllParent/MessageBox/BG/";
const std::string kPause = "Canvas/AllParent/Pause/BG/Buttons/";
// An upper limit for the slide, not its exact length: a banner with a 3 s time-out has to be gone
// between 3.0 and 3.6 s.
constexpr double kSlideOut = 0.6;  // seconds from the time-out until the banner has gone

class Messages : public GameFixture {
 protected:
  // Runs frames until the menu animation flag is off and the button animation has landed exactly
  // on its target, for 600 frames at most, then returns the current screen. On a time-out the test
  // is marked as failed but goes on, and the screen returned is whichever one is current. Call it
  // after whatever changes the screen and before pressing a button on the new one.
  std::string settled() {
    EXPECT_TRUE(framesUntil([this] { return !GM::bAnimateGui && GM::btnAnimValue == gm->btnAnimTarget; }, 600));
    return GM::curScreen;
  }
  bool shown(const std::string& path) { return world().find(path)->activeInHierarchy(); }
  std::string textOf(const std::string& path) { return world().find(path)->getComponent<engine::Text>()->text; }
  float timeScale() { return world().clock().timeScale(); }
  // A match in play on the table, its toss made.
  void onTheTable() {
    gm->bTossDone = true;
    showScreen("InGame");
  }
  // Needs the table on screen first, see onTheTable(). A failed ASSERT in here leaves this helper,
  // not the test that called it.
  void pauseThroughItsButton() {
    pressButton("Canvas/AllParent/InGame/PauseBtn");
    ASSERT_EQ(settled(), "Pause");
    ASSERT_TRUE(gm->bGamePaused);
  }
};

// ---- the message box

struct Question {
  // A member pointer, so one loop can call each ask function on the fixture's gm.
  void (GM::*ask)();
  std::string text;
  std::string yes;
};

// The box is opened from Stats and has to lead back there after CANCEL, which also sets up the
// next round of the loop. The first callback name is empty, so CANCEL has nothing to run; the
// second holds the name of the function for YES.
TEST_F(Messages, EveryQuestionShowsItsTextWithCancelAndYesAndCancelOnlyCloses) {
  const std::vector<Question> questions{
      {&GM::askCloseGame, "ARE YOU SURE YOU WANT TO CLOSE THE GAME?", "callbackCloseGame"},
      {&GM::askQuitGame, "ARE YOU SURE YOU WANT TO QUIT THE GAME?", "callbackQuit"},
      {&GM::askRestartGame, "ARE YOU SURE YOU WANT TO RESTART THE GAME? GAME PROGRESS WILL BE LOST.",
       "callbackRestart"},
      {&GM::askResetStats, "ARE YOU SURE YOU WANT TO RESET THE STATS?", "callbackResetStats"},
      {&GM::askResetGame,
       "ALL YOUR PROGRESS AND SETTINGS WILL BE RESET. ARE YOU SURE YOU WANT TO DO THIS?\n(Requires Restart)",
       "callbackResetGame"},
  };
  showScreen("Stats");
  for (const Question& q : questions) {
    // Adds the callback's name to failure messages, which otherwise would not tell which question
    // failed.
    SCOPED_TRACE(q.yes);
    (gm->*q.ask)();
    ASSERT_EQ(settled(), "MessageBox");
    EXPECT_EQ(textOf(kBox + "Text"), q.text);
    EXPECT_EQ(messageBoxScript::msgConfirmCallback1, "");
    EXPECT_EQ(messageBoxScript::msgConfirmCallback2, q.yes);
    EXPECT_TRUE(shown(kBox + "Buttons/Btn1"));
    EXPECT_TRUE(shown(kBox + "Buttons/Btn2"));
    EXPECT_FALSE(shown(kBox + "Buttons/OkBtn"));
    EXPECT_EQ(textOf(kBox + "Buttons/Btn1/Text"), "CANCEL");
    EXPECT_EQ(textOf(kBox + "Buttons/Btn2/Text"), "YES");
    pressButton(kBox + "Buttons/Btn1");
    EXPECT_EQ(settled(), "Stats");
  }
  // The close question was among those cancelled, so a CANCEL that ran the answer would show here.
  EXPECT_FALSE(world().quitRequested());
}

TEST_F(Messages, AMessageHasOneOkButtonThatRunsItsAnswerByNameAndReturns) {
  showScreen("EnterName");
  // A two-button box with its own labels comes first. It leaves Btn1 and Btn2 switched on, so the
  // checks further down prove that messageBoxOk hides them again.
  gm->messageBoxCancelYes("FIRST?", "", "", {"NO", "SURE"});
  ASSERT_EQ(settled(), "MessageBox");
  EXPECT_EQ(textOf(kBox + "Buttons/Btn2/Text"), "SURE");
  pressButton(kBox + "Buttons/Btn1");
  ASSERT_EQ(settled(), "EnterName");

  gm->messageBoxOk("PLEASE ENTER THE PLAYER NAMES.", "gameNameOut");
  ASSERT_EQ(settled(), "MessageBox");
  EXPECT_EQ(textOf(kBox + "Text"), "PLEASE ENTER THE PLAYER NAMES.");
  EXPECT_TRUE(shown(kBox + "Buttons/OkBtn"));
  EXPECT_FALSE(shown(kBox + "Buttons/Btn1"));
  EXPECT_FALSE(shown(kBox + "Buttons/Btn2"));
  // The answer gameNameOut moves this target from 0 to 1, which makes it easy to see whether it
  // has run. Still 0 here: opening the box must not run it.
  EXPECT_EQ(gm->gameNameTargetPos, 0.0f);
  pressButton(kBox + "Buttons/OkBtn");
  EXPECT_EQ(gm->gameNameTargetPos, 1.0f);  // run in the frame of the press
  EXPECT_EQ(settled(), "EnterName");
}

TEST_F(Messages, TheBoxGrowsWithALongMessage) {
  showScreen("Stats");
  gm->askResetGame();
  ASSERT_EQ(settled(), "MessageBox");
  auto* text = world().find(kBox + "Text");
  // Kept as a plain number because the same layout element is resized for the next message.
  float tall = text->getComponent<engine::LayoutElement>()->preferredHeight;
  EXPECT_NEAR(tall, text->getComponent<engine::Text>()->preferredHeight(), 0.01f);
  pressButton(kBox + "Buttons/Btn1");
  ASSERT_EQ(settled(), "Stats");
  gm->messageBoxOk("OK?", "");
  ASSERT_EQ(settled(), "MessageBox");
  // A short text after a long one: the height has to shrink again, not just grow.
  EXPECT_LT(text->getComponent<engine::LayoutElement>()->preferredHeight, tall);
}

TEST_F(Messages, QuittingFromThePauseRunsTheAnswerWhilePausedAndGoesToTheMenu) {
  onTheTable();
  pauseThroughItsButton();
  ASSERT_EQ(timeScale(), 0.0f);
  pressButton(kPause + "QuitBtn");
  ASSERT_EQ(settled(), "MessageBox");
  EXPECT_EQ(textOf(kBox + "Text"), "ARE YOU SURE YOU WANT TO QUIT THE GAME?");

  // The back key answers CANCEL: back to the pause, still paused.
  pressKey(engine::Key::Escape);
  ASSERT_EQ(settled(), "Pause");
  EXPECT_TRUE(gm->bGamePaused);

  pressButton(kPause + "QuitBtn");
  ASSERT_EQ(settled(), "MessageBox");
  ASSERT_EQ(timeScale(), 0.0f);
  // Puts the name's target at 1 beforehand, so that the 0 at the end of the test shows that going
  // to the menu brought it back.
  gm->gameNameOut();
  pressButton(kBox + "Buttons/Btn2");
  // The answer ran with the game's time stopped, and its switch to the menu replaced the
  // box's return to the pause.
  EXPECT_FALSE(gm->bGamePaused);
  EXPECT_EQ(timeScale(), 1.0f);
  // Read before any settling: the change to the menu is still pending here, and settled() then
  // carries it out.
  EXPECT_EQ(gm->screenToGoAfterMenuAnim, "MainMenu");
  EXPECT_EQ(settled(), "MainMenu");
  EXPECT_EQ(gm->gameNameTargetPos, 0.0f);
}

TEST_F(Messages, ThePauseButtonsResumeAndOpenTheHelpAndTheRules) {
  onTheTable();
  pauseThroughItsButton();
  // The screen's name also gives the button's name: "Help" leads to "HelpBtn".
  for (const char* screen : {"Help", "Rules"}) {
    SCOPED_TRACE(screen);
    pressButton(kPause + screen + "Btn");
    ASSERT_EQ(settled(), screen);
    EXPECT_TRUE(gm->bGamePaused);
    pressKey(engine::Key::Escape);
    ASSERT_EQ(settled(), "Pause");
  }
  pressButton(kPause + "RestartBtn");
  ASSERT_EQ(settled(), "MessageBox");
  EXPECT_EQ(messageBoxScript::msgConfirmCallback2, "callbackRestart");
  // CANCEL leaves the match paused, so the resume button can be tried next.
  pressButton(kBox + "Buttons/Btn1");
  ASSERT_EQ(settled(), "Pause");

  pressButton(kPause + "ResumeBtn");
  EXPECT_EQ(settled(), "InGame");
  EXPECT_FALSE(gm->bGamePaused);
  EXPECT_EQ(timeScale(), 1.0f);
}

TEST_F(Messages, YesOnTheCloseQuestionEndsTheGame) {
  // The back key is pressed on the main menu, where it brings up the box with the close question.
  ASSERT_EQ(settled(), "MainMenu");
  pressKey(engine::Key::Escape);
  ASSERT_EQ(settled(), "MessageBox");
  pressButton(kBox + "Buttons/Btn2");
  EXPECT_TRUE(world().quitRequested());
}

// One match state and the pause text expected for it. pottedOfMine goes into slot 0 of
// ballsPottedArray, even though the player at the table is the second one.
struct SummaryCase {
  GM::GAME_MODE mode;
  GM::MODE_TYPE type;
  int racksSelected;
  bool assigned;
  int pottedOfMine;
  std::string text;
};

// The numbers shown are one above the stored ones: racksPlayed 1 gives "Rack: 2",
// nineBallNextTarget 3 gives "Next Ball:  4" and practiceCurRackNum 2 gives "Rack: 3". In the
// two-player cases the rack line is absent when racksSelected is 0.
TEST_F(Messages, ThePauseSummaryNamesTheRackThePlayerAndWhatIsOn) {
  using Mode = GM::GAME_MODE;
  using T = GM::MODE_TYPE;
  gm->setPlayerName(0, "Ann");
  gm->setPlayerName(1, "Bob");
  GM::ttBestScore = 1250;
  GM::matrixBestScore = 42;
  const std::vector<SummaryCase> cases{
      {Mode::EIGHT_BALL, T::TWO_PLAYER, 0, false, 0, "Player:  Bob\nTarget Ball:  Table is Open"},
      {Mode::EIGHT_BALL, T::TWO_PLAYER, 1, true, 3, "Rack: 2\nPlayer:  Bob\nTarget Ball:  Solids"},
      {Mode::EIGHT_BALL, T::TWO_PLAYER, 0, true, 7, "Player:  Bob\nTarget Ball:  8 Ball"},
      {Mode::UK_EIGHT_BALL, T::SINGLE_PLAYER, 0, true, 2, "Player:  Bob\nTarget Ball:  Reds"},
      {Mode::NINE_BALL, T::TWO_PLAYER, 2, false, 0, "Rack: 2\nPlayer:  Bob\nNext Ball:  4"},
      {Mode::SNOOKER, T::TWO_PLAYER, 0, false, 0, "Player:  Bob"},
      {Mode::TIME_TRIAL, T::SOLO, 0, false, 0, "Playing Time Trial\nBest Score: 1250"},
      {Mode::MATRIX, T::SOLO, 0, false, 0, "Playing Matrix Mode\nBest Score: 42"},
      {Mode::PRACTICE, T::SOLO, 0, false, 0, "Playing Practice Mode\nRack: 3"},
  };
  onTheTable();
  for (const SummaryCase& c : cases) {
    gm->chooseGameMode(c.mode);
    gm->chooseModeType(c.type);
    gm->chooseRacks(c.racksSelected);
    gm->racksPlayed = 1;
    GM::currentTurn = GM::TURN::PLAYER_2;
    gm->ballsAssigned = c.assigned;
    // Bob, the second player, holds the solids. With 3 potted his target is "Solids"; with 7 it
    // becomes "8 Ball".
    gm->ballsAssignment = {GM::BALLS::STRIPES, GM::BALLS::SOLID};
    gm->ballsPottedArray = {c.pottedOfMine, 0};
    gm->nineBallNextTarget = 3;
    gm->practiceCurRackNum = 2;
    gm->bGameOver = false;  // the time trial's clock, never started here, ends it at once
    gm->pauseGameFunction();
    EXPECT_EQ(GM::pauseStatsText, c.text);
    // Back at the table before the next pause: a pause asked for while a screen change is
    // pending is ignored.
    gm->pauseUnpauseGame();
    gm->switchScreen("InGame");
    // The string "null" stands for no screen change pending.
    ASSERT_TRUE(framesUntil([&] { return gm->screenToGoAfterMenuAnim == "null" && !GM::bAnimateGui; }, 600));
  }
}

// ---- the notification banner

class Banner : public Messages {
 protected:
  // The table has to be showing first, since the banner sits under the InGame screen.
  void SetUp() override {
    Messages::SetUp();
    onTheTable();
  }
  notificationScript& banner() { return *gm->notifScriptComp; }
  bool showing() { return gm->notificationObj->activeSelf(); }
  std::string bannerText() {
    return world()
        .find("Canvas/AllParent/InGame/NotificationParent/Notification/Text")
        ->getComponent<engine::Text>()
        ->text;
  }
  // Game time, which stands still during a pause, unlike a count of frames.
  double now() { return world().clock().gameTime(); }
  // Game seconds from now until the banner has gone.
  double secondsUntilGone() {
    // Measured from this call, not from when the banner appeared. The limit of 2000 frames is
    // about 33 s at 60 frames a second, well above the longest time-out used here, 5 s.
    double from = now();
    EXPECT_TRUE(framesUntil([this] { return !showing(); }, 2000));
    return now() - from;
  }
};

TEST_F(Banner, ItStaysForItsTimeOutThenSlidesOutAndRunsWhatWaitedForIt) {
  // Set before the banner is shown; the function named here runs once the banner has gone, and the
  // name is then cleared.
  gm->scheduledFunctionAfterNotif = "gameNameOut";
  gm->showNotification("Player 1 to Play", 3.0f);
  EXPECT_TRUE(showing());
  EXPECT_EQ(notificationScript::notifText, "Player 1 to Play");
  // notifText changes at once, while the text on screen is checked a frame later.
  frames(1);
  EXPECT_EQ(bannerText(), "Player 1 to Play");
  double gone = secondsUntilGone();
  EXPECT_GT(gone, 3.0);
  EXPECT_LT(gone, 3.0 + kSlideOut);
  EXPECT_EQ(notificationScript::notifText, "");
  frames(1);
  EXPECT_EQ(gm->gameNameTargetPos, 1.0f);
  EXPECT_EQ(gm->scheduledFunctionAfterNotif, "");
}

TEST_F(Banner, ANewNotificationReplacesTheShownOneWithItsOwnTextAndTimeOut) {
  gm->showNotification("Foul!\n8 Ball Hit!", 5.0f);
  // 90 frames are 1.5 s, enough for the slide from 1 (away) to near 0 (in place). The first
  // time-out would then have 3.5 s left.
  frames(90);
  ASSERT_LT(banner().notifAnimValue, 0.15f);
  gm->showNotification("Bob to Play", 3.0f);
  EXPECT_EQ(banner().notifAnimValue, 1.0f);  // slides in again from away
  EXPECT_EQ(banner().notifAnimTarget, 0.0f);
  frames(1);
  EXPECT_EQ(bannerText(), "Bob to Play");
  // Gone 3 s after the second, not 5 s after the first.
  double gone = secondsUntilGone();
  EXPECT_GT(gone, 3.0);
  EXPECT_LT(gone, 3.0 + kSlideOut);
}

TEST_F(Banner, ATapDismissesItOnceInPlaceButNotWhileItSlidesIn) {
  double shownAt = now();
  gm->showNotification("Player 1 to Play", 5.0f);
  frames(2);
  // Guards the test itself: the banner must still be sliding in, or the tap would count as a
  // dismissal.
  ASSERT_GE(banner().notifAnimValue, 0.15f);
  tap({640, 360});
  EXPECT_EQ(banner().notifAnimTarget, 0.0f);
  // The time-out is still pending, so the early tap changed nothing.
  EXPECT_TRUE(banner().isInvoking("hideNotif"));
  ASSERT_TRUE(framesUntil([this] { return banner().notifAnimValue < 0.15f; }, 120));
  tap({640, 360});
  EXPECT_EQ(banner().notifAnimTarget, 1.0f);
  // The tap also cancels the pending time-out.
  EXPECT_FALSE(banner().isInvoking("hideNotif"));
  secondsUntilGone();
  EXPECT_LT(now() - shownAt, 2.0);  // long before its time-out of 5 s
}

TEST_F(Banner, ItStandsStillWhileThePauseStopsTheGame) {
  gm->showNotification("Player 1 to Play", 3.0f);
  // Ten frames, about 0.17 s, stop the banner in mid-slide, where any movement during the pause
  // would change its value.
  frames(10);
  // Paused on the table's own screen: the banner goes on being updated, with no time passing.
  gm->pauseUnpauseGame();
  float value = banner().notifAnimValue;
  ASSERT_GT(value, 0.15f);
  frames(600);  // ten seconds of real time
  EXPECT_TRUE(showing());
  EXPECT_EQ(banner().notifAnimValue, value);
  EXPECT_EQ(notificationScript::notifText, "Player 1 to Play");
  gm->pauseUnpauseGame();
  // What was left of the time-out, and no more.
  double gone = secondsUntilGone();
  // 3.0 less the 0.17 s already used, less 0.3 s of tolerance: about 2.53 s at the least.
  EXPECT_GT(gone, 3.0 - 10.0 / 60 - 0.3);
  EXPECT_LT(gone, 3.0 + kSlideOut);
}

TEST_F(Banner, APrefixGoesInFrontOfTheNextNotificationOnly) {
  gm->alertOptionalTextPrefix = "Missed!\n";
  gm->showNotification("Bob to Play", 3.0f);
  EXPECT_EQ(notificationScript::notifText, "Missed!\nBob to Play");
  // Used up by the first notification, so the next one appears without it.
  EXPECT_EQ(gm->alertOptionalTextPrefix, "");
  gm->showNotification("Ann to Play", 3.0f);
  EXPECT_EQ(notificationScript::notifText, "Ann to Play");

  // An empty notification is not shown.
  secondsUntilGone();
  // The banner has to be gone before this, or the final check could not tell a refused
  // notification from one still showing. The banner's own showNotification takes no text and
  // relies on this shared one.
  notificationScript::notifText.clear();
  banner().showNotification();
  EXPECT_FALSE(showing());
}

}  // namespace
}  // namespace gametest
