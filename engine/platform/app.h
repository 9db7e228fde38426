// The frame loop and the backends it runs on.
//
// One thread. Each frame: (1) poll input, (2) advance the clocks, (3) fixed steps of 0.02 s:
// behaviours' fixedUpdate, the physics step, contact and trigger events, (4) the interface
// event system, (5) updates, due scheduled calls, frame tasks, late updates, (6) draw the
// scene and the interface, end-of-frame callbacks, present; then destroyed objects are
// freed, a finished background scene load is activated and changed preferences are saved.
// Answers of the platform plug-in are delivered to their receiver right after the input.
// Behaviours hear a loss or gain of the window's focus after the input is polled
// (onApplicationPause; the store is saved after a loss) and the close in shutdown()
// (onApplicationQuit, then the store is saved).
//
// The frame cap: a window's loop draws at most AppOptions::maxFps frames a second, by default
// the display's refresh rate, through vsync where the platform honours it and by waiting out
// each frame's share where it does not (frame_pacer.h). Headless runs and runs on a fixed frame
// step are never held back.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/platform/frame_pacer.h"

namespace engine {

class World;
class Registry;
class PluginBridge;

struct AppOptions {
  bool headless = false;        // no window: null screen and speaker, fixed frame step
  long frames = -1;             // stop after this many frames (-1: until quit)
  std::uint64_t seed = 1;
  std::string dataDir;          // "" = defaultDataDir()
  std::string assetDir;         // "" = defaultAssetDir(): installed beside the program, or the build's
  std::string screenshot;       // write a PNG of the last frame here
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  double frameStep = 1.0 / 60.0;  // headless frame step in seconds
  int maxFps = kDisplayRate;      // frames a second at most (--max-fps): a rate, 0 = no cap
  static constexpr int kDisplayRate = -1;  // maxFps: the display's refresh rate
  std::vector<std::string> scenes = {"scenes/loading.json", "scenes/game.json"};
  int firstScene = 0;
  // Changed preferences are written at most this often (seconds); the browser writes them at
  // once, since a closed tab gives no warning it waits for.
  double prefsFlushInterval = 1.0;
  // Makes the platform plug-in, installed before the first scene loads; empty = the
  // engine's bridge, which only logs.
  std::function<std::unique_ptr<PluginBridge>()> plugin;
};

// What the loop needs from a screen: events in, frames out.
class Backend {
 public:
  virtual ~Backend() = default;
  // Opens the window / device. False with a message in the log on failure.
  virtual bool start(World& world, const AppOptions& options) = 0;
  // Appends this frame's raw input events; sets quit when the window was closed.
  virtual void pollEvents(std::vector<InputEvent>& events, bool& quit) = 0;
  // Real seconds since the previous call (headless: the fixed frame step).
  virtual double frameStep() = 0;
  virtual void render(World& world) = 0;
  virtual void present() = 0;
  // Writes the last rendered frame as PNG; false, with the reason in the log, when there is
  // nothing to write or the file cannot be written.
  virtual bool screenshot(const std::string& file) = 0;
  virtual void stop() {}

  // False where frames are never held back: headless, and runs on a fixed frame step.
  virtual bool pacesFrames() const { return false; }
  // The cap when none is asked for: the display's refresh rate (60 when it is not known), or 0
  // for none (a window whose vsync was switched off, as the benchmarks do).
  virtual int displayFrameRate() { return 0; }
  // The loop's cap, once chosen (0 = none): the backend asks the swap to wait for the display
  // where that gives the cap, and says whether it asked. The loop still checks that it waits.
  virtual bool useFrameCap(int fps) {
    (void)fps;
    return false;
  }
};

// No screen, no speaker: the fixed frame step makes a run reproducible.
class HeadlessBackend : public Backend {
 public:
  bool start(World& world, const AppOptions& options) override;
  void pollEvents(std::vector<InputEvent>& events, bool& quit) override;
  double frameStep() override { return step_; }
  void render(World&) override {}
  void present() override {}
  bool screenshot(const std::string& file) override;  // says it has none
  // Events the next poll hands out (scripted input for tests and the headless mode).
  std::vector<InputEvent> pending;

 private:
  double step_ = 1.0 / 60.0;
};

class App {
 public:
  // `registerGameTypes` adds the game's behaviour classes to the registry before any scene
  // is loaded.
  App(AppOptions options, std::function<void(Registry&)> registerGameTypes);
  ~App();

  // Starts the backend, opens the preference store, loads the first scene. False (with a
  // message in the log) on any start-up fault.
  bool start(std::unique_ptr<Backend> backend);
  // One frame; false once the game has asked to quit or the window was closed.
  bool frame();
  // start() then frames until done; returns the process exit code.
  int run(std::unique_ptr<Backend> backend);
  // Writes changed preferences now (the page is being hidden or closed).
  void flushStore();
  void shutdown();

  World& world() { return *world_; }
  long framesRun() const { return framesRun_; }
  Backend& backend() { return *backend_; }
  const AppOptions& options() const { return options_; }
  // Frames a second the loop holds to (0 = as fast as frames come); known once started.
  int targetFps() const { return pacer_.target(); }
  // Changes the cap of a running loop (AppOptions::maxFps's values).
  void setMaxFps(int fps);

 private:
  AppOptions options_;
  std::function<void(Registry&)> registerGameTypes_;
  std::unique_ptr<World> world_;
  std::unique_ptr<Backend> backend_;
  std::vector<InputEvent> events_;
  FramePacer pacer_;
  bool running_ = false;
  long framesRun_ = 0;
  double lastPrefsFlush_ = 0;  // real time of the last save tried by the loop
  double prefsRetryDelay_ = 0;  // real seconds before the next try while saves fail
};

}  // namespace engine
