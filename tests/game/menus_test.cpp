// The menus as a player uses them: buttons lead from the main menu into every mode and to the
// statistics, rules and settings, and the back key or the back button leads back; the name
// screens refuse a duplicate avatar and blank names; player 2's name follows the avatar; a
// match against the computer is started from the menus and left again; the pause only ever
// pauses, and a quit leaves nothing of the match behind.
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/prefs.h"
#include "engine/platform/resources.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/ui/message_box.h"
#include "game_fixture.h"

namespace gametest {
namespace {

using Mode = GM::GAME_MODE;
using Type = GM::MODE_TYPE;
const std::string kRoot = "Canvas/AllParent/";

class Menus : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    settle();
  }
  // Waits until no screen change is under way and returns the screen shown.
  std::string settle() {
    EXPECT_TRUE(framesUntil(
        [this] {
          return !GM::bAnimateGui && GM::btnAnimValue == gm->btnAnimTarget && gm->screenToGoAfterMenuAnim == "null" &&
                 gm->whatToDoAfterMenuAnim.empty();
        },
        600));
    return GM::curScreen;
  }
  // Presses a button of the current screen (path after "Canvas/AllParent/") once the screen
  // is in place, and returns the screen shown when everything has settled.
  std::string press(const std::string& path) {
    settle();
    pressButton(kRoot + path);
    frames(1);
    return settle();
  }
  std::string back() {
    settle();
    pressKey(engine::Key::Escape);
    frames(1);
    return settle();
  }
  engine::InputField& input(const std::string& path) {
    return *world().find(kRoot + path)->getComponent<engine::InputField>();
  }
  // Clears an input and types `text` into it as a player would: a tap to edit, the keys,
  // and a tap elsewhere to end the edit.
  void type(const std::string& path, const std::string& text) {
    settle();
    pressButton(kRoot + path);
    for (int i = 0; i < 40; ++i) pushInput({engine::InputEvent::Kind::KeyDown, 0, {}, engine::Key::Backspace, {}});
    frames(1);
    if (!text.empty()) pushInput({engine::InputEvent::Kind::Text, 0, {}, engine::Key::Unknown, text});
    frames(1);
    tap({2, 2});
  }
  bool shown(const std::string& path) { return world().find(kRoot + path)->activeInHierarchy(); }
  std::string textOf(const std::string& path) { return world().find(kRoot + path)->getComponent<engine::Text>()->text; }
};

// ---- reaching every screen and leaving it

struct Route {
  std::vector<std::string> presses;  // buttons pressed from the main menu, in order
  std::string reached;
  Mode mode;
  Type type;
  std::vector<std::string> backs;  // the screens the back key shows, one press each
};

TEST_F(Menus, TheMainMenuLeadsIntoEveryModeAndTheBackKeyLeadsBack) {
  const std::vector<Route> routes{
      {{"MainMenu/EightBallBtn", "ModeTypeSelect/ButtonsParent/VsComputerBtn"},
       "EnterName",
       Mode::EIGHT_BALL,
       Type::SINGLE_PLAYER,
       {"ModeTypeSelect", "MainMenu"}},
      {{"MainMenu/NineBallBtn", "ModeTypeSelect/ButtonsParent/TwoPlayersBtn"},
       "EnterName",
       Mode::NINE_BALL,
       Type::TWO_PLAYER,
       {"ModeTypeSelect", "MainMenu"}},
      {{"MainMenu/UkEightBallBtn", "ModeTypeSelect/ButtonsParent/VsComputerBtn"},
       "EnterName",
       Mode::UK_EIGHT_BALL,
       Type::SINGLE_PLAYER,
       {"ModeTypeSelect", "MainMenu"}},
      {{"MainMenu/SnookerBtn", "SnookerRedSelect/Reds10Btn", "ModeTypeSelect/ButtonsParent/TwoPlayersBtn"},
       "EnterName",
       Mode::SNOOKER,
       Type::TWO_PLAYER,
       {"ModeTypeSelect", "SnookerRedSelect", "MainMenu"}},
      {{"MainMenu/TimeTrialBtn"}, "EnterNameSolo", Mode::TIME_TRIAL, Type::SOLO, {"MainMenu"}},
      {{"MainMenu/MatrixBtn"}, "EnterNameSolo", Mode::MATRIX, Type::SOLO, {"MainMenu"}},
      {{"MainMenu/PracticeBtn"}, "EnterNameSolo", Mode::PRACTICE, Type::SOLO, {"MainMenu"}},
  };
  for (const Route& r : routes) {
    SCOPED_TRACE(r.presses.front());
    std::string screen;
    for (const std::string& b : r.presses) screen = press(b);
    EXPECT_EQ(screen, r.reached);
    EXPECT_EQ(gm->gameMode, r.mode);
    EXPECT_EQ(gm->modeType, r.type);
    EXPECT_EQ(gm->gameNameTargetPos, 1.0f) << "the title leaves for the name screens";
    for (const std::string& s : r.backs) EXPECT_EQ(back(), s);
    EXPECT_EQ(gm->gameNameTargetPos, 0.0f);
  }
  EXPECT_EQ(gm->snookerRedsSelected, 10);
}

TEST_F(Menus, TheModeScreensShowTheModeAndTheOpponentsChoices) {
  press("MainMenu/UkEightBallBtn");
  EXPECT_EQ(textOf("ModeTypeSelect/ButtonsParent/Title"), "UK 8 BALL");
  press("ModeTypeSelect/ButtonsParent/VsComputerBtn");
  EXPECT_TRUE(shown("EnterName/BG/Group/ForSinglePlayer"));
  EXPECT_FALSE(shown("EnterName/BG/Group/ChooseControlBtn"));
  back();
  press("ModeTypeSelect/ButtonsParent/TwoPlayersBtn");
  EXPECT_FALSE(shown("EnterName/BG/Group/ForSinglePlayer"));
  EXPECT_TRUE(shown("EnterName/BG/Group/ChooseControlBtn"));
  back();
  back();

  press("MainMenu/MatrixBtn");
  EXPECT_EQ(textOf("EnterNameSolo/Title"), "Game Options - Matrix Mode");
  back();
  press("MainMenu/SnookerBtn");
  press("SnookerRedSelect/Reds15Btn");
  EXPECT_EQ(textOf("ModeTypeSelect/ButtonsParent/Title"), "SNOOKER");
  EXPECT_EQ(gm->snookerRedsSelected, 15);
}

TEST_F(Menus, StatisticsRulesAndSettingsAreReachedFromTheMenuAndLeftByTheirBackButtons) {
  for (const std::string s : {"Stats", "Rules", "Settings"}) {
    SCOPED_TRACE(s);
    const std::string btn = std::string("MainMenu/") + (s == "Stats"   ? "StatsBtn"
                                                        : s == "Rules" ? "RulesBtn"
                                                                       : "SettingsBtn");
    EXPECT_EQ(press(btn), s);
    EXPECT_EQ(gm->gameNameTargetPos, 1.0f);
    EXPECT_EQ(press(s + "/BackBtn"), "MainMenu");
    EXPECT_EQ(gm->gameNameTargetPos, 0.0f);
  }
  // The table shows beside the settings only while they are open.
  press("MainMenu/SettingsBtn");
  EXPECT_TRUE(gm->cameraRenderTextureUIObj->activeSelf());
  back();
  EXPECT_FALSE(gm->cameraRenderTextureUIObj->activeSelf());
}

TEST_F(Menus, TheRulesTabsShowOnePageEachWithTheArrowUnderTheirTab) {
  press("MainMenu/RulesBtn");
  EXPECT_TRUE(shown("Rules/BG/Group0"));
  for (int k : {3, 5, 0}) {
    press("Rules/BG/TabGroup/TabBtn" + std::to_string(k));
    for (int p = 0; p < 6; ++p) EXPECT_EQ(shown("Rules/BG/Group" + std::to_string(p)), p == k) << k << " " << p;
    EXPECT_EQ(gm->rulesSelectedTabArrowTrans->parent(), gm->rulesTabBtnsTransArray[static_cast<std::size_t>(k)]);
    EXPECT_TRUE(gm->rulesSelectedTabArrowTrans->gameObject().activeInHierarchy());
  }
}

TEST_F(Menus, RacksLevelAndCuesAreChosenWithTheirMarkers) {
  press("MainMenu/EightBallBtn");
  press("ModeTypeSelect/ButtonsParent/VsComputerBtn");
  // At start the markers sit on the loaded choices.
  EXPECT_EQ(gm->rackSelectedObjTrans->parent()->gameObject().name(), "Rack0");
  EXPECT_EQ(gm->aiLevelSelectedObjTrans->parent()->gameObject().name(), "Ai1");
  press("EnterName/BG/Group/Rack2");
  press("EnterName/BG/Group/ForSinglePlayer/Ai0");
  EXPECT_EQ(gm->racksSelected, 2);
  EXPECT_EQ(gm->aiDifficulty, GM::AI_DIFFICULTY::EASY);
  EXPECT_EQ(gm->rackSelectedObjTrans->parent()->gameObject().name(), "Rack2");
  EXPECT_EQ(gm->rackSelectedObjTrans->gameObject().transform().siblingIndex(), 0) << "drawn behind the label";
  EXPECT_EQ(gm->aiLevelSelectedObjTrans->parent()->gameObject().name(), "Ai0");

  // Player 2's cue: the title names the player, the mark shows the current cue.
  EXPECT_EQ(press("EnterName/BG/Group/CueBtn2"), "SelectCue");
  EXPECT_EQ(textOf("SelectCue/Title"), "Select Cue [ " + gm->playerNames[1] + " ]");
  EXPECT_EQ(gm->selectCueSelectedObjTrans->parent()->gameObject().name(), "1");
  EXPECT_EQ(press("SelectCue/BG/Group/3"), "EnterName");
  EXPECT_EQ(gm->selectedCue[1], 3);
  EXPECT_EQ(gm->selectedCue[0], 1);
  EXPECT_EQ(world().prefs().getInt("selectedCue1", -1), 3) << "a chosen cue is stored at once";
}

// ---- names and avatars

TEST_F(Menus, AnAvatarOfTheOpponentIsRefusedExceptTheLastOne) {
  press("MainMenu/EightBallBtn");
  press("ModeTypeSelect/ButtonsParent/TwoPlayersBtn");
  ASSERT_EQ(GM::chosenAvatar, (std::array<int, 2>{0, 7}));

  EXPECT_EQ(press("EnterName/AvatarPlayer2"), "SelectAvatar");
  EXPECT_EQ(press("SelectAvatar/Avatars/0"), "MessageBox");
  EXPECT_EQ(game::messageBoxScript::msgText,
            "THIS AVATAR IS ALREADY CHOSEN BY YOUR OPPONENT. \nPLEASE CHOOSE ANOTHER ONE.");
  EXPECT_EQ(GM::chosenAvatar, (std::array<int, 2>{0, 7}));
  EXPECT_EQ(press("MessageBox/BG/Buttons/OkBtn"), "SelectAvatar");

  // Both may have the last avatar.
  EXPECT_EQ(press("SelectAvatar/Avatars/8"), "EnterName");
  press("EnterName/AvatarPlayer1");
  EXPECT_EQ(press("SelectAvatar/Avatars/8"), "EnterName");
  EXPECT_EQ(GM::chosenAvatar, (std::array<int, 2>{8, 8}));
  EXPECT_EQ(world().find(kRoot + "EnterName/AvatarPlayer1")->getComponent<engine::Image>()->texture,
            GM::avatarTexArray[8]);
  EXPECT_EQ(world().find(kRoot + "EnterNameSolo/BG/Group/AvatarPlayer1")->getComponent<engine::Image>()->texture,
            GM::avatarTexArray[8])
      << "player 1's avatar shows on both name screens";

  // Alone at the table nothing is refused.
  back();
  back();
  press("MainMenu/PracticeBtn");
  GM::chosenAvatar[1] = 3;
  press("EnterNameSolo/BG/Group/AvatarPlayer1");
  EXPECT_EQ(press("SelectAvatar/Avatars/3"), "EnterNameSolo");
  EXPECT_EQ(GM::chosenAvatar[0], 3);
}

TEST_F(Menus, PlayerTwosNameFollowsTheAvatarUnlessTyped) {
  press("MainMenu/NineBallBtn");
  press("ModeTypeSelect/ButtonsParent/TwoPlayersBtn");
  ASSERT_EQ(input("EnterName/NamePlayer2").text(), "Cathy");
  EXPECT_EQ(press("EnterName/AvatarPlayer2"), "SelectAvatar");
  EXPECT_EQ(textOf("SelectAvatar/Title"), "Choose Avatar [ Cathy ]");
  press("SelectAvatar/Avatars/1");
  EXPECT_EQ(input("EnterName/NamePlayer2").text(), "Chris");
  EXPECT_EQ(gm->playerNames[1], "Chris");

  type("EnterName/NamePlayer2", "Zed");
  press("EnterName/AvatarPlayer2");
  press("SelectAvatar/Avatars/4");
  EXPECT_EQ(input("EnterName/NamePlayer2").text(), "Zed");
  EXPECT_EQ(GM::chosenAvatar[1], 4);

  // Player 1's avatar never renames anyone.
  type("EnterName/NamePlayer1", "Ann");
  press("EnterName/AvatarPlayer1");
  press("SelectAvatar/Avatars/2");
  EXPECT_EQ(input("EnterName/NamePlayer1").text(), "Ann");
  EXPECT_EQ(input("EnterNameSolo/BG/Group/NamePlayer1").text(), "Ann") << "player 1's name is shared";
}

TEST_F(Menus, BlankNamesAreMarkedAndAPressWithAMarkShowingSaysWhy) {
  press("MainMenu/EightBallBtn");
  press("ModeTypeSelect/ButtonsParent/TwoPlayersBtn");
  const std::string err1 = "EnterName/NamePlayer1/Error", err2 = "EnterName/NamePlayer2/Error";
  EXPECT_FALSE(shown(err1));

  // Editing marks a blank name at once; the first press then explains.
  type("EnterName/NamePlayer1", "   ");
  EXPECT_TRUE(shown(err1));
  EXPECT_EQ(press("EnterName/BG/Group/StartBtn"), "MessageBox");
  EXPECT_EQ(game::messageBoxScript::msgText, "PLEASE ENTER THE PLAYER NAMES.");
  EXPECT_EQ(press("MessageBox/BG/Buttons/OkBtn"), "EnterName");
  EXPECT_TRUE(shown(err1)) << "the blank name is marked again";
  EXPECT_FALSE(shown(err2));

  // A name emptied in code (no edit) is only marked by the press, without the message.
  input("EnterName/NamePlayer1").setText("Ann");
  input("EnterName/NamePlayer2").setTextWithoutNotify("\t \xC2\xA0");
  EXPECT_FALSE(shown(err1));
  EXPECT_EQ(press("EnterName/BG/Group/StartBtn"), "EnterName");
  EXPECT_FALSE(shown(err1));
  EXPECT_TRUE(shown(err2));
  EXPECT_EQ(GM::curScreen, "EnterName");
  EXPECT_FALSE(gm->bTossDone);

  // The solo screen has its own mark and message.
  back();
  back();
  press("MainMenu/TimeTrialBtn");
  type("EnterNameSolo/BG/Group/NamePlayer1", " ");
  EXPECT_TRUE(shown("EnterNameSolo/BG/Group/NamePlayer1/Error"));
  EXPECT_EQ(press("EnterNameSolo/BG/Group/StartBtn"), "MessageBox");
  EXPECT_EQ(game::messageBoxScript::msgText, "PLEASE ENTER THE PLAYER NAME.");
}

TEST_F(Menus, NamesAreStoredTrimmedWhenAMatchStarts) {
  press("MainMenu/PracticeBtn");
  type("EnterNameSolo/BG/Group/NamePlayer1", "  Ann Lee ");
  press("EnterNameSolo/BG/Group/StartBtn");
  EXPECT_EQ(gm->playerNames[0], "Ann Lee");
  EXPECT_EQ(world().prefs().getString("playerNames0", ""), "Ann Lee");
  EXPECT_EQ(input("EnterName/NamePlayer1").text(), "Ann Lee");
}

// ---- a match against the computer, from the menus and back

TEST_F(Menus, AMatchAgainstTheComputerStartsFromTheMenusAndTheQuitDropsTheCpuMark) {
  ASSERT_FALSE(gm->userSelControlDone);
  press("MainMenu/EightBallBtn");
  press("ModeTypeSelect/ButtonsParent/VsComputerBtn");
  const std::string stored = gm->playerNames[1];
  type("EnterName/NamePlayer1", "Ann");  // empty at the first start
  // The first start asks for the control scheme, then shows the help.
  EXPECT_EQ(press("EnterName/BG/Group/StartBtn"), "SelectControl");
  press("SelectControl/BG/Group/ControlBtn0");
  EXPECT_EQ(gm->controlMode, (std::array<GM::CONTROLS, 2>{GM::CONTROLS::SET_POWER, GM::CONTROLS::SET_POWER}));
  EXPECT_EQ(gm->selControlSelectedTrans->parent()->gameObject().name(), "ControlBtn0");
  EXPECT_EQ(press("SelectControl/BG/Group/ContinueBtn"), "Help");
  EXPECT_TRUE(gm->userSelControlDone);
  EXPECT_EQ(world().prefs().getInt("controlMode0", -1), 0);
  tap({10, 10});
  EXPECT_EQ(settle(), "InGame");
  EXPECT_EQ(gm->playerNames[1], stored + " [ CPU ]");

  // Pause, quit, yes.
  EXPECT_EQ(press("InGame/PauseBtn"), "Pause");
  EXPECT_TRUE(gm->bGamePaused);
  EXPECT_EQ(press("Pause/BG/Buttons/QuitBtn"), "MessageBox");
  EXPECT_EQ(press("MessageBox/BG/Buttons/Btn2"), "MainMenu");
  EXPECT_EQ(gm->playerNames[1], stored);
  EXPECT_FALSE(gm->bGamePaused);
  EXPECT_EQ(world().clock().timeScale(), 1.0f);
}

// The help explains the strike of the control just chosen, and follows a later change.
TEST_F(Menus, TheHelpExplainsTheChosenControlsStrike) {
  press("MainMenu/EightBallBtn");
  press("ModeTypeSelect/ButtonsParent/VsComputerBtn");
  type("EnterName/NamePlayer1", "Ann");
  ASSERT_EQ(press("EnterName/BG/Group/StartBtn"), "SelectControl");
  press("SelectControl/BG/Group/ControlBtn0");
  ASSERT_EQ(press("SelectControl/BG/Group/ContinueBtn"), "Help");
  const std::string card = "Help/Group/Strike/";
  EXPECT_NE(textOf(card + "Text").find("power slider"), std::string::npos) << textOf(card + "Text");
  auto* picture = world().find(kRoot + card + "Image")->getComponent<engine::Image>();
  EXPECT_EQ(picture->texture, world().resources().loadTexture("ControlTypes/0"));

  // Drawing the cue back, chosen later, is what the help then shows.
  gm->setBothControlModes(GM::CONTROLS::DRAG_CUE);
  tap({10, 10});
  ASSERT_EQ(settle(), "InGame");
  ASSERT_EQ(press("InGame/PauseBtn"), "Pause");
  ASSERT_EQ(press("Pause/BG/Buttons/HelpBtn"), "Help");
  EXPECT_NE(textOf(card + "Text").find("draw it back"), std::string::npos) << textOf(card + "Text");
  EXPECT_EQ(picture->texture, world().resources().loadTexture("ControlTypes/1"));
}

// ---- pause and quit

class PauseAndQuit : public Menus {
 protected:
  // A rack on the table with the toss made, the player at the table.
  void onTheTable(Mode mode = Mode::EIGHT_BALL) {
    gm->chooseGameMode(mode);
    gm->chooseModeType(Type::TWO_PLAYER);
    gm->markControlChoiceDone();
    gm->startNewGame();
    // The first match of a program run shows the help first; the later ones go to the table.
    if (!helpShown) {
      ASSERT_EQ(settle(), "Help");
      tap({10, 10});
      helpShown = true;
    }
    ASSERT_TRUE(framesUntil([this] { return gm->bTossDone && GM::curScreen == "InGame" && gm->ballIsStanding; }, 3000));
    settle();
  }
  bool helpShown = false;
};

TEST_F(PauseAndQuit, ASecondPauseWhileThePauseScreenIsOnItsWayKeepsThePause) {
  onTheTable();
  pressKey(engine::Key::Escape);
  ASSERT_TRUE(gm->bGamePaused);
  frames(3);
  ASSERT_EQ(GM::curScreen, "InGame") << "still leaving";
  pressButton(kRoot + "InGame/PauseBtn");
  EXPECT_TRUE(gm->bGamePaused);
  EXPECT_EQ(settle(), "Pause");
  EXPECT_TRUE(gm->bGamePaused);
  EXPECT_EQ(world().clock().timeScale(), 0.0f);
}

TEST_F(PauseAndQuit, APauseAfterTheRackIsDecidedIsIgnored) {
  onTheTable();
  gm->scheduleGameOverWithNotif("Player 1 Wins!");
  pressKey(engine::Key::Escape);
  EXPECT_FALSE(gm->bGamePaused);
  EXPECT_EQ(world().clock().timeScale(), 1.0f);
  EXPECT_TRUE(framesUntil([] { return GM::curScreen == "GameOver"; }, 900)) << "the result screen still comes";
}

TEST_F(PauseAndQuit, ResumingBeforeAReRackLeavesThePowerMeterAway) {
  onTheTable();
  if (gm->bBallInHand) press("InGame/OkBtn/Btn");  // the break is played from where it lies
  ASSERT_TRUE(gm->powerMeterActive);
  press("InGame/PauseBtn");
  gm->ballsReplaced = false;  // a re-rack is on its way
  press("Pause/BG/Buttons/ResumeBtn");
  EXPECT_FALSE(gm->bGamePaused);
  EXPECT_FALSE(gm->powerMeterActive);

  gm->ballsReplaced = true;
  press("InGame/PauseBtn");
  press("Pause/BG/Buttons/ResumeBtn");
  EXPECT_TRUE(gm->powerMeterActive);
}

TEST_F(PauseAndQuit, AQuitCancelsWhatTheMatchLeftPendingAndStopsTheBalls) {
  onTheTable();
  // A re-rack, a computer step and a toss pending, a notification waiting to run
  // something, and the cue ball rolling.
  gm->invoke("replaceAllBalls", 2.0f);
  gm->invoke("doToss", 1.0f);
  gm->runAfterNotification("aiModeBasedCall");
  gm->showNotification("Player 1 to Play", 5);
  const int potted = GM::totalBallsPocketed;

  press("InGame/PauseBtn");
  press("Pause/BG/Buttons/QuitBtn");
  gm->cueBody()->setVelocity({0, 0, 40});  // rolls on as soon as the quit lets time run
  EXPECT_EQ(press("MessageBox/BG/Buttons/Btn2"), "MainMenu");
  frames(400);  // well past every delay
  EXPECT_EQ(GM::curScreen, "MainMenu");
  for (int n = 1; n <= 15; ++n) EXPECT_FALSE(ball(n)->activeSelf()) << n;
  EXPECT_FALSE(gm->cueBallParentObj->activeSelf());
  EXPECT_LT(gm->cueBody()->velocity().length(), 0.01f);
  EXPECT_TRUE(gm->scheduledFunctionAfterNotif.empty());
  EXPECT_TRUE(game::notificationScript::notifText.empty());
  EXPECT_EQ(GM::totalBallsPocketed, potted);
}

// The message box takes one answer. A second one while it is leaving, by the other button
// or the back key, is ignored: after a quit it used to send the screen back to the pause
// menu, where a resume then paused the ended match again and brought its table back
// frozen, with a pause button that did nothing.
TEST_F(PauseAndQuit, TheQuitsBoxTakesOneAnswer) {
  for (const bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "the back key" : "the other button");
    onTheTable();
    if (HasFatalFailure()) return;
    press("InGame/PauseBtn");
    press("Pause/BG/Buttons/QuitBtn");
    pressButton(kRoot + "MessageBox/BG/Buttons/Btn2");
    ASSERT_EQ(GM::curScreen, "MessageBox") << "still leaving";
    if (byKey)
      pressKey(engine::Key::Escape);
    else
      pressButton(kRoot + "MessageBox/BG/Buttons/Btn1");
    EXPECT_EQ(settle(), "MainMenu");
    EXPECT_FALSE(gm->bGamePaused);
    EXPECT_EQ(world().clock().timeScale(), 1.0f);
  }
}

// A press on the leaving pause screen overtakes the resume: the match stays paused under
// the quit's question, and comes back running only by a resume that reaches the table.
// (The overtaken resume used to unpause under the question; back on the pause screen the
// next resume paused the match again over the table, its pause button dead.)
TEST_F(PauseAndQuit, AQuitPressedAsTheResumeLeavesKeepsThePause) {
  onTheTable();
  press("InGame/PauseBtn");
  pressButton(kRoot + "Pause/BG/Buttons/ResumeBtn");
  pressButton(kRoot + "Pause/BG/Buttons/QuitBtn");
  EXPECT_EQ(settle(), "MessageBox");
  EXPECT_TRUE(gm->bGamePaused);
  EXPECT_EQ(world().clock().timeScale(), 0.0f);
  EXPECT_EQ(press("MessageBox/BG/Buttons/Btn1"), "Pause");
  EXPECT_TRUE(gm->bGamePaused);
  EXPECT_EQ(press("Pause/BG/Buttons/ResumeBtn"), "InGame");
  EXPECT_FALSE(gm->bGamePaused);
  EXPECT_EQ(world().clock().timeScale(), 1.0f);
}

// A quit answered as its question has only begun to come in goes back by the pause screen
// on its way to the menu, the match already stopped. A resume there, by the button or the
// back key, is ignored. (It used to pause the stopped match again and bring its table back
// frozen, its pause button dead.)
TEST_F(PauseAndQuit, AResumeAfterTheQuitIsAnsweredIsIgnored) {
  for (const bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "the back key" : "the Resume button");
    onTheTable();
    if (HasFatalFailure()) return;
    press("InGame/PauseBtn");
    gm->callbackQuit();  // what the answer runs, with the pause screen still shown
    ASSERT_EQ(GM::curScreen, "Pause");
    ASSERT_FALSE(gm->bGamePaused) << "the match has been stopped";
    if (byKey)
      pressKey(engine::Key::Escape);
    else
      pressButton(kRoot + "Pause/BG/Buttons/ResumeBtn");
    EXPECT_EQ(settle(), "MainMenu");
    EXPECT_FALSE(gm->bGamePaused);
    EXPECT_EQ(world().clock().timeScale(), 1.0f);
  }
}

TEST_F(PauseAndQuit, ThePauseMenuOpensTheSettingsAndTheCueChoiceAndComesBack) {
  onTheTable();
  press("InGame/PauseBtn");
  EXPECT_EQ(press("Pause/BG/Buttons/SettingsBtn"), "Settings");
  EXPECT_EQ(back(), "Pause");
  GM::currentTurn = GM::TURN::PLAYER_2;
  EXPECT_EQ(press("Pause/BG/Buttons/CueBtn"), "SelectCue");
  EXPECT_EQ(gm->cuePlayerToChoose, 1);
  EXPECT_EQ(press("SelectCue/BG/Group/4"), "Pause");
  EXPECT_EQ(gm->selectedCue[1], 4);
  EXPECT_EQ(press("Pause/BG/Buttons/CueBtn"), "SelectCue");
  EXPECT_EQ(back(), "Pause");
  EXPECT_TRUE(gm->bGamePaused);
}

TEST_F(Menus, TheStatisticsResetAsksFirst) {
  GM::totalBallsPocketed = 12;
  press("MainMenu/StatsBtn");
  EXPECT_EQ(press("Stats/ResetStatsBtn"), "MessageBox");
  EXPECT_EQ(press("MessageBox/BG/Buttons/Btn1"), "Stats");
  EXPECT_EQ(GM::totalBallsPocketed, 12);
  press("Stats/ResetStatsBtn");
  EXPECT_EQ(press("MessageBox/BG/Buttons/Btn2"), "Stats");
  EXPECT_EQ(GM::totalBallsPocketed, 0);
  EXPECT_EQ(GM::totalTimeFormated, "- -");
}

// ---- names as text

TEST_F(Menus, NamesShowAsTypedNeverAsMarkupAndTheLongestFitsWhereverTheyShow) {
  const int limit = input("EnterName/NamePlayer1").characterLimit;
  ASSERT_GT(limit, 0);
  EXPECT_EQ(input("EnterNameSolo/BG/Group/NamePlayer1").characterLimit, limit);
  EXPECT_EQ(input("EnterName/NamePlayer2").characterLimit, limit);
  // The texts that show a name, as they show it, and the room each has for it.
  const std::string widest(static_cast<std::size_t>(limit), 'W');
  const std::vector<std::pair<std::string, std::string>> nameTexts{
      {"EnterName/NamePlayer1/Text", widest},
      {"EnterName/NamePlayer2/Text", widest},
      {"EnterNameSolo/BG/Group/NamePlayer1/Text", widest},
      {"InGame/Snooker/P1/Name", widest},
      {"InGame/Snooker/P2/Name", widest},
      {"GameOver/BG/Group/0/Text", widest},
      {"GameOver/BG/Group/1/Text", widest},
      {"SelectAvatar/Title", "Choose Avatar [ " + widest + " ]"},
      {"SelectCue/Title", "Select Cue [ " + widest + " [ CPU ] ]"},
      {"Pause/BG/StatsText", "Player:  " + widest + " [ CPU ]"},
  };
  for (const auto& [path, shownText] : nameTexts) {
    SCOPED_TRACE(path);
    engine::GameObject* o = world().find(kRoot + path);
    ASSERT_NE(o, nullptr);
    auto* text = o->getComponent<engine::Text>();
    text->setText(shownText);
    EXPECT_LE(text->preferredWidth(), o->getComponent<engine::RectTransform>()->rect().width);
  }
  // Texts that show a name among other words: a name that looks like a colour tag shows as
  // typed.
  const std::string tagged = "<color=#f00>Al</color>";
  for (const std::string path :
       {"SelectAvatar/Title", "SelectCue/Title", "Pause/BG/StatsText", "InGame/NotificationParent/Notification/Text",
        "InGame/Snooker/P1/Name", "GameOver/BG/Group/0/Text"}) {
    SCOPED_TRACE(path);
    auto* text = world().find(kRoot + path)->getComponent<engine::Text>();
    text->setText("Player:  " + tagged);
    auto runs = text->runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "Player:  " + tagged);
  }
  // The titles made from the name keep it as it is.
  press("MainMenu/EightBallBtn");
  press("ModeTypeSelect/ButtonsParent/TwoPlayersBtn");
  type("EnterName/NamePlayer1", "<b>&lt;");
  press("EnterName/AvatarPlayer1");
  EXPECT_EQ(textOf("SelectAvatar/Title"), "Choose Avatar [ <b>&lt; ]");
}

}  // namespace
}  // namespace gametest

namespace gametest {
namespace {
// Every control of the scene does something: a button when pressed, a slider, toggle or
// input when changed.
TEST_F(Menus, EveryControlOfTheSceneHasAHandler) {
  std::vector<std::string> idle;
  world().forEachObject([&](engine::GameObject& o) {
    const std::string path = GM::getGameObjectPath(o);
    for (auto* b : o.getComponents<engine::Button>())
      if (b->onClick.persistentCalls().empty() && b->onPointerDown.persistentCalls().empty()) idle.push_back(path);
    for (auto* t : o.getComponents<engine::Toggle>())
      if (t->onValueChanged.persistentCalls().empty()) idle.push_back(path);
    for (auto* s : o.getComponents<engine::Slider>())
      if (s->onValueChanged.persistentCalls().empty()) idle.push_back(path);
    for (auto* i : o.getComponents<engine::InputField>())
      if (i->onValueChanged.persistentCalls().empty()) idle.push_back(path);
  });
  std::string list;
  for (const std::string& p : idle) list += p + "\n";
  EXPECT_TRUE(idle.empty()) << list;
}

// The debugging aids: the buttons that call an operation, with all their handlers, in the
// log; every button for an empty name; an object's path from the root.
TEST_F(Menus, TheDebuggingAidsListTheButtonsOfAnOperation) {
  std::string logged;
  auto old = engine::log::setSink([&](engine::log::Level, std::string_view m) { logged += m; });
  gm->findMethodReferenceInScene("askResetStats");
  const std::string one = logged;
  logged.clear();
  gm->findMethodReferenceInScene("");
  const std::string all = logged;
  logged.clear();
  gm->findMethodReferenceInScene("noSuchOperation");
  engine::log::setSink(old);

  EXPECT_EQ(one,
            "+ Button: Canvas/AllParent/Stats/ResetStatsBtn (2 onClick delegates): \n"
            "----- onClick 0: cueBall.playButtonClickSound()\n"
            "----- onClick 1: cueBall.askResetStats()\n\n");
  EXPECT_NE(all.find(one), std::string::npos);
  EXPECT_NE(all.find("+ Button: Canvas/AllParent/InGame/PauseBtn (1 onClick delegates): \n"), std::string::npos);
  EXPECT_TRUE(logged.empty()) << "nothing is written when no button matches";
  EXPECT_EQ(GM::getGameObjectPath(*gm->selectCueTitleText->gameObject().parent()), "Canvas/AllParent/SelectCue");
  EXPECT_EQ(GM::consoleDebugText(), "Debug text output");
}
}  // namespace
}  // namespace gametest
