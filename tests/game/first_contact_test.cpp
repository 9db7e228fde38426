// The legality of a shot's first contact has one home: the red guide shown while aiming at a
// ball and the foul recorded when the cue ball meets it must always agree.
#include <string>
#include <vector>

#include "game_fixture.h"

namespace gametest {
namespace {

using Mode = GM::GAME_MODE;
using engine::Vec3;

// One row of the table below: a match position, the ball met first in it, and whether that contact
// is a foul. The same `foul` value is checked against both the guide's colour and the recorded
// foul, so the two cannot drift apart unnoticed.
struct FirstContactCase {
  std::string name;
  Mode mode;
  GM::MODE_TYPE modeType;
  int ball;  // the ball aimed at and met first
  bool foul;
  // Runs after rackAfterBreak, so it only has to change what differs from a fresh rack.
  std::function<void(GameManager&)> setUp;  // the position of the match
};

class FirstContact : public GameFixture {};

TEST_F(FirstContact, TheRedGuideAndTheFoulAgreeInEveryMode) {
  auto settled = [](GM::BALLS p1) {
    // Captures `p1` by value because the returned function is stored in the table and called long
    // after this call has ended.
    return [p1](GameManager& g) {
      g.ballsAssigned = true;
      g.ballsAssignment = {p1, p1 == GM::BALLS::SOLID ? GM::BALLS::STRIPES : GM::BALLS::SOLID};
    };
  };
  // Keeps the position rackAfterBreak leaves: no groups taken, the 1 on in 9 ball, a red on in
  // snooker.
  auto nothing = [](GameManager&) {};
  const auto two = GM::MODE_TYPE::TWO_PLAYER;
  const std::vector<FirstContactCase> cases{
      {"8 ball, open table, a solid", Mode::EIGHT_BALL, two, 3, false, nothing},
      {"8 ball, open table, a stripe", Mode::EIGHT_BALL, two, 12, false, nothing},
      {"8 ball, open table, the 8", Mode::EIGHT_BALL, two, 8, true, nothing},
      {"8 ball, on solids, a stripe", Mode::EIGHT_BALL, two, 11, true, settled(GM::BALLS::SOLID)},
      {"8 ball, on solids, a solid", Mode::EIGHT_BALL, two, 5, false, settled(GM::BALLS::SOLID)},
      {"8 ball, solids cleared, the 8", Mode::EIGHT_BALL, two, 8, false,
       [&](GameManager& g) {
         settled(GM::BALLS::SOLID)(g);
         // All seven solids are down for player 1, which is what makes the 8 a legal first
         // contact.
         g.ballsPottedArray = {7, 0};
       }},
      {"UK 8 ball, on reds, a yellow", Mode::UK_EIGHT_BALL, two, 10, true, settled(GM::BALLS::SOLID)},
      {"UK 8 ball, first free visit, a yellow", Mode::UK_EIGHT_BALL, two, 10, false,
       [&](GameManager& g) {
         settled(GM::BALLS::SOLID)(g);
         g.UK8BallFirstFreeShot = true;
       }},
      {"9 ball, the ball on", Mode::NINE_BALL, two, 1, false, nothing},
      {"9 ball, another ball", Mode::NINE_BALL, two, 4, true, nothing},
      {"9 ball, the 4 on", Mode::NINE_BALL, two, 4, false, [](GameManager& g) { g.nineBallNextTarget = 3; }},
      {"snooker, red on, a red", Mode::SNOOKER, two, 2, false, nothing},
      {"snooker, red on, a colour", Mode::SNOOKER, two, 18, true, nothing},
      {"snooker, a colour on, a colour", Mode::SNOOKER, two, 19, false, [](GameManager& g) { g.snookerTargetBall = 99; }},
      {"snooker, a colour on, a red", Mode::SNOOKER, two, 2, true, [](GameManager& g) { g.snookerTargetBall = 99; }},
      {"snooker, the blue on, the pink", Mode::SNOOKER, two, 20, true,
       [](GameManager& g) {
         // With every red potted the target names one colour: 5 is the blue, ball 19, so the pink,
         // ball 20, is a foul.
         g.snookerRedPottedCount = g.snookerRedsSelected;
         g.snookerTargetBall = 5;
       }},
      {"snooker, the blue on, the blue", Mode::SNOOKER, two, 19, false,
       [](GameManager& g) {
         g.snookerRedPottedCount = g.snookerRedsSelected;
         g.snookerTargetBall = 5;
       }},
  };
  for (const FirstContactCase& c : cases) {
    SCOPED_TRACE(c.name);
    rackAfterBreak(c.mode, c.modeType);
    gm->resetCueBallToStart();
    c.setUp(*gm);
    if (GM::curScreen != "InGame") showScreen("InGame");
    ASSERT_TRUE(framesUntil([&] { return gm->ballIsStanding; }, 200));

    // The ball stands alone between the cue ball and the rack, so the guide meets it first.
    Vec3 cue = gm->thisTransform->position();
    // Six units along +z, the way the cue faces once its angles are zeroed below.
    ball(c.ball)->transform().setPosition({cue.x, cue.y, cue.z + 6.0f});
    // Clears a red left by the case before, so a red seen after the frame comes from this aim.
    gm->setGuideColorWhite();
    gm->cueParentObjTransform->setPosition(cue);
    gm->cueParentObjTransform->setEulerAngles({0, 0, 0});
    frames(1);
    ASSERT_NE(gm->lineHit.collider, nullptr);
    // Without this check a guide that met some other ball could still give the expected colour.
    ASSERT_EQ(gm->ballNumberOf(gm->lineHit.collider->gameObject()), c.ball);
    EXPECT_EQ(gm->guideLineIsRed, c.foul) << "the guide";

    // rackAfterBreak does not clear this flag, so a foul from the case before would carry over.
    gm->foulInThisTurn = false;
    // Calls the rule directly with the ball's number; no stroke is played.
    gm->checkFirstLegalBallTouch(c.ball);
    EXPECT_EQ(gm->foulInThisTurn, c.foul) << "the foul";
  }
}

// Modes without first-contact rules leave the guide as it is and record no foul.
TEST_F(FirstContact, SoloModesJudgeNoFirstContact) {
  for (Mode mode : {Mode::TIME_TRIAL, Mode::MATRIX, Mode::PRACTICE}) {
    gm->chooseGameMode(mode);
    gm->chooseModeType(GM::MODE_TYPE::SOLO);
    // The 8 would be a foul on an open table in 8 ball, so a pool rule applied here by mistake
    // would show.
    EXPECT_EQ(gm->judgeFirstContact(8), game::FirstContact::Unjudged);
    gm->foulInThisTurn = false;
    gm->checkFirstLegalBallTouch(8);
    EXPECT_FALSE(gm->foulInThisTurn);
  }
}

}  // namespace
}  // namespace gametest
