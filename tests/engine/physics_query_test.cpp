// Ray casts, sphere casts and sphere overlaps against the real colliders: hit points, normals
// and distances against their closed-form values, layer masks, triggers and what a query
// leaves out.
#include <cmath>

#include "tests/engine/physics_fixture.h"

namespace engine::test {
namespace {

constexpr float kExact = 1e-4f;

struct CastCase {
  const char* name;
  Vec3 origin;
  Vec3 dir;  // need not be unit
  float radius;
  float distance;  // expected
  Vec3 point;
  Vec3 normal;
};

void expectHit(const RaycastHit& hit, const CastCase& c) {
  EXPECT_NEAR(hit.distance, c.distance, kExact) << c.name;
  EXPECT_NEAR(hit.point.x, c.point.x, kExact) << c.name;
  EXPECT_NEAR(hit.point.y, c.point.y, kExact) << c.name;
  EXPECT_NEAR(hit.point.z, c.point.z, kExact) << c.name;
  EXPECT_NEAR(hit.normal.x, c.normal.x, kExact) << c.name;
  EXPECT_NEAR(hit.normal.y, c.normal.y, kExact) << c.name;
  EXPECT_NEAR(hit.normal.z, c.normal.z, kExact) << c.name;
}

// A cast of radius r at a ball of radius 0.5 whose centre lies b to the side of the cast's
// line meets it when the centres are r + 0.5 apart; the point lies on the ball along the
// line of centres, the normal points from the ball towards the cast.
CastCase castAtBall(const char* name, float r, float b, Vec3 ballCentre) {
  float reach = r + 0.5f;
  float along = std::sqrt(reach * reach - b * b);
  Vec3 n = Vec3{-b, 0, -along} / reach;
  return {name, ballCentre + Vec3{-b, 0, -20}, {0, 0, 1}, r, 20 - along, ballCentre + n * 0.5f, n};
}

TEST_F(PhysicsTest, SphereCastAgainstBallMatchesClosedForm) {
  Vec3 centre{1, 13.95f, 2};
  GameObject& target = ball("target", centre);
  const CastCase cases[] = {
      castAtBall("full hit", 0.49f, 0.0f, centre),
      castAtBall("half-ball hit", 0.49f, 0.5f, centre),
      castAtBall("thin cut", 0.49f, 0.95f, centre),
      castAtBall("large cast, near graze", 0.5f, 0.999f, centre),
      castAtBall("ray through the side", 0.0f, 0.3f, centre),
  };
  for (const CastCase& c : cases) {
    RaycastHit hit;
    ASSERT_TRUE(physics.sphereCast(c.origin, c.radius, c.dir, hit, 100.0f)) << c.name;
    EXPECT_EQ(hit.collider, target.getComponent<SphereCollider>()) << c.name;
    EXPECT_EQ(hit.rigidbody, &body(target)) << c.name;
    EXPECT_EQ(hit.transform, &target.transform()) << c.name;
    expectHit(hit, c);
  }
  RaycastHit miss;
  EXPECT_FALSE(physics.sphereCast(centre + Vec3{-1.0f, 0, -20}, 0.49f, {0, 0, 1}, miss, 100.0f))
      << "a line 1.0 to the side passes a 0.49 cast by a 0.5 ball";
  EXPECT_FALSE(physics.sphereCast(centre + Vec3{0, 0, -20}, 0.49f, {0, 0, 1}, miss, 19.0f))
      << "the ball lies beyond the cast's length";
}

// A box of size (4, 2, 2) centred at (0, 0, 10): its near face is z = 9, its side faces x = ±2.
TEST_F(PhysicsTest, SphereCastAgainstBoxMatchesClosedForm) {
  GameObject& cushion = box("cushion", {0, 0, 10}, {4, 2, 2});
  const float r = 0.49f;
  const Vec3 oblique = Vec3{0.5f, 0, 4}.normalized();
  const float edgeDz = std::sqrt(r * r - 0.3f * 0.3f);                  // 0.3 beside the edge x = 2
  const float cornerDz = std::sqrt(r * r - 0.2f * 0.2f - 0.2f * 0.2f);  // 0.2 beside both faces
  const CastCase cases[] = {
      {"face, head on", {0.5f, 0, 0}, {0, 0, 1}, r, 9 - r, {0.5f, 0, 9}, {0, 0, -1}},
      {"face, oblique",
       {0, 0, 0},
       oblique,
       r,
       (9 - r) / oblique.z,
       oblique * ((9 - r) / oblique.z) + Vec3{0, 0, r},
       {0, 0, -1}},
      {"edge", {2.3f, 0, 0}, {0, 0, 1}, r, 9 - edgeDz, {2, 0, 9}, Vec3{0.3f, 0, -edgeDz} / r},
      {"corner", {2.2f, 1.2f, 0}, {0, 0, 1}, r, 9 - cornerDz, {2, 1, 9}, Vec3{0.2f, 0.2f, -cornerDz} / r},
      {"side face, from the right", {6, 0.5f, 10.5f}, {-1, 0, 0}, r, 4 - r, {2, 0.5f, 10.5f}, {1, 0, 0}},
      {"ray on the face", {1, 0.5f, 0}, {0, 0, 1}, 0, 9, {1, 0.5f, 9}, {0, 0, -1}},
      {"ray on the far face from behind", {-1, 0, 20}, {0, 0, -2}, 0, 9, {-1, 0, 11}, {0, 0, 1}},
  };
  for (const CastCase& c : cases) {
    RaycastHit hit;
    ASSERT_TRUE(physics.sphereCast(c.origin, c.radius, c.dir, hit, 100.0f)) << c.name;
    EXPECT_EQ(hit.collider, cushion.getComponent<BoxCollider>()) << c.name;
    EXPECT_EQ(hit.rigidbody, nullptr) << "a static collider has no body";
    EXPECT_EQ(hit.transform, &cushion.transform());
    expectHit(hit, c);
  }
}

// A cube of edge 2 turned 45 degrees about the vertical: its face towards -x and -z has the
// outward normal (-1, 0, -1)/√2 and lies 1 from the centre.
TEST_F(PhysicsTest, SphereCastAgainstTurnedBoxMatchesClosedForm) {
  box("turned", {0, 0, 10}, {2, 2, 2}, Quat::euler({0, 45, 0}));
  const float r = 0.49f, s = std::sqrt(0.5f);
  const Vec3 n{-s, 0, -s};
  // The centre runs along x = -0.8 until n · (p - c) = 1 + r.
  float zAtHit = 10.8f - (1 + r) / s;
  const CastCase cases[] = {
      {"face", {-0.8f, 0, 0}, {0, 0, 1}, r, zAtHit, Vec3{-0.8f, 0, zAtHit} - n * r, n},
      {"leading edge", {0, 0, 0}, {0, 0, 1}, r, 10 - 2 * s - r, {0, 0, 10 - 2 * s}, {0, 0, -1}},
  };
  for (const CastCase& c : cases) {
    RaycastHit hit;
    ASSERT_TRUE(physics.sphereCast(c.origin, c.radius, c.dir, hit, 100.0f)) << c.name;
    expectHit(hit, c);
  }
}

TEST_F(PhysicsTest, RaycastAgainstCapsuleAndMeshMatchesClosedForm) {
  // A vertical capsule of radius 0.5 and height 3 (straight part from y = -1 to 1).
  GameObject& pull = world.createObject("Capsule1");
  pull.transform().setPosition({5, 0, 0});
  pull.addComponent<CapsuleCollider>().setHeight(3.0f);
  // A static floor of two triangles at y = -2.
  GameObject& floor = world.createObject("floor");
  floor.addComponent<MeshCollider>().setMesh({{-50, -2, -50}, {50, -2, -50}, {50, -2, 50}, {-50, -2, 50}},
                                             {0, 1, 2, 0, 2, 3});
  const CastCase cases[] = {
      {"capsule side",
       {0, 0.7f, 0.3f},
       {1, 0, 0},
       0,
       5 - std::sqrt(0.25f - 0.09f),
       {5 - std::sqrt(0.16f), 0.7f, 0.3f},
       Vec3{-0.4f, 0, 0.3f} / 0.5f},
      {"capsule cap", {5, 10, 0}, {0, -1, 0}, 0, 10 - 1.5f, {5, 1.5f, 0}, {0, 1, 0}},
      {"floor", {-3, 4, 7}, {0, -1, 0}, 0, 6, {-3, -2, 7}, {0, 1, 0}},
      {"sphere on the floor", {-3, 4, 7}, {0, -1, 0}, 0.5f, 5.5f, {-3, -2, 7}, {0, 1, 0}},
  };
  for (const CastCase& c : cases) {
    RaycastHit hit;
    ASSERT_TRUE(c.radius > 0 ? physics.sphereCast(c.origin, c.radius, c.dir, hit, 100.0f)
                             : physics.raycast(c.origin, c.dir, hit, 100.0f))
        << c.name;
    expectHit(hit, c);
  }
}

// The nearest of several colliders is reported, and the layer mask decides which count.
TEST_F(PhysicsTest, CastReportsNearestColliderOnTheMask) {
  GameObject& nearBall = ball("near", {0, 0, 5});
  GameObject& farBox = box("far", {0, 0, 10}, {4, 2, 2});
  nearBall.setLayer(8);
  farBox.setLayer(9);
  struct Case {
    int mask;
    GameObject* expected;
  };
  for (Case c : {Case{kAllLayers, &nearBall}, Case{1 << 8, &nearBall}, Case{1 << 9, &farBox},
                 Case{(1 << 8) | (1 << 9), &nearBall}, Case{1 << 3, nullptr}}) {
    RaycastHit hit;
    bool found = physics.sphereCast({0, 0, 0}, 0.49f, {0, 0, 1}, hit, 100.0f, c.mask);
    EXPECT_EQ(found, c.expected != nullptr) << "mask " << c.mask;
    if (found && c.expected) {
      EXPECT_EQ(&hit.collider->gameObject(), c.expected) << "mask " << c.mask;
    }
    found = physics.raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, c.mask);
    EXPECT_EQ(found, c.expected != nullptr) << "ray, mask " << c.mask;
    if (found && c.expected) {
      EXPECT_EQ(&hit.collider->gameObject(), c.expected) << "ray, mask " << c.mask;
    }
  }
}

// Triggers are hit unless the query says to ignore them.
TEST_F(PhysicsTest, QueriesHitTriggersUnlessTold) {
  GameObject& trig = sphereTrigger("holesTrigger", {0, 0, 5}, 1.0f);
  GameObject& wall = box("wall", {0, 0, 10}, {4, 2, 2});
  RaycastHit hit;
  ASSERT_TRUE(physics.sphereCast({0, 0, 0}, 0.49f, {0, 0, 1}, hit));
  EXPECT_EQ(&hit.collider->gameObject(), &trig) << "by default a cast hits triggers";
  ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(&hit.collider->gameObject(), &trig);
  EXPECT_NEAR(hit.distance, 4.0f, kExact);

  ASSERT_TRUE(physics.sphereCast({0, 0, 0}, 0.49f, {0, 0, 1}, hit, 100.0f, kAllLayers, QueryTriggers::Ignore));
  EXPECT_EQ(&hit.collider->gameObject(), &wall);
  ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, kAllLayers, QueryTriggers::Ignore));
  EXPECT_EQ(&hit.collider->gameObject(), &wall);

  EXPECT_EQ(physics.overlapSphere({0, 0, 5.5f}, 0.5f).size(), 1u);
  EXPECT_TRUE(physics.overlapSphere({0, 0, 5.5f}, 0.5f, kAllLayers, QueryTriggers::Ignore).empty());
}

// What a cast starts inside is not what it runs into; a shape it only touches at the start is
// hit at distance 0 when the cast moves into it, and not at all when it moves away.
TEST_F(PhysicsTest, CastIgnoresWhatItStartsIn) {
  GameObject& a = ball("a", {0, 0, 0});
  GameObject& b = ball("b", {0, 0, 4});
  RaycastHit hit;
  ASSERT_TRUE(physics.sphereCast({0, 0, 0}, 0.49f, {0, 0, 1}, hit));
  EXPECT_EQ(&hit.collider->gameObject(), &b) << "the cast from inside ball a finds the next ball";
  ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(&hit.collider->gameObject(), &b) << "so does a ray";
  EXPECT_NEAR(hit.distance, 3.5f, kExact);

  ASSERT_TRUE(physics.sphereCast({0, 0, 3.0f}, 0.5f, {0, 0, 1}, hit));
  EXPECT_EQ(&hit.collider->gameObject(), &b);
  EXPECT_NEAR(hit.distance, 0.0f, kExact);
  EXPECT_FALSE(physics.sphereCast({0, 0, 3.0f}, 0.5f, {0, 0, -1}, hit, 1.0f)) << "moving away from b, short of a";
  (void)a;
}

// Queries see colliders where their objects are now, and not at all while inactive.
TEST_F(PhysicsTest, QueriesSeeCurrentPlacesAndOnlyActiveColliders) {
  GameObject& b = ball("ball", {0, 0, 5});
  RaycastHit hit;
  ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
  b.transform().setPosition({0, 0, 8});
  ASSERT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 7.5f, kExact) << "moved in code, before any step";
  b.setActive(false);
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_TRUE(physics.overlapSphere({0, 0, 8}, 0.5f).empty());
  b.setActive(true);
  EXPECT_TRUE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit));
  b.getComponent<SphereCollider>()->setEnabled(false);
  EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 1}, hit)) << "a disabled collider is not found";
}

// A ball-sized overlap at a spot finds every ball whose centre lies closer than 1.0; touching
// is not overlapping.
TEST_F(PhysicsTest, OverlapFindsBallsWhoseCentresLieWithinOne) {
  const Vec3 spot{0, 13.95f, 6.2f};
  struct Case {
    Vec3 offset;
    bool found;
  };
  const Case cases[] = {
      {{0, 0, 0}, true},         {{0.5f, 0, 0}, true},          {{0, 0, 0.999f}, true},
      {{0.6f, 0, -0.79f}, true}, {{0, 0, -1.001f}, false},      {{0.8f, 0, 0.61f}, false},
      {{3, 0, 0}, false},        {{0.7071f, 0, 0.7071f}, true}, {{0.71f, 0, 0.71f}, false},
  };
  for (const Case& c : cases) {
    World w;
    GameObject& o = w.createObject("3");
    o.transform().setPosition(spot + c.offset);
    o.addComponent<Rigidbody>().setKinematic(true);
    o.addComponent<SphereCollider>().setRadius(0.5f);
    std::vector<Collider*> found = w.physics().overlapSphere(spot, 0.5f);
    EXPECT_EQ(found.size(), c.found ? 1u : 0u) << "offset " << c.offset.x << ", " << c.offset.z;
    if (c.found && !found.empty()) {
      EXPECT_EQ(found[0], o.getComponent<SphereCollider>());
    }
  }
}

TEST_F(PhysicsTest, OverlapReportsEveryShapeOnTheMask) {
  GameObject& cushion = box("cushion", {0, 0, 10}, {4, 2, 2});
  GameObject& b = ball("ball", {0, 0, 8.2f});
  cushion.setLayer(4);
  b.setLayer(5);
  EXPECT_EQ(physics.overlapSphere({0, 0, 8.7f}, 0.45f).size(), 2u) << "touches the ball and reaches the face";
  EXPECT_EQ(physics.overlapSphere({0, 0, 8.7f}, 0.25f).size(), 1u) << "reaches only into the ball";
  auto onFour = physics.overlapSphere({0, 0, 8.7f}, 0.45f, 1 << 4);
  ASSERT_EQ(onFour.size(), 1u);
  EXPECT_EQ(onFour[0], cushion.getComponent<BoxCollider>());
  EXPECT_EQ(physics.overlapSphere({0, 0, 10}, 0.1f, 1 << 4).size(), 1u) << "wholly inside the box";
}

}  // namespace
}  // namespace engine::test
