// The frame cap and the way frames are presented, in a real window on Xvfb. Xvfb shows no
// refresh: a swap interval of 1 is accepted and waits for nothing, so a loop held to its cap
// there is held by its own waiting. The counts are loose bounds (a loaded machine draws fewer
// frames, never more), a check that the cap holds, not a measure of speed.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/app.h"
#include "engine/platform/sdl_backend.h"
#include "engine/platform/world.h"
#include "tests/window/window_fixture.h"

using namespace engine;
using baize_test::Xvfb;

namespace {

using Clock = std::chrono::steady_clock;

class FrameCap : public ::testing::Test {
 protected:
  void SetUp() override {
    xvfb_ = std::make_unique<Xvfb>(640, 480);
    ASSERT_TRUE(xvfb_->running());
    unsetenv("SDL_VIDEODRIVER");
    assets_ = std::filesystem::path(::testing::TempDir()) / ("baize-frame-cap-" + std::to_string(::getpid()));
    std::filesystem::create_directories(assets_ / "scenes");
    std::ofstream(assets_ / "scenes/loading.json") << R"({"objects": [{"name": "still"}]})";
  }
  void TearDown() override {
    app_.reset();
    xvfb_.reset();
    std::filesystem::remove_all(assets_);
  }

  // The loop in a 320 × 240 window (or headless) with the cap `maxFps`.
  App& start(int maxFps, SdlSettings settings, bool headless = false) {
    AppOptions o;
    o.assetDir = assets_.string();
    o.dataDir = (assets_ / "data").string();
    o.scenes = {"scenes/loading.json"};
    o.width = 320;
    o.height = 240;
    o.headless = headless;
    o.maxFps = maxFps;
    app_ = std::make_unique<App>(o, nullptr);
    settings.sound = false;
    std::unique_ptr<Backend> backend;
    if (headless) backend = std::make_unique<HeadlessBackend>();
    else backend = std::make_unique<SdlBackend>(settings);
    EXPECT_TRUE(app_->start(std::move(backend)));
    return *app_;
  }

  // Frames the loop runs in `seconds` of wall time.
  long framesIn(double seconds) {
    const Clock::time_point end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    long frames = 0;
    while (Clock::now() < end && app_->frame()) ++frames;
    return frames;
  }

  std::unique_ptr<Xvfb> xvfb_;
  std::filesystem::path assets_;
  std::unique_ptr<App> app_;
};

TEST_F(FrameCap, TheCapIsAskedForOrTheDisplaysRateAndNoneHeadlessOrOnAFixedStep) {
  struct Case {
    const char* name;
    int maxFps;
    SdlSettings settings;
    bool headless;
    int expected;  // -1: the display's refresh rate, or 60 when it is not known
  };
  const Case cases[] = {
      {"the display's rate by default", AppOptions::kDisplayRate, {}, false, -1},
      {"asked for", 30, {}, false, 30},
      {"asked for with vsync off", 144, {.vsync = false}, false, 144},
      {"no cap asked for", 0, {}, false, 0},
      {"vsync off and nothing asked (benchmarks)", AppOptions::kDisplayRate, {.vsync = false}, false, 0},
      {"a fixed frame step (tests)", 30, {.fixedStep = true}, false, 0},
      {"headless", 30, {}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App& app = start(c.maxFps, c.settings, c.headless);
    int expected = c.expected;
    if (expected < 0) {
      auto& window = static_cast<SdlBackend&>(app.backend());
      SDL_DisplayMode mode{};
      ASSERT_EQ(SDL_GetWindowDisplayMode(window.window(), &mode), 0);
      expected = mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    }
    EXPECT_EQ(app.targetFps(), expected);
    app_.reset();
  }
}

// A cap of 30 is the loop's own (it is not the display's rate); the default cap asks for vsync,
// which Xvfb does not honour: the loop sees the frames come too fast and waits itself.
TEST_F(FrameCap, TheLoopRunsNoFasterThanItsCap) {
  for (int maxFps : {30, AppOptions::kDisplayRate}) {
    SCOPED_TRACE(maxFps);
    App& app = start(maxFps, {});
    const int cap = app.targetFps();
    ASSERT_GT(cap, 0);
    // Past the loop's first look at whether vsync holds.
    for (int i = 0; i < FramePacer::kWatchFrames + 5; ++i) ASSERT_TRUE(app.frame());
    const long frames = framesIn(1.0);
    EXPECT_LE(frames, cap + 2) << "cap " << cap;
    EXPECT_GE(frames, cap / 4) << "cap " << cap << ": the loop waits far longer than its cap asks";
    app_.reset();
  }
}

// The suite's windows run on a fixed step: never held back, however many frames they draw.
TEST_F(FrameCap, AnUncappedFixedStepLoopIsNotHeldBack) {
  App& app = start(AppOptions::kDisplayRate, {.vsync = true, .fixedStep = true});
  ASSERT_EQ(app.targetFps(), 0);
  const int frames = 240;  // four seconds at a cap of 60
  const Clock::time_point t0 = Clock::now();
  for (int i = 0; i < frames; ++i) ASSERT_TRUE(app.frame());
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  EXPECT_LT(seconds, 3.0) << frames << " frames of an empty window";
}

// Both ways of presenting draw and read back the same: the window, the swap and the kept
// frame. Auto takes GLX on Xvfb (llvmpipe, no direct rendering).
TEST_F(FrameCap, EveryWayOfPresentingDrawsTheFrame) {
  struct Case {
    const char* override;
    GlPresent expected;
  };
  const char* before = std::getenv("BAIZE_GL_PRESENT");
  const std::string kept = before ? before : "";
  for (const Case& c : {Case{"", GlPresent::Glx}, Case{"egl", GlPresent::Egl}, Case{"glx", GlPresent::Glx}}) {
    SCOPED_TRACE(std::string("BAIZE_GL_PRESENT=") + c.override);
    if (*c.override) setenv("BAIZE_GL_PRESENT", c.override, 1);
    else unsetenv("BAIZE_GL_PRESENT");
    App& app = start(0, {.vsync = false, .keepFrame = true});
    auto& window = static_cast<SdlBackend&>(app.backend());
    EXPECT_EQ(window.glPresent(), c.expected);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(app.frame());
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(window.renderer().readFrame(w, h, rgba));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    EXPECT_EQ(rgba.size(), static_cast<std::size_t>(w * h * 4));
    app_.reset();
  }
  if (before) setenv("BAIZE_GL_PRESENT", kept.c_str(), 1);
  else unsetenv("BAIZE_GL_PRESENT");
}

}  // namespace
