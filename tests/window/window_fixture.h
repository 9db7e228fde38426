// Window tests: each test process starts its own X server (Xvfb) and opens a real SDL
// window on it, or draws with SDL's offscreen driver where no window is needed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/app.h"
#include "engine/platform/sdl_backend.h"
#include "engine/render/demo_scene.h"
#include "engine/render/glyph_atlas.h"

namespace baize_test {

// An Xvfb on a display number it picks itself; DISPLAY points at it while it runs.
class Xvfb {
 public:
  Xvfb(int width = 1280, int height = 720);
  ~Xvfb();
  bool running() const { return pid_ > 0; }
  const std::string& display() const { return display_; }

 private:
  int pid_ = -1;
  std::string display_;
};

// A frame read back from the renderer, rows from the top; pixel(x, y) takes y from the
// bottom like screen positions.
struct Frame {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  engine::Color pixel(int x, int y) const;
  engine::Color pixel(engine::Vec2 p) const { return pixel(static_cast<int>(p.x), static_cast<int>(p.y)); }
  // Brightest luminance in a square of half-size r around (x, y).
  float maxLuma(int x, int y, int r) const;
};

float luma(engine::Color c);

enum class Display { Xvfb, Offscreen };

class WindowTest : public ::testing::TestWithParam<Display> {};

class DemoFixture : public ::testing::Test {
 protected:
  // Opens the window (on a fresh Xvfb unless `display` is Offscreen) and builds the demo.
  void open(Display display = Display::Xvfb, int balls = 16, int width = 1280, int height = 720);
  void TearDown() override;
  // Renders `frames` frames and reads the last one back.
  Frame renderFrames(int frames = 1);

  std::unique_ptr<Xvfb> xvfb;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::SdlBackend> backend;
  std::unique_ptr<engine::DemoGlyphAtlas> atlas;
  engine::DemoScene demo;
};

}  // namespace baize_test
