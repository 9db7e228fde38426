// The render scale in a real window: the 3D scene drawn smaller and stretched over the frame,
// the interface over it at the window's own resolution, in every smoothing mode, blurred or
// not, and the screenshot at the window's size.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/render/gl_renderer.h"
#include "engine/render/render_scene.h"
#include "engine/render/renderers.h"
#include "window_fixture.h"

using namespace engine;
using namespace baize_test;

namespace {

constexpr int kW = 640, kH = 360;
// An opaque interface plate over the scene, pixel-aligned, with a white bar inside it: its
// pixels and the black-to-white step at kBarX do not depend on what is drawn under it.
const Rect kPlate{60, 200, 200, 100};
const Rect kBar{140, 230, 60, 40};
constexpr int kBarX = 140;

void addPlate(UiDrawList& list) {
  auto quad = [&](Rect r, Color c) { addQuad(list, r, c); };
  const auto first = static_cast<std::uint32_t>(list.indices.size());
  quad(kPlate, Color{0.05f, 0.05f, 0.05f, 1});
  quad(kBar, Color::white());
  list.batches.push_back({nullptr, 0, first, static_cast<std::uint32_t>(list.indices.size()) - first});
}

bool inside(const Rect& r, int x, int y) { return x >= r.x && x < r.xMax() && y >= r.y && y < r.yMax(); }

int channelDiff(const Frame& a, const Frame& b, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(kH - 1 - y) * kW + static_cast<std::size_t>(x)) * 4;
  int d = 0;
  for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(a.rgba[i + c] - b.rgba[i + c]));
  return d;
}

// Width and height from a PNG's header.
bool pngSize(const std::string& file, int& w, int& h) {
  std::ifstream in(file, std::ios::binary);
  unsigned char head[24] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  auto be = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
  w = be(16);
  h = be(20);
  return true;
}

class RenderScaleWindow : public DemoFixture, public ::testing::WithParamInterface<AntiAliasing> {
 protected:
  Frame drawAt(float scale) {
    backend->renderer().forceRenderScale(RenderScaleSetting::fixed(scale));
    return renderFrames(2);
  }
};

TEST_P(RenderScaleWindow, TheSceneIsDrawnSmallerUnderASharpInterface) {
  settings.antiAliasing = GetParam();
  open(Display::Xvfb, 16, kW, kH);
  ASSERT_TRUE(ready);
  addPlate(world->render().overlay);
  for (bool blurred : {false, true}) {
    SCOPED_TRACE(blurred ? "blurred" : "sharp");
    demo.blur->setEnabled(blurred);
    const Frame full = drawAt(1);
    EXPECT_FLOAT_EQ(backend->renderer().stats().renderScale, 1);
    const Frame half = drawAt(0.5f);
    EXPECT_FLOAT_EQ(backend->renderer().stats().renderScale, 0.5f);
    dumpFrame(half, std::string("render-scale-half-") + antiAliasingName(GetParam()) + (blurred ? "-blurred" : ""));
    ASSERT_EQ(half.width, kW);
    ASSERT_EQ(half.height, kH);

    // The interface: every pixel of the plate as at full scale, the bar's edge a one-pixel
    // step (an interface drawn into the smaller picture would have it spread over two).
    long uiDiffering = 0;
    for (int y = static_cast<int>(kPlate.y); y < kPlate.yMax(); ++y)
      for (int x = static_cast<int>(kPlate.x); x < kPlate.xMax(); ++x)
        if (channelDiff(full, half, x, y) > 1) ++uiDiffering;
    EXPECT_EQ(uiDiffering, 0);
    const int midY = static_cast<int>(kBar.y + kBar.height / 2);
    EXPECT_LT(half.pixel(kBarX - 1, midY).r, 0.1f);
    EXPECT_GT(half.pixel(kBarX, midY).r, 0.9f);

    // The scene: the same picture over the whole frame (a stretch that missed would leave
    // most of it black or shifted), with its detail softened.
    long sceneDiffering = 0, scenePixels = 0;
    double sceneDiffSum = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        if (inside(kPlate, x, y)) continue;
        const int d = channelDiff(full, half, x, y);
        ++scenePixels;
        sceneDiffSum += d;
        if (d > 8) ++sceneDiffering;
      }
    const double meanDiff = sceneDiffSum / static_cast<double>(scenePixels);
    EXPECT_LT(meanDiff, blurred ? 3.0 : 12.0) << "the stretched scene is the scene";
    if (!blurred) {
      EXPECT_GT(sceneDiffering, scenePixels / 200) << "drawn at half the size, the detail differs";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, RenderScaleWindow,
                         ::testing::Values(AntiAliasing::None, AntiAliasing::Fxaa, AntiAliasing::Msaa),
                         [](const auto& info) { return std::string(antiAliasingName(info.param)); });

// Scale 1 adds nothing: the frame is the one drawn without a scale, the same pixels.
TEST_F(RenderScaleWindow, FullScaleIsTheFrameWithoutAScale) {
  open(Display::Xvfb, 16, kW, kH);
  ASSERT_TRUE(ready);
  const Frame unscaled = renderFrames(2);
  const Frame full = drawAt(1);
  long differing = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (channelDiff(unscaled, full, x, y) > 0) ++differing;
  EXPECT_EQ(differing, 0);
}

// The screenshot is the window's size at every scale.
TEST_F(RenderScaleWindow, TheScreenshotHasTheWindowsSize) {
  open(Display::Xvfb, 16, kW, kH);
  ASSERT_TRUE(ready);
  const std::string file = ::testing::TempDir() + "/render-scale-shot.png";
  for (float scale : {0.5f, 0.7f, 1.0f}) {
    SCOPED_TRACE(scale);
    std::filesystem::remove(file);
    drawAt(scale);
    ASSERT_TRUE(backend->screenshot(file));
    int w = 0, h = 0;
    ASSERT_TRUE(pngSize(file, w, h));
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
  }
}

}  // namespace
