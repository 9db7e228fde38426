// The autoplay driver's input handed to a real window as a touch screen's, for the window
// tests that play the whole game from the loading scene.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/platform/app.h"
#include "engine/platform/scene_manager.h"
#include "engine/platform/sdl_backend.h"
#include "engine/platform/world.h"
#include "game/core/game_manager.h"
#include "game/platform/autoplay.h"
#include "game/register.h"
#include "game/ui/notification.h"
#include "gtest/gtest.h"
#include "window_fixture.h"

namespace baize_test {

// Where the tests' pictures go: $BAIZE_SCREENSHOT_DIR, or the test's temporary folder.
inline std::string outputDir() {
  if (const char* dir = std::getenv("BAIZE_SCREENSHOT_DIR")) return dir;
  return ::testing::TempDir();
}

// The driver's input as a touch screen's: finger events in the window's normalised
// coordinates (y from the top), which keep the drags' fractions of a pixel.
class WindowHost : public game::AutoplayHost {
 public:
  WindowHost(engine::App& app, engine::SdlBackend& backend, int width, int height)
      : app_(app), backend_(backend), width_(width), height_(height) {}
  bool frame() override { return app_.frame(); }
  engine::World& world() override { return app_.world(); }
  void push(const engine::InputEvent& event) override {
    SDL_Event e{};
    switch (event.kind) {
      case engine::InputEvent::Kind::PointerDown:
      case engine::InputEvent::Kind::PointerMove:
      case engine::InputEvent::Kind::PointerUp:
        e.type = event.kind == engine::InputEvent::Kind::PointerDown ? SDL_FINGERDOWN
                 : event.kind == engine::InputEvent::Kind::PointerUp ? SDL_FINGERUP
                                                                     : SDL_FINGERMOTION;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = 1;
        e.tfinger.x = event.position.x / static_cast<float>(width_);
        e.tfinger.y = 1.0f - event.position.y / static_cast<float>(height_);
        e.tfinger.pressure = 1.0f;
        e.tfinger.windowID = SDL_GetWindowID(backend_.window());
        break;
      case engine::InputEvent::Kind::KeyDown:
      case engine::InputEvent::Kind::KeyUp:
        ASSERT_EQ(event.key, engine::Key::Backspace) << "the driver types only backspaces and text";
        e.type = event.kind == engine::InputEvent::Kind::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = SDLK_BACKSPACE;
        e.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
        e.key.windowID = SDL_GetWindowID(backend_.window());
        break;
      case engine::InputEvent::Kind::Text:
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, event.text.c_str(), sizeof e.text.text - 1);
        e.text.windowID = SDL_GetWindowID(backend_.window());
        break;
      default:
        FAIL() << "the driver sends no such event";
    }
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }

 private:
  engine::App& app_;
  engine::SdlBackend& backend_;
  int width_, height_;
};

// The whole program in a real window on its own Xvfb, from the loading scene, on a fresh
// store, played by the autoplay's driver through touches.
class GameWindowTest : public ::testing::Test {
 protected:
  GameWindowTest(int width, int height, std::uint64_t seed, std::string store)
      : width_(width), height_(height), seed_(seed), store_(std::move(store)) {}

  void SetUp() override {
    xvfb = std::make_unique<Xvfb>(width_, height_);
    ASSERT_TRUE(xvfb->running());
    unsetenv("SDL_VIDEODRIVER");
    engine::AppOptions o;  // the program's scenes: the loading scene first
    o.assetDir = BAIZE_ASSET_DIR;
    // ctest runs each test in its own process, several at once: the store is the process's own,
    // or one test's start would wipe the store of another that shares the fixture.
    o.dataDir = ::testing::TempDir() + "/" + store_ + "-" + std::to_string(getpid());
    std::filesystem::remove_all(o.dataDir);
    o.width = width_;
    o.height = height_;
    o.seed = seed_;
    game::GameManager::resetClassState();
    game::notificationScript::resetClassState();
    app = std::make_unique<engine::App>(o, game::registerGameTypes);
    auto b = std::make_unique<engine::SdlBackend>(
        engine::SdlSettings{.vsync = false, .keepFrame = true, .sound = false, .fixedStep = true});
    backend = b.get();
    ASSERT_TRUE(app->start(std::move(b)));
    host = std::make_unique<WindowHost>(*app, *backend, width_, height_);
    player = std::make_unique<game::PlayerDriver>(*host, seed_);
  }
  void TearDown() override {
    player.reset();
    host.reset();
    app.reset();
    xvfb.reset();
  }

  // The frame as drawn, also written to outputDir() as `name`.png.
  Frame shot(const std::string& name) {
    Frame f;
    backend->renderer().readFrame(f.width, f.height, f.rgba);
    engine::writePng(outputDir() + "/" + name + ".png", f.width, f.height, f.rgba);
    return f;
  }
  // Player 1 at the table with the cue ball down and the cue aimed as the driver would play,
  // then `settleFrames` frames for the views to come to rest.
  void readyToStrike(game::GameManager& gm, int settleFrames) {
    player->waitFor(
        [&] {
          // An impatient player taps the banners away once they are in place.
          if (!game::notificationScript::notifText.empty() && gm.notifScriptComp &&
              gm.notifScriptComp->notifAnimTarget == 0.0f && gm.notifScriptComp->notifAnimValue < 0.1f)
            player->tap({width_ * 0.5f, height_ * 0.75f});
          return player->toPlay();
        },
        60 * 120, "player 1's turn");
    if (gm.bBallInHand) player->putDown();
    player->frames(20);  // the power meter slides in
    player->aimAt(player->chooseShot().yaw);
    player->frames(settleFrames);
  }

  std::unique_ptr<Xvfb> xvfb;
  std::unique_ptr<engine::App> app;
  engine::SdlBackend* backend = nullptr;
  std::unique_ptr<WindowHost> host;
  std::unique_ptr<game::PlayerDriver> player;

 private:
  int width_, height_;
  std::uint64_t seed_;
  std::string store_;
};

}  // namespace baize_test
