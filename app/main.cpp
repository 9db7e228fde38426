// baize: the game. Parses the command line, picks the backend and runs the loop.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "game/platform/desktop_plugin.h"
#include "game/platform/scenario.h"
#include "game/register.h"

#if __has_include("engine/platform/sdl_backend.h")
#include "engine/platform/sdl_backend.h"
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
    "  --screenshot FILE  write the last frame as PNG\n"
    "  --width W, --height H   window size in pixels (default 1280 x 720)\n"
    "  --fullscreen       start in fullscreen\n"
    "  --verbose          also print the debug messages\n"
    "  --help             this text\n";

template <class T>
std::optional<T> number(std::string_view text) {
  T v{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "baize: %s\n%s", message.c_str(), kUsage);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  engine::AppOptions options;
  std::string scenario;
  bool otherThanScenario = false;  // an option the scenario runner does not take
  bool verbose = false;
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
    auto need = [&]() { return hasValue ? 0 : fail(std::string(arg) + " needs a value"); };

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
      if (need()) return 1;
      auto n = number<long>(value);
      if (!n || *n < 0) return fail("--frames wants a count of frames, not '" + std::string(value) + "'");
      options.frames = *n;
      otherThanScenario = true;
    } else if (takesValue("--seed")) {
      if (need()) return 1;
      auto s = number<std::uint64_t>(value);
      if (!s) return fail("--seed wants a non-negative integer, not '" + std::string(value) + "'");
      options.seed = *s;
    } else if (takesValue("--width") || takesValue("--height")) {
      if (need()) return 1;
      auto n = number<int>(value);
      if (!n || *n < 1 || *n > 16384) return fail(std::string(arg) + " wants a size in pixels, not '" + std::string(value) + "'");
      (arg == "--width" ? options.width : options.height) = *n;
      otherThanScenario = true;
    } else if (takesValue("--data-dir")) {
      if (need()) return 1;
      options.dataDir = value;
      otherThanScenario = true;
    } else if (takesValue("--assets")) {
      if (need()) return 1;
      options.assetDir = value;
    } else if (takesValue("--screenshot")) {
      if (need()) return 1;
      options.screenshot = value;
      otherThanScenario = true;
    } else if (takesValue("--scene")) {
      if (need()) return 1;
      // The demo scene takes the game scene's place in the list, so reloading index 1 works.
      options.scenes.resize(2);
      options.scenes[1] = value;
      options.firstScene = 1;
      otherThanScenario = true;
    } else if (takesValue("--scenario")) {
      if (need()) return 1;
      scenario = value;
    } else {
      return fail("unknown option '" + std::string(argv[i]) + "'");
    }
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
  // A headless run that wants a picture draws offscreen through the window backend.
  if (!options.headless || !options.screenshot.empty()) backend = std::make_unique<engine::SdlBackend>();
#endif
  if (!backend && !options.headless) return fail("this build has no window backend; run with --headless");
  if (!backend) backend = std::make_unique<engine::HeadlessBackend>();

  options.plugin = [] { return std::make_unique<game::DesktopPlugin>(); };
  engine::App app(options, game::registerGameTypes);
  return app.run(std::move(backend));
}
