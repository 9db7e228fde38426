// Light maps on the CPU: which face of a surface a map lies on, that the shader's coordinates
// land on the texel the baker worked out, and that a texel gives back the light it was baked
// from to within its byte's rounding, on a bright cloth and a dim wall alike.
#include "engine/render/light_map.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;

namespace {

// The table's lamp over the cloth and the wall light, as the game's scene has them.
ShaderLights tableLights() {
  ShaderLights l;
  l.light[0] = {true, {0, 33, 0}, {1.15f, 1.09f, 0.98f}, {1 / 26.0f, 0, 1 / 25.0f}, {5, 0, 15}};
  l.light[1] = {true, {0, 16, 60}, {1.2f, 1.0f, 0.77f}, {1 / 34.0f, 1 / 30.0f, 1 / 14.0f}, {}};
  return l;
}

struct Surface {
  const char* name;
  Vec3 lo, hi, normal;
  float height;      // the face the map should lie on
  int uAxis, vAxis;  // the world axes it runs over
};

const Surface kSurfaces[] = {
    {"cloth", {-12.9f, 12.95f, -25.7f}, {12.9f, 13.45f, 25.7f}, {0, 1, 0}, 13.45f, 0, 2},
    {"far wall, seen from the room", {-56, 0, 70}, {56, 50, 71}, {0, 0, -1}, 70, 0, 1},
    {"left wall", {-56, 0, -71}, {-55, 50, 71}, {1, 0, 0}, -55, 2, 1},
    {"ceiling", {-56, 50, -71}, {56, 50, 71}, {0, -1, 0}, 50, 0, 2},
};

TEST(LightMap, AMapLiesOnTheFaceItLooksAlongAndTheShaderFindsItsTexels) {
  for (const Surface& s : kSurfaces) {
    SCOPED_TRACE(s.name);
    LightMapPlane p = lightMapPlane(s.lo, s.hi, s.normal);
    EXPECT_FLOAT_EQ(p.height, s.height);
    EXPECT_EQ(p.uAxis, s.uAxis);
    EXPECT_EQ(p.vAxis, s.vAxis);
    ASSERT_GT(p.width, 1);
    ASSERT_GT(p.rows, 1);
    EXPECT_EQ(std::max(p.width, p.rows), 256);
    // The texels are near square, whatever the surface's shape.
    EXPECT_NEAR(p.size.x / p.width, p.size.y / p.rows, 0.5f * std::max(p.size.x / p.width, p.size.y / p.rows));
    const Vec4 u = p.mapU(), v = p.mapV();
    for (auto [c, r] : {std::pair{0, 0}, std::pair{p.width - 1, p.rows - 1}, std::pair{p.width / 3, p.rows / 2}}) {
      Vec3 w = p.texelCentre(c, r);
      EXPECT_NEAR(w.x * u.x + w.y * u.y + w.z * u.z + u.w, (c + 0.5f) / p.width, 1e-4f);
      EXPECT_NEAR(w.x * v.x + w.y * v.y + w.z * v.z + v.w, (r + 0.5f) / p.rows, 1e-4f);
    }
  }
  // A surface with no area across the face gets no map.
  EXPECT_EQ(lightMapPlane({0, 0, 0}, {4, 4, 0}, {0, 1, 0}).width, 0);
}

TEST(LightMap, ATexelGivesBackItsLightToWithinOneStep) {
  Material::EdgeShade edge{{12, 24.8f}, 0.55f, 0.38f, 13.6f};
  for (const Surface& s : kSurfaces) {
    SCOPED_TRACE(s.name);
    LightMapPlane p = lightMapPlane(s.lo, s.hi, s.normal, 64);
    LightMapPixels pixels = bakeLightMap(p, tableLights(), &edge);
    ASSERT_EQ(pixels.rgba.size(), static_cast<std::size_t>(p.width * p.rows * 4));
    float brightest = 0, dimmest = 1e9f;
    for (int r = 0; r < p.rows; ++r)
      for (int c = 0; c < p.width; ++c) {
        Vec3 at = p.texelCentre(c, r);
        float shade = edgeShadeFactor(edge, at, p.normal);
        Vec3 want = lampLight(tableLights(), at, p.normal) * shade;
        BakedTexel got = decodeTexel(pixels, p, c, r);
        const float step = pixels.range / 255.0f;
        ASSERT_NEAR(got.lamps.x, want.x, step) << c << " " << r;
        ASSERT_NEAR(got.lamps.z, want.z, step) << c << " " << r;
        ASSERT_NEAR(got.ambient, shade * ambientShare(p.normal), 1 / 255.0f) << c << " " << r;
        brightest = std::max(brightest, want.x);
        dimmest = std::min(dimmest, want.x);
      }
    // The brightest texel takes the top of the byte: a dim wall keeps as many steps as the
    // cloth under the lamp.
    EXPECT_NEAR(pixels.range, brightest, brightest * 0.02f);
    EXPECT_GT(dimmest, 0.0f);
  }
  // Only the cloth darkens at the cushions: it lies below the shade's height and faces up.
  LightMapPlane cloth = lightMapPlane(kSurfaces[0].lo, kSurfaces[0].hi, kSurfaces[0].normal, 64);
  LightMapPixels pixels = bakeLightMap(cloth, tableLights(), &edge);
  EXPECT_LT(decodeTexel(pixels, cloth, cloth.width - 1, cloth.rows / 2).ambient, 0.7f);
  EXPECT_GT(decodeTexel(pixels, cloth, cloth.width / 2, cloth.rows / 2).ambient, 0.99f);
}

}  // namespace
