// The shot prediction on the real table: what a stroke meets first and the ways the balls leave,
// as plain data; the guide drawing exactly that; the stroke keeping it; and the computer's
// search asking it at each step while the cue stays where it is.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "controls_fixture.h"
#include "engine/platform/world.h"
#include "table_setup.h"

namespace gametest {
namespace {

using game::ShotInput;
using game::ShotPrediction;
using game::TableSurface;

constexpr float kY = 13.95f;

float yawOf(Vec3 v) { return std::atan2(v.x, v.z) * engine::kRad2Deg; }
float yawGap(float a, float b) { return std::fabs(std::remainder(a - b, 360.0f)); }

// The yaw from (0, -10) that meets a ball at the origin at cut angle `theta`: the cast's sphere
// and the ball touch at 0.99 between centres.
float yawForCut(float theta) {
  return std::asin(0.99f * std::sin(theta * engine::kDeg2Rad) / 10.0f) * engine::kRad2Deg;
}

class Prediction : public ControlsFixture {
 protected:
  void SetUp() override {
    ControlsFixture::SetUp();
    toTable();
  }
  // The prediction asked directly, through the physics world's casts.
  ShotPrediction predict(Vec3 cueBall, float yaw, Vec2 spin = {}) {
    game::PhysicsTable physics(world().physics(), *gm);
    const game::PredictionTable table{physics, GM::S_CAST_RADIUS_BIG, gm->ballLineLayerMask, gm->ballsLayerMask};
    return game::predictShot(table, {cueBall, ShotInput::aimAtYaw(yaw), spin});
  }
};

struct Placed {
  int ball;
  float x, z;
};

struct PredictionCase {
  const char* name;
  std::vector<Placed> balls;
  Vec2 cue;   // x and z of the cue ball
  float yaw;  // of the aim
  // expected
  TableSurface met;
  int ballMet;              // 0: none
  std::string cushion;      // empty: none
  Vec2 contact;             // x and z of the cue ball's centre at the contact
  float cut;                // degrees
  float objectYaw, cueYaw;  // the ways the balls leave
  int struck;               // the ball the stroke plays, 0: none
};

TEST_F(Prediction, GivesWhatTheStrokeMeetsFirstAndTheWaysTheBallsLeave) {
  const float cut30 = yawForCut(30.0f);
  const std::vector<PredictionCase> cases{
      {"a straight shot", {{1, 0, 0}}, {0, -10}, 0, TableSurface::Ball, 1, "", {0, -0.99f}, 0, 0, 0, 1},
      // Aimed right of the centre: the ball goes off left, the cue ball a quarter turn right of it.
      {"a cut of 30 degrees",
       {{1, 0, 0}},
       {0, -10},
       cut30,
       TableSurface::Ball,
       1,
       "",
       {0.99f * std::sin((30.0f - cut30) * engine::kDeg2Rad), -0.99f * std::cos((30.0f - cut30) * engine::kDeg2Rad)},
       30,
       cut30 - 30.0f,
       cut30 + 60.0f,
       1},
      {"a miss to a cushion",
       {},
       {0, -10},
       60,
       TableSurface::Cushion,
       0,
       "long2",
       {11.5f, -10 + 11.5f / std::tan(60 * engine::kDeg2Rad)},
       0,
       90,
       -60,
       0},
      {"a ball behind a ball", {{1, 0, 0}, {2, 0, 3}}, {0, -10}, 0, TableSurface::Ball, 1, "", {0, -0.99f}, 0, 0, 0, 1},
      {"the cue ball against a cushion, along it",
       {{1, 11.5f, -10}},
       {11.5f, -20},
       0,
       TableSurface::Ball,
       1,
       "",
       {11.5f, -10.99f},
       0,
       0,
       0,
       1},
      {"the cue ball against a cushion, into it",
       {},
       {11.5f, -10},
       90,
       TableSurface::Cushion,
       0,
       "long2",
       {11.5f, -10},
       0,
       90,
       -90,
       0},
  };
  for (const PredictionCase& c : cases) {
    SCOPED_TRACE(c.name);
    only({});
    for (const Placed& b : c.balls) {
      ball(b.ball)->setActive(true);
      place(b.ball, {b.x, kY, b.z});
    }
    const Vec3 cue{c.cue.x, kY, c.cue.y};
    placeCueBall(cue);
    frames(1);  // the physics sees the balls where they were put
    const engine::Quat cueTurn = gm->cueParentObjTransform->rotation();
    const Vec3 ring = gm->guideColRingTransform->position();

    const ShotPrediction p = predict(cue, c.yaw);
    ASSERT_TRUE(p.valid);
    EXPECT_EQ(p.first.surface, c.met);
    EXPECT_EQ(p.ballMet(), c.ballMet);
    EXPECT_EQ(p.cushionMet(), c.cushion);
    EXPECT_NEAR(p.contact.x, c.contact.x, 0.02f);
    EXPECT_NEAR(p.contact.z, c.contact.y, 0.02f);
    EXPECT_NEAR(p.contact.y, kY, 1e-3f);
    EXPECT_NEAR(p.cutAngle, c.cut, 0.05f);
    EXPECT_LT(yawGap(yawOf(p.objectBallDir), c.objectYaw), 0.1f) << yawOf(p.objectBallDir);
    EXPECT_LT(yawGap(yawOf(p.cueBallDir), c.cueYaw), 0.1f) << yawOf(p.cueBallDir);
    EXPECT_EQ(p.strikesBall, c.struck != 0);
    EXPECT_EQ(p.struck.ballNumber, c.struck);

    // Asking moved nothing: not the cue, not the guide.
    EXPECT_EQ(gm->cueParentObjTransform->rotation(), cueTurn);
    EXPECT_EQ(gm->guideColRingTransform->position(), ring);
  }
}

TEST_F(Prediction, SideSpinThrowsTheObjectBallAndLeavesTheCueBallsWay) {
  only({1});
  place(1, {0, kY, 0});
  const Vec3 cue{0, kY, -10};
  placeCueBall(cue);
  frames(1);
  const ShotPrediction plain = predict(cue, yawForCut(10));
  for (float side : {1.0f, -0.5f}) {
    SCOPED_TRACE(side);
    const ShotPrediction spun = predict(cue, yawForCut(10), {side, 0.0f});
    EXPECT_NEAR(std::remainder(yawOf(spun.objectBallDir) - yawOf(plain.objectBallDir), 360.0f), 6.0f * side, 0.05f);
    EXPECT_EQ(spun.cueBallDir, plain.cueBallDir);
    EXPECT_EQ(spun.contact, plain.contact);
  }
}

// Into a pocket's mouth the way meets nothing: no prediction, no ball met, no ball struck.
TEST_F(Prediction, AnAimIntoAPocketsMouthPredictsNothing) {
  only({});
  const Vec3 cue{0, kY, -13.25f};
  placeCueBall(cue);
  frames(1);
  const Vec3 mouth = gm->holesTriggerPos[0];
  const ShotPrediction p = predict(cue, std::atan2(mouth.x - cue.x, mouth.z - cue.z) * engine::kRad2Deg);
  EXPECT_FALSE(p.valid);
  EXPECT_EQ(p.ballMet(), 0);
  EXPECT_EQ(p.cushionMet(), "");
  EXPECT_FALSE(p.strikesBall);
}

// The guide's parts stand exactly where the prediction of a stroke along the cue puts them.
TEST_F(Prediction, TheGuideDrawsExactlyThePrediction) {
  struct Case {
    const char* name;
    bool ball;
    float yaw;
    Vec2 spin;
  };
  for (const Case& c :
       {Case{"a cut", true, yawForCut(20), {}}, Case{"a cut with side spin", true, yawForCut(20), {0.7f, 0}},
        Case{"a cushion", false, 60, {}}}) {
    SCOPED_TRACE(c.name);
    only({});
    if (c.ball) {
      ball(1)->setActive(true);
      place(1, {0, kY, 0});
    }
    placeCueBall({0, kY, -10});
    gm->setSpin(c.spin);
    aimYaw(c.yaw);  // the guide follows the aim in this frame

    const ShotPrediction p = gm->predictStrokeAlong(gm->cueParentObjTransform->forward());
    ASSERT_TRUE(p.valid);
    EXPECT_EQ(p.aim, ShotInput::aimAtYaw(c.yaw));
    const ShotPrediction& shown = gm->guidePrediction;
    EXPECT_EQ(shown.contact, p.contact);
    EXPECT_EQ(shown.objectBallDir, p.objectBallDir);
    EXPECT_EQ(shown.cueBallDir, p.cueBallDir);
    EXPECT_EQ(shown.ballMet(), p.ballMet());

    EXPECT_EQ(gm->guideColRingTransform->position(), p.contact);
    EXPECT_EQ(gm->guideDirCueBallTrans->position(), p.contact);
    EXPECT_EQ(gm->guideDirTargetTrans->position(), p.objectBallAt);
    EXPECT_LT(engine::angleBetween(gm->guideDirCueBallTrans->forward(), p.cueBallDir), 0.01f);
    EXPECT_LT(engine::angleBetween(gm->guideDirTargetTrans->forward(), p.objectBallDir), 0.01f);
    EXPECT_LT(engine::angleBetween(gm->guideMainLineTransform->forward(), p.aim), 0.01f);
    EXPECT_FLOAT_EQ(gm->guideMainLineTransform->localScale().z, p.first.distance - 0.43f);
    EXPECT_EQ(gm->guideDirTargetMesh->activeSelf(), c.ball);
  }
  gm->setSpin({});
}

// ---- the stroke and the computer ----------------------------------------------------------

// The stroke keeps the prediction of its own aim in the shot's record, and the scripted first
// contact plays it.
TEST_F(Prediction, TheStrokeKeepsItsPredictionInTheShotsRecord) {
  only({1});
  place(1, {0, kY, 0});
  placeCueBall({-2, kY, -10});
  aimYaw(yawForCut(15) + yawOf(Vec3{2, 0, 10}));
  const ShotPrediction before = gm->predictStrokeAlong(gm->cueParentObjTransform->forward());
  ASSERT_EQ(before.ballMet(), 1);
  gm->hitTheBall(0.3f);
  const ShotPrediction& kept = gm->strokePrediction;
  EXPECT_EQ(kept.aim, before.aim);
  EXPECT_EQ(kept.contact, before.contact);
  EXPECT_EQ(kept.objectBallDir, before.objectBallDir);
  EXPECT_EQ(kept.cueBallDir, before.cueBallDir);
  EXPECT_EQ(kept.struck.ballNumber, 1);
  EXPECT_EQ(gm->firstTargetBallToHit, ball(1));
  EXPECT_EQ(gm->lastTargetVector, kept.objectBallDir);
  EXPECT_EQ(gm->cueBallReboundVector, kept.cueBallDir);
  EXPECT_EQ(gm->aimColRingPosOnHit, kept.contact);
  ASSERT_TRUE(framesUntil([&] { return gm->firstBallTouched; }, 300));
  // The ball leaves along the predicted way.
  EXPECT_LT(engine::angleBetween(body(1)->velocity(), kept.objectBallDir), 1.0f);
  ASSERT_TRUE(framesUntil([&] { return gm->ballIsStanding; }, 3000));
  EXPECT_EQ(gm->strokePrediction.contact, before.contact) << "the record is the stroke's until the next one";
}

class PredictionInPlay : public TableFixture {};

struct SearchCase {
  const char* name;
  const char* step;  // the search's repeating step
  std::function<void()> setUp;
  std::function<void()> start;
};

// Each step of either search asks the prediction at its own yaw; the cue faces the ball until
// the search settles, then turns once, to the aim found.
TEST_F(PredictionInPlay, TheComputersSearchLeavesTheCueWhereItIsUntilItHasItsAim) {
  const std::vector<SearchCase> cases{
      {"a cut into the right side pocket", "aiSetAngle",
       [this] {
         parkAllBut({1});
         place(1, 9.3f, 0.0f);
         placeCue(3.3f, 2.0f);
       },
       [this] {
         gm->aiBallNum = 0;
         gm->aiShoot(4);
       }},
      // The 1 beside the cue ball along the bottom cushion, behind a wall of balls: only a way
      // off a cushion reaches it.
      {"a cushion shot round a wall", "aiReboundTurningInvoke",
       [this] {
         placeCue(-5.0f, -23.0f);
         place(1, 5.0f, -23.0f);
         for (int n = 2; n <= 8; ++n) place(n, 0.0f, -23.6f + 1.98f * static_cast<float>(n - 2));
         place(9, 9.0f, 10.0f);
       },
       [this] { gm->aiStepNineBall(); }},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    computerAtTable(GM::GAME_MODE::NINE_BALL, GM::AI_DIFFICULTY::MEDIUM);
    c.setUp();
    frames(2);
    c.start();
    ASSERT_TRUE(gm->isInvoking(c.step));
    const Vec3 facing = gm->cueParentObjTransform->forward();
    const Vec3 at = gm->cueParentObjTransform->position();
    const float startYaw = gm->aiAimYaw;
    int searchFrames = 0;
    bool cueStayed = true;
    ASSERT_TRUE(framesUntil(
        [&] {
          if (gm->isInvoking(c.step)) {
            ++searchFrames;
            cueStayed = cueStayed && gm->cueParentObjTransform->forward() == facing &&
                        gm->cueParentObjTransform->position() == at;
          }
          return gm->isInvoking("aiAnimateCue");
        },
        2000));
    EXPECT_GT(searchFrames, 3) << "the search ended too soon to show anything";
    EXPECT_TRUE(cueStayed) << "a step of the search moved the cue";
    EXPECT_GT(yawGap(gm->aiAimYaw, startYaw), 1.0f) << "the search's aim never turned";
    EXPECT_EQ(gm->cueParentObjTransform->forward(), ShotInput::aimAtYaw(gm->aiAimYaw))
        << "the cue turned to the aim found";
    EXPECT_FLOAT_EQ(gm->cueRotValueX, gm->aiAimYaw);
  }
}

}  // namespace
}  // namespace gametest
