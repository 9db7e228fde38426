// The aiming guide on the real scene: the cut-angle rule for the cue ball's way, side-spin
// throw, the colour of the line per mode, cushions, the lengths of each guide type, and a
// cast that meets nothing leaving no prediction for the stroke.
#include <cmath>
#include <functional>
#include <vector>

#include "controls_fixture.h"
#include "engine/render/material.h"
#include "engine/render/renderers.h"

namespace gametest {
namespace {

constexpr float kY = 13.95f;
const engine::Vec3 kCueAt{0, kY, -10};
const engine::Vec3 kTargetAt{0, kY, 0};

class Guide : public ControlsFixture {
 protected:
  void SetUp() override {
    ControlsFixture::SetUp();
    toTable();
    placeCueBall(kCueAt);
  }
  // Aims so that the cue ball meets a ball straight ahead at cut angle `theta`: the cast's
  // sphere and the ball touch at 0.99 between centres.
  void aimForCut(float theta) {
    float offset = std::asin(0.99f * std::sin(theta * engine::kDeg2Rad) / 10.0f) * engine::kRad2Deg;
    aimYaw(offset);
  }
};

TEST_F(Guide, TheCutAngleTurnsTheCueBallsWayFromTheLineOfCentres) {
  only({1});
  place(1, kTargetAt);
  struct Case {
    float cut, turn;
  };
  for (Case c : {Case{0, 0}, Case{2.5f, 45}, Case{10, 90}, Case{30, 90}}) {
    SCOPED_TRACE("cut " + std::to_string(c.cut));
    aimForCut(c.cut);
    EXPECT_NEAR(gm->guideTempAngle, c.cut, 0.05f);
    EXPECT_NEAR(engine::angleBetween(gm->guideDirCueBallTrans->forward(), gm->lastTargetVector), c.turn, 1.0f);
    // Aimed right of the ball's centre, the cue ball goes off to the right and the ball left.
    if (c.turn > 0) {
      EXPECT_GT(gm->guideDirCueBallTrans->forward().x, 0.0f);
      EXPECT_LT(gm->lastTargetVector.x, 0.0f);
    }
    // The ring stands where the cue ball's centre will be at the contact.
    EXPECT_NEAR(engine::distance(gm->guideColRingPosVec, kTargetAt), 0.99f, 0.02f);
  }
}

TEST_F(Guide, SideSpinThrowsTheStruckBallBySixDegreesAUnit) {
  only({1});
  place(1, kTargetAt);
  aimForCut(10);
  Vec3 plain = gm->lastTargetVector;
  for (float side : {1.0f, -0.5f}) {
    gm->setSpin({side, gm->spinValues.y});
    gm->updateGuide();
    float turn = std::atan2(gm->lastTargetVector.x, gm->lastTargetVector.z) - std::atan2(plain.x, plain.z);
    EXPECT_NEAR(turn * engine::kRad2Deg, side * 6.0f, 0.05f);
  }
  gm->setSpin({0, gm->spinValues.y});
  gm->updateGuide();
  EXPECT_LT(engine::angleBetween(gm->lastTargetVector, plain), 1e-3f);
}

struct ColourCase {
  const char* name;
  GM::GAME_MODE mode;
  int ball;
  std::function<void(GameManager&)> setUp;
  bool red;
};

TEST_F(Guide, TheLineIsRedOnABallThatWouldBeAFoulToHitFirst) {
  auto pool = [](bool assigned, int potted, bool freeShot) {
    return [=](GameManager& g) {
      g.ballsAssigned = assigned;
      g.ballsAssignment = {game::BALLS::SOLID, game::BALLS::STRIPES};
      g.ballsPottedArray = {potted, 0};
      g.UK8BallFirstFreeShot = freeShot;
    };
  };
  auto snooker = [](int target, int redsPotted) {
    return [=](GameManager& g) {
      g.chooseSnookerReds(3);
      g.snookerTargetBall = target;
      g.snookerRedPottedCount = redsPotted;
    };
  };
  const std::vector<ColourCase> cases{
      {"8 ball open table, a solid", Mode::EIGHT_BALL, 3, pool(false, 0, false), false},
      {"8 ball open table, the 8", Mode::EIGHT_BALL, 8, pool(false, 0, false), true},
      {"8 ball, own group", Mode::EIGHT_BALL, 3, pool(true, 0, false), false},
      {"8 ball, other group", Mode::EIGHT_BALL, 11, pool(true, 0, false), true},
      {"8 ball, group cleared, the 8", Mode::EIGHT_BALL, 8, pool(true, 7, false), false},
      {"UK 8 ball free shot, the 8", Mode::UK_EIGHT_BALL, 8, pool(true, 0, true), false},
      {"UK 8 ball free shot, other group", Mode::UK_EIGHT_BALL, 11, pool(true, 0, true), false},
      {"9 ball, the lowest", Mode::NINE_BALL, 2, [](GameManager& g) { g.nineBallNextTarget = 1; }, false},
      {"9 ball, another", Mode::NINE_BALL, 5, [](GameManager& g) { g.nineBallNextTarget = 1; }, true},
      {"snooker, a red on a red", Mode::SNOOKER, 2, snooker(1, 0), false},
      {"snooker, a colour on a red", Mode::SNOOKER, 18, snooker(1, 0), true},
      {"snooker, any colour", Mode::SNOOKER, 18, snooker(99, 0), false},
      {"snooker, a red on a colour", Mode::SNOOKER, 2, snooker(99, 0), true},
      {"snooker, the colour on after the reds", Mode::SNOOKER, 18, snooker(4, 3), false},
      {"snooker, another colour after the reds", Mode::SNOOKER, 19, snooker(4, 3), true},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.name);
    gm->chooseGameMode(c.mode);
    gm->chooseModeType(GM::MODE_TYPE::TWO_PLAYER);
    c.setUp(*gm);
    only({c.ball});
    place(c.ball, kTargetAt);
    gm->setGuideColorWhite();
    aimYaw(0);
    EXPECT_EQ(gm->guideLineIsRed, c.red);
    EXPECT_EQ(gm->guideMainLineRenderer->sharedMaterial->color(), c.red ? gm->guideRedColor : gm->guideWhiteColor);
  }

  // With the red guide switched off, a foul ball shows white.
  GM::redGuideEnabled = false;
  gm->setGuideColorRed();
  aimYaw(0);
  EXPECT_FALSE(gm->guideLineIsRed);
  GM::redGuideEnabled = true;

  // The solo modes never change the colour, whatever it was.
  for (Mode m : {Mode::TIME_TRIAL, Mode::MATRIX, Mode::PRACTICE})
    for (bool red : {true, false}) {
      gm->chooseGameMode(m);
      gm->chooseModeType(GM::MODE_TYPE::SOLO);
      red ? gm->setGuideColorRed() : gm->setGuideColorWhite();
      aimYaw(0);
      EXPECT_EQ(gm->guideLineIsRed, red);
    }
}

TEST_F(Guide, ACushionShowsOnlyTheReflectedLine) {
  only({});
  gm->setGuideColorRed();
  aimYaw(60);  // the right-hand long cushion, at an angle
  EXPECT_TRUE(gm->guidePredictionValid);
  EXPECT_FALSE(gm->guideDirTargetMesh->activeSelf());
  EXPECT_TRUE(gm->guideDirCueBallRenderer->enabled());
  EXPECT_FALSE(gm->guideLineIsRed);
  Vec3 aim = gm->cueParentObjTransform->forward();
  Vec3 out = gm->guideDirCueBallTrans->forward();
  EXPECT_NEAR(out.x, -aim.x, 1e-3f);
  EXPECT_NEAR(out.z, aim.z, 1e-3f);
  // The line stops 0.43 short of where the cast ended.
  EXPECT_NEAR(gm->guideMainLineTransform->localScale().z, gm->lineHit.distance - 0.43f, 1e-4f);
}

TEST_F(Guide, EachGuideTypeShowsItsPartsAtItsLengths) {
  struct Case {
    GM::GUIDE_TYPE type;
    bool line, cueDir, target;
    float cueLength, targetLength;  // 0 = unchanged
  };
  const std::vector<Case> cases{
      {GM::GUIDE_TYPE::FULL, true, true, true, 1.6f, 4},
      {GM::GUIDE_TYPE::LONG, true, true, true, 4, 10},
      {GM::GUIDE_TYPE::MED, true, false, false, 0, 0},
      {GM::GUIDE_TYPE::NO, false, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    float cueBefore = gm->guideDirCueBallScalerTrans->localScale().z;
    float targetBefore = gm->guideDirTargetScalerTrans->localScale().z;
    gm->showGuideWithType(c.type);
    EXPECT_EQ(gm->guideMainLineRenderer->enabled(), c.line);
    EXPECT_EQ(gm->guideColRingRenderer->enabled(), c.line);
    EXPECT_EQ(gm->guideDirCueBallRenderer->enabled(), c.cueDir);
    EXPECT_EQ(gm->guideDirTargetMesh->activeSelf(), c.target);
    EXPECT_FLOAT_EQ(gm->guideDirCueBallScalerTrans->localScale().z, c.cueLength ? c.cueLength : cueBefore);
    EXPECT_FLOAT_EQ(gm->guideDirTargetScalerTrans->localScale().z, c.targetLength ? c.targetLength : targetBefore);
  }
}

// Aimed into a pocket's mouth the guide's cast meets nothing: the stroke must not send the
// cue ball back to the point the guide predicted for an earlier aim.
TEST_F(Guide, AnAimAtNothingLeavesNoPredictionForTheFirstCushion) {
  only({});
  placeCueBall({0, kY, -13.25f});
  aimYaw(0);  // the far cushion: a prediction there
  ASSERT_TRUE(gm->guidePredictionValid);
  Vec3 stale = gm->guideColRingPosVec;
  ASSERT_GT(stale.z, 20.0f);

  Vec3 pocket = gm->holesTriggerPos[0];
  aimAt(pocket);
  ASSERT_FALSE(gm->guidePredictionValid) << "the cast met something on the way into the pocket";
  EXPECT_EQ(gm->guideColRingPosVec, stale) << "the guide's parts stay where they were";

  gm->hitTheBall(0.6f);
  EXPECT_FALSE(gm->aimColRingValidOnHit);
  float closest = 1e9f;
  for (int i = 0; i < 120 && !gm->cueBallPotted; ++i) {
    frames(1);
    closest = std::min(closest, engine::distance(gm->thisTransform->position(), stale));
  }
  EXPECT_GT(closest, 10.0f) << "the cue ball was put at the stale prediction";
}

}  // namespace
}  // namespace gametest
