#include <gtest/gtest.h>

#include "engine/core/math.h"

using namespace engine;

namespace {

void expectNear(Vec3 a, Vec3 b, float tol, const std::string& what = {}) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

// How far apart two rotations are, measured on what they do to the axes (robust near zero,
// where an acos of a dot product is not).
float axisError(Quat a, Quat b) {
  float e = 0;
  for (Vec3 v : {Vec3::right(), Vec3::up(), Vec3::forward()}) e = std::max(e, distance(a * v, b * v));
  return e;
}

struct AxisCase {
  Vec3 euler;
  Vec3 input;
  Vec3 expected;
};

TEST(Math, EulerAnglesTurnTheAxesAsTheGameExpects) {
  const AxisCase cases[] = {
      {{90, 0, 0}, Vec3::forward(), {0, -1, 0}},  // positive pitch tilts the forward axis down
      {{-90, 0, 0}, Vec3::forward(), {0, 1, 0}},
      {{0, 90, 0}, Vec3::forward(), {1, 0, 0}},   // yaw 90 looks along +x
      {{0, 180, 0}, Vec3::forward(), {0, 0, -1}},
      {{0, 90, 0}, Vec3::right(), {0, 0, -1}},
      {{0, 0, 90}, Vec3::right(), {0, 1, 0}},
      // Yaw, then pitch, then roll: q = qYaw * qPitch * qRoll (the roll acts first on a vector).
      {{90, 90, 0}, Vec3::forward(), {0, -1, 0}},
      {{90, 90, 0}, Vec3::right(), {0, 0, -1}},
      {{0, 90, 90}, Vec3::right(), {0, 1, 0}},
      {{45, 90, 0}, Vec3::forward(), {0.70710678f, -0.70710678f, 0}},
  };
  for (const AxisCase& c : cases) {
    Quat q = Quat::euler(c.euler);
    expectNear(q * c.input, c.expected, 1e-5f,
               "euler " + std::to_string(c.euler.x) + "," + std::to_string(c.euler.y) + "," + std::to_string(c.euler.z));
    // The matrix form agrees with the quaternion.
    expectNear(Mat4::rotation(q).transformDirection(c.input), c.expected, 1e-5f);
  }
  Quat composed = Quat::angleAxis(30, Vec3::up()) * Quat::angleAxis(20, Vec3::right()) *
                  Quat::angleAxis(10, Vec3::forward());
  EXPECT_LT(axisError(Quat::euler(20, 30, 10), composed), 1e-6f);
}

struct ReadbackCase {
  Vec3 given;
  Vec3 readBack;
};

TEST(Math, EulerReadbackIsInZeroTo360) {
  const ReadbackCase cases[] = {
      {{10, 20, 30}, {10, 20, 30}},
      {{-30, -90, 10}, {330, 270, 10}},
      {{0, -180, 0}, {0, 180, 0}},
      {{0, 360, 0}, {0, 0, 0}},
      {{0, 725, -1}, {0, 5, 359}},
      {{120, 0, 0}, {60, 180, 180}},  // past the vertical: the same rotation the short way
      // Straight up or down, yaw and roll share an axis and the readback puts it in yaw:
      // down (pitch 90) turns by yaw - roll, up (pitch -90) by yaw + roll.
      {{90, 30, 10}, {90, 20, 0}},
      {{-90, 30, 10}, {270, 40, 0}},
  };
  for (const ReadbackCase& c : cases) {
    Vec3 e = Quat::euler(c.given).eulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
      float d = std::fabs(e[i] - c.readBack[i]);
      EXPECT_LT(std::min(d, 360.0f - d), 2e-3f) << "component " << i << " of " << c.given.x << "," << c.given.y
                                                << "," << c.given.z << " read back as " << e.x << "," << e.y << ","
                                                << e.z;
    }
  }
}

TEST(Math, EulerReadbackRebuildsTheRotationEvenNearTheVertical) {
  const float pitches[] = {-90, -89.999f, -89.99f, -89.9f, -89, -45, 0, 30, 89, 89.9f, 89.99f, 89.999f, 90};
  float worst = 0;
  for (float p : pitches)
    for (float y = -180; y <= 360; y += 13.7f)
      for (float r = -180; r <= 360; r += 17.3f) {
        Quat q = Quat::euler(p, y, r);
        Vec3 e = q.eulerAngles();
        worst = std::max(worst, axisError(q, Quat::euler(e)));
        // The pitch itself is read back accurately, not just the rotation.
        float pe = e.x > 180 ? e.x - 360 : e.x;
        ASSERT_NEAR(pe, p, 0.02f) << p << " " << y << " " << r;
      }
  EXPECT_LT(worst, 2e-3f);  // about a tenth of a degree at most, float noise included
}

TEST(Math, LookRotationPointsForwardAndKeepsUpUp) {
  const Vec3 directions[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {1, -1, 1}, {-3, 0.2f, 0.5f}, {0, 1, 0}, {0, -1, 0}};
  for (Vec3 d : directions) {
    Quat q = Quat::lookRotation(d);
    Vec3 f = q * Vec3::forward(), u = q * Vec3::up(), r = q * Vec3::right();
    expectNear(f, d.normalized(), 1e-5f);
    EXPECT_NEAR(dot(u, f), 0, 1e-5f);
    EXPECT_NEAR(dot(r, f), 0, 1e-5f);
    EXPECT_NEAR(r.y, 0, 1e-5f);    // no roll: the right axis stays level
    if (std::fabs(d.normalized().y) < 0.99f) {
      EXPECT_GT(u.y, 0.0f);
    }
    expectNear(cross(u, f), r, 1e-5f);  // left-handed: right = up x forward
  }
}

TEST(Math, AngleBetweenVectorsIsUnsigned) {
  struct Case {
    Vec3 a, b;
    float degrees;
  };
  const Case cases[] = {{{1, 0, 0}, {0, 1, 0}, 90},   {{1, 0, 0}, {3, 0, 0}, 0},     {{1, 0, 0}, {-2, 0, 0}, 180},
                        {{1, 1, 0}, {1, 0, 0}, 45},   {{0, 0, 0}, {1, 0, 0}, 0},     {{0, -1, 0}, {1, 0, 0}, 90},
                        {{1, 0, 0}, {1, 1e-4f, 0}, 0.00573f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(angleBetween(c.a, c.b), c.degrees, 1e-3f);
    EXPECT_NEAR(angleBetween(c.b, c.a), c.degrees, 1e-3f);
  }
}

TEST(Math, AngleBetweenRotations) {
  EXPECT_NEAR(angleBetween(Quat::euler(0, 10, 0), Quat::euler(0, 40, 0)), 30, 1e-4f);
  EXPECT_NEAR(angleBetween(Quat::euler(0, 0, 0), Quat::euler(0, 0.01f, 0)), 0.01f, 1e-4f);
  EXPECT_NEAR(angleBetween(Quat::euler(0, -170, 0), Quat::euler(0, 170, 0)), 20, 1e-3f);  // q and -q alike
}

TEST(Math, ReflectMirrorsAboutThePlane) {
  expectNear(reflect({1, -1, 0}, {0, 1, 0}), {1, 1, 0}, 1e-6f);
  expectNear(reflect({1, -1, 0}, {0, 5, 0}), {1, 1, 0}, 1e-6f);  // the normal need not be unit
  expectNear(reflect({2, 0, 1}, {1, 0, 0}), {-2, 0, 1}, 1e-6f);
  expectNear(reflect({2, 0, 1}, {0, 0, 0}), {2, 0, 1}, 1e-6f);
}

TEST(Math, RepeatPingPongLerpAndDeltaAngle) {
  struct Case {
    float t, length, repeat, pingPong;
  };
  const Case cases[] = {{0, 2, 0, 0},     {1, 2, 1, 1},   {2, 2, 0, 2},  {3, 2, 1, 1},     {4, 2, 0, 0},
                        {5.5f, 2, 1.5f, 1.5f}, {-0.5f, 2, 1.5f, 0.5f}, {-1, 2, 1, 1}};
  for (const Case& c : cases) {
    EXPECT_NEAR(repeat(c.t, c.length), c.repeat, 1e-5f) << c.t;
    EXPECT_NEAR(pingPong(c.t, c.length), c.pingPong, 1e-5f) << c.t;
  }
  EXPECT_EQ(lerp(0.0f, 10.0f, 1.5f), 10.0f);
  EXPECT_EQ(lerp(0.0f, 10.0f, -0.5f), 0.0f);
  EXPECT_EQ(lerp(2.0f, 4.0f, 0.25f), 2.5f);
  expectNear(lerp(Vec3{0, 0, 0}, Vec3{2, 4, 6}, 2.0f), {2, 4, 6}, 0);
  const float deltas[][3] = {{350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, 540, 180}, {0, -180, 180}, {720, 0, 0}};
  for (auto& d : deltas) EXPECT_NEAR(deltaAngle(d[0], d[1]), d[2], 1e-4f) << d[0] << " -> " << d[1];
}

TEST(Math, DampedFollowMatchesItsFormula) {
  // Reference values worked out in double precision from the formula.
  float v = 0;
  EXPECT_NEAR(smoothDamp(0.0f, 10.0f, v, 0.3f, 1.0f / 60), 0.05592010f, 1e-6f);
  EXPECT_NEAR(v, 6.6293866f, 1e-5f);
  v = 2;
  EXPECT_NEAR(smoothDamp(5.0f, -3.0f, v, 1.0f, 0.1f), 5.0256822f, 1e-5f);
  EXPECT_NEAR(v, -1.3103155f, 1e-5f);
  float x = 0;
  v = 0;
  for (int i = 0; i < 3; ++i) x = smoothDamp(x, 10.0f, v, 0.3f, 1.0f / 60);
  EXPECT_NEAR(x, 0.44215287f, 1e-5f);
  EXPECT_NEAR(v, 15.929745f, 1e-4f);
}

TEST(Math, DampedFollowNeverPassesTheTargetAndSettles) {
  const float smooth[] = {0.0f, 0.01f, 0.1f, 0.5f, 2.0f};
  const float steps[] = {1.0f / 60, 0.02f, 1.0f / 3};
  const float velocities[] = {-50, 0, 50};
  for (float T : smooth)
    for (float dt : steps)
      for (float v0 : velocities)
        for (float target : {-7.0f, 7.0f}) {
          float x = 0, v = v0;
          bool reached = false;
          for (int i = 0; i < 2000 && !reached; ++i) {
            float before = x;
            x = smoothDamp(x, target, v, T, dt);
            // Once on the target side of `before`, the result never goes past the target.
            if (target > before) ASSERT_LE(x, target) << T << " " << dt << " " << v0;
            else ASSERT_GE(x, target) << T << " " << dt << " " << v0;
            reached = x == target;
          }
          EXPECT_NEAR(x, target, 1e-3f) << "T " << T << " dt " << dt << " v0 " << v0;
        }
  // A smoothing time of 0 counts as 0.0001: one frame all but lands on the target.
  float v = 0;
  EXPECT_NEAR(smoothDamp(3.0f, 8.0f, v, 0.0f, 1.0f / 60), 8.0f, 1e-3f);
}

TEST(Math, AngularDampedFollowTakesTheShortWayAndDoesNotWrap) {
  float v = 0;
  float a = smoothDampAngle(350.0f, 10.0f, v, 0.2f, 0.1f);
  EXPECT_GT(a, 350.0f);  // moving up through 360, not down through 180
  EXPECT_GT(v, 0.0f);
  for (int i = 0; i < 200; ++i) a = smoothDampAngle(a, 10.0f, v, 0.2f, 0.1f);
  EXPECT_NEAR(a, 370.0f, 1e-3f);  // the target's equivalent near the start; no wrap
  v = 0;
  EXPECT_LT(smoothDampAngle(10.0f, 350.0f, v, 0.2f, 0.1f), 10.0f);
}

TEST(Math, VectorDampedFollowTestsOvershootOnceOnTheWholeVector) {
  // y is already on target but moving away; the scalar form alone would clamp it back to 0.
  // The vector form does not, because the vector as a whole has not passed the target.
  Vec3 v{0, -5, 0};
  Vec3 r = smoothDamp(Vec3{0, 0, 0}, Vec3{10, 0, 0}, v, 0.5f, 0.1f);
  EXPECT_LT(r.y, 0.0f);
  EXPECT_LT(v.y, 0.0f);
  float sv = -5;
  EXPECT_EQ(smoothDamp(0.0f, 0.0f, sv, 0.5f, 0.1f), 0.0f);
  // Passing the target as a whole stops on it with zero velocity.
  v = {100, 100, 0};
  r = smoothDamp(Vec3{0, 0, 0}, Vec3{1, 1, 0}, v, 0.5f, 0.1f);
  EXPECT_EQ(r, Vec3(1, 1, 0));
  EXPECT_EQ(v, Vec3(0, 0, 0));
}

TEST(Math, MatricesInvertProjectAndBlend) {
  Mat4 m = Mat4::trs({1, 2, 3}, Quat::euler(10, 20, 30), {2, 3, 4});
  Mat4 id = m * m.inverse();
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(id.m[i], Mat4::identity().m[i], 1e-5f);
  Vec3 p{0.5f, -1, 2};
  expectNear(m.transformPoint(p), Vec3{1, 2, 3} + Quat::euler(10, 20, 30) * scale({2, 3, 4}, p), 1e-5f);
  // GL clip convention: eye space looks down -z, near maps to -1 and far to +1.
  Mat4 proj = Mat4::perspective(60, 16.0f / 9, 0.3f, 1000);
  EXPECT_NEAR(proj.transformPoint({0, 0, -0.3f}).z, -1, 1e-4f);
  EXPECT_NEAR(proj.transformPoint({0, 0, -1000}).z, 1, 1e-3f);
  Mat4 ortho = Mat4::ortho(-10, 10, -5, 5, 1, 100);
  expectNear(ortho.transformPoint({10, 5, -1}), {1, 1, -1}, 1e-5f);
  Mat4 half = matrixLerp(proj, ortho, 0.5f);
  EXPECT_FLOAT_EQ(half(0, 0), (proj(0, 0) + ortho(0, 0)) / 2);
  Mat4 clamped = matrixLerp(proj, ortho, 7.0f);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(clamped.m[i], ortho.m[i], 1e-6f);
  // A singular matrix inverts to the identity rather than to infinities.
  EXPECT_EQ(Mat4::scaling({0, 1, 1}).inverse(), Mat4::identity());
}

TEST(Math, RectsAndColours) {
  Rect r{10, 20, 100, 50};
  EXPECT_TRUE(r.contains({10, 20}));
  EXPECT_TRUE(r.contains({110, 70}));
  EXPECT_FALSE(r.contains({111, 70}));
  EXPECT_EQ(r.center(), Vec2(60, 45));
  EXPECT_EQ(Color(1, 0.5f, 0.25f, 1) * Color(0.5f, 0.5f, 1, 0.5f), Color(0.5f, 0.25f, 0.25f, 0.5f));
}

}  // namespace
