// A match from its start to its result: the toss and its notification, the breaker's ball in
// hand put down with the OK button, the break, the rack decided by the 8, the result screen
// and its next-rack and play-again buttons, the counts kept in the preference store.
#include "engine/audio/audio_system.h"
#include "engine/platform/prefs.h"
#include "engine/render/particles.h"
#include "engine/ui/graphics.h"
#include "table_setup.h"

namespace gametest {
namespace {

using Mode = GM::GAME_MODE;
using Type = GM::MODE_TYPE;
using game::TURN;

class MatchFlow : public TableFixture {
 protected:
  std::string text(const std::string& path) {
    engine::GameObject* o = world().find(path);
    EXPECT_NE(o, nullptr) << path;
    auto* t = o ? o->getComponent<engine::Text>() : nullptr;
    return t ? t->text : "";
  }
  bool shown(const std::string& path) {
    engine::GameObject* o = world().find(path);
    return o && o->activeInHierarchy();
  }
  int stored(const char* key) { return world().prefs().getInt(key, -1); }
  int winSounds() {
    int n = 0;
    for (const engine::PlayRecord& p : world().audio().recordedPlays()) n += p.clip == "Sounds/harpFlourish06";
    return n;
  }

  // The toss notification goes by itself; then the breaker has the cue ball in hand.
  void waitForTheBreaker() {
    ASSERT_TRUE(framesUntil([&] { return gm->bTossDone; }, 900)) << "play never opened";
    ASSERT_TRUE(gm->bBallInHand);
    pressOk();
    ASSERT_FALSE(gm->bBallInHand);
  }
  // Breaks from where the cue ball was put down, again after every re-rack, until the break
  // stands.
  void breakTheRack() {
    for (int attempt = 0; attempt < 5 && !gm->legalBreakDone; ++attempt) {
      if (!gm->ballsReplaced) {
        ASSERT_TRUE(framesUntil([&] { return gm->ballsReplaced; }, 400));
      }
      shootAt(1, 1.0f);
      ASSERT_FALSE(gm->bGameOver) << "the break decided the rack";
    }
    ASSERT_TRUE(gm->legalBreakDone);
    if (gm->bBallInHand) pressOk();
  }
  // `loser` drops the 8 before its time; if the other player is at the table he first
  // misses, which hands `loser` the cue ball.
  void loseWithTheEight(TURN loser) {
    if (GM::currentTurn != loser) {
      parkAllBut({});
      placeCue(0.0f, -6.0f);
      aimAlong({1, 0, 0});
      strike(0.2f);
      ASSERT_EQ(GM::currentTurn, loser);
      ASSERT_TRUE(gm->bBallInHand);
      pressOk();
    }
    parkAllBut({8});
    lineUp(8, 0, 1.5f, 3.0f);
    shootAt(8, 0.15f);
    ASSERT_TRUE(gm->bGameOver);
  }
  void waitForTheResult() {
    ASSERT_TRUE(framesUntil([&] { return GM::curScreen == "GameOver" && !GM::bAnimateGui; }, 600));
  }
};

TEST_F(MatchFlow, ABestOfThreeIsPlayedShotByShotToGameComplete) {
  const std::string go = "Canvas/AllParent/GameOver/";
  startRack(Mode::EIGHT_BALL, Type::TWO_PLAYER, 1);
  const std::string toss = game::notificationScript::notifText;
  const TURN firstBreaker = GM::currentTurn;
  EXPECT_EQ(toss, std::string("[ Rack: 1 ]\n") + (firstBreaker == TURN::PLAYER_1 ? "Ann" : "Bob") +
                      " has won the toss\nand will break first.");

  struct Rack {
    TURN loser;
    std::string title, again, quit, score;
    bool decided;
  };
  const std::vector<Rack> racks{
      {TURN::PLAYER_2, "Rack 1 Complete", "NEXT RACK", "QUIT GAME", "1 - 0", false},
      {TURN::PLAYER_1, "Rack 2 Complete", "NEXT RACK", "QUIT GAME", "1 - 1", false},
      {TURN::PLAYER_2, "Game Complete", "PLAY AGAIN", "MAIN MENU", "2 - 1", true},
  };
  int played = 0, won = 0;
  for (std::size_t r = 0; r < racks.size(); ++r) {
    const Rack& rack = racks[r];
    SCOPED_TRACE("rack " + std::to_string(r + 1));
    if (r > 0) {
      // The winner of the last rack breaks, and the notification says so.
      const std::string winner = racks[r - 1].loser == TURN::PLAYER_1 ? "Bob" : "Ann";
      ASSERT_TRUE(framesUntil([&] { return !game::notificationScript::notifText.empty(); }, 300));
      EXPECT_EQ(game::notificationScript::notifText, "[ Rack: " + std::to_string(r + 1) + " ]\n" + winner + " to Play");
    }
    waitForTheBreaker();
    if (r > 0) {
      EXPECT_EQ(GM::currentTurn, racks[r - 1].loser == TURN::PLAYER_1 ? TURN::PLAYER_2 : TURN::PLAYER_1);
    }
    breakTheRack();
    loseWithTheEight(rack.loser);

    // Decided: counted and stored at once, before the result screen.
    ++played;
    if (rack.loser == TURN::PLAYER_2) ++won;
    EXPECT_EQ(game::notificationScript::notifText, "8 Ball Pocketed");
    EXPECT_EQ(stored("totalGamesPlayedVsHuman"), played);
    EXPECT_EQ(stored("totalGamesWonVsHuman"), won == 0 ? -1 : won);
    EXPECT_EQ(stored("totalGamesPlayedVsCPU"), -1);
    EXPECT_EQ(stored("totalBallsPocketed"), GM::totalBallsPocketed);
    EXPECT_GT(GM::totalBallsPocketed, 0);
    EXPECT_GT(stored("totalTimePlayed"), 0) << "the play time is saved with the result";

    waitForTheResult();
    EXPECT_EQ(text(go + "Title"), rack.title);
    EXPECT_EQ(text(go + "PlayAgainBtn/Text"), rack.again);
    EXPECT_EQ(text(go + "MainMenuBtn/Text"), rack.quit);
    EXPECT_EQ(text(go + "BG/Group/VsText/RackText"), rack.score);
    EXPECT_EQ(shown(go + "PlayAgainBtn/ImageAgain"), rack.decided);
    EXPECT_EQ(shown(go + "PlayAgainBtn/ImageNext"), !rack.decided);
    EXPECT_EQ(text(go + "BG/Group/0/Text"), "Ann");
    EXPECT_EQ(text(go + "BG/Group/1/Text"), "Bob");
    // The badge sits on the winner's avatar, and so do the stars on this screen's canvas.
    const std::string winnerAvatar = go + "BG/Group/" + (rack.loser == TURN::PLAYER_2 ? "0" : "1");
    EXPECT_EQ(gm->gmOverWinnerParentTrans->parent(), &world().find(winnerAvatar)->transform());
    auto* stars = gm->gmOverParticleStarLoopObj->getComponent<engine::ParticleSystem>();
    EXPECT_TRUE(gm->gmOverParticleStarLoopObj->activeInHierarchy());
    Vec2 avatar = (world().find(winnerAvatar)->getComponent<engine::RectTransform>()->worldCorners()[0] +
                   world().find(winnerAvatar)->getComponent<engine::RectTransform>()->worldCorners()[2]) *
                  0.5f;
    EXPECT_NEAR(stars->screenPosition.x, avatar.x, 0.5f);
    EXPECT_NEAR(stars->screenPosition.y, avatar.y, 0.5f);
    // Counted once: the result screen adds nothing.
    EXPECT_EQ(GM::totalGamesPlayedVsHuman, played);
    EXPECT_EQ(stored("totalGamesPlayedVsHuman"), played);
    EXPECT_EQ(GM::totalGamesWonVsHuman, won);
    // Between two players every rack ends with the win sound, 0.7 s after the screen.
    frames(50);
    EXPECT_EQ(winSounds(), static_cast<int>(r) + 1);

    press(go + "PlayAgainBtn");
  }

  // "PLAY AGAIN" starts a new match from rack 1 at 0 - 0, with a new toss.
  EXPECT_EQ(gm->racksPlayed, 0);
  EXPECT_EQ(gm->playersRackWonArray, (std::array<int, 2>{0, 0}));
  ASSERT_TRUE(framesUntil([&] { return !game::notificationScript::notifText.empty(); }, 300));
  EXPECT_NE(game::notificationScript::notifText.find("[ Rack: 1 ]\n"), std::string::npos);
  EXPECT_NE(game::notificationScript::notifText.find(" has won the toss\nand will break first."), std::string::npos);
  EXPECT_FALSE(gm->bGameOver);
}

TEST_F(MatchFlow, AOneRackMatchIsCompleteAtOnceAndTheComputerWinningIsNoWin) {
  startRack(Mode::EIGHT_BALL, Type::SINGLE_PLAYER, 0);
  EXPECT_EQ(gm->playerNames[1], "Bob [ CPU ]");
  const std::string toss = game::notificationScript::notifText;
  EXPECT_EQ(toss.find("[ Rack:"), std::string::npos) << "a one-rack match has no rack number";
  ASSERT_TRUE(framesUntil([&] { return gm->bTossDone; }, 900));
  if (gm->bBallInHand && GM::currentTurn == TURN::PLAYER_1) pressOk();
  gm->setBallInHand(false);  // the computer's own placement comes with the computer
  gm->setAllBallKinematic(false, 99);
  gm->legalBreakDone = true;
  gm->strikeCount = 3;
  GM::currentTurn = TURN::PLAYER_1;
  parkAllBut({8});
  lineUp(8, 0, 1.5f, 3.0f);
  shootAt(8, 0.15f);  // the human drops the 8 early: the computer wins
  ASSERT_TRUE(gm->bGameOver);
  EXPECT_EQ(gm->gameWinner, TURN::PLAYER_2);
  EXPECT_EQ(stored("totalGamesPlayedVsCPU"), 1);
  EXPECT_EQ(stored("totalGamesWonVsCPU"), -1);
  waitForTheResult();
  EXPECT_EQ(text("Canvas/AllParent/GameOver/Title"), "Game Complete");
  EXPECT_EQ(text("Canvas/AllParent/GameOver/BG/Group/VsText/RackText"), "");
  EXPECT_EQ(text("Canvas/AllParent/GameOver/PlayAgainBtn/Text"), "PLAY AGAIN");
  frames(60);
  EXPECT_EQ(winSounds(), 0) << "the computer's win is not celebrated";
  EXPECT_EQ(GM::totalGamesPlayedVsCPU, 1);
  EXPECT_EQ(GM::totalGamesWonVsCPU, 0);

  // The main-menu button leaves the match; a new one names the computer once.
  press("Canvas/AllParent/GameOver/MainMenuBtn");
  ASSERT_TRUE(framesUntil([&] { return GM::curScreen == "MainMenu" && !GM::bAnimateGui; }, 600));
  gm->startNewGame();
  EXPECT_EQ(gm->playerNames[1], "Bob [ CPU ]");
}

}  // namespace
}  // namespace gametest

namespace gametest {
namespace {

struct StartCase {
  std::string name;
  Mode mode;
  Type type;
  bool controlChosen, firstMatch;
  std::string screen;  // where the rack start leads
  std::string toss;    // the toss text once on the table ("" = drawn by lot, checked apart)
};

// The rack start leads a first-time player through the control choice and the help; the
// toss names the breaker, the solo modes announce themselves.
TEST_F(MatchFlow, TheRackStartLeadsToTheTableAndTheTossNamesTheBreaker) {
  const std::vector<StartCase> cases{
      {"never chose the controls", Mode::EIGHT_BALL, Type::TWO_PLAYER, false, true, "SelectControl", ""},
      {"the first match after start-up", Mode::NINE_BALL, Type::TWO_PLAYER, true, true, "Help",
       "Ann has won the toss\nand will break first."},
      {"practice", Mode::PRACTICE, Type::SOLO, true, false, "InGame", "Practice (Free Play Mode)\nRack: 1"},
      {"matrix", Mode::MATRIX, Type::SOLO, true, false, "InGame", "Matrix Mode Start"},
      {"time trial", Mode::TIME_TRIAL, Type::SOLO, true, false, "InGame", "Time Trial Start"},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    gm->chooseGameMode(c.mode);
    gm->chooseModeType(c.type);
    gm->setPlayerName(0, "Ann");
    gm->setPlayerName(1, "Bob");
    gm->userSelControlDone = c.controlChosen;
    gm->playingFirstMatch = c.firstMatch;
    gm->startNewGame();
    ASSERT_TRUE(framesUntil([&] { return GM::curScreen == c.screen && !GM::bAnimateGui; }, 600));
    EXPECT_FALSE(gm->bTossDone);
    EXPECT_TRUE(game::notificationScript::notifText.empty());
    if (c.toss.empty()) continue;
    if (c.screen == "Help") tap({640, 360});  // any tap closes the help and the toss follows
    ASSERT_TRUE(framesUntil([&] { return !game::notificationScript::notifText.empty(); }, 400));
    EXPECT_EQ(game::notificationScript::notifText, c.toss);
    EXPECT_EQ(GM::currentTurn, TURN::PLAYER_1);
    EXPECT_FALSE(gm->playingFirstMatch);
    ASSERT_TRUE(framesUntil([&] { return gm->bTossDone; }, 600));
    EXPECT_TRUE(gm->bBallInHand);
    EXPECT_TRUE(gm->okBtnObj->activeInHierarchy());
    EXPECT_NEAR(gm->ttGameStartTime, world().clock().gameTime(), 1.0) << "the clock starts when play opens";
  }
}

// The breaker announced, the help opened from the pause and closed again: no second toss
// (play has not opened yet, but a toss was made).
TEST_F(MatchFlow, TheHelpClosedAfterTheTossTossesNoMore) {
  gm->chooseGameMode(Mode::EIGHT_BALL);
  gm->chooseModeType(Type::TWO_PLAYER);
  gm->setPlayerName(0, "Ann");
  gm->setPlayerName(1, "Bob");
  gm->markControlChoiceDone();
  gm->startNewGame();
  ASSERT_TRUE(framesUntil([&] { return GM::curScreen == "Help" && !GM::bAnimateGui; }, 600));
  tap({640, 360});
  ASSERT_TRUE(framesUntil([&] { return !game::notificationScript::notifText.empty(); }, 400));
  const std::string toss = game::notificationScript::notifText;
  ASSERT_FALSE(gm->bTossDone);

  pressKey(engine::Key::Escape);  // the match pauses
  ASSERT_TRUE(framesUntil([&] { return GM::curScreen == "Pause" && !GM::bAnimateGui; }, 600));
  showScreen("Help");
  pressKey(engine::Key::Escape);
  ASSERT_TRUE(framesUntil([&] { return GM::curScreen == "Pause" && !GM::bAnimateGui; }, 600));
  EXPECT_FALSE(gm->isInvoking("doToss"));
  pressKey(engine::Key::Escape);  // back to the table; the toss notification runs out
  ASSERT_TRUE(framesUntil([&] { return gm->bTossDone; }, 900));
  EXPECT_FALSE(gm->isInvoking("doToss"));
  EXPECT_EQ(game::notificationScript::notifText.empty() ? toss : game::notificationScript::notifText, toss);
}

// A new rack drops whatever the last one still had pending, a re-rack among it.
TEST_F(MatchFlow, StartingARackCancelsWhatTheLastOneLeftPending) {
  startRack(Mode::EIGHT_BALL, Type::TWO_PLAYER);
  gm->invoke("replaceAllBalls", 3.0f);
  gm->invoke("checkNineBallPlacementCollision", 0.2f);
  gm->startNewGame();
  EXPECT_FALSE(gm->isInvoking("replaceAllBalls"));
  EXPECT_FALSE(gm->isInvoking("checkNineBallPlacementCollision"));
  EXPECT_TRUE(gm->isInvoking("doToss"));
  EXPECT_TRUE(gm->isInvoking("guiBallDisplay8BallInvoke"));
}

}  // namespace
}  // namespace gametest

namespace gametest {
namespace {

struct SoloEndCase {
  int score, best;
  std::string line;
  int storedBest;  // -1: nothing written
};

// The time trial ends on its clock; the best score is stored the moment it is beaten.
TEST_F(MatchFlow, ATimeTrialEndsOnItsClockWithTheBestScore) {
  const std::vector<SoloEndCase> cases{
      {900, 400, "<color=#f90>NEW</color> BEST SCORE: 900", 900},
      {400, 400, "BEST SCORE: 400", -1},
  };
  for (const SoloEndCase& c : cases) {
    SCOPED_TRACE(c.line);
    SetUp();
    startRack(Mode::TIME_TRIAL, Type::SOLO);
    ASSERT_TRUE(framesUntil([&] { return gm->bTossDone; }, 600));
    GM::ttBestScore = c.best;
    gm->updateScore(c.score);
    gm->ttCurrentTime = 1;
    ASSERT_TRUE(framesUntil([&] { return gm->bGameOver; }, 120));
    EXPECT_EQ(game::notificationScript::notifText, "Time's Up!");
    EXPECT_EQ(stored("ttBestScore"), c.storedBest) << "stored when the game ends, not when its screen shows";
    ASSERT_TRUE(framesUntil([&] { return GM::curScreen == "GameOverSolo" && !GM::bAnimateGui; }, 600));
    EXPECT_EQ(text("Canvas/AllParent/GameOverSolo/Title"), "GAME OVER");
    EXPECT_EQ(text("Canvas/AllParent/GameOverSolo/BG/Group/ScoreText"), std::to_string(c.score));
    EXPECT_EQ(text("Canvas/AllParent/GameOverSolo/BG/Group/ScoreBestText"), c.line);
    EXPECT_EQ(GM::totalGamesPlayedVsHuman + GM::totalGamesPlayedVsCPU, 0) << "solo games are not counted";
  }
}

}  // namespace
}  // namespace gametest
