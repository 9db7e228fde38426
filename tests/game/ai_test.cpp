// The computer opponent on the real table: how its strength limits the pots a visit aims for,
// where it puts the cue ball in hand, its powers, the scratch test, the bounded searches and
// their fallback, its wait for a notification, the pause, and the snooker break.
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/graphics.h"
#include "table_setup.h"

namespace gametest {
namespace {

using Mode = GM::GAME_MODE;
using Strength = GM::AI_DIFFICULTY;
using TURN = game::TURN;

class Ai : public TableFixture {
 protected:
  // Lets the physics see the balls where they were put.
  void settle() { frames(2); }

  Vec3 at(int n) { return ball(n)->transform().position(); }
  float yawTo(Vec3 p) {
    Vec3 c = gm->thisTransform->position();
    return std::atan2(p.x - c.x, p.z - c.z) * engine::kRad2Deg;
  }
  // How far the cue's yaw lies from a full-ball aim at ball n, in degrees.
  float offCentre(int n) { return std::fabs(std::remainder(gm->cueRotValueX - yawTo(at(n)), 360.0f)); }

  // Steps until the stroke's cue animation is scheduled; false if it never is.
  bool untilStroke(int limit = 3000) {
    return framesUntil([&] { return gm->isInvoking("aiAnimateCue"); }, limit);
  }
  // The aim found a pocket (or the search gave up for a plain hit): which one it was.
  bool strokeIsPlainHit(int n) { return std::fabs(offCentre(n) - 0.3f) < 1e-3f; }

  // Balls firstBall, firstBall + 1, ... in a ring around a point: no cast from there meets a
  // cushion first.
  void ringAround(Vec3 centre, int firstBall, int count) {
    for (int k = 0; k < count; ++k) {
      float a = 2.0f * 3.14159265f * static_cast<float>(k) / static_cast<float>(count);
      place(firstBall + k, centre.x + 1.35f * std::sin(a), centre.z + 1.35f * std::cos(a));
    }
  }

  // Puts ball n on the line from the cue ball at (cx, cz) to pocket `hole`, `toPocket` from
  // the pocket, and the cue ball `behind` further back.
  void straightShot(int n, int hole, float toPocket, float behind) {
    Vec3 p = pocket(hole);
    Vec3 d = intoTable(hole);
    place(n, p.x + d.x * toPocket, p.z + d.z * toPocket);
    placeCue(p.x + d.x * (toPocket + behind), p.z + d.z * (toPocket + behind));
  }
};

// ---- the strength limits ------------------------------------------------------------------

struct LimitCase {
  Mode mode;
  Strength strength;
  int potsThisVisit;
  bool aimsForPocket;
};

TEST_F(Ai, TheStrengthLimitsThePotsAVisitAimsFor) {
  const std::vector<LimitCase> cases{
      {Mode::EIGHT_BALL, Strength::EASY, 1, true},   {Mode::EIGHT_BALL, Strength::EASY, 2, false},
      {Mode::EIGHT_BALL, Strength::MEDIUM, 3, true}, {Mode::EIGHT_BALL, Strength::MEDIUM, 4, false},
      {Mode::EIGHT_BALL, Strength::HARD, 9, true},   {Mode::NINE_BALL, Strength::EASY, 2, false},
      {Mode::NINE_BALL, Strength::MEDIUM, 2, true},  {Mode::NINE_BALL, Strength::MEDIUM, 3, false},
      {Mode::NINE_BALL, Strength::HARD, 7, true},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)) + " strength " +
                 std::to_string(static_cast<int>(c.strength)) + " after " + std::to_string(c.potsThisVisit) + " pots");
    SetUp();
    computerAtTable(c.mode, c.strength);
    if (c.mode == Mode::EIGHT_BALL) {
      gm->ballsAssigned = true;
      gm->ballsAssignment = {game::BALLS::STRIPES, game::BALLS::SOLID};
    }
    // Ball 1 (the one solid left, or the ball on in 9 ball) sits 2 from pocket 4 with a
    // gentle cut.
    parkAllBut({1});
    if (c.mode == Mode::EIGHT_BALL)
      for (int n = 2; n <= 7; ++n) pocketed(n);
    place(1, 10.3f, 0.0f);
    placeCue(4.0f, -4.0f);
    settle();
    gm->aiBallsPottedInThisTurn = c.potsThisVisit;
    if (c.mode == Mode::EIGHT_BALL)
      gm->aiStepEightBall();
    else
      gm->aiStepNineBall();
    EXPECT_EQ(gm->aiBallNum, 0);
    EXPECT_EQ(gm->isInvoking("aiSetAngle"), c.aimsForPocket);
    ASSERT_TRUE(untilStroke());
    EXPECT_EQ(strokeIsPlainHit(1), !c.aimsForPocket) << "off the centre by " << offCentre(1);
  }
}

// An easy or medium computer that won the last rack in a long visit starts the next one
// aiming for pockets again: the visit's pots are cleared at every rack start.
TEST_F(Ai, AWinningVisitsPotsDoNotCarryIntoTheNextRack) {
  computerAtTable(Mode::NINE_BALL, Strength::EASY);
  gm->aiBallsPottedInThisTurn = 5;
  gm->startNewGame();
  EXPECT_EQ(gm->aiBallsPottedInThisTurn, 0);
}

// ---- ball in hand -------------------------------------------------------------------------

struct PlacementCase {
  Mode mode;
  bool breakDone;
  int shotsPlayed;
  float xMin, xMax, zMin, zMax;
  float maxFromDCentre;  // 0: no half-circle
};

TEST_F(Ai, TheComputerPutsTheCueBallInTheAreaOfItsModeAndShot) {
  const float poolZ = -13.25f;
  const std::vector<PlacementCase> cases{
      {Mode::EIGHT_BALL, false, 0, -8, 8, poolZ - 1, poolZ, 0},
      {Mode::NINE_BALL, false, 0, -8, 8, poolZ - 1, poolZ, 0},
      {Mode::EIGHT_BALL, true, 4, -8, 8, -8, 8, 0},
      {Mode::NINE_BALL, true, 4, -8, 8, -8, 8, 0},
      // The player's D holds the computer too: 4.5 from its centre, behind the line.
      {Mode::UK_EIGHT_BALL, false, 0, -4.5f, 4.5f, poolZ - 1, poolZ, 4.5f},
      {Mode::UK_EIGHT_BALL, true, 4, -4.5f, 4.5f, poolZ - 1, poolZ, 4.5f},
      {Mode::SNOOKER, true, 0, 3.7f, 3.7f, -12.78f, -12.78f, 4.5f},
      {Mode::SNOOKER, true, 4, -3.7f, 3.7f, -12.78f, -12.78f, 4.5f},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)) + " after " + std::to_string(c.shotsPlayed) +
                 " shots");
    SetUp();
    computerAtTable(c.mode, Strength::MEDIUM);
    gm->legalBreakDone = c.breakDone;
    gm->strikeCount = c.shotsPlayed;
    float farthest = 0, xLow = 99, xHigh = -99;
    for (int i = 0; i < 60; ++i) {
      gm->setBallInHand(true);
      gm->setAllBallKinematic(true, 99);
      gm->aiPlaceBall();
      Vec3 p = gm->thisTransform->position();
      EXPECT_GE(p.x, c.xMin - 1e-4f);
      EXPECT_LE(p.x, c.xMax + 1e-4f);
      EXPECT_GE(p.z, c.zMin - 1e-4f);
      EXPECT_LE(p.z, c.zMax + 1e-4f);
      EXPECT_FLOAT_EQ(p.y, kY);
      farthest = std::max(farthest, engine::distance(p, GM::CUEBALL_START_POS));
      xLow = std::min(xLow, p.x);
      xHigh = std::max(xHigh, p.x);
      gm->cancelInvoke("aiPlaceBallNextStep");
    }
    if (c.maxFromDCentre > 0) {
      EXPECT_LE(farthest, c.maxFromDCentre + 1e-4f);
    }
    // The draws cover the area (snooker: both sides after the first shot).
    EXPECT_LT(xLow, c.xMin + 0.25f * (c.xMax - c.xMin) + 1e-3f);
    EXPECT_GT(xHigh, c.xMax - 0.25f * (c.xMax - c.xMin) - 1e-3f);
  }
}

TEST_F(Ai, TheComputerPlaysOneSecondAfterPuttingTheBallDownAndNotOnAnotherBall) {
  computerAtTable(Mode::EIGHT_BALL, Strength::MEDIUM);
  // Fifteen balls spread over the square the computer draws from.
  for (int n = 1; n <= 15; ++n) place(n, -7.0f + 3.5f * static_cast<float>((n - 1) % 5), -6.0f + 4.0f * ((n - 1) / 5));
  settle();
  for (int i = 0; i < 40; ++i) {
    gm->setBallInHand(true);
    gm->aiPlaceBall();
    for (int n = 1; n <= 15; ++n) ASSERT_GE(engine::distance(gm->thisTransform->position(), at(n)), 1.0f) << n;
    gm->cancelInvoke("aiPlaceBallNextStep");
  }

  gm->setBallInHand(true);
  gm->setAllBallKinematic(true, 99);
  gm->aiStepEightBall();
  EXPECT_TRUE(gm->isInvoking("aiPlaceBallNextStep"));
  EXPECT_NEAR(gm->cueParentObjTransform->position().x, gm->thisTransform->position().x, 1e-4f);
  float placed = gm->gameTime();
  ASSERT_TRUE(framesUntil([&] { return !gm->bBallInHand; }, 200));
  EXPECT_NEAR(gm->gameTime() - placed, 1.0f, 0.02f);
  EXPECT_FALSE(body(1)->isKinematic());
  // Then its step again, a second later, now without the ball in hand.
  EXPECT_TRUE(gm->isInvoking("aiStepEightBall"));
  ASSERT_TRUE(framesUntil([&] { return !gm->isInvoking("aiStepEightBall"); }, 200));
  EXPECT_NEAR(gm->gameTime() - placed, 2.0f, 0.02f);
}

// ---- the powers ---------------------------------------------------------------------------

TEST_F(Ai, AStraightPocketShotIsStruckWithTheDistancesOverSeventy) {
  computerAtTable(Mode::NINE_BALL, Strength::MEDIUM);
  parkAllBut({1});
  straightShot(1, 0, 20.0f, 10.0f);  // cue ball 10 from the ball, the ball 20 from the pocket
  settle();
  gm->aiBallNum = 0;
  gm->aiShoot(0);
  float start = gm->cueRotValueX;
  // Cue ball, ball and pocket on one line: the aim turns to larger yaws, and the first step
  // (0.04 degrees, the ball being more than 4 away) already sends the ball at the pocket.
  EXPECT_TRUE(gm->aisaHoleIsOnLeft);
  EXPECT_FLOAT_EQ(gm->aiTurningSpeed, 0.04f);
  ASSERT_TRUE(untilStroke(20));
  EXPECT_NEAR(gm->cueRotValueX - start, 0.04f, 1e-4f);
  EXPECT_NEAR(gm->aiHitForce, 30.0f / 70.0f, 1e-3f);

  // The stroke: the cue draws back past full pull and comes through, then strikes.
  int strikes = gm->strikeCount;
  float peak = 0;
  ASSERT_TRUE(framesUntil(
      [&] {
        peak = std::max(peak, gm->cueDistance);
        return gm->strikeCount > strikes;
      },
      400));
  EXPECT_NEAR(peak, 1.02f, 1e-3f);
  EXPECT_NEAR(gm->cueBody()->speed(), 100.0f * 30.0f / 70.0f, 1.0f);
  ASSERT_TRUE(framesUntil([&] { return gm->ballIsStanding; }, 3000));
  EXPECT_FALSE(ball(1)->activeSelf()) << "the straight shot missed";
}

struct PlainHitCase {
  const char* name;
  Strength strength;
  bool breakDone;
  Vec2 ball, cue;  // x and z of ball 1 and of the cue ball
  float force;     // asked for by the caller
  float power;     // expected
};

TEST_F(Ai, APlainHitsPowerComesFromTheDistanceAndTheRoomBehindAndStaysInTheStrokesRange) {
  const std::vector<PlainHitCase> cases{
      {"easy", Strength::EASY, true, {0, 0}, {0, -10}, 0, 1.5f * 10 / 65},
      {"medium with a cushion close behind", Strength::MEDIUM, true, {0, 0}, {0, -23}, 0, 1.5f * 23 / 65},
      {"medium with room behind", Strength::MEDIUM, true, {0, 0}, {0, -10}, 0, 3.5f * 10 / 65},
      {"before the break stands", Strength::HARD, false, {0, 0}, {0, -20}, 0, 0.8f},
      {"asked for", Strength::HARD, true, {0, 0}, {0, -10}, 0.4f, 0.4f},
      // Corner to corner: 3.5 x 20.1 / 65 would ask for 1.08 times the full stroke.
      {"a long one with room behind", Strength::MEDIUM, true, {-9, -18}, {0, 0}, 0, 1.0f},
  };
  for (const PlainHitCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    computerAtTable(Mode::NINE_BALL, c.strength);
    gm->legalBreakDone = c.breakDone;
    parkAllBut({1});
    place(1, c.ball.x, c.ball.y);
    placeCue(c.cue.x, c.cue.y);
    settle();
    gm->aiBallNum = 0;
    gm->aiJustHitTargetBall(c.force);
    EXPECT_NEAR(gm->aiHitForce, c.power, 1e-4f);
    EXPECT_NEAR(offCentre(1), 0.3f, 1e-3f);
  }
}

// ---- the scratch test ---------------------------------------------------------------------

TEST_F(Ai, AMediumComputerDoesNotFollowTheCueBallIntoAPocket) {
  for (Strength s : {Strength::EASY, Strength::MEDIUM, Strength::HARD}) {
    SCOPED_TRACE(static_cast<int>(s));
    SetUp();
    computerAtTable(Mode::NINE_BALL, s);
    parkAllBut({1});
    // A nearly straight shot 2 from a corner: the cue ball follows the ball in.
    straightShot(1, 5, 2.0f, 6.0f);
    settle();
    gm->aiStepNineBall();
    ASSERT_TRUE(untilStroke());
    EXPECT_EQ(strokeIsPlainHit(1), s != Strength::EASY) << "off the centre by " << offCentre(1);
    if (s == Strength::EASY) {
      EXPECT_NEAR(gm->aiHitForce, 8.0f / 70.0f, 1e-3f);
    }
  }
}

// ---- the turning direction ----------------------------------------------------------------

TEST_F(Ai, ThePocketAimTurnsTowardThePocketSide) {
  struct Case {
    float cueX;  // the ball stands 3 from pocket 4 (right side), the cue ball 6 back and aside
    bool yawUp;
  };
  for (Case c : {Case{-2.0f, false}, Case{2.0f, true}}) {
    SCOPED_TRACE(c.cueX);
    SetUp();
    computerAtTable(Mode::NINE_BALL, Strength::HARD);
    parkAllBut({1});
    place(1, 9.3f, 0.0f);
    placeCue(3.3f, c.cueX);
    settle();
    gm->aiBallNum = 0;
    gm->aiShoot(4);
    EXPECT_EQ(gm->aisaHoleIsOnLeft, c.yawUp);
    float start = gm->cueRotValueX;
    ASSERT_TRUE(untilStroke(1000));
    EXPECT_FALSE(strokeIsPlainHit(1));
    EXPECT_EQ(gm->cueRotValueX > start, c.yawUp);
    ASSERT_TRUE(framesUntil([&] { return gm->strikeCount > 3 && gm->ballIsStanding; }, 3000));
    EXPECT_FALSE(ball(1)->activeSelf()) << "the cut missed";
  }
}

// ---- the searches end ---------------------------------------------------------------------

TEST_F(Ai, AnEasyComputerWithNoClearBallPlaysAPlainHitAtIt) {
  computerAtTable(Mode::NINE_BALL, Strength::EASY);
  placeCue(0, -5);
  place(1, 0, 8);
  ringAround({0, kY, -5}, 2, 8);
  settle();
  gm->aiStepNineBall();
  EXPECT_FALSE(gm->isInvoking("aiReboundTurningInvoke"));
  EXPECT_TRUE(gm->isInvoking("aiAnimateCue"));
  EXPECT_NEAR(offCentre(1), 0.3f, 1e-3f);
  EXPECT_NEAR(gm->aiHitForce, 1.5f * 13.0f / 65.0f, 1e-3f);
}

TEST_F(Ai, ACushionSearchThatFindsNothingInAFullTurnPlaysAPlainHit) {
  computerAtTable(Mode::NINE_BALL, Strength::MEDIUM);
  placeCue(0, -5);
  place(1, 0, 8);  // the ball on, outside the ring
  ringAround({0, kY, -5}, 2, 8);
  settle();
  gm->aiStepNineBall();
  EXPECT_TRUE(gm->isInvoking("aiReboundTurningInvoke")) << "the ball on is hidden: a cushion shot";
  float start = gm->aiReboundTurningStartCueX;
  float turned = 0;
  ASSERT_TRUE(framesUntil(
      [&] {
        if (gm->isInvoking("aiReboundTurningInvoke")) turned = gm->cueRotValueX - start;
        return gm->isInvoking("aiAnimateCue");
      },
      1000));
  EXPECT_FALSE(gm->aiReboundTargetFound);
  // 0.8 degrees a step: the search gives up on the step that passes a full turn.
  EXPECT_GT(turned, 359.2f);
  EXPECT_LE(turned, 360.0f + 1e-3f);
  EXPECT_NEAR(offCentre(1), 0.3f, 1e-3f);
}

TEST_F(Ai, APocketAimThatCannotMeetThePocketLineStopsAfterAQuarterTurn) {
  // An open 8-ball table: every ball of the ring may be hit, and the pocket asked for lies
  // behind the cue ball, so no contact along the turn sends the ball toward it.
  computerAtTable(Mode::EIGHT_BALL, Strength::HARD);
  parkAllBut({});
  placeCue(0, 0);
  ringAround({0, kY, 0}, 1, 7);
  settle();
  gm->aiBallNum = 0;  // ball 1, straight ahead along +z
  gm->aiShoot(5);
  ASSERT_FALSE(gm->aisaHoleIsOnLeft);
  float start = gm->cueRotValueX, turned = 0;
  ASSERT_TRUE(framesUntil(
      [&] {
        if (gm->isInvoking("aiSetAngle")) turned = start - gm->cueRotValueX;
        return gm->isInvoking("aiAnimateCue");
      },
      2000));
  EXPECT_GT(turned, 89.8f);
  EXPECT_LE(turned, 90.2f + 1e-3f);
  EXPECT_TRUE(strokeIsPlainHit(1)) << "off the centre by " << offCentre(1);
}

// ---- waiting and pausing ------------------------------------------------------------------

TEST_F(Ai, TheComputerWaitsForTheNotificationToGoThenOneSecondMore) {
  computerAtTable(Mode::NINE_BALL, Strength::MEDIUM);
  gm->setComputerAtTable(false);
  gm->showNotification("Bob [ CPU ] to Play", 1.0f);
  gm->aiStart();
  EXPECT_TRUE(gm->aiPlaying);
  EXPECT_EQ(gm->bottomBlinkingTextText->text, "Thinking...");
  EXPECT_EQ(gm->scheduledFunctionAfterNotif, "aiModeBasedCall");
  EXPECT_FALSE(gm->isInvoking("aiStepNineBall"));
  ASSERT_TRUE(framesUntil([&] { return game::notificationScript::notifText.empty(); }, 600));
  float gone = gm->gameTime();
  frames(1);
  EXPECT_TRUE(gm->isInvoking("aiStepNineBall"));
  EXPECT_TRUE(gm->scheduledFunctionAfterNotif.empty());
  ASSERT_TRUE(framesUntil([&] { return !gm->isInvoking("aiStepNineBall"); }, 200));
  EXPECT_NEAR(gm->gameTime() - gone, 1.0f, 0.04f);
}

TEST_F(Ai, APauseStopsTheComputer) {
  computerAtTable(Mode::NINE_BALL, Strength::MEDIUM);
  parkAllBut({1});
  place(1, 9.3f, 0.0f);
  placeCue(3.3f, -2.0f);
  settle();
  gm->aiStepNineBall();
  frames(20);
  ASSERT_TRUE(gm->isInvoking("aiSetAngle"));
  gm->pauseUnpauseGame();
  ASSERT_TRUE(gm->bGamePaused);
  float yaw = gm->cueRotValueX;
  int strikes = gm->strikeCount;
  frames(600);
  EXPECT_EQ(gm->cueRotValueX, yaw);
  EXPECT_EQ(gm->strikeCount, strikes);
  gm->pauseUnpauseGame();
  ASSERT_TRUE(framesUntil([&] { return gm->strikeCount > strikes; }, 2000)) << "the computer did not resume";
}

// A quit to the menu in the middle of the computer's aim leaves it there.
TEST_F(Ai, AVisitLeftForTheMenuGoesNoFurther) {
  computerAtTable(Mode::NINE_BALL, Strength::MEDIUM);
  gm->aiStepNineBall();
  frames(5);
  gm->quitToMainMenu();
  int strikes = gm->strikeCount;
  frames(900);
  EXPECT_EQ(gm->strikeCount, strikes);
  EXPECT_FALSE(gm->isInvoking("aiSetAngle"));
  EXPECT_FALSE(gm->isInvoking("aiAnimateCue"));
}

// ---- the breaks ---------------------------------------------------------------------------

TEST_F(Ai, TheComputerBreaksAfterTheToss) {
  struct Case {
    Mode mode;
    int aimedBall;
    float power;
    float spinY;
  };
  for (Case c : {Case{Mode::EIGHT_BALL, 1, 0.8f, 0.0f}, Case{Mode::NINE_BALL, 1, 0.8f, 0.0f},
                 Case{Mode::SNOOKER, 14, 0.4f, 0.5f}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    SetUp();
    gm->chooseAiDifficulty(Strength::HARD);
    startRack(c.mode, GM::MODE_TYPE::SINGLE_PLAYER);
    GM::currentTurn = TURN::PLAYER_2;  // the toss went to the computer
    ASSERT_TRUE(framesUntil([&] { return gm->bTossDone; }, 600));
    EXPECT_TRUE(gm->aiPlaying);
    EXPECT_TRUE(gm->bBallInHand);
    // It places the cue ball behind the line, then breaks.
    ASSERT_TRUE(framesUntil([&] { return !gm->bBallInHand; }, 400));
    if (c.mode == Mode::SNOOKER) {
      EXPECT_NEAR(gm->thisTransform->position().x, 3.7f, 1e-4f);
      EXPECT_NEAR(gm->thisTransform->position().z, -12.78f, 1e-4f);
    } else {
      EXPECT_LE(gm->thisTransform->position().z, -13.25f + 1e-4f);
    }
    ASSERT_TRUE(untilStroke(400));
    EXPECT_EQ(gm->aiBallNum, c.aimedBall - 1);
    EXPECT_NEAR(offCentre(c.aimedBall), 0.3f, 1e-3f);
    EXPECT_FLOAT_EQ(gm->aiHitForce, c.power);
    EXPECT_FLOAT_EQ(gm->spinValues.y, c.spinY);
    ASSERT_TRUE(framesUntil([&] { return gm->strikeCount == 1; }, 400));
    EXPECT_NEAR(gm->cueBody()->speed(), 100.0f * c.power, 1.0f);
  }
}

}  // namespace
}  // namespace gametest
