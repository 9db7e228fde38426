// Collision-enter and trigger-enter events from the real physics step: once per entry, for
// dynamic bodies against static, kinematic and dynamic colliders, from both sides, and never
// for inactive objects.
#include "tests/engine/physics_fixture.h"

namespace engine::test {
namespace {

EventRecorder& recorder(GameObject& o) {
  auto& r = o.addComponent<EventRecorder>();
  r.body = o.getComponent<Rigidbody>();
  return r;
}

// A ball rolling slowly through a trigger hears one entry however many steps it spends inside;
// leaving and coming back is a second entry. The trigger's behaviours hear it too.
TEST_F(PhysicsTest, TriggerEnterFiresOncePerEntry) {
  GameObject& pocket = sphereTrigger("holesTrigger", {0, 0, 5}, 1.0f);
  EventRecorder& pocketEars = recorder(pocket);
  GameObject& b = ball("7", {0, 0, 0});
  EventRecorder& ballEars = recorder(b);
  body(b).setVelocity({0, 0, 2});
  steps(200);  // 8 units: in at z = 3.5, out at 6.5, 75 steps inside
  ASSERT_EQ(pocketEars.triggers.size(), 1u);
  EXPECT_EQ(pocketEars.triggers[0], b.getComponent<SphereCollider>()) << "the trigger is told who entered";
  ASSERT_EQ(ballEars.triggers.size(), 1u);
  EXPECT_EQ(ballEars.triggers[0], pocket.getComponent<SphereCollider>()) << "the ball is told which trigger";
  EXPECT_TRUE(ballEars.collisions.empty()) << "a trigger pushes nothing and is no collision";
  EXPECT_NEAR(body(b).velocity().z, 2.0f, 1e-5f) << "and does not slow the ball";

  body(b).setVelocity({0, 0, -2});
  steps(200);
  EXPECT_EQ(pocketEars.triggers.size(), 2u) << "back through it: a second entry";
  EXPECT_EQ(ballEars.triggers.size(), 2u);
}

// Teleporting into a trigger is an entry; teleporting out and in again is another.
TEST_F(PhysicsTest, TeleportIntoTriggerIsAnEntry) {
  GameObject& pocket = sphereTrigger("holesTrigger", {0, 0, 5}, 1.0f);
  EventRecorder& ears = recorder(pocket);
  GameObject& b = ball("3", {0, 0, -10});
  steps(2);
  b.transform().setPosition({0, 0, 5});
  steps(3);
  EXPECT_EQ(ears.triggers.size(), 1u);
  b.transform().setPosition({0, 0, -10});
  steps(1);
  b.transform().setPosition({0, 0, 5.2f});
  steps(1);
  EXPECT_EQ(ears.triggers.size(), 2u);
}

// A body pressed against a cushion for many steps makes one collision enter; a second bounce
// after it has left is a new one.
TEST_F(PhysicsTest, CollisionEnterFiresOncePerContact) {
  GameObject& cushion = box("cushion", {0, 0, 10}, {20, 2, 2}, Quat::identity(), 0.0f);
  GameObject& b = ball("ball", {0, 0, 5}, 0.0f);
  EventRecorder& ears = recorder(b);
  body(b).setVelocity({0, 0, 5});
  for (int i = 0; i < 100; ++i) {
    body(b).addForce({0, 0, 20});  // keeps it pressed against the face
    steps(1);
  }
  ASSERT_EQ(ears.collisions.size(), 1u);
  EXPECT_NEAR(b.transform().position().z, 8.5f, 0.02f) << "it rests against the face";

  // Pulled back and thrown again: a second contact.
  body(b).setVelocity({0, 0, -5});
  steps(10);
  body(b).setVelocity({0, 0, 5});
  steps(30);
  EXPECT_EQ(ears.collisions.size(), 2u);
  (void)cushion;
}

// Balls placed touching make one contact when the world first sees them, not one per step
// while they rest or are pushed together.
TEST_F(PhysicsTest, RestingTouchIsOneContactNotOnePerStep) {
  GameObject& a = ball("a", {0, 0, 0});
  GameObject& b = ball("b", {0, 0, 1.0f});
  EventRecorder& ea = recorder(a);
  EventRecorder& eb = recorder(b);
  for (int i = 0; i < 50; ++i) {
    body(a).addForce({0, 0, 3});  // pressed against b, which is pressed against nothing
    body(b).addForce({0, 0, -3});
    steps(1);
  }
  EXPECT_EQ(ea.collisions.size(), 1u);
  EXPECT_EQ(eb.collisions.size(), 1u);
  EXPECT_NEAR(distance(a.transform().position(), b.transform().position()), 1.0f, 0.01f);
}

struct OtherKind {
  const char* name;
  bool kinematic;  // else static (no body) or dynamic
  bool hasBody;
};

// A dynamic ball hears the contact with a static box, a kinematic ball and a dynamic ball;
// each side gets the other collider, the contact points on its own side with normals from the
// other collider towards itself, and the velocity it has after the contact.
TEST_F(PhysicsTest, DynamicBodyHearsStaticKinematicAndDynamicColliders) {
  const OtherKind kinds[] = {{"static", false, false}, {"kinematic", true, true}, {"dynamic", false, true}};
  for (const OtherKind& k : kinds) {
    World w;
    GameObject& mover = w.createObject("mover");
    auto& rb = mover.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    rb.setContinuous(true);
    rb.setConstraints(Rigidbody::FreezePositionY | Rigidbody::FreezeRotation);
    mover.addComponent<SphereCollider>().setRestitution(1.0f);
    EventRecorder& moverEars = recorder(mover);

    GameObject& other = w.createObject("other");
    other.transform().setPosition({0, 0, 4});
    Rigidbody* otherBody = nullptr;
    if (k.hasBody) {
      otherBody = &other.addComponent<Rigidbody>();
      otherBody->setUseGravity(false);
      otherBody->setConstraints(Rigidbody::FreezePositionY | Rigidbody::FreezeRotation);
      otherBody->setKinematic(k.kinematic);
    }
    other.addComponent<SphereCollider>().setRestitution(1.0f);
    EventRecorder& otherEars = recorder(other);

    rb.setVelocity({0, 0, 10});
    for (int i = 0; i < 30; ++i) w.physics().step(0.02f);

    ASSERT_EQ(moverEars.collisions.size(), 1u) << k.name;
    const Collision& c = moverEars.collisions[0];
    EXPECT_EQ(c.collider, other.getComponent<SphereCollider>()) << k.name;
    EXPECT_EQ(c.rigidbody, otherBody) << k.name;
    EXPECT_EQ(c.gameObject, &other) << k.name;
    EXPECT_NEAR(c.relativeVelocity.z, 10.0f, 1e-3f) << k.name << ": the mover's speed towards it, before";
    ASSERT_FALSE(c.contacts.empty()) << k.name;
    EXPECT_NEAR(c.contacts[0].normal.z, -1.0f, 1e-4f) << k.name << ": from the other towards the mover";
    EXPECT_NEAR(c.contacts[0].point.z, 3.5f, 0.02f) << k.name;
    EXPECT_EQ(c.contacts[0].thisCollider, mover.getComponent<SphereCollider>());
    EXPECT_EQ(c.contacts[0].otherCollider, other.getComponent<SphereCollider>());
    // After the contact: bounced back off a fixed ball, stopped by an equal free one.
    float after = k.hasBody && !k.kinematic ? 0.0f : -10.0f;
    ASSERT_EQ(moverEars.velocityAtCollision.size(), 1u);
    EXPECT_NEAR(moverEars.velocityAtCollision[0].z, after, 0.05f) << k.name << ": velocity read in the handler";

    // The other side hears it too, with the normal turned round.
    ASSERT_EQ(otherEars.collisions.size(), 1u) << k.name;
    const Collision& o = otherEars.collisions[0];
    EXPECT_EQ(o.collider, mover.getComponent<SphereCollider>()) << k.name;
    EXPECT_EQ(o.rigidbody, &rb) << k.name;
    ASSERT_FALSE(o.contacts.empty());
    EXPECT_NEAR(o.contacts[0].normal.z, 1.0f, 1e-4f) << k.name;
    EXPECT_NEAR(o.relativeVelocity.z, -10.0f, 1e-3f) << k.name;
    if (k.kinematic) {
      EXPECT_EQ(otherBody->velocity(), Vec3{});
      EXPECT_EQ(other.transform().position(), (Vec3{0, 0, 4})) << "a contact does not move a kinematic body";
    } else if (k.hasBody) {
      EXPECT_NEAR(otherBody->velocity().z, 10.0f, 0.05f) << "an equal free ball takes the whole speed";
    }
  }
}

// Bodies that cannot move each other make no events: kinematic against static or kinematic,
// static against static. A kinematic body does set off a trigger.
TEST_F(PhysicsTest, NoEventsBetweenBodiesThatCannotMove) {
  GameObject& wall = box("wall", {0, 0, 3}, {4, 2, 2});
  EventRecorder& wallEars = recorder(wall);
  GameObject& k1 = ball("k1", {0, 0, 0});
  GameObject& k2 = ball("k2", {5, 0, 0});
  body(k1).setKinematic(true);
  body(k2).setKinematic(true);
  EventRecorder& e1 = recorder(k1);
  GameObject& pocket = sphereTrigger("holesSoundTrigger", {0, 0, -5}, 1.0f);
  EventRecorder& pocketEars = recorder(pocket);
  steps(1);
  k1.transform().setPosition({0, 0, 1.8f});  // into the wall
  steps(2);
  k1.transform().setPosition({4.6f, 0, 0});  // into k2
  steps(2);
  EXPECT_TRUE(e1.collisions.empty());
  EXPECT_TRUE(wallEars.collisions.empty());
  EXPECT_EQ(k1.transform().position(), (Vec3{4.6f, 0, 0})) << "nothing pushed the kinematic ball";

  k1.transform().setPosition({0, 0, -5});
  steps(1);
  EXPECT_EQ(pocketEars.triggers.size(), 1u) << "a kinematic ball entering a trigger";
  EXPECT_EQ(e1.triggers.size(), 1u);

  GameObject& staticTrigger = sphereTrigger("static", {0, 0, 3}, 1.0f);  // inside the wall
  EventRecorder& stEars = recorder(staticTrigger);
  steps(2);
  EXPECT_TRUE(stEars.triggers.empty()) << "a static collider never enters a trigger";
}

// An inactive object is out of the physics world: it neither collides nor enters triggers, and
// its behaviours hear nothing. Made active again, its contacts and entries are new again.
TEST_F(PhysicsTest, InactiveObjectsMakeNoEventsAndReturnFresh) {
  GameObject& pocket = sphereTrigger("holesTrigger", {0, 0, 5}, 1.0f);
  EventRecorder& pocketEars = recorder(pocket);
  GameObject& wall = box("wall", {0, 0, 12}, {4, 2, 2});
  EventRecorder& wallEars = recorder(wall);
  pocket.setActive(false);
  wall.setActive(false);
  GameObject& b = ball("b", {0, 0, 0});
  EventRecorder& ballEars = recorder(b);
  body(b).setVelocity({0, 0, 10});
  steps(200);
  EXPECT_GT(b.transform().position().z, 30.0f) << "the ball ran through both";
  EXPECT_TRUE(pocketEars.triggers.empty());
  EXPECT_TRUE(wallEars.collisions.empty());
  EXPECT_TRUE(ballEars.triggers.empty());
  EXPECT_TRUE(ballEars.collisions.empty());

  // Back: the ball enters the trigger and meets the wall.
  pocket.setActive(true);
  wall.setActive(true);
  b.transform().setPosition({0, 0, 0});
  body(b).setVelocity({0, 0, 10});
  steps(60);
  EXPECT_EQ(pocketEars.triggers.size(), 1u);
  EXPECT_EQ(wallEars.collisions.size(), 1u);
  EXPECT_EQ(ballEars.collisions.size(), 1u);

  // The ball leaves while it rests inside the trigger and comes back in place: a new entry.
  b.transform().setPosition({0, 0, 5});
  body(b).setVelocity({});
  steps(2);
  EXPECT_EQ(pocketEars.triggers.size(), 2u);
  b.setActive(false);
  steps(2);
  b.setActive(true);
  steps(2);
  EXPECT_EQ(pocketEars.triggers.size(), 3u);

  // A disabled behaviour hears nothing while the others do.
  ballEars.setEnabled(false);
  b.transform().setPosition({0, 0, -3});
  steps(1);
  b.transform().setPosition({0, 0, 5});
  steps(1);
  EXPECT_EQ(pocketEars.triggers.size(), 4u);
  EXPECT_EQ(ballEars.triggers.size(), 3u);
}

// A handler that deactivates the other object (the pocket hides the ball) is safe, and the
// ball's behaviours then hear nothing more of that step.
class HideOnEntry : public Behaviour {
 public:
  int entries = 0;
  void onTriggerEnter(Collider& other) override {
    ++entries;
    other.gameObject().setActive(false);
  }
};

TEST_F(PhysicsTest, HandlerMayDeactivateWhatEntered) {
  GameObject& pocket = sphereTrigger("holesTrigger", {0, 0, 2}, 1.0f);
  HideOnEntry& hider = pocket.addComponent<HideOnEntry>();
  GameObject& b = ball("9", {0, 0, 0});
  EventRecorder& ballEars = recorder(b);
  body(b).setVelocity({0, 0, 20});
  steps(10);
  EXPECT_EQ(hider.entries, 1);
  EXPECT_FALSE(b.activeInHierarchy());
  EXPECT_TRUE(ballEars.triggers.empty()) << "hidden before its own handler ran";
  EXPECT_EQ(physics.bodyCount(), 0u);
}

}  // namespace
}  // namespace engine::test
