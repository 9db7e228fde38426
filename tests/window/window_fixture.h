// Window tests: each test process starts its own X server (Xvfb) and opens a real SDL
// window on it, or draws with SDL's offscreen driver where no window is needed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/app.h"
#include "engine/platform/sdl_backend.h"
#include "engine/platform/world.h"
#include "tests/support/demo_glyph_atlas.h"
#include "tests/support/demo_scene.h"

namespace engine {
class Camera;
}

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

// Pushes one left-button mouse event (SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN or
// SDL_MOUSEBUTTONUP, a single click) at window pixel (x, y), y from the top, for `window`.
// `held` marks a motion as made with the left button down. False when SDL refused it.
bool pushLeftMouse(SDL_Window* window, std::uint32_t type, int x, int y, bool held = false);

// Writes the frame as <name>.png into $BAIZE_DUMP_FRAMES when it is set, to look at.
void dumpFrame(const Frame& f, const std::string& name);

// One test's window: the display it is drawn on, a world and an SDL backend started at a
// size. Fixtures derive from it beside ::testing::Test and close it in TearDown; open()
// first closes what an earlier open() left, so a test may reopen at another size.
class WindowSession {
 public:
  ~WindowSession() { close(); }

  // DISPLAY on a fresh Xvfb of `width` × `height`, or SDL's offscreen driver and no X server.
  void openDisplay(Display display, int width, int height);
  // The display, a world made with `config` (with the game's component types registered when
  // `gameTypes`), and the backend started with `settings` at `width` × `height`.
  void open(Display display, int width, int height, const engine::WorldConfig& config = {}, bool gameTypes = false);
  // A 1280 × 720 window on a fresh Xvfb with the game's table scene built in its world (the
  // game's types, no controller), and its camera; nullptr, with the failures reported, when
  // either cannot be had.
  engine::Camera* openGameTable();
  // Stops the backend, then drops the world and the X server.
  void close();

  // Drawing runs on game time: every frame renderFrames draws is this long.
  static constexpr double kFrameStep = 1.0 / 60.0;

  // Polls events, steps the clock by kFrameStep, lays the interface out when asked, renders
  // and presents `frames` frames, and reads the last one back.
  Frame renderFrames(int frames = 1, bool layout = false);
  // The last frame rendered, read back.
  Frame readFrame() const;

  // Set before open(). What the backend starts with: no vsync and no sound unless a test
  // asks for them; every frame kept, so it can be read back after it was presented; on game
  // time, so an automatic render scale draws at full size.
  engine::SdlSettings settings{.vsync = false, .keepFrame = true, .sound = false, .fixedStep = true};
  // The X server's screen when it is to be other than the window's size; 0 takes the window's.
  int screenWidth = 0, screenHeight = 0;

  std::unique_ptr<Xvfb> xvfb;
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::SdlBackend> backend;
  bool ready = false;  // the backend started: there is a window to draw in
};

// A test on the game's table in a 1280 × 720 window (openGameTable), with its camera.
class GameTableFixture : public ::testing::Test, protected WindowSession {
 protected:
  void SetUp() override {
    camera = openGameTable();
    if (!ready) return;
    ASSERT_NE(camera, nullptr);
  }
  void TearDown() override { close(); }

  engine::GlRenderer& renderer() { return backend->renderer(); }

  engine::Camera* camera = nullptr;
};

class DemoFixture : public ::testing::Test, protected WindowSession {
 protected:
  // Opens the window (on a fresh Xvfb unless `display` is Offscreen) and builds the demo.
  void open(Display display = Display::Xvfb, int balls = 16, int width = 1280, int height = 720);
  void TearDown() override { close(); }

  std::unique_ptr<engine::DemoGlyphAtlas> atlas;
  engine::DemoScene demo;
};

}  // namespace baize_test
