// baize: the game. Parses the command line, picks the backend and runs the loop.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "engine/platform/temp_dir.h"
#include "game/platform/autoplay.h"
#include "game/platform/desktop_plugin.h"
#include "game/platform/headless_game.h"
#include "game/platform/scenario.h"
#include "game/register.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "engine/core/printable.h"
#include "engine/platform/world.h"
#include "engine/ui/rect_transform.h"
#include "game/core/ball_behaviours.h"
#include "game/core/game_manager.h"
#endif

#if __has_include("engine/platform/sdl_backend.h")
#include "engine/platform/sdl_backend.h"
// Whether the header is on the include path settles this at compile time. With 0, the parts of
// main that name the SDL types are compiled out and only play without a window is left.
#define BAIZE_HAS_WINDOW 1
#else
#define BAIZE_HAS_WINDOW 0
#endif

namespace {

const char* const kUsage =
    "usage: baize [options]\n"
    "  --headless         play without a window (null screen and speaker, fixed frame step)\n"
    "  --frames N         stop after N frames\n"
    "  --seed S           seed of the random generator (default 1)\n"
    "  --data-dir DIR     where preferences are kept (default $BAIZE_DATA_DIR,\n"
    "                     $XDG_DATA_HOME/baize or ~/.local/share/baize)\n"
    "  --assets DIR       the asset folder (default: ../share/baize beside the program\n"
    "                     when installed, else the build's)\n"
    "  --scene PATH       start with this scene file (relative to the asset folder)\n"
    "  --scenario FILE    set up a match from FILE, play its shots and print one JSON line per\n"
    "                     shot (headless; takes only --seed and --assets; see docs/scenario.md)\n"
    "  --autoplay         the computer plays both sides of a match from the menus to its result,\n"
    "                     printing a JSON line per stroke (windowed, or with --headless;\n"
    "                     takes --seed, --assets, --width, --height, --fullscreen, --antialias,\n"
    "                     --render-scale, --max-fps)\n"
    "  --mode NAME        autoplay's mode: EIGHT_BALL (default), NINE_BALL, UK_EIGHT_BALL,\n"
    "                     SNOOKER (3 reds), TIME_TRIAL, MATRIX or PRACTICE\n"
    "  --level L          autoplay's computer: EASY, MEDIUM (default) or HARD\n"
    "  --racks N          autoplay's match length: 1 (default), 3 or 5 racks (practice: racks\n"
    "                     cleared before it quits)\n"
    "  --screenshot FILE  write the last frame as PNG\n"
    "  --width W, --height H   window size in pixels (default 1280 x 720)\n"
    "  --fullscreen       start in fullscreen\n"
    "  --antialias MODE   smoothing of the table's edges: auto (default: multisampling on a GPU,\n"
    "                     none on a software renderer), off, fxaa or msaa\n"
    "  --max-fps N        at most N frames a second in a window, 10 to 1000, or 0 for no cap\n"
    "                     (default: the display's refresh rate, 60 when it is not known)\n"
    "  --render-scale S   draw the 3D scene at S times the window's size (0.5 to 1, in steps\n"
    "                     of 0.05) under a sharp interface, or auto: as large as the frame\n"
    "                     rate allows; for this run, whatever the settings screen says\n"
    "  --verbose          also print the debug messages\n"
    "  --help             this text\n";

// Reads the whole text as one number or gives nothing. from_chars skips no spaces and takes no
// plus sign; "12x" stops at the x, short of the end, and is refused, as are empty text and a value
// too large for T. With an unsigned T a minus sign is refused too, which --seed relies on.
template <class T>
std::optional<T> number(std::string_view text) {
  T v{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

int fail(const std::string& message, int code = 1) {
  std::fprintf(stderr, "baize: %s\n%s", message.c_str(), kUsage);
  return code;
}

// Filled in while the options are read but judged only after the loop, so --autoplay may stand
// before or after the options that belong to it or clash with it.
struct Autoplay {
  bool on = false;
  bool otherOption = false;  // an option it does not take
  game::AutoplayOptions options;
};

// The computer on both sides: on a fresh store of its own, so the player's statistics and
// settings neither change the match nor are changed by it. `makeWindow` makes the window
// backend, or is empty in a build without one.
int runAutoplay(const engine::AppOptions& app, game::AutoplayOptions options,
                const std::function<std::unique_ptr<engine::Backend>()>& makeWindow) {
  options.seed = app.seed;
  const std::filesystem::path dir = engine::makeTempDir("baize-autoplay-");
  if (dir.empty()) {
    std::fputs("baize: no temporary folder could be made for the autoplay's store\n", stderr);
    return 1;
  }
  int code = game::kAutoplayStopped;
  if (app.headless) {
    game::HeadlessGame game;
    game::HeadlessGameOptions o;
    o.assetDir = app.assetDir;
    o.dataDir = dir.string();
    o.seed = app.seed;
    o.width = app.width;
    o.height = app.height;
    o.throughLoadingScene = true;
    if (game.start(o)) {
      game::HeadlessHost host(game);
      code = game::runAutoplay(host, options, std::cout, std::cerr);
    } else {
      std::fputs("baize: the game scene did not start\n", stderr);
    }
  } else if (makeWindow) {
    engine::AppOptions o = app;
    o.dataDir = dir.string();
    o.plugin = [] { return std::make_unique<game::DesktopPlugin>(); };
    engine::App program(o, game::registerGameTypes);
    auto backend = std::make_unique<game::ScriptedBackend>(makeWindow());
    game::ScriptedBackend& scripted = *backend;
    if (program.start(std::move(backend))) {
      game::AppHost host(program, scripted);
      code = game::runAutoplay(host, options, std::cout, std::cerr);
    }
    program.shutdown();
  } else {
    return fail("this build has no window backend; run --autoplay with --headless");
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return code;
}

#ifdef __EMSCRIPTEN__
// In a browser the page owns the loop: each animation frame runs one frame of the game, and
// the game lives as long as the page does.
engine::App* browserGame = nullptr;

void browserFrame(void*) {
  if (browserGame->frame()) return;
  browserGame->shutdown();
  emscripten_cancel_main_loop();
  EM_ASM({
    if (typeof Module.baizeStopped === 'function') Module.baizeStopped();
  });
}

int runInBrowser(const engine::AppOptions& options, std::unique_ptr<engine::Backend> backend) {
  engine::AppOptions o = options;
  o.prefsFlushInterval = 0;
  o.maxFps = 0;  // the browser's animation frames pace the loop
  browserGame = new engine::App(o, game::registerGameTypes);
  if (!browserGame->start(std::move(backend))) {
    browserGame->shutdown();
    return 1;
  }
  emscripten_set_main_loop_arg(browserFrame, nullptr, 0, false);
  return 0;
}
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// The page calls this when it is hidden or closed: what changed is written at once.
extern "C" EMSCRIPTEN_KEEPALIVE void baize_page_hidden() {
  if (browserGame) browserGame->flushStore();
}

// What a player sees, for the browser tests, which tap like one: the screen shown and whether
// the screens are at rest, as JSON; read only, nothing is done.
extern "C" EMSCRIPTEN_KEEPALIVE const char* baize_ui_state() {
  static std::string json;
  const game::GameManager* gm = browserGame ? game::findController(browserGame->world()) : nullptr;
  json = "{\"screen\": \"" + (gm ? engine::printable(game::GameManager::curScreen) : std::string()) +
         "\", \"atRest\": " + (gm && game::screensAtRest(*gm) ? "true" : "false") + "}";
  return json.c_str();
}

// Where the interface object at `path` (under the game's canvas, "MainMenu/EightBallBtn") is,
// in the canvas's pixels from its top left, as JSON; {"shown": false} when it is not shown.
extern "C" EMSCRIPTEN_KEEPALIVE const char* baize_ui_rect(const char* path) {
  static std::string json;
  json = "{\"shown\": false}";
  if (!browserGame || !path) return json.c_str();
  engine::World& world = browserGame->world();
  engine::GameObject* o = world.find(std::string(game::kUiRoot) + path);
  if (!o || !o->activeInHierarchy()) return json.c_str();
  auto* rect = o->getComponent<engine::RectTransform>();
  if (!rect) return json.c_str();
  auto c = rect->worldCorners();
  const float h = static_cast<float>(world.screen().height);
  json = "{\"shown\": true, \"x\": " + std::to_string(std::min(c[0].x, c[2].x)) +
         ", \"y\": " + std::to_string(h - std::max(c[0].y, c[2].y)) +
         ", \"width\": " + std::to_string(std::abs(c[2].x - c[0].x)) +
         ", \"height\": " + std::to_string(std::abs(c[2].y - c[0].y)) + "}";
  return json.c_str();
}
#endif

int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
  // The browser's canvas is the one screen there is.
  setenv("SDL_VIDEODRIVER", "emscripten", 0);
#endif
  engine::AppOptions options;
#if BAIZE_HAS_WINDOW
  engine::SdlSettings window;
#endif
  std::string scenario;
  bool otherThanScenario = false;  // an option the scenario runner does not take
  bool verbose = false;
  Autoplay autoplay;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string_view value;
    bool hasValue = false;
    if (auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasValue = true;
    }
    auto takesValue = [&](std::string_view name) {
      if (arg != name) return false;
      if (!hasValue && i + 1 < argc) {
        value = argv[++i];
        hasValue = true;
      }
      return true;
    };
    // A value is required, and an empty one ("--scenario ''") names nothing: refused too.
    auto need = [&]() {
      if (!hasValue) return fail(std::string(arg) + " needs a value");
      return value.empty() ? fail(std::string(arg) + " needs a value, not an empty one") : 0;
    };

    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--headless" && !hasValue) {
      options.headless = true;
    } else if (arg == "--fullscreen" && !hasValue) {
      options.fullscreen = true;
      otherThanScenario = true;
    } else if (arg == "--verbose" && !hasValue) {
      verbose = true;
      engine::log::setMinLevel(engine::log::Level::Debug);
    } else if (takesValue("--frames")) {
      if (int refused = need()) return refused;
      auto n = number<long>(value);
      if (!n || *n < 0) return fail("--frames wants a count of frames, not '" + std::string(value) + "'");
      options.frames = *n;
      otherThanScenario = autoplay.otherOption = true;
    } else if (takesValue("--seed")) {
      if (int refused = need()) return refused;
      auto s = number<std::uint64_t>(value);
      if (!s) return fail("--seed wants a non-negative integer, not '" + std::string(value) + "'");
      options.seed = *s;
    } else if (takesValue("--width") || takesValue("--height")) {
      if (int refused = need()) return refused;
      auto n = number<int>(value);
      if (!n || *n < 1 || *n > 16384)
        return fail(std::string(arg) + " wants a size in pixels, not '" + std::string(value) + "'");
      (arg == "--width" ? options.width : options.height) = *n;
      otherThanScenario = true;
    } else if (takesValue("--data-dir")) {
      if (int refused = need()) return refused;
      options.dataDir = value;
      otherThanScenario = autoplay.otherOption = true;
    } else if (takesValue("--assets")) {
      if (int refused = need()) return refused;
      options.assetDir = value;
    } else if (takesValue("--screenshot")) {
      if (int refused = need()) return refused;
      options.screenshot = value;
      otherThanScenario = autoplay.otherOption = true;
    } else if (takesValue("--scene")) {
      if (int refused = need()) return refused;
      // The demo scene takes the game scene's place in the list, so reloading index 1 works.
      options.scenes.resize(2);
      options.scenes[1] = value;
      options.firstScene = 1;
      otherThanScenario = autoplay.otherOption = true;
    } else if (takesValue("--antialias")) {
      if (int refused = need()) return refused;
#if BAIZE_HAS_WINDOW
      auto aa = engine::parseAntiAliasing(value);
      if (!aa) return fail("--antialias wants auto, off, fxaa or msaa, not '" + std::string(value) + "'");
      window.antiAliasing = *aa;
#endif
      otherThanScenario = true;
    } else if (takesValue("--max-fps")) {
      if (int refused = need()) return refused;
      auto n = number<int>(value);
      if (!n || (*n != 0 && (*n < 10 || *n > 1000)))
        return fail("--max-fps wants 0 (no cap) or 10 to 1000 frames a second, not '" + std::string(value) + "'");
      options.maxFps = *n;
      otherThanScenario = true;
    } else if (takesValue("--render-scale")) {
      if (int refused = need()) return refused;
#if BAIZE_HAS_WINDOW
      auto rs = engine::parseRenderScale(value);
      if (!rs) return fail("--render-scale wants auto or a number from 0.5 to 1, not '" + std::string(value) + "'");
      window.renderScale = *rs;
#endif
      otherThanScenario = true;
    } else if (arg == "--autoplay" && !hasValue) {
      autoplay.on = true;
    } else if (takesValue("--mode")) {
      if (int refused = need()) return refused;
      auto m = game::gameModeNamed(value);
      if (!m) return fail("--mode wants one of the modes listed, not '" + std::string(value) + "'");
      autoplay.options.mode = *m;
    } else if (takesValue("--level")) {
      if (int refused = need()) return refused;
      auto l = game::aiDifficultyNamed(value);
      if (!l) return fail("--level wants EASY, MEDIUM or HARD, not '" + std::string(value) + "'");
      autoplay.options.level = *l;
    } else if (takesValue("--racks")) {
      if (int refused = need()) return refused;
      auto n = number<int>(value);
      if (!n || (*n != 1 && *n != 3 && *n != 5))
        return fail("--racks wants 1, 3 or 5, not '" + std::string(value) + "'");
      autoplay.options.racks = *n;
    } else if (takesValue("--scenario")) {
      if (int refused = need()) return refused;
      scenario = value;
    } else {
      return fail("unknown option '" + std::string(argv[i]) + "'");
    }
  }

  const bool autoplayOption = autoplay.options.mode != game::AutoplayOptions{}.mode ||
                              autoplay.options.level != game::AutoplayOptions{}.level ||
                              autoplay.options.racks != game::AutoplayOptions{}.racks;
  if (autoplayOption && !autoplay.on) return fail("--mode, --level and --racks go with --autoplay");
  if (autoplay.on) {
    if (!scenario.empty()) return fail("--autoplay and --scenario are two ways to play: choose one");
    if (autoplay.otherOption)
      return fail(
          "--autoplay takes only --headless, --seed, --assets, --width, --height, --fullscreen, --antialias, "
          "--render-scale, --max-fps and its own options");
#ifdef __EMSCRIPTEN__
    // The autoplay drives frame after frame itself; a page only shows a frame once the code
    // hands control back, so a windowed one would hold the page blank until the match ends.
    if (!options.headless) return fail("in a browser the autoplay plays headless only: add --headless");
#endif
    if (!verbose) engine::log::setMinLevel(engine::log::Level::Warning);
    std::function<std::unique_ptr<engine::Backend>()> makeWindow;
#if BAIZE_HAS_WINDOW
    makeWindow = [&] { return std::make_unique<engine::SdlBackend>(window); };
#endif
    return runAutoplay(options, autoplay.options, makeWindow);
  }

  if (!scenario.empty()) {
    // A scenario plays on a fresh store and its own frames, always without a window.
    if (otherThanScenario) return fail("--scenario takes only --headless, --seed and --assets");
    // Standard error is for a refusal and for faults, not for the scene-load notes.
    if (!verbose) engine::log::setMinLevel(engine::log::Level::Warning);
    game::ScenarioRunOptions run;
    run.file = scenario;
    run.seed = options.seed;
    run.assetDir = options.assetDir;
    return game::runScenario(run, std::cout, std::cerr);
  }

  std::unique_ptr<engine::Backend> backend;
#if BAIZE_HAS_WINDOW
  // A game to be played needs a screen; a run that stops by itself or only writes a picture
  // may draw offscreen.
  if (!options.headless && options.frames < 0 && options.screenshot.empty()) {
    if (std::string why = engine::SdlBackend::noDisplay(); !why.empty()) {
      std::fprintf(stderr, "baize: %s: no window can be shown; to play without one, run it with --headless\n",
                   why.c_str());
      return 1;
    }
  }
  // A headless run that wants a picture draws offscreen through the window backend.
  if (!options.headless || !options.screenshot.empty()) backend = std::make_unique<engine::SdlBackend>(window);
#endif
  if (!backend && !options.headless) return fail("this build has no window backend; run with --headless");
  if (!backend) backend = std::make_unique<engine::HeadlessBackend>();

  options.plugin = [] { return std::make_unique<game::DesktopPlugin>(); };
#ifdef __EMSCRIPTEN__
  if (!options.headless) return runInBrowser(options, std::move(backend));
#endif
  engine::App app(options, game::registerGameTypes);
  return app.run(std::move(backend));
}
