#include <gtest/gtest.h>

#include "engine/core/math.h"

using namespace engine;

TEST(Math, PitchTiltsForwardDown) {
  Vec3 v = Quat::euler(90, 0, 0) * Vec3::forward();
  EXPECT_NEAR(v.x, 0, 1e-5);
  EXPECT_NEAR(v.y, -1, 1e-5);
  EXPECT_NEAR(v.z, 0, 1e-5);
}
