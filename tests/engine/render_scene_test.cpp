// The scene file's lighting settings as the renderer reads them: a lamp and its falloff, the
// fill light, the room's ambient share, the reflection probe and what it leaves out, the
// cloth's nap and edge darkening, and the materials version a reflection redraws on.
#include "engine/render/render_scene.h"

#include <gtest/gtest.h>

#include "engine/core/texture.h"
#include "engine/platform/scene_file.h"
#include "engine/platform/world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/renderers.h"

using namespace engine;

namespace {

// The literals here are repeated in the tests below, so a change to one has to be made in both.
// The key lamp hangs at height 33 above the origin, with falloff 26 along x and 25 along z. The
// fill light gives no kind and is turned 90 degrees about x, which is what the direction check
// relies on.
constexpr const char* kLitRoom = R"({
  "environment": {"ambientScale": 0.4},
  "materials": {
    "cloth": {"color": [0.1, 0.5, 0.2], "napUvScale": [16, 32], "anisotropic": true,
              "edgeShade": {"halfSize": [12, 24.8], "width": 0.5, "strength": 0.4, "maxHeight": 13.6}}
  },
  "objects": [
    {"name": "camera", "tag": "MainCamera", "components": [{"type": "Camera", "hiddenLayers": [16]}]},
    {"name": "key", "position": [0, 33, 0], "components": [
        {"type": "Light", "kind": "lamp", "intensity": 1.1, "falloff": [26, 0, 25]}]},
    {"name": "fill", "rotation": [90, 0, 0], "components": [{"type": "Light"}]},
    {"name": "probe", "position": [0, 14, 0], "components": [
        {"type": "ReflectionProbe", "size": 64, "excludeLayers": [8, 10]}]}
  ]
})";

class RenderSceneTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so lights, materials and the materials version
  // start afresh and no test sees another's room.
  World world;
  SceneLoadResult load(const char* text) { return loadSceneText(world, text, "test.json"); }
};

TEST_F(RenderSceneTest, ALitRoomLoadsItsLampFillLightProbeAndCloth) {
  SceneLoadResult r = load(kLitRoom);
  for (const std::string& e : r.errors) ADD_FAILURE() << e;
  // The lookups below are dereferenced, so a failed load has to end the test here, after its
  // errors have been printed.
  ASSERT_TRUE(r.ok);
  RenderScene& rs = world.render();
  EXPECT_FLOAT_EQ(rs.ambientScale, 0.4f);

  Light* key = rs.keyLight();
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->kind, Light::Kind::Lamp);
  EXPECT_EQ(key->falloff, (Vec3{26, 0, 25}));
  // A lamp shines down from where it hangs, whatever its rotation.
  EXPECT_EQ(key->direction(), (Vec3{0, -1, 0}));
  ASSERT_NE(rs.fillLight(), nullptr);
  EXPECT_EQ(rs.fillLight()->kind, Light::Kind::Directional);
  // The quarter turn about x points the light straight down. The direction comes out of rotation
  // arithmetic in floats, hence a tolerance here where the lamp's fixed direction is compared
  // exactly.
  EXPECT_NEAR(rs.fillLight()->direction().y, -1.0f, 1e-5f);

  ReflectionProbe* probe = rs.probe();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->size, 64);
  // A list of layer numbers is stored as a bit mask with one bit for each layer: [8, 10] becomes
  // 256 + 1024 = 1280. The camera's hidden layers are kept the same way.
  EXPECT_EQ(probe->excludeLayers, (1u << 8) | (1u << 10));
  EXPECT_EQ(rs.mainCamera()->hiddenLayers, 1u << 16);

  auto cloth = rs.findMaterial("cloth");
  ASSERT_NE(cloth, nullptr);
  EXPECT_TRUE(cloth->anisotropic);
  EXPECT_EQ(cloth->napUvScale, (Vec2{16, 32}));
  EXPECT_EQ(cloth->edgeShade.halfSize, (Vec2{12, 24.8f}));
  EXPECT_FLOAT_EQ(cloth->edgeShade.strength, 0.4f);
  EXPECT_FLOAT_EQ(cloth->edgeShade.maxHeight, 13.6f);
}

TEST_F(RenderSceneTest, ALampsLightHalvesAtItsFalloffAlongEachAxis) {
  ASSERT_TRUE(load(kLitRoom).ok);
  Light& lamp = *world.render().keyLight();
  // A point in world space and the share of the lamp's light that should reach it. The point {0,
  // 0, 75} lies 75 / 25 = 3 falloffs out along z, so 1 / (1 + 9) = 0.1. At {26, -40, 25} both axes
  // add 1, which gives 1 / 3.
  struct Case {
    Vec3 point;
    float share;
  };
  // 1 / (1 + (dx / 26)² + (dz / 25)²); the height does not weaken it (falloff y is 0).
  for (Case c : {Case{{0, 13, 0}, 1.0f}, Case{{26, 13, 0}, 0.5f}, Case{{0, 13, -25}, 0.5f},
                 Case{{26, -40, 25}, 1.0f / 3}, Case{{0, 0, 75}, 0.1f}}) {
    SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y << ", " << c.point.z);
    EXPECT_NEAR(lamp.attenuation(c.point), c.share, 1e-5f);
  }
  // A directional light reaches everywhere whole.
  EXPECT_FLOAT_EQ(world.render().fillLight()->attenuation({500, 0, -500}), 1.0f);
}

// Each reading is compared with the one taken just before it, so a change that left the version
// alone would show at its own step. The checks ask for a different number, not for a step of one.
TEST_F(RenderSceneTest, TheMaterialsVersionMovesWithEveryPictureChangeNotWithColours) {
  ASSERT_TRUE(load(kLitRoom).ok);
  RenderScene& rs = world.render();
  auto cloth = rs.findMaterial("cloth");
  std::uint64_t v0 = rs.materialsVersion();
  auto picture = std::make_shared<Texture>(1, 1, std::vector<std::uint8_t>{255, 0, 0, 255});
  // The settings screen's two changes, and the nap slot beside them.
  ASSERT_TRUE(cloth->setTexture(Material::kMainSlot, picture));
  std::uint64_t v1 = rs.materialsVersion();
  EXPECT_NE(v1, v0);
  // Putting null in a slot is accepted and counts as a picture change too, so the version has to
  // move here as well.
  ASSERT_TRUE(cloth->setTexture(Material::kDetailSlot, nullptr));
  std::uint64_t v2 = rs.materialsVersion();
  EXPECT_NE(v2, v1);
  ASSERT_TRUE(cloth->setTexture(Material::kNapSlot, picture));
  EXPECT_EQ(cloth->texture(Material::kNapSlot), picture);
  EXPECT_EQ(cloth->napTexture(), picture);
  std::uint64_t v3 = rs.materialsVersion();
  EXPECT_NE(v3, v2);
  // A colour does not: the guide changes its own every time it turns red or white.
  cloth->setColor(Color::white());
  EXPECT_EQ(rs.materialsVersion(), v3);
  // A new material does.
  rs.material("another");
  EXPECT_NE(rs.materialsVersion(), v3);
  // A slot name the material does not know is refused through the return value.
  EXPECT_FALSE(cloth->setTexture("_Unknown", picture));
}

// One faulty scene. The name becomes the end of the test's name, so it has to be unique in the
// table and made of letters, digits or underscores.
struct BadSetting {
  const char* name;
  const char* text;
  const char* message;  // part of the error
};

class RenderSceneFaults : public ::testing::TestWithParam<BadSetting> {};

TEST_P(RenderSceneFaults, AreReportedWithTheirPath) {
  World world;
  SceneLoadResult r = loadSceneText(world, GetParam().text, "bad.json");
  EXPECT_FALSE(r.ok);
  bool found = false;
  // The whole error list is searched, so the expected fault may stand anywhere in it and others
  // may be reported beside it.
  for (const std::string& e : r.errors) found = found || e.find(GetParam().message) != std::string::npos;
  // The list may be empty when the load wrongly succeeds, and front() on an empty vector is
  // undefined, so the emptiness test comes first.
  EXPECT_TRUE(found) << (r.errors.empty() ? "no error" : r.errors.front());
}

// The layer cases sit just outside the accepted range on either side, 32 above and -1 below, and
// the probe size 4 is under the minimum of 8. The last two cases check that a misspelt or
// unsupported key is an error instead of being ignored.
INSTANTIATE_TEST_SUITE_P(
    Table, RenderSceneFaults,
    ::testing::Values(
        BadSetting{"LightKind", R"({"objects": [{"name": "l", "components": [{"type": "Light", "kind": "spot"}]}]})",
                   "unknown light kind \"spot\""},
        BadSetting{"ProbeSize",
                   R"({"objects": [{"name": "p", "components": [{"type": "ReflectionProbe", "size": 4}]}]})",
                   "8 to 1024 pixels"},
        BadSetting{
            "ProbeLayer",
            R"({"objects": [{"name": "p", "components": [{"type": "ReflectionProbe", "excludeLayers": [32]}]}]})",
            "a layer is 0 to 31"},
        BadSetting{"CameraLayer",
                   R"({"objects": [{"name": "c", "components": [{"type": "Camera", "hiddenLayers": [-1]}]}]})",
                   "a layer is 0 to 31"},
        BadSetting{"EdgeShadeKey", R"({"materials": {"m": {"edgeShade": {"radius": 1}}}, "objects": []})",
                   "unknown edge shade setting \"radius\""},
        BadSetting{"EnvironmentKey", R"({"environment": {"fog": 1}, "objects": []})",
                   "unknown environment setting \"fog\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
