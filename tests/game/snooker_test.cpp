// The snooker rules at rest on the real table: a frame started as the menus start it, the
// position set up by moving balls (and, where a case needs a history, the frame's fields),
// the shot struck through the controller and resolved once the real physics has stopped
// every ball.
#include <functional>
#include <optional>

#include "engine/render/renderers.h"
#include "engine/ui/graphics.h"
#include "table_setup.h"

namespace gametest {
namespace {

using Mode = GM::GAME_MODE;
using Type = GM::MODE_TYPE;
using game::TURN;

constexpr int kYellow = 16, kGreen = 17, kBrown = 18, kBlue = 19, kPink = 20, kBlack = 21;

class Snooker : public TableFixture {
 protected:
  // A frame of `reds` reds between two players, play open and the cue ball put down.
  void startFrame(int reds, TURN striker = TURN::PLAYER_1) {
    gm->chooseSnookerReds(reds);
    startRack(Mode::SNOOKER, Type::TWO_PLAYER);
    openPlay();
    pressOk();
    GM::currentTurn = striker;
    gm->setBothControlModes(GM::CONTROLS::SET_POWER);
    gm->switchControls();
  }
  TURN other(TURN t) { return t == TURN::PLAYER_1 ? TURN::PLAYER_2 : TURN::PLAYER_1; }
  int score(TURN t) { return gm->snookerScoresVal[static_cast<std::size_t>(t)]; }
  std::string scoreText(TURN t) { return gm->snookerScoresText[static_cast<std::size_t>(t)]->text; }
  Vec3 spot(int n) { return gm->ballPositions[static_cast<std::size_t>(n - 1)]; }
  Vec3 at(int n) { return ball(n)->transform().position(); }
  bool onSpot(int n, Vec3 s) { return engine::distance(at(n), s) < 1e-3f; }
  // The sprite the ball-on picture shows, as its index in guiBallsTex.
  int ballOnSprite() {
    for (std::size_t i = 0; i < gm->guiBallsTex.size(); ++i)
      if (gm->igSnookerBallDisplayImg->texture == gm->guiBallsTex[i]) return static_cast<int>(i);
    return -1;
  }
  // Ball n potted into the bottom-left pocket; with `scratch` the cue ball follows it in.
  void pot(int n, bool scratch = false) {
    park({n});
    lineUp(n, 0, 1.5f, 3.0f);
    shootAt(n, scratch ? 0.5f : 0.15f);
  }
  // A stroke that meets no ball: along the cloth into the side cushion.
  void miss() {
    park({});
    placeCue(0.0f, -6.0f);
    aimAlong({1, 0, 0});
    strike(0.2f);
  }
  // Waits for the table to be handed over after the rest (a re-spot holds it for half a
  // second), and puts the cue ball down when it is in hand.
  void waitForTheTable() {
    ASSERT_TRUE(framesUntil([&] { return gm->powerMeterActive || gm->bBallInHand || gm->bGameOver; }, 120));
    if (gm->bBallInHand) pressOk();
  }
  // The reds already down, as pots long ago would have left them.
  void redsDown(int count) {
    for (int n = 1; n <= count; ++n) pocketed(n);
    gm->snookerRedPottedCount = count;
  }
  // The final sequence with the colour of value `on` on: every red and the lower colours down.
  void finalSequence(int on) {
    redsDown(gm->snookerRedsSelected);
    for (int v = 2; v < on; ++v) pocketed(v + 14);
    gm->snookerTargetBall = on;
  }
};

// A case names only what it checks. Every field has an initializer, so the compiler takes the
// fields a case leaves out as meant to be left out.
struct Expect {
  std::optional<int> striker{}, opponent{};  // frame scores after the shot
  std::optional<TURN> turn{};
  std::optional<int> on{};      // snookerTargetBall
  std::optional<int> sprite{};  // the ball-on picture
  std::optional<std::string> notice{};
  std::optional<bool> ballInHand{};
  std::optional<TURN> winner{};                 // the frame ended for
  std::vector<int> down{};                      // balls off the table after the shot
  std::vector<std::pair<int, Vec3>> spotted{};  // balls put back, and where
};

struct SnookerCase {
  std::string name;
  int reds;
  std::function<void()> play;
  Expect expect;
};

TEST_F(Snooker, EveryShotIsScoredAndTheColoursPutBack) {
  const TURN A = TURN::PLAYER_1;
  const TURN B = TURN::PLAYER_2;
  const Vec3 pinkSpot = gm->ballPositions[19], blackSpot = gm->ballPositions[20];
  const Vec3 yellowSpot = gm->ballPositions[15], brownSpot = gm->ballPositions[17], blueSpot = gm->ballPositions[18];
  const std::vector<SnookerCase> cases{
      // ---- points and penalties
      {"red on, a miss costs 4 and is told with the turn",
       3,
       [this] { miss(); },
       {.striker = 0,
        .opponent = 4,
        .turn = B,
        .on = 1,
        .sprite = 15,
        .notice = "Missed!\nBob to Play",
        .ballInHand = false}},
      {"any colour on, aimed at the black and touching nothing, costs 7",
       3,
       [this] {
         redsDown(1);
         gm->snookerTargetBall = 99;
         park({kBlack});
         place(kBlack, 0.0f, -2.0f);
         placeCue(0.0f, -8.0f);
         shootAt(kBlack, 0.01f);  // far too soft to reach it
       },
       {.striker = 0, .opponent = 7, .turn = B, .on = 1, .notice = "Missed!\nBob to Play"}},
      {"a red pots for one and a colour is on",
       3,
       [this] { pot(2); },
       {.striker = 1, .opponent = 0, .turn = A, .on = 99, .sprite = 22, .down = {2}}},
      {"a red with the black is a foul worth 7; the black, its spot taken, goes to the highest free spot",
       3,
       [&] {
         park({2, 3});
         place(3, blackSpot.x, blackSpot.z);
         lineUp(2, 0, 1.5f, 3.0f);
         shootAtThen(2, 0.15f, [this] { gm->holesTriggerOnEnter(kBlack); });
       },
       {.striker = 0,
        .opponent = 7,
        .turn = B,
        .on = 1,
        .sprite = 15,
        .notice = "Bob to Play",
        .down = {2},
        .spotted = {{kBlack, pinkSpot}}}},
      {"colours put back in one pass go one after another, the yellow first",
       3,
       [&] {
         park({2, 3});
         place(3, blackSpot.x, blackSpot.z);
         lineUp(2, 0, 1.5f, 3.0f);
         shootAtThen(2, 0.15f, [this] {
           gm->holesTriggerOnEnter(kBlack);
           gm->holesTriggerOnEnter(kPink);
         });
       },
       {.striker = 0, .opponent = 7, .turn = B, .spotted = {{kPink, pinkSpot}, {kBlack, blueSpot}}}},
      // ---- re-spotting onto a crowded table
      {"the brown, its spot and the yellow's and green's taken, goes on the black spot",
       15,
       [&] {
         park({kBrown, 4, 5, 6});
         place(4, yellowSpot.x, yellowSpot.z);
         place(5, gm->ballPositions[16].x, gm->ballPositions[16].z);
         place(6, brownSpot.x, brownSpot.z);
         lineUp(kBrown, 0, 1.5f, 3.0f);
         shootAt(kBrown, 0.15f);
       },
       {.striker = 0, .opponent = 4, .turn = B, .spotted = {{kBrown, blackSpot}}}},
      {"every spot taken: the yellow goes up behind its spot and slides back against the ball in its way",
       15,
       [&] {
         park({kYellow, 4, 5, 6, 7, 8, 9, 10});
         // One ball just past the yellow's spot, another further up the line.
         place(4, yellowSpot.x, yellowSpot.z + 0.3f);
         place(10, yellowSpot.x, yellowSpot.z + 1.9f);
         int r = 5;
         for (int i = 16; i <= 20; ++i, ++r)
           place(r, gm->ballPositions[static_cast<std::size_t>(i)].x, gm->ballPositions[static_cast<std::size_t>(i)].z);
         lineUp(kYellow, 0, 1.5f, 3.0f);
         shootAt(kYellow, 0.15f);
       },
       {.striker = 0, .opponent = 4, .turn = B, .spotted = {{kYellow, yellowSpot + Vec3{0, 0, 2.9f}}}}},
      {"the black's line behind its spot ends at the cushion: full to there, it goes in front",
       15,
       [&] {
         park({kBlack, 1, 2, 3, 4, 5, 6, 7, 8, 9});
         // Four balls a ball apart cover the six half steps to the cushion.
         for (int k = 0; k < 4; ++k) place(k + 1, blackSpot.x, blackSpot.z + static_cast<float>(k));
         int r = 5;
         for (int i = 15; i <= 19; ++i, ++r)
           place(r, gm->ballPositions[static_cast<std::size_t>(i)].x, gm->ballPositions[static_cast<std::size_t>(i)].z);
         lineUp(kBlack, 0, 1.5f, 3.0f);
         shootAt(kBlack, 0.15f);
       },
       {.striker = 0, .opponent = 7, .turn = B, .spotted = {{kBlack, blackSpot - Vec3{0, 0, 1.0f}}}}},
      {"every spot taken and the line behind the yellow's spot full: it goes in front of its spot",
       15,
       [&] {
         park({kYellow, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
         // Eight balls a ball apart cover the fifteen half steps behind the spot.
         for (int k = 0; k < 8; ++k) place(k + 1, yellowSpot.x, yellowSpot.z + static_cast<float>(k));
         int r = 9;
         for (int i = 16; i <= 20; ++i, ++r)
           place(r, gm->ballPositions[static_cast<std::size_t>(i)].x, gm->ballPositions[static_cast<std::size_t>(i)].z);
         lineUp(kYellow, 0, 1.5f, 3.0f);
         shootAt(kYellow, 0.15f);
       },
       {.striker = 0, .opponent = 4, .turn = B, .spotted = {{kYellow, yellowSpot - Vec3{0, 0, 1.0f}}}}},
      {"a red with the cue ball costs 4 and gives the opponent ball in hand; the red stays down",
       3,
       [this] { pot(1, true); },
       {.striker = 0,
        .opponent = 4,
        .turn = B,
        .on = 1,
        .sprite = 15,
        .notice = "Bob to Play",
        .ballInHand = true,
        .down = {1}}},
      {"a colour pocketed while a red is on is a foul worth its value and comes back",
       3,
       [this] { pot(kBlue); },
       {.striker = 0, .opponent = 5, .turn = B, .on = 1, .notice = "Bob to Play", .spotted = {{kBlue, blueSpot}}}},
      {"any colour on, the blue aimed at and potted alone scores 5 and comes back; red on again",
       3,
       [this] {
         redsDown(1);
         gm->snookerTargetBall = 99;
         pot(kBlue);
       },
       {.striker = 5, .opponent = 0, .turn = A, .on = 1, .sprite = 15, .spotted = {{kBlue, blueSpot}}}},
      {"any colour on, the blue aimed at and the pink potted: a foul worth the blue's 5",
       3,
       [this] {
         redsDown(1);
         gm->snookerTargetBall = 99;
         park({kBlue});
         place(kBlue, -6.0f, -6.0f);
         placeCue(-2.0f, -6.0f);
         shootAtThen(kBlue, 0.12f, [this] { gm->holesTriggerOnEnter(kPink); });
       },
       {.striker = 0,
        .opponent = 5,
        .turn = B,
        .on = 1,
        .sprite = 15,
        .notice = "Bob to Play",
        .spotted = {{kPink, pinkSpot}}}},
      {"the last red potted: any colour on",
       3,
       [this] {
         redsDown(2);
         pot(3);
       },
       {.striker = 1, .opponent = 0, .turn = A, .on = 99, .sprite = 22, .down = {1, 2, 3}}},
      {"after the last red the colour potted comes back and the yellow is on",
       3,
       [this] {
         redsDown(3);
         gm->snookerTargetBall = 99;
         pot(kPink);
       },
       {.striker = 6, .opponent = 0, .turn = A, .on = 2, .sprite = 16, .spotted = {{kPink, pinkSpot}}}},
      // ---- the final sequence
      {"the colour on potted stays down and the next colour is on",
       3,
       [this] {
         finalSequence(3);
         pot(kGreen);
       },
       {.striker = 3, .opponent = 0, .turn = A, .on = 4, .sprite = 18, .down = {kYellow, kGreen}}},
      {"green on, the green hit first and the pink dropped: 4 to the opponent, the pink back, green still on",
       3,
       [this] {
         finalSequence(3);
         park({kGreen});
         place(kGreen, -6.0f, -6.0f);
         placeCue(-2.0f, -6.0f);
         shootAtThen(kGreen, 0.12f, [this] { gm->holesTriggerOnEnter(kPink); });
       },
       {.striker = 0,
        .opponent = 4,
        .turn = B,
        .on = 3,
        .sprite = 17,
        .notice = "Bob to Play",
        .down = {kYellow},
        .spotted = {{kPink, pinkSpot}}}},
      {"blue on, potted with the cue ball: 5 to the opponent, the blue back and still on",
       3,
       [this] {
         finalSequence(5);
         pot(kBlue, true);
       },
       {.striker = 0,
        .opponent = 5,
        .turn = B,
        .on = 5,
        .sprite = 19,
        .ballInHand = true,
        .down = {kYellow, kGreen, kBrown},
        .spotted = {{kBlue, blueSpot}}}},
      // ---- the end of the frame on the black
      {"a legal black that levels the scores gives the frame to player 2",
       3,
       [this] {
         finalSequence(7);
         gm->snookerGiveScorePoints(0, 33);
         gm->snookerGiveScorePoints(1, 40);
         pot(kBlack);
       },
       {.striker = 40, .opponent = 40, .notice = "Game Completed", .winner = B, .down = {kBlack}}},
      {"a legal black that puts the striker ahead wins the frame",
       3,
       [this] {
         finalSequence(7);
         gm->snookerGiveScorePoints(0, 34);
         gm->snookerGiveScorePoints(1, 40);
         pot(kBlack);
       },
       {.striker = 41, .opponent = 40, .notice = "Game Completed", .winner = A}},
      {"the black with the cue ball ends the frame with the penalty counted",
       3,
       [this] {
         finalSequence(7);
         gm->snookerGiveScorePoints(0, 40);
         gm->snookerGiveScorePoints(1, 36);
         pot(kBlack, true);
       },
       {.striker = 40, .opponent = 43, .notice = "Game Completed", .winner = B}},
      {"a black that drops while a red is on comes back and the frame goes on",
       3,
       [this] { pot(kBlack); },
       {.striker = 0, .opponent = 7, .turn = B, .on = 1, .spotted = {{kBlack, blackSpot}}}},
  };
  for (const SnookerCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    startFrame(c.reds);
    c.play();
    const Expect& e = c.expect;
    if (e.striker) {
      EXPECT_EQ(score(A), *e.striker);
      EXPECT_EQ(scoreText(A), std::to_string(*e.striker));
    }
    if (e.opponent) {
      EXPECT_EQ(score(B), *e.opponent);
      EXPECT_EQ(scoreText(B), std::to_string(*e.opponent));
    }
    if (e.winner) {
      EXPECT_TRUE(gm->bGameOver);
      EXPECT_EQ(gm->gameWinner, *e.winner);
      EXPECT_EQ(gm->racksPlayed, 1);
      EXPECT_EQ(gm->scheduledFunctionAfterNotif, "gameCompleteEvent");
    } else {
      EXPECT_FALSE(gm->bGameOver);
    }
    if (e.turn) {
      EXPECT_EQ(GM::currentTurn, *e.turn);
      // The marker sits under the score of the player at the table.
      EXPECT_EQ(gm->igSnookerTurnIndicator->parent(),
                &gm->snookerScoresText[static_cast<std::size_t>(*e.turn)]->transform());
    }
    if (e.on) {
      EXPECT_EQ(gm->snookerTargetBall, *e.on);
    }
    if (e.sprite) {
      EXPECT_EQ(ballOnSprite(), *e.sprite);
    }
    if (e.notice) {
      EXPECT_EQ(game::notificationScript::notifText, *e.notice);
    }
    if (e.ballInHand) {
      EXPECT_EQ(gm->bBallInHand, *e.ballInHand);
    }
    if (!e.winner) {
      EXPECT_EQ(gm->snookerNominatedBall, 1) << "a nomination lives for one shot";
    }
    for (int n : e.down) EXPECT_FALSE(ball(n)->activeSelf()) << "ball " << n << " should stay down";
    for (const auto& [n, where] : e.spotted) {
      EXPECT_TRUE(ball(n)->activeSelf()) << "ball " << n << " is not back";
      EXPECT_LT(engine::distance(at(n), where), 1e-3f) << "ball " << n;
    }
  }
}

// A re-spot freezes every ball for half a second. The table is handed over only when they are
// free again: until then no stroke can be played, so none meets a frozen ball.
TEST_F(Snooker, TheTableIsHandedOverOnlyOnceTheReSpottedBallsAreFree) {
  startFrame(3);
  pot(2);  // a legal red: the pass over the colours runs though none is down
  ASSERT_EQ(GM::currentTurn, TURN::PLAYER_1);
  EXPECT_TRUE(body(kBlue)->isKinematic());
  EXPECT_FALSE(gm->powerMeterActive);
  EXPECT_FALSE(gm->guideMainLineRenderer->enabled());
  // A stroke now is refused: the strike button does nothing while the meter is away.
  const int strikes = gm->strikeCount;
  gm->setPowerOnStrikeBtn();
  EXPECT_EQ(gm->strikeCount, strikes);
  frames(20);  // 0.33 s
  EXPECT_TRUE(body(kBlue)->isKinematic());
  EXPECT_FALSE(gm->powerMeterActive);
  ASSERT_TRUE(framesUntil([&] { return gm->powerMeterActive; }, 30));
  for (int n = 1; n <= 21; ++n)
    if (ball(n)->activeSelf()) {
      EXPECT_FALSE(body(n)->isKinematic()) << "ball " << n << " is still frozen";
    }
  EXPECT_TRUE(gm->guideMainLineRenderer->enabled());

  // The stroke played now, through the interface, moves the ball it meets.
  park({kBlue});
  place(kBlue, -6.0f, -6.0f);
  placeCue(-2.0f, -6.0f);
  gm->resetCueAndCamDirection(kBlue - 1);
  gm->setPowerSliderObj->setValue(0.12f);
  frames(40);  // the power meter has come in
  pressButton("Canvas/AllParent/InGame/PowerMeters/Parent/SetPower/StrikeBtn");
  ASSERT_EQ(gm->strikeCount, strikes + 1);
  ASSERT_TRUE(framesUntil([&] { return body(kBlue)->speed() > 1.0f; }, 120)) << "the blue never moved";
}

// A player who leaves for the menu before the release gets no cue on the menu.
TEST_F(Snooker, LeavingBeforeTheReleaseHandsNothingOver) {
  startFrame(3);
  pot(2);
  ASSERT_FALSE(gm->powerMeterActive);
  frames(20);  // the release comes while the menu is on its way in
  gm->quitToMainMenu();
  frames(60);
  EXPECT_FALSE(gm->powerMeterActive);
  EXPECT_FALSE(gm->guideMainLineRenderer->enabled());
  EXPECT_EQ(GM::curScreen, "MainMenu");
}

// The computer too takes the table only once the balls are free.
TEST_F(Snooker, TheComputerStartsItsVisitOnlyOnceTheReSpottedBallsAreFree) {
  gm->chooseSnookerReds(3);
  startRack(Mode::SNOOKER, Type::SINGLE_PLAYER);
  openPlay();
  if (gm->bBallInHand && GM::currentTurn == TURN::PLAYER_1) pressOk();
  gm->setBallInHand(false);
  gm->setAllBallKinematic(false, 99);
  gm->setComputerAtTable(false);
  GM::currentTurn = TURN::PLAYER_1;
  miss();
  ASSERT_EQ(GM::currentTurn, TURN::PLAYER_2);
  EXPECT_FALSE(gm->aiPlaying);
  EXPECT_TRUE(body(kBlue)->isKinematic());
  ASSERT_TRUE(framesUntil([&] { return gm->aiPlaying; }, 40));
  EXPECT_FALSE(body(kBlue)->isKinematic());
}

// A frame of three reds played to its result by shots: every pot, the miss and the colours
// of the final sequence add up on the board, and the black decides it.
TEST_F(Snooker, AThreeRedFrameIsPlayedToItsResult) {
  gm->chooseSnookerReds(3);
  startRack(Mode::SNOOKER, Type::TWO_PLAYER);
  // The panel before the first shot: both names at nought, a red on, the marker under the
  // breaker named by the toss.
  const TURN A = GM::currentTurn, B = other(A);
  EXPECT_TRUE(gm->igSnookerTextsParent->activeInHierarchy());
  EXPECT_EQ(gm->snookerScoresNameText[0]->text, "Ann");
  EXPECT_EQ(gm->snookerScoresNameText[1]->text, "Bob");
  EXPECT_EQ(scoreText(A), "0");
  EXPECT_EQ(scoreText(B), "0");
  EXPECT_EQ(ballOnSprite(), 15);
  EXPECT_EQ(gm->igSnookerTurnIndicator->parent(), &gm->snookerScoresText[static_cast<std::size_t>(A)]->transform());
  openPlay();
  pressOk();
  gm->setBothControlModes(GM::CONTROLS::SET_POWER);
  gm->switchControls();
  struct Shot {
    int ball;  // 0: a miss
    TURN striker;
    int onAfter;
    int scoreA, scoreB;
  };
  const std::vector<Shot> shots{
      {1, A, 99, 1, 0},      {kBlack, A, 1, 8, 0}, {2, A, 99, 9, 0},       {0, A, 1, 9, 4},
      {3, B, 99, 9, 5},      {kPink, B, 2, 9, 11}, {kYellow, B, 3, 9, 13}, {kGreen, B, 4, 9, 16},
      {kBrown, B, 5, 9, 20}, {kBlue, B, 6, 9, 25}, {kPink, B, 7, 9, 31},   {kBlack, B, 7, 9, 38},
  };
  for (std::size_t i = 0; i < shots.size(); ++i) {
    const Shot& s = shots[i];
    SCOPED_TRACE("shot " + std::to_string(i + 1));
    ASSERT_EQ(GM::currentTurn, s.striker);
    if (s.ball == 0)
      miss();
    else
      pot(s.ball);
    EXPECT_EQ(score(A), s.scoreA);
    EXPECT_EQ(score(B), s.scoreB);
    EXPECT_EQ(scoreText(A), std::to_string(s.scoreA));
    EXPECT_EQ(scoreText(B), std::to_string(s.scoreB));
    if (i + 1 < shots.size()) {
      EXPECT_EQ(gm->snookerTargetBall, s.onAfter);
      waitForTheTable();
    }
  }
  // The frame is decided by the black, and its result comes once the notification has gone.
  EXPECT_TRUE(gm->bGameOver);
  EXPECT_EQ(gm->gameWinner, B);
  EXPECT_EQ(game::notificationScript::notifText, "Game Completed");
  for (int n : {1, 2, 3, kYellow, kGreen, kBrown, kBlue, kPink, kBlack}) EXPECT_FALSE(ball(n)->activeSelf()) << n;
  ASSERT_TRUE(framesUntil([&] { return GM::curScreen == "GameOver" && !GM::bAnimateGui; }, 600));
}

// Any number of reds from 1 to 15 is racked and counted: the ball on turns to the colours
// only once the last of them is down.
TEST_F(Snooker, TheChosenNumberOfRedsIsRackedAndCounted) {
  struct RedsCase {
    int reds, downBefore;
    int onAfterColour;
  };
  for (const RedsCase& c : std::vector<RedsCase>{{1, 0, 2}, {3, 0, 1}, {3, 2, 2}, {6, 4, 1}, {15, 14, 2}, {15, 0, 1}}) {
    SCOPED_TRACE(std::to_string(c.reds) + " reds, " + std::to_string(c.downBefore) + " down");
    SetUp();
    startFrame(c.reds);
    for (int n = 1; n <= 15; ++n) EXPECT_EQ(ball(n)->activeSelf(), n <= c.reds) << "red " << n;
    redsDown(c.downBefore);
    pot(c.downBefore + 1);
    EXPECT_EQ(gm->snookerRedPottedCount, c.downBefore + 1);
    EXPECT_EQ(gm->snookerTargetBall, 99);
    waitForTheTable();
    pot(kGreen);
    EXPECT_EQ(score(TURN::PLAYER_1), 4);
    EXPECT_TRUE(ball(kGreen)->activeSelf()) << "the green comes back";
    EXPECT_EQ(gm->snookerTargetBall, c.onAfterColour);
    EXPECT_EQ(ballOnSprite(), c.onAfterColour + 14);
  }
}

}  // namespace
}  // namespace gametest
