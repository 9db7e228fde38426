// Bodies under the real physics: fast balls against cushions and each other, restitution,
// the vertical lock, forces, kinematic bodies and teleports.
#include <cmath>

#include "tests/engine/physics_fixture.h"

namespace engine::test {
namespace {

Vec3 dirAtYaw(float degrees) { return {std::sin(degrees * kDeg2Rad), 0.0f, std::cos(degrees * kDeg2Rad)}; }

class FastBallTest : public PhysicsTest, public ::testing::WithParamInterface<std::tuple<float, float, float, int>> {};

// A ball at speed 100 meets a cushion (a box whose near face is at z = 10) at an angle from
// the cushion's normal; it starts a little differently each time so that the contact falls
// at every point of an internal step, with one internal step per fixed step (2 units of
// travel each) and with four. Its centre must never get closer than a few hundredths to the
// face, let alone beyond it.
TEST_P(FastBallTest, BallAtSpeedHundredNeverCrossesCushion) {
  auto [angle, startGap, thickness, substeps] = GetParam();
  physics.setSubsteps(substeps);
  box("cushion", {0, 0, 10.0f + thickness * 0.5f}, {200, 2, thickness});
  Vec3 d = dirAtYaw(angle);
  GameObject& b = ball("ball", Vec3{0, 0, 10.0f - 0.5f - startGap} - d * 0.0f);
  body(b).setVelocity(d * 100.0f);
  float deepest = -1e9f;
  for (int i = 0; i < 40; ++i) {
    steps(1);
    deepest = std::max(deepest, b.transform().position().z);
  }
  EXPECT_LE(deepest, 9.5f + 0.05f) << "angle " << angle << " gap " << startGap << " substeps " << substeps;
  EXPECT_LT(body(b).velocity().z, 0.0f) << "the ball must have bounced back";
  EXPECT_NEAR(body(b).speed(), 100.0f, 2.0f) << "an elastic cushion keeps the speed";
}

INSTANTIATE_TEST_SUITE_P(Angles, FastBallTest,
                         ::testing::Combine(::testing::Values(0.0f, 20.0f, 40.0f, 60.0f, 75.0f, 85.0f),
                                            ::testing::Values(3.0f, 3.13f, 3.27f, 3.41f, 4.77f),
                                            ::testing::Values(1.0f, 0.2f), ::testing::Values(1, 4)));

// Two balls closing at speed 100 each, head on and off centre, never pass through each
// other: they never sink into each other, and each leaves with the velocity an elastic,
// frictionless contact gives (the normal parts are exchanged), so none slipped through.
TEST_F(PhysicsTest, BallsAtSpeedHundredNeverPassThroughEachOther) {
  for (int substeps : {1, 4})
    for (float offset : {0.0f, 0.3f, 0.7f, 0.95f}) {
      for (float startGap : {4.0f, 4.37f, 4.71f}) {
        World w;
        PhysicsWorld& p = w.physics();
        p.setSubsteps(substeps);
        auto make = [&](const char* name, Vec3 pos) -> Rigidbody& {
          GameObject& o = w.createObject(name);
          o.transform().setPosition(pos);
          auto& rb = o.addComponent<Rigidbody>();
          rb.setUseGravity(false);
          rb.setContinuous(true);
          rb.setConstraints(Rigidbody::FreezePositionY | Rigidbody::FreezeRotation);
          auto& c = o.addComponent<SphereCollider>();
          c.setRestitution(1.0f);
          c.setFriction(0.0f);
          return rb;
        };
        Rigidbody& a = make("a", {0, 0, 0});
        Rigidbody& b = make("b", {offset, 0, startGap});
        a.setVelocity({0, 0, 100});
        b.setVelocity({0, 0, -100});
        float closest = 1e9f;
        for (int i = 0; i < 20; ++i) {
          p.step(0.02f);
          closest = std::min(closest, distance(a.position(), b.position()));
        }
        std::string where = "offset " + std::to_string(offset) + " gap " + std::to_string(startGap) + " substeps " +
                            std::to_string(substeps);
        EXPECT_GT(closest, 0.95f) << where;
        // Normal at contact: (offset, 0, sqrt(1 - offset²)); a keeps its tangential part and
        // takes b's normal part.
        Vec3 n{offset, 0, std::sqrt(1 - offset * offset)};
        Vec3 va{0, 0, 100}, vb{0, 0, -100};
        Vec3 expectA = va - n * dot(va, n) + n * dot(vb, n);
        EXPECT_LT(distance(a.velocity(), expectA), 3.0f)
            << where << " a leaves at " << a.velocity().x << ", " << a.velocity().z;
      }
    }
}

// Head on, equal masses, restitution e on both: the struck ball leaves at v(1 + e)/2 and
// the striker keeps v(1 - e)/2.
TEST_F(PhysicsTest, HeadOnContactTransfersSpeedAsRestitutionSays) {
  struct Case {
    float e, speed;
  };
  for (Case c : {Case{1.0f, 10.0f}, Case{0.9f, 10.0f}, Case{0.5f, 10.0f}, Case{0.0f, 10.0f}, Case{0.95f, 60.0f},
                 Case{1.0f, 100.0f}}) {
    World w;
    auto make = [&](const char* name, Vec3 pos) -> Rigidbody& {
      GameObject& o = w.createObject(name);
      o.transform().setPosition(pos);
      auto& rb = o.addComponent<Rigidbody>();
      rb.setUseGravity(false);
      rb.setContinuous(true);
      rb.setConstraints(Rigidbody::FreezePositionY | Rigidbody::FreezeRotation);
      auto& col = o.addComponent<SphereCollider>();
      col.setRestitution(c.e);
      col.setFriction(0.0f);
      return rb;
    };
    Rigidbody& striker = make("striker", {0, 0, 0});
    Rigidbody& struck = make("struck", {0, 0, 3.1f});
    striker.setVelocity({0, 0, c.speed});
    for (int i = 0; i < 30; ++i) w.physics().step(0.02f);
    float tol = 0.02f * c.speed;
    EXPECT_NEAR(struck.velocity().z, c.speed * (1 + c.e) / 2, tol) << "e " << c.e << " speed " << c.speed;
    EXPECT_NEAR(striker.velocity().z, c.speed * (1 - c.e) / 2, tol) << "e " << c.e << " speed " << c.speed;
    EXPECT_NEAR(struck.velocity().x, 0.0f, 1e-3f);
  }
}

// A glancing contact sends the struck ball along the line of centres at the moment of
// contact, whatever the cut.
TEST_F(PhysicsTest, GlancingContactSendsStruckBallAlongLineOfCentres) {
  for (float b : {0.1f, 0.35f, 0.6f, 0.85f}) {
    for (float speed : {8.0f, 40.0f}) {
      World w;
      auto make = [&](const char* name, Vec3 pos) -> Rigidbody& {
        GameObject& o = w.createObject(name);
        o.transform().setPosition(pos);
        auto& rb = o.addComponent<Rigidbody>();
        rb.setUseGravity(false);
        rb.setContinuous(true);
        rb.setConstraints(Rigidbody::FreezePositionY | Rigidbody::FreezeRotation);
        auto& col = o.addComponent<SphereCollider>();
        col.setRestitution(1.0f);
        col.setFriction(0.0f);
        return rb;
      };
      Rigidbody& striker = make("striker", {0, 0, 0});
      Rigidbody& struck = make("struck", {b, 0, 4.0f});
      striker.setVelocity({0, 0, speed});
      for (int i = 0; i < 30; ++i) w.physics().step(0.02f);
      Vec3 lineOfCentres = Vec3{b, 0, std::sqrt(1 - b * b)};
      EXPECT_LT(angleBetween(struck.velocity(), lineOfCentres), 0.5f) << "offset " << b << " speed " << speed;
      // Elastic, equal masses: the two leave at right angles and the speed is shared.
      EXPECT_NEAR(striker.velocity().sqrLength() + struck.velocity().sqrLength(), speed * speed, 0.03f * speed * speed);
    }
  }
}

// The vertical lock holds the height exactly; released, gravity and a continuous force pull
// the ball down; locked again, it stays where it is then.
TEST_F(PhysicsTest, VerticalLockHoldsHeightExactlyAndCanBeClearedAndSetAgain) {
  physics.setGravity({0, -9.81f, 0});
  GameObject& b = ball("ball", {0, 13.95f, 0});
  Rigidbody& rb = body(b);
  rb.setUseGravity(true);
  rb.setVelocity({3, 5, 1});  // the vertical part is dropped
  EXPECT_EQ(rb.velocity().y, 0.0f);
  for (int i = 0; i < 50; ++i) {
    rb.addForce({0, -60, 0});
    steps(1);
    ASSERT_EQ(b.transform().position().y, 13.95f) << "step " << i;
  }

  rb.setConstraints(rb.constraints() & ~Rigidbody::FreezePositionY);
  EXPECT_EQ(rb.constraints() & Rigidbody::FreezeRotation, Rigidbody::FreezeRotation) << "other locks are kept";
  const int n = 10;
  for (int i = 0; i < n; ++i) {
    rb.addForce({0, -60, 0});
    steps(1);
  }
  float t = n * Clock::kFixedDeltaTime;
  float expectedDrop = 0.5f * (9.81f + 60.0f) * t * t;  // mass 1
  float drop = 13.95f - b.transform().position().y;
  EXPECT_NEAR(drop, expectedDrop, 0.1f * expectedDrop);
  EXPECT_NEAR(rb.velocity().y, -(9.81f + 60.0f) * t, 0.05f * (9.81f + 60.0f) * t);

  rb.setConstraints(rb.constraints() | Rigidbody::FreezePositionY);
  EXPECT_EQ(rb.velocity().y, 0.0f);
  float held = b.transform().position().y;
  for (int i = 0; i < 20; ++i) {
    rb.addForce({0, -60, 0});
    steps(1);
    ASSERT_EQ(b.transform().position().y, held);
  }
}

// A continuous force acts over one step and depends on the mass; an impulse changes the
// velocity at once by impulse / mass.
TEST_F(PhysicsTest, ForceActsForOneStepAndImpulseDependsOnMass) {
  GameObject& b = ball("ball", {0, 0, 0});
  Rigidbody& rb = body(b);
  rb.setMass(2.0f);
  rb.addForce({10, 0, 0}, ForceMode::Force);
  EXPECT_EQ(rb.velocity().x, 0.0f) << "a force waits for the step";
  steps(1);
  EXPECT_NEAR(rb.velocity().x, 10.0f / 2.0f * 0.02f, 1e-5f);
  steps(3);
  EXPECT_NEAR(rb.velocity().x, 0.1f, 1e-5f) << "the force was used up by its step";

  rb.addForce({0, 0, 3}, ForceMode::Impulse);
  EXPECT_NEAR(rb.velocity().z, 1.5f, 1e-6f);
  rb.addForce({0, 0, 1}, ForceMode::VelocityChange);
  EXPECT_NEAR(rb.velocity().z, 2.5f, 1e-6f);
}

// A kinematic body ignores velocity writes and contacts; a dynamic ball still bounces off it.
TEST_F(PhysicsTest, KinematicBodyIgnoresVelocityAndContacts) {
  GameObject& k = ball("kinematic", {0, 0, 3});
  body(k).setKinematic(true);
  body(k).setVelocity({0, 0, 5});
  body(k).addForce({0, 0, 5}, ForceMode::Impulse);
  EXPECT_EQ(body(k).velocity(), Vec3{});
  GameObject& d = ball("dynamic", {0, 0, 0});
  body(d).setVelocity({0, 0, 10});
  steps(30);
  EXPECT_EQ(k.transform().position(), (Vec3{0, 0, 3}));
  EXPECT_NEAR(body(d).velocity().z, -10.0f, 0.3f);

  // Released, it is a dynamic body at rest that the next contact moves.
  body(k).setKinematic(false);
  EXPECT_EQ(body(k).velocity(), Vec3{});
  body(k).setVelocity({0, 0, -4});
  steps(1);
  EXPECT_LT(k.transform().position().z, 3.0f);
}

// Moving a transform in code teleports the body (keeping its velocity); moving a static
// collider or a kinematic body does not fling what it lands next to.
TEST_F(PhysicsTest, MovingTransformInCodeTeleports) {
  GameObject& b = ball("ball", {0, 0, 0});
  body(b).setVelocity({1, 0, 0});
  steps(5);
  b.transform().setPosition({20, 0, 5});
  steps(1);
  EXPECT_NEAR(b.transform().position().x, 20.02f, 1e-4f);
  EXPECT_NEAR(b.transform().position().z, 5.0f, 1e-5f);
  EXPECT_NEAR(body(b).velocity().x, 1.0f, 1e-5f);

  // Through the parent: a body under a moved parent goes with it.
  GameObject& parent = world.createObject("rack");
  GameObject& child = ball("child", {0, 0, -30});
  child.transform().setParent(&parent.transform());
  steps(1);
  parent.transform().setPosition({0, 0, 10});
  steps(1);
  EXPECT_NEAR(child.transform().position().z, -20.0f, 1e-4f);

  // A kinematic ball placed in code right against a resting ball leaves it at rest.
  GameObject& rest = ball("rest", {-10, 0, 0});
  GameObject& k = ball("k", {-10, 0, 5});
  body(k).setKinematic(true);
  steps(1);
  k.transform().setPosition({-10, 0, 1.0f});
  steps(5);
  EXPECT_LT(body(rest).speed(), 1e-3f);

  // A static box moved into the path of a ball stops it there.
  GameObject& wall = box("wall", {0, 0, 100}, {10, 2, 1});
  GameObject& runner = ball("runner", {-30, 0, 40});
  body(runner).setVelocity({0, 0, 20});
  wall.transform().setPosition({-30, 0, 45});
  steps(20);
  EXPECT_LT(runner.transform().position().z, 44.5f + 0.02f);
}

// Deactivating an object takes its colliders out of the world; activating brings them back.
TEST_F(PhysicsTest, DeactivatedObjectLeavesTheWorld) {
  GameObject& wall = box("wall", {0, 0, 5}, {10, 2, 1});
  wall.setActive(false);
  GameObject& b = ball("ball", {0, 0, 0});
  body(b).setVelocity({0, 0, 10});
  steps(50);
  EXPECT_GT(b.transform().position().z, 6.0f) << "the ball ran through where the wall was";

  wall.setActive(true);
  b.transform().setPosition({0, 0, 0});
  body(b).setVelocity({0, 0, 10});
  steps(50);
  EXPECT_LT(b.transform().position().z, 4.5f + 0.02f);
  EXPECT_LT(body(b).velocity().z, 0.0f);

  // A deactivated body keeps its velocity and stands still until it is back.
  body(b).setVelocity({0, 0, -3});
  b.setActive(false);
  Vec3 at = b.transform().position();
  steps(10);
  EXPECT_EQ(b.transform().position(), at);
  b.setActive(true);
  EXPECT_NEAR(body(b).velocity().z, -3.0f, 1e-5f);
}

// A collider under a body's object is part of that body; a trigger under it is not.
TEST_F(PhysicsTest, ChildColliderJoinsBodyButChildTriggerPushesNothing) {
  GameObject& b = ball("ball", {0, 0, 0});
  b.getComponent<SphereCollider>()->setEnabled(false);  // the shape comes from the child only
  GameObject& part = world.createObject("part", &b);
  part.transform().setLocalPosition({0, 0, 1});
  part.addComponent<SphereCollider>().setRadius(0.5f);
  sphereTrigger("touch", {0, 0, 0}, 2.0f, &b);

  GameObject& other = ball("other", {0, 0, 2.8f});
  body(b).setVelocity({0, 0, 5});
  steps(5);
  // The child sphere (centre 1 ahead of the body) has not reached the other ball yet, although
  // the 2.0 trigger already overlaps it.
  EXPECT_LT(body(other).speed(), 1e-4f);
  steps(20);
  // The child sphere (restitution 0) and the other ball (1) meet with the average, 0.5.
  EXPECT_NEAR(body(other).velocity().z, 5.0f * (1 + 0.5f) / 2, 0.05f) << "the child sphere struck it";
  EXPECT_EQ(physics.bodyCount(), 2u);
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// On the cloth, a ball with the vertical lock is not pressed against it, so the cloth's
// friction does not touch it; released, it rests on the cloth under gravity and the friction
// slows it by μg. Either way the contact with the cloth is one collision enter.
TEST_F(PhysicsTest, ClothRubsOnlyBallsThatGravityPressesOnIt) {
  physics.setGravity({0, -9.81f, 0});
  GameObject& cloth = box("cloth", {0, 13.45f - 0.5f, 0}, {40, 1, 40}, Quat::identity(), 0.0f);
  cloth.getComponent<BoxCollider>()->setFriction(0.5f);
  struct Case {
    const char* name;
    bool locked;
  };
  for (Case c : {Case{"locked", true}, Case{"free", false}}) {
    GameObject& b = ball(c.name, {c.locked ? -5.0f : 5.0f, 13.95f, 0}, 0.0f, 0.5f);
    Rigidbody& rb = body(b);
    rb.setUseGravity(true);
    if (!c.locked) rb.setConstraints(Rigidbody::FreezeRotation);
    auto& ears = b.addComponent<EventRecorder>();
    rb.setVelocity({0, 0, 3});
    const int n = 10;
    steps(n);
    float t = n * Clock::kFixedDeltaTime;
    float expected = c.locked ? 3.0f : 3.0f - 0.5f * 9.81f * t;
    EXPECT_NEAR(rb.velocity().z, expected, 0.05f) << c.name;
    EXPECT_NEAR(b.transform().position().y, 13.95f, 0.01f) << c.name << ": on the cloth, not through it";
    EXPECT_EQ(ears.collisions.size(), 1u) << c.name;
    b.setActive(false);
  }
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// A contact closing slower than the bounce threshold does not bounce; a faster one bounces by
// the restitution. A ball rolling gently along a cushion stays against it.
TEST_F(PhysicsTest, SlowContactsDoNotBounce) {
  struct Case {
    float threshold, speed;
    bool bounces;
  };
  const Case cases[] = {
      {1.0f, 0.5f, false}, {1.0f, 0.95f, false}, {1.0f, 1.2f, true}, {1.0f, 10.0f, true},
      {0.0f, 0.5f, true},  {3.0f, 2.0f, false},  {3.0f, 4.0f, true},
  };
  for (const Case& c : cases) {
    World w;
    w.physics().setBounceThreshold(c.threshold);
    GameObject& wall = w.createObject("cushion");
    wall.transform().setPosition({0, 0, 10.5f});
    auto& bc = wall.addComponent<BoxCollider>();
    bc.setSize({20, 2, 1});
    bc.setRestitution(0.8f);
    bc.setFriction(0.0f);
    GameObject& o = w.createObject("ball");
    o.transform().setPosition({0, 0, 9.5f - 0.3f});
    auto& rb = o.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    rb.setConstraints(Rigidbody::FreezePositionY | Rigidbody::FreezeRotation);
    auto& sc = o.addComponent<SphereCollider>();
    sc.setRestitution(0.8f);
    sc.setFriction(0.0f);
    rb.setVelocity({0.3f, 0, c.speed});
    for (int i = 0; i < 100; ++i) w.physics().step(0.02f);
    float expected = c.bounces ? -0.8f * c.speed : 0.0f;
    EXPECT_NEAR(rb.velocity().z, expected, 0.02f * c.speed) << "threshold " << c.threshold << " speed " << c.speed;
    EXPECT_NEAR(rb.velocity().x, 0.3f, 1e-4f) << "along the cushion it runs on";
  }
  PhysicsWorld& p = physics;
  EXPECT_EQ(p.bounceThreshold(), 1.0f) << "the default";
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// A ball creeping far below any sleep threshold keeps moving: bodies never fall asleep, so a
// slow ball rolls on until the game itself stops it.
TEST_F(PhysicsTest, ASlowBallNeverFallsAsleep) {
  GameObject& b = ball("creeper", {0, 13.95f, 0});
  body(b).setVelocity({0.01f, 0, 0});
  steps(500);  // 10 s, far beyond any sleeping delay
  EXPECT_NEAR(body(b).velocity().x, 0.01f, 1e-5f);
  EXPECT_NEAR(b.transform().position().x, 0.1f, 1e-3f);
  // A push after the long quiet still moves it at once.
  body(b).setVelocity({0, 0, 3});
  steps(1);
  EXPECT_GT(b.transform().position().z, 0.05f);
}

}  // namespace
}  // namespace engine::test
