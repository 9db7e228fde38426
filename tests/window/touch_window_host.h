// The autoplay driver's input handed to a real window as a touch screen's, for the window
// tests that play the whole game from the loading scene.
#pragma once

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/platform/app.h"
#include "engine/platform/sdl_backend.h"
#include "engine/platform/world.h"
#include "game/platform/autoplay.h"
#include "gtest/gtest.h"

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

}  // namespace baize_test
