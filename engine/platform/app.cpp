// The frame loop. One thread; the order of the phases is fixed (see app.h) because the
// game's behaviours rely on it: fixed steps before the interface events, updates before the
// scheduled calls, drawing before the end-of-frame callbacks.
#include "engine/platform/app.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/platform/world.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/plugin_bridge.h"
#include "engine/platform/prefs.h"
#include "engine/platform/resources.h"
#include "engine/platform/scene_manager.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {
// While saves fail (a full disk), the wait before the next try doubles up to this (real
// seconds).
constexpr double kPrefsRetryLongest = 32.0;
}  // namespace

bool HeadlessBackend::start(World& world, const AppOptions& options) {
  step_ = options.frameStep > 0 ? options.frameStep : 1.0 / 60.0;
  // Nothing is drawn: pictures keep their sizes and handles, their pixels are never decoded.
  world.resources().setDecodePixels(false);
  return true;
}

bool HeadlessBackend::screenshot(const std::string& file) {
  log::error("cannot write the screenshot " + file + ": the headless backend draws nothing");
  return false;
}

void HeadlessBackend::pollEvents(std::vector<InputEvent>& events, bool& quit) {
  events.insert(events.end(), pending.begin(), pending.end());
  pending.clear();
  quit = false;
}

App::App(AppOptions options, std::function<void(Registry&)> registerGameTypes)
    : options_(std::move(options)), registerGameTypes_(std::move(registerGameTypes)) {}

App::~App() { shutdown(); }

bool App::start(std::unique_ptr<Backend> backend) {
  if (!backend) {
    log::error("no backend to run on");
    return false;
  }
  // A picture asked for where it cannot be written is said at once, not after the run.
  if (!options_.screenshot.empty()) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(options_.screenshot, ec).parent_path();
    if (!std::filesystem::is_directory(folder, ec)) {
      log::error("cannot write the screenshot " + options_.screenshot + ": there is no folder " + folder.string());
      return false;
    }
  }
  WorldConfig config;
  config.assetDir = options_.assetDir.empty() ? defaultAssetDir() : options_.assetDir;
  log::debug("assets from " + config.assetDir);
  config.seed = options_.seed;
  config.screenWidth = options_.width;
  config.screenHeight = options_.height;
  world_ = std::make_unique<World>(config);
  world_->setAppVersion(BAIZE_VERSION);
  if (registerGameTypes_) registerGameTypes_(world_->registry());
  if (options_.plugin) world_->setPlugin(options_.plugin());

  backend_ = std::move(backend);
  if (!backend_->start(*world_, options_)) {
    log::error("the " + std::string(options_.headless ? "headless" : "window") + " backend did not start");
    return false;
  }
  running_ = true;
  world_->screen().interactive = !options_.headless;
  setMaxFps(options_.maxFps);

  // Preferences: a folder that cannot be written is not fatal; the game runs with them in
  // memory (the store has already said why).
  std::string dataDir = options_.dataDir.empty() ? defaultDataDir() : options_.dataDir;
  world_->prefs().open(dataDir + "/prefs.sqlite");

  world_->scenes().setSceneList(options_.scenes);
  world_->scenes().setWaitForBackgroundLoads(options_.headless);
  if (!world_->scenes().loadScene(options_.firstScene)) {
    log::error("start-up failed: the first scene did not load");
    return false;
  }
  return true;
}

bool App::frame() {
  if (!running_) return false;
  if (options_.frames >= 0 && framesRun_ >= options_.frames) return false;
  World& w = *world_;
  Clock& clock = w.clock();

  // 1. Input.
  events_.clear();
  bool quit = false;
  backend_->pollEvents(events_, quit);
  const double step = backend_->frameStep();
  w.input().beginFrame(events_, clock.realTime() + step);
  // The window lost or regained the focus: behaviours hear it before the frame's work, and
  // what they stored on losing it goes to disk at once, since a program in the background
  // may be ended without another word.
  for (const InputEvent& e : events_) {
    if (e.kind != InputEvent::Kind::FocusLost && e.kind != InputEvent::Kind::FocusGained) continue;
    const bool lost = e.kind == InputEvent::Kind::FocusLost;
    w.applicationPause(lost);
    if (lost && w.prefs().dirty()) {
      w.prefs().save();
      lastPrefsFlush_ = clock.realTime();
    }
  }
  // The platform plug-in's answers since the last frame, like input from outside.
  w.plugin().deliverAnswers();

  // 2. Clocks.
  clock.beginFrame(step);

  // 3. Fixed steps: behaviours first, then the physics world and its contact events.
  while (clock.takeFixedStep()) {
    w.runStarts();
    clock.setInFixedStep(true);
    w.fixedUpdate();
    w.physics().step(Clock::kFixedDeltaTime);
    clock.setInFixedStep(false);
  }

  // 4. Interface events.
  w.ui().processEvents();

  // 5. Updates, scheduled calls, frame tasks, late updates.
  w.runStarts();
  w.update();
  w.scheduler().runDueCalls();
  w.scheduler().runTasks();
  w.lateUpdate();

  // 6. Draw, end-of-frame callbacks, present.
  backend_->render(w);
  w.scheduler().runEndOfFrame();
  backend_->present();

  // Housekeeping: free destroyed objects, activate a finished background load, write
  // changed preferences now and then.
  w.endFrame();
  w.scenes().update();
  {
    Prefs& prefs = w.prefs();
    const double interval = options_.prefsFlushInterval;
    const double wait = prefs.saveFailing() ? std::max(prefsRetryDelay_, interval) : interval;
    if (prefs.dirty() && clock.realTime() - lastPrefsFlush_ >= wait) {
      prefs.save();
      lastPrefsFlush_ = clock.realTime();
      prefsRetryDelay_ = prefs.saveFailing() ? std::min(std::max(2 * wait, 1.0), kPrefsRetryLongest) : interval;
    }
  }

  ++framesRun_;
  if (quit || w.quitRequested()) return false;
  if (options_.frames >= 0 && framesRun_ >= options_.frames) return false;

  // 7. The frame cap: what is left of this frame's share of a second is waited out here, unless
  // the swap already waited for the display.
  pacer_.endFrame();
  return true;
}

void App::setMaxFps(int fps) {
  options_.maxFps = fps;
  int cap = 0;
  if (backend_ && backend_->pacesFrames()) cap = fps == AppOptions::kDisplayRate ? backend_->displayFrameRate() : fps;
  const bool vsync = backend_ && backend_->useFrameCap(cap);
  pacer_.setTarget(cap, vsync);
  log::debug(cap ? "frame cap " + std::to_string(cap) + " frames a second" + (vsync ? ", by vsync where it holds" : "")
                 : std::string("no frame cap"));
}

int App::run(std::unique_ptr<Backend> backend) {
  if (!start(std::move(backend))) {
    shutdown();
    return 1;
  }
  while (frame()) {
  }
  int code = world_->exitCode();
  // The backend says why it has no picture.
  if (!options_.screenshot.empty() && !backend_->screenshot(options_.screenshot)) code = code ? code : 1;
  shutdown();
  return code;
}

void App::flushStore() {
  if (!world_ || !running_ || !world_->prefs().dirty()) return;
  world_->prefs().save();
  lastPrefsFlush_ = world_->clock().realTime();
}

void App::shutdown() {
  // Behaviours hear the close once, while the scene still stands, and store what they keep.
  if (world_ && running_) world_->applicationQuit();
  if (world_ && running_ && world_->prefs().dirty() && !world_->prefs().save())
    log::warn("preferences " + world_->prefs().file() + ": closing with changes that could not be written");
  if (backend_ && running_) backend_->stop();
  running_ = false;
}

}  // namespace engine
