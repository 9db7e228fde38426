// The game scene started without a window: the real scene file, physics, interface and
// behaviours, stepped frame by frame through the engine's loop with scripted input. The
// tests, the benchmarks and the command-line scenario player all start a game this way.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/input/input.h"
#include "engine/platform/app.h"

namespace game {

class GameManager;

struct HeadlessGameOptions {
  std::string assetDir;  // "" = the build's asset folder
  std::string dataDir;   // where the preference store lives; "" = a fresh temporary folder
  std::uint64_t seed = 7;
  int width = 1280;
  int height = 720;
  // Start as the program does, in the loading scene, and step until the game scene has
  // taken over (false: the game scene at once).
  bool throughLoadingScene = false;
  // The platform plug-in; empty = the engine's bridge, which only logs.
  std::function<std::unique_ptr<engine::PluginBridge>()> plugin;
  // Called once the program has started (its store open), before its first frame.
  std::function<void(engine::World&)> onStart;
};

class HeadlessGame {
 public:
  HeadlessGame() = default;
  ~HeadlessGame();
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  // Resets the class-level state of a fresh program, loads the game scene and runs its first
  // frame. False when the scene did not start or has no controller.
  bool start(const HeadlessGameOptions& options = {});

  engine::App& app() { return *app_; }
  engine::World& world();
  GameManager& controller() { return *controller_; }
  engine::HeadlessBackend& backend() { return *backend_; }

  void frames(int n);
  // Steps frames until `done` holds or `limit` frames have passed; returns whether it held.
  template <class Pred>
  bool framesUntil(Pred done, int limit = 3000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      app_->frame();
    }
    return done();
  }
  // Input handed to the next frame (pixels from the bottom-left corner).
  void push(const engine::InputEvent& event) { backend_->pending.push_back(event); }

 private:
  std::unique_ptr<engine::App> app_;
  engine::HeadlessBackend* backend_ = nullptr;
  GameManager* controller_ = nullptr;
  std::string tempDataDir_;  // removed again when the game closes
};

}  // namespace game
