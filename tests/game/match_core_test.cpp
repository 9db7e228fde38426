// The match core on the real scene: racking, the stroke and its scripted first contact, the
// rest test, cushion and pocket contacts, and what every pocketed ball means per mode.
#include <cmath>
#include <map>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/ui/graphics.h"
#include "game_fixture.h"

namespace gametest {
namespace {

using Mode = GM::GAME_MODE;
using engine::Vec3;

// Records, in the physics step where the scripted contact runs, the velocities the
// controller has just handed out (it runs after every scene behaviour).
class ContactRecorder : public engine::Behaviour {
 public:
  GameManager* gm = nullptr;
  bool seen = false;
  bool cueKinematic = false;
  std::vector<Vec3> velocities;  // index = ball number - 1
  void fixedUpdate() override {
    if (seen || !gm->firstBallTouched) return;
    seen = true;
    cueKinematic = gm->cueBody()->isKinematic();
    for (auto* b : gm->ballsRigidbodyArray) velocities.push_back(b ? b->velocity() : Vec3{});
  }
};

class MatchCore : public GameFixture {
 protected:
  void rack(Mode mode, int reds = 3) {
    gm->chooseGameMode(mode);
    gm->chooseSnookerReds(reds);
    gm->legalBreakDone = mode == Mode::SNOOKER;
    gm->activateBalls(true);
    gm->applyBallAppearance();
    gm->resetCueBallToStart();
  }
  // Racks, goes to the table and waits for the first rest test.
  void toTable(Mode mode, int reds = 3) {
    rack(mode, reds);
    showScreen("InGame");
    ASSERT_TRUE(framesUntil([&] { return gm->ballIsStanding; }, 200));
  }
  void aimAt(Vec3 target) {
    engine::Transform* cue = gm->cueParentObjTransform;
    cue->setPosition(gm->thisTransform->position());
    cue->lookAt({target.x, cue->position().y, target.z});
    // The aim is the controller's yaw; the cue follows it every frame.
    gm->holdAimAt(cue->eulerAngles().y);
    frames(1);  // the guide follows the aim
  }
  ContactRecorder& recorder() {
    auto& obj = world().createObject("recorder");
    auto& r = obj.addComponent<ContactRecorder>();
    r.gm = gm;
    return r;
  }
  static void expectNear(Vec3 a, Vec3 b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
  }
};

// ---- racking ------------------------------------------------------------------------------

struct RackCase {
  Mode mode;
  int reds;
  int placed;           // balls 1..placed are placed (shown or not)
  std::vector<int> table;  // spot of ball i, empty = identity
  int variant;          // mesh variant on balls 1..15 (-1 = none dressed)
  bool marking;         // "tableOnly/ukBallLimit" shown
};

TEST_F(MatchCore, EveryModeRacksItsBallsOnTheirSpotsWithTheirLook) {
  const std::vector<int> nine{0, 11, 13, 3, 9, 10, 8, 12, 7};
  const std::vector<int> uk{0, 11, 9, 3, 4, 14, 12, 7, 8, 2, 10, 1, 6, 13, 5};
  const std::vector<int> snooker{0, 13, 11, 9, 7, 10, 2, 3, 8, 4, 14, 1, 12, 6, 5, 15, 16, 17, 18, 19, 20};
  const std::vector<RackCase> cases{
      {Mode::EIGHT_BALL, 3, 15, {}, 0, false},   {Mode::TIME_TRIAL, 3, 15, {}, 0, false},
      {Mode::MATRIX, 3, 15, {}, 0, false},       {Mode::PRACTICE, 3, 15, {}, 0, false},
      {Mode::NINE_BALL, 3, 9, nine, 0, false},   {Mode::UK_EIGHT_BALL, 3, 15, uk, 1, true},
      {Mode::SNOOKER, 3, 21, snooker, 2, true},  {Mode::SNOOKER, 6, 21, snooker, 2, true},
      {Mode::SNOOKER, 15, 21, snooker, 2, true},
  };
  for (const RackCase& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)) + " reds " + std::to_string(c.reds));
    gm->activateBalls(false);
    rack(c.mode, c.reds);
    for (int n = 1; n <= 21; ++n) {
      SCOPED_TRACE("ball " + std::to_string(n));
      bool placed = n <= c.placed;
      bool shown = placed && (c.mode != Mode::SNOOKER || n > 15 || n <= c.reds);
      EXPECT_EQ(ball(n)->activeSelf(), shown);
      if (placed) {
        int spot = c.table.empty() ? n - 1 : c.table[static_cast<std::size_t>(n - 1)];
        expectNear(ball(n)->transform().position(), gm->ballPositions[static_cast<std::size_t>(spot)], 1e-4f, "spot");
        EXPECT_TRUE(body(n)->constraints() & engine::Rigidbody::FreezePositionY);
        EXPECT_EQ(body(n)->speed(), 0.0f);
      }
      if (n <= 15 && placed) {
        for (int t = 0; t < 3; ++t)
          EXPECT_EQ(gm->ballsTypesArray[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(t)]->activeSelf(),
                    t == c.variant);
      }
    }
    if (c.mode == Mode::NINE_BALL)
      for (int n = 10; n <= 15; ++n) {
        EXPECT_FALSE(ball(n)->activeSelf());
        EXPECT_FLOAT_EQ(ball(n)->transform().position().y, 2.0f);
      }
    EXPECT_EQ(gm->ukBallLimit->activeSelf(), c.marking);
    Vec3 start = c.mode == Mode::SNOOKER ? Vec3{3.7f, 13.95f, -12.78f} : Vec3{0, 13.95f, -13.25f};
    expectNear(gm->thisTransform->position(), start, 1e-4f, "cue ball start");
  }
}

// ---- the stroke ---------------------------------------------------------------------------

struct BreakCase {
  Mode mode;
  std::vector<int> spread;  // ball numbers pushed besides the one struck
};

TEST_F(MatchCore, TheBreakHandsTheSpeedOnAndSpreadsTheRack) {
  const std::vector<BreakCase> cases{
      {Mode::EIGHT_BALL, {3, 8, 9, 12}}, {Mode::UK_EIGHT_BALL, {2, 8, 9, 10}}, {Mode::NINE_BALL, {2, 3}}};
  for (const BreakCase& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)));
    SetUp();
    toTable(c.mode);
    aimAt(ball(1)->transform().position());
    ContactRecorder& rec = recorder();
    frames(1);
    gm->hitTheBall(1.0f);
    EXPECT_EQ(gm->strikeCount, 1);
    EXPECT_TRUE(gm->checkPhysicsStepBallTouch);
    ASSERT_TRUE(framesUntil([&] { return rec.seen; }, 120));

    const float v = gm->velocityOnHit;
    Vec3 struck = gm->lastTargetVector * (v * std::fabs(1.0f - gm->angleOnHit / 90.0f));
    // Each ball's own damping may already have run once in that step (0.7 %).
    expectNear(rec.velocities[0], struck, struck.length() * 0.012f + 1e-3f, "struck ball");
    for (int n : c.spread)
      expectNear(rec.velocities[static_cast<std::size_t>(n - 1)], gm->lastTargetVector * v * 0.5f, v * 0.5f * 0.012f,
                 "spread ball " + std::to_string(n));
    for (int n = 2; n <= 15; ++n)
      if (std::find(c.spread.begin(), c.spread.end(), n) == c.spread.end()) {
        EXPECT_EQ(rec.velocities[static_cast<std::size_t>(n - 1)].length(), 0.0f) << "ball " << n;
      }
    EXPECT_TRUE(rec.cueKinematic);

    // 0.001 s later the cue ball is free again at a fifth of its speed along its path.
    frames(1);
    EXPECT_FALSE(gm->cueBody()->isKinematic());
    EXPECT_GT(gm->cueBody()->speed(), 0.0f);
    EXPECT_LT(engine::angleBetween(gm->cueBody()->velocity(), gm->cueBallReboundVector), 20.0f);
    // A fifth of the arrival speed, less a step or two of damping.
    EXPECT_NEAR(gm->cueBody()->speed(), gm->velocityOnHit / 5.0f, gm->velocityOnHit / 5.0f * 0.05f);
  }
}

TEST_F(MatchCore, SnookerHasNoSpreadOnTheBreak) {
  toTable(Mode::SNOOKER, 15);
  aimAt(ball(1)->transform().position());
  ContactRecorder& rec = recorder();
  frames(1);
  gm->hitTheBall(0.8f);
  ASSERT_TRUE(framesUntil([&] { return rec.seen; }, 120));
  EXPECT_FALSE(rec.cueKinematic);
  // The pink stands in front of the apex red: whichever ball the cast met is the only one moved.
  ASSERT_NE(gm->firstTargetBallToHit, nullptr);
  for (int n = 1; n <= 21; ++n)
    if (ball(n) != gm->firstTargetBallToHit) {
      EXPECT_EQ(rec.velocities[static_cast<std::size_t>(n - 1)].length(), 0.0f) << n;
    }
}

TEST_F(MatchCore, AShotAtPowerZeroCountsAndEndsAtTheNextRestTest) {
  toTable(Mode::EIGHT_BALL);
  aimAt(ball(1)->transform().position());
  gm->foulInThisTurn = true;
  gm->alertOptionalTextPrefix = "left over";
  gm->hitTheBall(0.0f);
  EXPECT_EQ(gm->strikeCount, 1);
  EXPECT_FALSE(gm->ballIsStanding);
  EXPECT_FALSE(gm->foulInThisTurn);
  EXPECT_EQ(gm->cueBody()->speed(), 0.0f);
  frames(1);
  EXPECT_TRUE(gm->ballIsStanding);
  EXPECT_EQ(gm->alertOptionalTextPrefix, "") << "the rules hook ran at the rest test";
}

TEST_F(MatchCore, TheRestTestEndsEachShotOnceAndWaitsForASpinningCueBall) {
  // A rack start ends in one rest test before any stroke; a re-rack causes none.
  gm->alertOptionalTextPrefix = "before the rack";
  toTable(Mode::EIGHT_BALL);
  EXPECT_EQ(gm->alertOptionalTextPrefix, "");
  EXPECT_EQ(gm->strikeCount, 0);
  gm->alertOptionalTextPrefix = "kept over the re-rack";
  gm->replaceAllBalls();
  frames(10);
  EXPECT_EQ(gm->alertOptionalTextPrefix, "kept over the re-rack");

  aimAt(ball(1)->transform().position());
  frames(1);
  gm->hitTheBall(1.0f);
  ASSERT_TRUE(framesUntil([&] { return gm->firstBallTouched; }, 120));
  // A contact this fast leaves the cue-ball mesh spinning.
  EXPECT_NE(gm->spinRotationY, 0.0f);
  ASSERT_TRUE(framesUntil([&] { return gm->ballIsStanding; }, 6000));
  EXPECT_EQ(gm->spinRotationY, 0.0f) << "a spinning mesh holds the shot open";
  // After the call nothing calls it again until the next stroke.
  gm->alertOptionalTextPrefix = "kept";
  frames(30);
  EXPECT_EQ(gm->alertOptionalTextPrefix, "kept");
}

TEST_F(MatchCore, ASpinningCueBallMeshHoldsTheShotOpenAfterEveryBallHasStopped) {
  toTable(Mode::PRACTICE);
  gm->hitTheBall(0.0f);
  gm->spinRotationY = 10.0f;  // as a fast contact leaves it
  gm->alertOptionalTextPrefix = "pending";
  // 10 degrees less 0.1 a physics step: 100 steps of 0.02 s, 120 frames of 1/60 s.
  frames(110);
  EXPECT_FALSE(gm->ballIsStanding);
  EXPECT_EQ(gm->alertOptionalTextPrefix, "pending");
  frames(15);
  EXPECT_TRUE(gm->ballIsStanding);
  EXPECT_EQ(gm->alertOptionalTextPrefix, "");
}

// ---- contacts -----------------------------------------------------------------------------

TEST_F(MatchCore, TheFirstCushionReAimsTheCueBallFromThePredictedPoint) {
  toTable(Mode::PRACTICE);
  gm->activateBalls(false);  // an empty table: the aim meets only cushions
  aimAt(gm->thisTransform->position() + Vec3{1, 0, 0.3f});
  gm->hitTheBall(0.3f);
  EXPECT_FALSE(gm->checkPhysicsStepBallTouch);
  // A record no free bounce could produce: the ball must leave from here, along +z.
  const Vec3 ring{5.0f, 13.95f, -3.0f};
  gm->aimColRingPosOnHit = ring;
  gm->cueBallReboundVector = {0, 0, 1};
  float speedBefore = 0;
  ASSERT_TRUE(framesUntil([&] {
    if (!gm->cueRailHit) speedBefore = gm->cueBody()->speed();
    return gm->cueRailHit;
  }, 300));
  EXPECT_TRUE(gm->collidedWithSide);
  // At most a physics step or two of travel since the re-aim.
  EXPECT_LT(engine::distance(gm->thisTransform->position(), ring), speedBefore * 0.05f);
  EXPECT_LT(engine::angleBetween(gm->cueBody()->velocity(), Vec3{0, 0, 1}), 1.0f);
  // It keeps the speed the cushion left it (the cushion's bounce takes its share).
  EXPECT_GT(gm->cueBody()->speed(), speedBefore * 0.5f);
  EXPECT_LT(gm->cueBody()->speed(), speedBefore);
}

TEST_F(MatchCore, ACushionTouchedBelowTheClothIsNoCushionContact) {
  // A cue ball dropping into a pocket brushes the jaws under the cloth: that is not the
  // shot's first cushion.
  for (float height : {13.95f, 13.5f}) {
    SCOPED_TRACE("cue ball at height " + std::to_string(height));
    SetUp();
    toTable(Mode::PRACTICE);
    engine::Collider* cushion = nullptr;
    world().forEachObject([&](engine::GameObject& o) {
      if (!cushion && o.tag() == "colSideTag") cushion = o.getComponent<engine::Collider>();
    });
    ASSERT_NE(cushion, nullptr);
    gm->activateBalls(false);
    gm->hitTheBall(0.0f);
    const Vec3 ring{5.0f, 13.95f, -3.0f};
    gm->aimColRingPosOnHit = ring;
    gm->cueBallReboundVector = {0, 0, 1};
    const Vec3 at{-11.0f, height, -5.0f};
    gm->thisTransform->setPosition(at);
    gm->cueBody()->setVelocity({-5, 0, 0});
    engine::Collision hit;
    hit.collider = cushion;
    hit.gameObject = &cushion->gameObject();
    hit.contacts.push_back({at + Vec3{-0.5f, 0, 0}, {1, 0, 0}, nullptr, cushion, 0.0f});
    gm->onCollisionEnter(hit);
    const bool onTheCloth = height > 13.9f;
    EXPECT_EQ(gm->cueRailHit, onTheCloth);
    EXPECT_EQ(gm->collidedWithSide, onTheCloth);
    expectNear(gm->thisTransform->position(), onTheCloth ? ring : at, 1e-4f, "where the ball goes on");
  }
}

TEST_F(MatchCore, EachBallCountsOnceOnTheRailsPerShot) {
  toTable(Mode::PRACTICE);
  gm->hitTheBall(0.0f);
  for (int n : {1, 2}) {
    engine::Transform& t = ball(n)->transform();
    t.setPosition({0.0f + n * 3.0f, 13.95f, 20.0f});
    body(n)->setVelocity({0, 0, 30});  // straight at the top cushion, back and forth
  }
  frames(240);
  EXPECT_EQ(GM::railHitCountInThisShot, 2);
  EXPECT_EQ(GM::railHitBallArray[0], 1);
  EXPECT_EQ(GM::railHitBallArray[1], 1);
  EXPECT_EQ(GM::railHitBallArray[2], 0);
}

struct PullCase {
  int pocket;
  float speed;
  bool turnedAtPocket;  // the side pockets turn a fast ball straight at the pocket
};

TEST_F(MatchCore, SidePocketsTurnAFastBallStraightIntoThePocket) {
  const std::vector<PullCase> cases{{1, 8.0f, true}, {4, 12.0f, true}, {0, 8.0f, false}, {5, 10.0f, false}};
  for (const PullCase& c : cases) {
    SCOPED_TRACE("pocket " + std::to_string(c.pocket) + " speed " + std::to_string(c.speed));
    SetUp();
    toTable(Mode::PRACTICE);
    gm->hitTheBall(0.0f);
    engine::GameObject* capsule = world().find("pockets/pocket" + std::to_string(c.pocket) + "/Capsule" +
                                              std::to_string(c.pocket));
    ASSERT_NE(capsule, nullptr);
    auto* pull = capsule->getComponent<game::eachHolesForce>();
    ASSERT_NE(pull, nullptr);
    Vec3 mouth = capsule->transform().position();
    // Roll ball 5 at the mouth, 12 degrees off the line to the pocket's centre.
    Vec3 inward = Vec3{-mouth.x, 0, -mouth.z}.normalized();
    Vec3 start = Vec3{mouth.x, 13.95f, mouth.z} + inward * 3.0f;
    start.z += 0.4f * (c.pocket == 0 ? -1.0f : 1.0f);
    Vec3 toCentre = (Vec3{mouth.x, 13.95f, mouth.z} - start).normalized();
    Vec3 off = engine::Quat::euler({0, 12.0f, 0}) * toCentre;
    ball(5)->transform().setPosition(start);
    body(5)->setVelocity(off * c.speed);
    ASSERT_TRUE(framesUntil([&] { return pull->targetRigidbody == body(5); }, 120));
    Vec3 v = body(5)->velocity();
    Vec3 p = ball(5)->transform().position();
    Vec3 nowToCentre = Vec3{mouth.x - p.x, 0, mouth.z - p.z}.normalized();
    float angle = engine::angleBetween(Vec3{v.x, 0, v.z}, nowToCentre);
    if (c.turnedAtPocket) {
      EXPECT_LT(angle, 4.0f);
      EXPECT_GT(v.length(), c.speed * 0.85f) << "no speed is lost";
    } else {
      EXPECT_GT(angle, 4.0f) << "a fast ball at a corner pocket keeps its line";
    }
    EXPECT_FALSE(body(5)->constraints() & engine::Rigidbody::FreezePositionY) << "the ball may drop";
  }
}

struct PullRuleCase {
  int pocket;
  float speed;
  enum { TURNED, PUSHED, LEFT } what;
  float push;  // the speed a push adds towards the pocket
};

// The pull volumes' rule, at and around its speed threshold of 6.
TEST_F(MatchCore, ThePocketPullTurnsPushesOrLeavesABallByItsSpeed) {
  const std::vector<PullRuleCase> cases{
      {1, 6.0f, PullRuleCase::TURNED, 0},   {4, 9.0f, PullRuleCase::TURNED, 0},
      {1, 5.9f, PullRuleCase::PUSHED, 3.1f}, {4, 2.0f, PullRuleCase::PUSHED, 2.5f},
      {1, 2.8f, PullRuleCase::PUSHED, 2.8f}, {0, 5.0f, PullRuleCase::PUSHED, 3.1f},
      {3, 6.0f, PullRuleCase::LEFT, 0},     {5, 12.0f, PullRuleCase::LEFT, 0},
  };
  toTable(Mode::PRACTICE);
  gm->hitTheBall(0.0f);
  for (const PullRuleCase& c : cases) {
    SCOPED_TRACE("pocket " + std::to_string(c.pocket) + " speed " + std::to_string(c.speed));
    engine::GameObject* capsule = world().find("pockets/pocket" + std::to_string(c.pocket) + "/Capsule" +
                                              std::to_string(c.pocket));
    ASSERT_NE(capsule, nullptr);
    auto* pull = capsule->getComponent<game::eachHolesForce>();
    Vec3 mouth = capsule->transform().position();
    Vec3 at = Vec3{mouth.x * 0.9f, 13.95f, mouth.z * 0.9f + 0.7f};
    ball(5)->transform().setPosition(at);
    const Vec3 v0 = Vec3{0.6f, 0, 1.0f}.normalized() * c.speed;
    body(5)->setVelocity(v0);
    pull->onTriggerEnter(*ball(5)->getComponent<engine::SphereCollider>());
    const Vec3 toPocket = (Vec3{mouth.x, 13.95f, mouth.z} - at).normalized();
    const Vec3 v = body(5)->velocity();
    switch (c.what) {
      case PullRuleCase::TURNED: expectNear(v, toPocket * c.speed, 1e-3f, "turned at the pocket"); break;
      case PullRuleCase::PUSHED: expectNear(v, v0 + toPocket * c.push, 1e-3f, "pushed towards it"); break;
      case PullRuleCase::LEFT: expectNear(v, v0, 1e-3f, "left alone"); break;
    }
  }
}

struct PairCase {
  float speed;
  float gap;  // from the leading ball's centre back to the following one's, along the line
};

// Two balls of a break run one behind the other along a corner's diagonal, the second close
// behind the first. A leader still high in the hole stops against the pocket's back, and
// the follower bounced off it back across the hole, below the cloth, met the slate's edge
// under its lower half and flew up over the table. A ball sunk into the hole drops in.
TEST_F(MatchCore, TwoFastBallsInLineIntoACornerBothDropIn) {
  const std::vector<PairCase> cases{{38.0f, 0.8f}, {38.0f, 1.1f}, {30.0f, 0.8f}, {45.0f, 0.6f}, {45.0f, 1.0f}};
  for (const PairCase& c : cases) {
    SCOPED_TRACE("speed " + std::to_string(c.speed) + " gap " + std::to_string(c.gap));
    SetUp();
    toTable(Mode::PRACTICE);
    gm->hitTheBall(0.0f);
    const Vec3 pocket = world().find("pockets/pocket3/holesTrigger")->transform().position();
    // Into the corner along its diagonal, a little to the side, as the break sent them.
    const Vec3 line = Vec3{1.0f, 0, 1.02f}.normalized();
    const Vec3 leaderAt = Vec3{pocket.x, 13.95f, pocket.z} - line * 2.2f + Vec3{0.03f, 0, -0.03f};
    ball(6)->transform().setPosition(leaderAt);
    ball(2)->transform().setPosition(leaderAt - line * c.gap);
    body(6)->setVelocity(line * c.speed);
    body(2)->setVelocity(line * c.speed);
    float highest[2] = {0, 0};
    ASSERT_TRUE(framesUntil(
        [&] {
          for (int i = 0; i < 2; ++i)
            if (ball(i == 0 ? 2 : 6)->activeInHierarchy())
              highest[i] = std::max(highest[i], ball(i == 0 ? 2 : 6)->transform().position().y);
          return gm->ballIsStanding;
        },
        1200));
    EXPECT_LT(highest[0], 13.96f) << "the follower rose above the cloth";
    EXPECT_LT(highest[1], 13.96f) << "the leader rose above the cloth";
    EXPECT_FALSE(ball(2)->activeInHierarchy()) << "the follower is not in the pocket";
    EXPECT_FALSE(ball(6)->activeInHierarchy()) << "the leader is not in the pocket";
  }
}

struct ScratchCase {
  Mode mode;
  float multiplierBefore;
  float multiplierAfter;
  std::string text;
};

// The pull lets a ball drop, but a ball may rattle in the jaws and stop there on the cloth.
// At the rest test it stands on the cloth again with its lock set, so that a stroke from
// there keeps it on the table. (Left free, the cue ball sank into the cloth under the extra
// downward force and the next stroke launched it over the cushions.)
TEST_F(MatchCore, ABallThatStopsInAPocketsJawsStandsOnTheClothAgain) {
  toTable(Mode::PRACTICE);
  aimAt(ball(1)->transform().position());
  gm->hitTheBall(0.3f);
  ASSERT_TRUE(framesUntil([&] { return gm->firstBallTouched; }, 120));
  // After the contact, by the jaws of a corner pocket where the pull let it go, a little into
  // the cloth, at rest.
  gm->thisTransform->setPosition({10.6f, 13.9f, 23.9f});
  gm->cueBody()->setVelocity(Vec3::zero());
  gm->cueBody()->setConstraints(gm->cueBody()->constraints() & ~engine::Rigidbody::FreezePositionY);
  ASSERT_TRUE(framesUntil([&] { return gm->ballIsStanding; }, 600));
  EXPECT_TRUE(gm->cueBody()->constraints() & engine::Rigidbody::FreezePositionY);
  EXPECT_NEAR(gm->thisTransform->position().y, 13.95f, 1e-4f);
  ASSERT_FALSE(gm->bBallInHand) << "a fair shot: the ball stays where it stopped";

  aimAt({0.0f, 13.95f, 0.0f});
  gm->hitTheBall(1.0f);
  float highest = 0.0f, widest = 0.0f;
  ASSERT_TRUE(framesUntil(
      [&] {
        const Vec3 p = gm->thisTransform->position();
        highest = std::max(highest, p.y);
        widest = std::max(widest, std::fabs(p.x));
        return gm->ballIsStanding;
      },
      3000));
  EXPECT_LT(highest, 13.96f) << "the cue ball left the cloth";
  EXPECT_LT(widest, gm->MAX_PLAY_AREA_LIMIT.x + 0.3f);
}

TEST_F(MatchCore, APocketedCueBallIsAFoulWithItsModesPenalty) {
  const std::vector<ScratchCase> cases{
      {Mode::EIGHT_BALL, 1, 1, "Scratch!\nCue Ball Pocketed"},
      {Mode::MATRIX, 1, 1, "FOUL\n1 Life Lost"},
      {Mode::TIME_TRIAL, 1.5f, 1.0f, "Scratch!\nCue Ball Pocketed"},
      {Mode::TIME_TRIAL, 1.0f, 1.0f, "Scratch!\nCue Ball Pocketed"},
      {Mode::TIME_TRIAL, 3.0f, 2.5f, "Scratch!\nCue Ball Pocketed"},
      // In UK 8 ball the rest that follows at once gives the opponent two visits and says so.
      {Mode::UK_EIGHT_BALL, 1, 1, "Cathy has two visits."},
      {Mode::NINE_BALL, 1, 1, "Scratch!\nCue Ball Pocketed"},
      {Mode::SNOOKER, 1, 1, "Scratch!\nCue Ball Pocketed"},
      {Mode::PRACTICE, 1, 1, "Scratch!\nCue Ball Pocketed"},
  };
  for (const ScratchCase& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)) + " x" + std::to_string(c.multiplierBefore));
    SetUp();
    toTable(c.mode);
    gm->matrixLivesLeft = 1;
    gm->ttCurrentTime = 240;
    gm->ttBackToBackPots = 3;
    gm->ttScoreMultiplier = c.multiplierBefore;
    gm->hitTheBall(0.0f);
    // Send the cue ball into the corner pocket 0.
    gm->thisTransform->setPosition({-10.0f, 13.95f, -23.0f});
    gm->cueBody()->setVelocity(Vec3{-2.0f, 0, -1.8f}.normalized() * 8.0f);
    // The pocket and the rest test that ends the shot fall in one frame: the notification and
    // the foul are what stay.
    ASSERT_TRUE(framesUntil([&] { return game::notificationScript::notifText == c.text; }, 300));
    EXPECT_TRUE(gm->foulInThisTurn);
    // The banner itself is up with the message.
    ASSERT_NE(gm->notificationObj, nullptr);
    EXPECT_TRUE(gm->notificationObj->activeInHierarchy());
    engine::GameObject* text = gm->notificationObj->find("Text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getComponent<engine::Text>()->text, c.text);
    if (c.mode == Mode::MATRIX) {
      EXPECT_EQ(gm->matrixLivesLeft, 0);
    }
    if (c.mode == Mode::TIME_TRIAL) {
      EXPECT_EQ(gm->ttCurrentTime, 210);
      EXPECT_EQ(gm->ttBackToBackPots, 0);
      EXPECT_FLOAT_EQ(gm->ttScoreMultiplier, c.multiplierAfter);
    }
  }
}

// ---- what a pocketed ball means -----------------------------------------------------------

struct PotCase {
  std::string name;
  Mode mode;
  int strikeCount;
  bool legalBreakDone;
  bool assigned;
  std::vector<int> pots;
  // expected
  bool legal;
  bool foul;
  std::array<int, 2> potted;
  bool assignScheduled;
  GM::BALLS striker;
  int snookerPoints = 0;
  std::string notice = "";
};

TEST_F(MatchCore, PocketedBallsAreRecordedForTheirMode) {
  using B = GM::BALLS;
  const std::vector<PotCase> cases{
      {"8 ball: the 8 on the break is a legal pot of no group", Mode::EIGHT_BALL, 1, false, false, {8}, true, false, {0, 0}, false, B::SOLID},
      {"8 ball: a pot on the break assigns nothing", Mode::EIGHT_BALL, 1, false, false, {11}, true, false, {0, 1}, false, B::SOLID},
      {"8 ball: the first pot after the break assigns", Mode::EIGHT_BALL, 2, true, false, {11}, true, false, {0, 1}, true, B::STRIPES},
      {"8 ball: the first of two groups decides", Mode::EIGHT_BALL, 2, true, false, {3, 12}, true, false, {1, 1}, true, B::SOLID},
      {"8 ball: a ball of the other group is no legal pot", Mode::EIGHT_BALL, 4, true, true, {10}, false, false, {0, 1}, false, B::SOLID},
      {"UK 8 ball: a pot on the break assigns", Mode::UK_EIGHT_BALL, 1, false, false, {12}, true, false, {0, 1}, true, B::STRIPES},
      {"snooker: a red with a red on is legal", Mode::SNOOKER, 2, true, false, {1}, true, false, {0, 0}, false, B::SOLID},
      {"snooker: a red and a colour together", Mode::SNOOKER, 2, true, false, {1, 21}, true, true, {0, 0}, false, B::SOLID,
       8, "Foul!\nIllegal Ball Pocketed!"},
  };
  for (const PotCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    toTable(c.mode, 15);
    gm->hitTheBall(0.0f);
    gm->strikeCount = c.strikeCount;
    gm->legalBreakDone = c.legalBreakDone;
    gm->ballsAssigned = c.assigned;
    game::notificationScript::notifText.clear();
    for (int n : c.pots) gm->holesTriggerOnEnter(n);
    if (c.mode == Mode::SNOOKER) {
      EXPECT_EQ(gm->snookerPointsCurShot, c.snookerPoints ? c.snookerPoints : 1);
    }
    EXPECT_EQ(game::notificationScript::notifText, c.notice);
    EXPECT_EQ(gm->ballPottedInThisTurn, c.legal);
    EXPECT_EQ(gm->foulInThisTurn, c.foul);
    EXPECT_EQ(gm->ballsPottedArray, c.potted);
    EXPECT_EQ(gm->assignBallsScheduled, c.assignScheduled);
    EXPECT_EQ(gm->ballsAssignment[0], c.striker);
    EXPECT_EQ(gm->ballsPottedCount, static_cast<int>(c.pots.size()));
    for (int n : c.pots) {
      EXPECT_FALSE(ball(n)->activeSelf());
      EXPECT_TRUE(body(n)->constraints() & engine::Rigidbody::FreezePositionY);
    }
  }
}

struct SnookerPotCase {
  std::string name;
  int target;     // the ball on: 1 a red, 2..7 that colour, 99 any colour
  int nominated;  // the colour played for when any colour is on
  bool redsGone;
  std::vector<int> pots;
  bool legal;
  bool foul;
  int points;
};

TEST_F(MatchCore, SnookerPotsAreJudgedByTheBallOn) {
  const std::vector<SnookerPotCase> cases{
      {"colour on: the nominated blue alone is legal", 99, 5, false, {19}, true, false, 5},
      {"colour on: the blue after another colour is a foul", 99, 5, false, {16, 19}, false, true, 7},
      {"colour on: a red is a foul", 99, 5, false, {3}, false, true, 1},
      {"red on with reds left: a colour is a foul", 1, 1, false, {21}, false, true, 7},
      {"final sequence: the colour on is legal", 2, 1, true, {16}, true, false, 2},
      {"final sequence: another colour is a foul", 2, 1, true, {17}, false, true, 3},
  };
  for (const SnookerPotCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    toTable(Mode::SNOOKER, 15);
    gm->hitTheBall(0.0f);
    gm->strikeCount = 2;
    gm->legalBreakDone = true;
    gm->snookerTargetBall = c.target;
    gm->snookerNominatedBall = c.nominated;
    gm->snookerRedPottedCount = c.redsGone ? gm->snookerRedsSelected : 0;
    game::notificationScript::notifText.clear();
    for (int n : c.pots) gm->holesTriggerOnEnter(n);
    EXPECT_EQ(gm->ballPottedInThisTurn, c.legal);
    EXPECT_EQ(gm->foulInThisTurn, c.foul);
    EXPECT_EQ(gm->snookerPointsCurShot, c.points);
    EXPECT_EQ(game::notificationScript::notifText, c.foul ? "Foul!\nIllegal Ball Pocketed!" : "");
  }
}

TEST_F(MatchCore, PotsAfterTheMatchHasEndedAreIgnored) {
  toTable(Mode::EIGHT_BALL);
  gm->hitTheBall(0.0f);
  gm->bGameOver = true;
  gm->holesTriggerOnEnter(3);
  EXPECT_EQ(gm->ballsPottedCount, 0);
  EXPECT_FALSE(gm->ballPottedInThisTurn);
  EXPECT_TRUE(ball(3)->activeSelf());
  gm->bGameOver = false;
}

TEST_F(MatchCore, NineBallTargetMovesUpToTheLowestBallLeft) {
  toTable(Mode::NINE_BALL);
  gm->hitTheBall(0.0f);
  gm->holesTriggerOnEnter(2);
  gm->holesTriggerOnEnter(3);
  EXPECT_EQ(gm->nineBallNextTarget, 0) << "another ball leaves the ball on where it is";
  EXPECT_TRUE(gm->ballPottedInThisTurn);
  gm->holesTriggerOnEnter(1);
  EXPECT_EQ(gm->nineBallNextTarget, 3);
}

TEST_F(MatchCore, SoloScoresFollowTheirRules) {
  toTable(Mode::TIME_TRIAL);
  gm->hitTheBall(0.0f);
  gm->ttScoreMultiplier = 1.5f;
  gm->ttCurrentRackNum = 2;
  gm->ttCurrentTime = 100;
  gm->holesTriggerOnEnter(4);
  EXPECT_EQ(gm->scoreValue, 375);
  EXPECT_EQ(gm->ttCurrentTime, 108);

  SetUp();
  toTable(Mode::MATRIX);
  gm->hitTheBall(0.0f);
  std::vector<int> scores;
  for (int n : {5, 9, 3}) {
    gm->holesTriggerOnEnter(n);
    scores.push_back(gm->scoreValue);
  }
  EXPECT_EQ(scores, (std::vector<int>{5, 20, 6}));
  EXPECT_EQ(gm->matrixBallsPottedArray[2], 3);
}

struct TouchCase {
  std::string name;
  Mode mode;
  int ball;
  bool assigned;
  int ownGroupPotted;
  int snookerTarget;
  int redsPotted;
  bool foul;
};

TEST_F(MatchCore, TheFirstContactIsJudgedForTheMode) {
  const std::vector<TouchCase> cases{
      {"8 ball: the 8 on an open table", Mode::EIGHT_BALL, 8, false, 0, 1, 0, true},
      {"8 ball: the 8 with the group cleared", Mode::EIGHT_BALL, 8, true, 7, 1, 0, false},
      {"8 ball: any ball on an open table", Mode::EIGHT_BALL, 12, false, 0, 1, 0, false},
      {"8 ball: the other group", Mode::EIGHT_BALL, 12, true, 0, 1, 0, true},
      {"9 ball: not the ball on", Mode::NINE_BALL, 4, false, 0, 1, 0, true},
      {"9 ball: the ball on", Mode::NINE_BALL, 1, false, 0, 1, 0, false},
      {"snooker: a colour with a red on", Mode::SNOOKER, 18, false, 0, 1, 0, true},
      {"snooker: a colour with any colour on", Mode::SNOOKER, 18, false, 0, 99, 0, false},
      {"snooker: the colour on in the final sequence", Mode::SNOOKER, 16, false, 0, 2, 15, false},
  };
  for (const TouchCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    toTable(c.mode, 15);
    gm->hitTheBall(0.0f);
    gm->ballsAssigned = c.assigned;
    gm->ballsPottedArray[0] = c.ownGroupPotted;
    gm->snookerTargetBall = c.snookerTarget;
    gm->snookerRedPottedCount = c.redsPotted;
    gm->checkFirstLegalBallTouch(c.ball);
    EXPECT_EQ(gm->foulInThisTurn, c.foul);
  }
}

}  // namespace
}  // namespace gametest

namespace gametest {
namespace {

// ---- start-up binding ---------------------------------------------------------------------

// Start-up binds every part of the scene by path; when one is missing it stops, disabled,
// with a message naming the path.
TEST(MatchStartUp, AMissingSceneObjectStopsStartUpAndIsNamed) {
  const std::vector<std::string> paths{"cueParent", "railHitAudioObj", "guideColRing/mesh", "tableOnly/topBoard",
                                       "Canvas/AllParent/Settings/ResetGameBtn"};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    GameManager::resetClassState();
    game::notificationScript::resetClassState();
    std::string logged;
    engine::log::Sink old = engine::log::setSink([&](engine::log::Level, std::string_view m) {
      logged += std::string(m) + "\n";
    });
    engine::AppOptions o;
    o.headless = true;
    o.assetDir = BAIZE_ASSET_DIR;
    o.dataDir = (std::filesystem::temp_directory_path() / ("baize-startup-test-" + std::to_string(::getpid()))).string();
    o.scenes = {"scenes/game.json"};
    auto app = std::make_unique<engine::App>(o, game::registerGameTypes);
    ASSERT_TRUE(app->start(std::make_unique<engine::HeadlessBackend>()));
    engine::GameObject* doomed = app->world().find(path);
    ASSERT_NE(doomed, nullptr);
    app->world().destroy(*doomed);
    app->frame();
    GameManager* gm = game::findController(app->world());
    ASSERT_NE(gm, nullptr);
    EXPECT_FALSE(gm->enabled());
    EXPECT_NE(logged.find("\"" + path + "\""), std::string::npos) << logged;
    // What buttons and scheduled calls may still ask of it is refused, not a crash.
    for (const char* op : {"hitTheBall", "onBallStand", "resetCueBallToStart", "replaceAllBalls",
                           "setCueBallNonKinematicInvoke", "updateGuide"}) {
      engine::Arg arg;
      if (std::string(op) == "hitTheBall") arg = 1.0f;
      app->world().registry().call(*gm, op, arg);
    }
    for (int i = 0; i < 30; ++i) app->frame();
    EXPECT_EQ(gm->strikeCount, 0);
    app.reset();
    engine::log::setSink(old);
    std::filesystem::remove_all(o.dataDir);
  }
}

}  // namespace
}  // namespace gametest
