// The surfaces that never move (the cloth, the floor, the walls) read their
// lamps' light from light maps baked at the start: drawn that way the game's table must look
// as it does lit per pixel, from every camera the game uses, and a lamp that moves or changes,
// a surface that moves, or a light switched off must not leave a map that no longer holds.
// BAIZE_DUMP_FRAMES=<dir> writes the frames it compares.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/gpu_resources.h"
#include "engine/render/render_scene.h"
#include "engine/render/renderers.h"
#include "engine/render/shaders.h"
#include "window_fixture.h"

using namespace engine;
using namespace baize_test;

namespace {

// How far apart two frames are: the mean absolute difference per channel, and the largest
// difference left once both are smoothed over 5 × 5 pixels (a texel's rounding shows as a
// soft step, a wrong light as a patch).
struct FrameDifference {
  double mean = 0;       // 0..255
  double smoothMax = 0;  // 0..255
};

FrameDifference compare(const Frame& a, const Frame& b) {
  FrameDifference d;
  if (a.width != b.width || a.height != b.height || a.rgba.empty()) {
    d.mean = d.smoothMax = 255;
    return d;
  }
  const int w = a.width, h = a.height, r = 2;
  std::vector<double> diff(static_cast<std::size_t>(w) * h * 3);
  double sum = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4 + c;
        double v = static_cast<double>(a.rgba[i]) - static_cast<double>(b.rgba[i]);
        diff[(static_cast<std::size_t>(y) * w + x) * 3 + c] = v;
        sum += std::fabs(v);
      }
  d.mean = sum / static_cast<double>(diff.size());
  for (int y = r; y < h - r; y += 2)
    for (int x = r; x < w - r; x += 2)
      for (int c = 0; c < 3; ++c) {
        double s = 0;
        for (int dy = -r; dy <= r; ++dy)
          for (int dx = -r; dx <= r; ++dx) s += diff[(static_cast<std::size_t>(y + dy) * w + x + dx) * 3 + c];
        d.smoothMax = std::max(d.smoothMax, std::fabs(s) / ((2 * r + 1) * (2 * r + 1)));
      }
  return d;
}

class BakedLight : public GameTableFixture {
 protected:
  void setBaked(bool on) {
    RenderEffects e = renderer().effects();
    e.bakedLight = on;
    renderer().setEffects(e);
  }
  void view(const char* parent, bool top) {
    Transform& p = world->find(parent)->transform();
    camera->transform().setPosition(p.position());
    camera->transform().setRotation(p.rotation());
    camera->orthographic = top;
    camera->orthographicSize = 20;
  }
  void playerView() {
    Transform& parent = world->find("cameraInGameParent")->transform();
    parent.setPosition(world->find("cueBall")->transform().position());
    camera->transform().setPosition(parent.transformPoint({0, 2, -22.5f}));
    camera->transform().setRotation(parent.rotation());
    camera->orthographic = false;
  }
  // The frame drawn with the light maps (enough frames for every map and the reflection's
  // six faces) and the same frame lit per pixel.
  void bothWays(const std::string& name, Frame& baked, Frame& lit, int frames = 10) {
    setBaked(true);
    baked = renderFrames(frames);
    bakedMeshes = renderer().stats().bakedMeshes;
    setBaked(false);
    lit = renderFrames(1);
    litBakedMeshes = renderer().stats().bakedMeshes;
    setBaked(true);
    dumpFrame(baked, name + "-baked");
    dumpFrame(lit, name + "-lit");
  }

  int bakedMeshes = 0, litBakedMeshes = 0;
};

// Texels round the light to 1/255 of the brightest and are filtered linearly: a difference of
// about one step, nowhere a visible patch.
constexpr double kMeanTolerance = 0.6;
constexpr double kSmoothTolerance = 3.0;

TEST_F(BakedLight, TheTableLooksAsItDoesLitFromEveryCamera) {
  struct View {
    const char* name;
    std::function<void()> place;
    int bakedAtLeast;  // the cloth, the floor and what of the room the camera sees
  };
  const View views[] = {
      {"player", [this] { playerView(); }, 3},
      {"menu", [this] { view("cameraMainMenuParent", false); }, 4},
      {"top",
       [this] {
         view("cameraTopParent", true);
         world->render().ambientEquatorColor = Color{0, 0, 0, 1};  // the top view's ambient
       },
       2},
  };
  for (const View& v : views) {
    SCOPED_TRACE(v.name);
    v.place();
    Frame baked, lit;
    bothWays(std::string("baked-") + v.name, baked, lit);
    EXPECT_GE(bakedMeshes, v.bakedAtLeast);
    EXPECT_EQ(litBakedMeshes, 0);
    FrameDifference d = compare(baked, lit);
    EXPECT_LT(d.mean, kMeanTolerance);
    EXPECT_LT(d.smoothMax, kSmoothTolerance);
  }
}

// What a map was baked from no longer holds: the surfaces are drawn lit at once (never with
// the old map), their maps are baked again one a frame, and then the table again looks as it
// does lit.
TEST_F(BakedLight, AChangedLightOrAMovedSurfaceIsBakedAgain) {
  struct Change {
    const char* name;
    std::function<void()> make;
    bool spoilsAll;  // a light lights every surface; the cushions' shade and the floor spoil one map
  };
  auto effects = [this](bool RenderEffects::*effect) {
    RenderEffects e = renderer().effects();
    e.*effect = false;
    renderer().setEffects(e);
  };
  auto moveBy = [this](const char* path, Vec3 by) {
    Transform& t = world->find(path)->transform();
    t.setPosition(t.position() + by);
  };
  const Change changes[] = {
      {"the lamp over the table moved", [&] { moveBy("keyLight", {6, -4, 10}); }, true},
      {"the wall light dimmed", [this] { world->find("wallLight")->getComponent<Light>()->intensity *= 0.5f; }, true},
      {"the fill light switched off", [&] { effects(&RenderEffects::fillLight); }, true},
      {"the cushions' shade switched off", [&] { effects(&RenderEffects::edgeShade); }, false},
      {"the floor moved", [&] { moveBy("room/floor", {3, 0, -2}); }, false},
  };
  view("cameraMainMenuParent", false);
  Frame baked = renderFrames(10);
  const int all = renderer().stats().bakedMeshes;
  ASSERT_GE(all, 4);
  EXPECT_EQ(renderer().stats().lightMapsBaked, 0) << "every map is baked in the first frames";
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    c.make();
    renderFrames(1);
    // One of the spoilt maps baked this frame; the others are drawn lit meanwhile (a single
    // spoilt map is baked at once, so every surface is baked again).
    EXPECT_EQ(renderer().stats().lightMapsBaked, 1);
    EXPECT_EQ(renderer().stats().bakedMeshes, c.spoilsAll ? 1 : all);
    Frame lit, again;
    bothWays(std::string("changed-") + std::to_string(&c - changes), again, lit);
    EXPECT_EQ(bakedMeshes, all);
    FrameDifference d = compare(again, lit);
    EXPECT_LT(d.mean, kMeanTolerance);
    EXPECT_LT(d.smoothMax, kSmoothTolerance);
  }
}

// Every program, the baked variants among them, builds and draws in both kinds of context:
// OpenGL ES 3 (where the precision qualifiers count) and desktop GL 3.3 core, which takes
// them as written and ignores them; the two draw the same table. The mediump texts a GPU
// is given build in both as well.
TEST(BakedLightContexts, EveryProgramBuildsAndDrawsOnGlesAndDesktopGl) {
  Frame frames[2];
  for (bool gles : {true, false}) {
    SCOPED_TRACE(gles ? "OpenGL ES 3" : "desktop GL 3.3 core");
    WindowSession s;
    s.settings.allowGles = gles;
    Camera* camera = s.openGameTable();
    ASSERT_TRUE(s.ready) << "a program did not build";
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(s.backend->gles(), gles);
    frames[gles ? 0 : 1] = s.renderFrames(10);
    EXPECT_GE(s.backend->renderer().stats().bakedMeshes, 4);
    // A software renderer is given highp colour; a GPU's mediump texts must build too.
    const std::string preamble = shaders::preamble(gles, /*mediumColour=*/true);
    for (const char* defines : {"", "#define BAIZE_CLOTH 1\n", "#define BAIZE_COAT 1\n",
                                "#define BAIZE_CLOTH 1\n#define BAIZE_COAT 1\n", "#define BAIZE_BAKED 1\n",
                                "#define BAIZE_BAKED 1\n#define BAIZE_CLOTH 1\n#define BAIZE_SHINE 1\n"}) {
      GpuProgram mesh;
      EXPECT_TRUE(mesh.build((preamble + defines).c_str(), shaders::kMeshVs, shaders::kMeshFs)) << defines;
    }
    const std::pair<const char*, const char*> others[] = {
        {shaders::kMeshVs, shaders::kShadowFs},     {shaders::kParticleVs, shaders::kParticleFs},
        {shaders::kUiVs, shaders::kUiFs},           {shaders::kFullscreenVs, shaders::kCopyFs},
        {shaders::kFullscreenVs, shaders::kBlurFs}, {shaders::kFullscreenVs, shaders::kFxaaFs}};
    for (auto [vs, fs] : others) {
      GpuProgram p;
      EXPECT_TRUE(p.build(preamble.c_str(), vs, fs));
    }
  }
  FrameDifference d = compare(frames[0], frames[1]);
  EXPECT_LT(d.mean, kMeanTolerance);
  EXPECT_LT(d.smoothMax, kSmoothTolerance);
}

}  // namespace
