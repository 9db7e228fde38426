// baize-soak fuzz: random input (game/platform/input_fuzz.h) for a number of frames, with
// the soak checks after every frame. A game that asks to close (the main menu's close,
// answered yes) is started again on the same store, as a player would.
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/platform/world.h"
#include "game/platform/headless_game.h"
#include "game/platform/input_fuzz.h"
#include "tools/soak/soak.h"

namespace soak {

namespace {

// The screens of the interface: the panels under Canvas/AllParent, but for the game's name
// over the menus and the touch feedback, which are shown over the screens.
std::set<std::string> allScreens(engine::World& world) {
  std::set<std::string> out;
  // Only direct children count. Their names are copied, so the set outlives the world it was read
  // from.
  if (engine::GameObject* root = world.find("Canvas/AllParent"))
    for (engine::Transform* c : root->transform().children()) out.insert(c->gameObject().name());
  out.erase("Title");
  out.erase("TouchParticle");
  return out;
}

}  // namespace

// Returns 0 when the run passes, 1 when a check failed or a required screen was missed, and 2 when
// a start fails, be it the first or a later one; 2 comes without a summary line.
int runFuzz(const FuzzOptions& options) {
  namespace fs = std::filesystem;
  const bool ownDir = options.dataDir.empty();
  const std::string dir =
      ownDir ? (fs::temp_directory_path() / ("baize-fuzz-" + std::to_string(::getpid()))).string() : options.dataDir;
  // A folder left by an earlier process with the same pid would otherwise bring its old settings
  // into the run.
  if (ownDir) fs::remove_all(dir);

  // Declared in the order they depend on each other: the host refers to the game and the fuzzer is
  // built on the host, so they must go in reverse.
  std::unique_ptr<game::HeadlessGame> game;
  std::unique_ptr<CheckedHost> host;
  std::unique_ptr<game::InputFuzzer> fuzzer;
  int starts = 0;
  auto startGame = [&] {
    fuzzer.reset();
    host.reset();
    game = std::make_unique<game::HeadlessGame>();
    game::HeadlessGameOptions o;
    o.dataDir = dir;
    // `starts` is raised only after both seeds are taken, so they share one index. With seed 1 the
    // first start gives the game 1 and the fuzzer 7919, the second 2 and 7920.
    o.seed = options.seed + static_cast<std::uint64_t>(starts);
    o.throughLoadingScene = true;
    if (!game->start(o)) return false;
    host = std::make_unique<CheckedHost>(*game, options.limits);
    fuzzer = std::make_unique<game::InputFuzzer>(*host, options.seed * 7919u + static_cast<std::uint64_t>(starts));
    ++starts;
    return true;
  };

  std::uint64_t frames = 0, shots = 0;
  std::size_t mostPending = 0, mostTasks = 0;
  double longestShot = 0;
  int failures = 0;
  std::set<std::string> seen, screens;
  game::InputFuzzer::Counts counts;
  // Folds the current host's and fuzzer's figures into the run's totals. It must run exactly once
  // for each start, before startGame discards them; a second call would add the same frames and
  // counts again.
  auto collect = [&] {
    const game::SoakChecks::Seen& s = host->checks.seen();
    frames += s.frames;
    shots += s.shots;
    mostPending = std::max(mostPending, s.mostPending);
    mostTasks = std::max(mostTasks, s.mostTasks);
    longestShot = std::max(longestShot, s.longestShot);
    seen.insert(fuzzer->screensSeen().begin(), fuzzer->screensSeen().end());
    const auto& c = fuzzer->counts();
    counts.taps += c.taps, counts.presses += c.presses, counts.drags += c.drags, counts.extraFingers += c.extraFingers;
    counts.cancels += c.cancels, counts.keys += c.keys, counts.texts += c.texts, counts.focusChanges += c.focusChanges;
    counts.matchesStarted += c.matchesStarted, counts.strokes += c.strokes;
  };

  if (!startGame()) {
    std::fputs("baize-soak: the game scene did not start\n", stderr);
    return 2;
  }
  screens = allScreens(game->world());
  std::uint64_t nextReport = 100000;
  // `frames` covers the finished starts only, so the running host's count is added: 40000
  // collected and 2500 on the current host make 42500.
  while (frames + host->checks.seen().frames < options.frames) {
    bool restart = false;
    try {
      fuzzer->step();
      restart = game->world().quitRequested();
    } catch (const game::AutoplayStopped& s) {
      // A broken rule ends this start, not the run: it is counted, and fuzzing goes on with a new
      // game on the same store.
      ++failures;
      // The frame is counted over the whole run and `start` from 1, so with seed 1 a failure in
      // start 3 had game seed 3 and fuzzer seed 7921.
      std::printf("{\"frame\": %" PRIu64 ", \"start\": %d, \"failure\": \"%s\"}\n", frames + host->checks.seen().frames,
                  starts, jsonEscaped(s.why).c_str());
      std::fflush(stdout);
      restart = true;
    }
    if (restart) {
      collect();
      if (!startGame()) return 2;
    }
    if (frames + host->checks.seen().frames >= nextReport) {
      std::printf("{\"frames\": %" PRIu64 ", \"starts\": %d, \"failures\": %d, \"rssKB\": %ld}\n", nextReport, starts,
                  failures, residentKb());
      std::fflush(stdout);
      nextReport += 100000;
    }
  }
  // Adds the last start, which the loop left uncollected.
  collect();

  std::string missing;
  for (const std::string& s : screens)
    if (!seen.count(s)) missing += (missing.empty() ? "\"" : ", \"") + s + "\"";
  std::printf(
      "{\"summary\": true, \"frames\": %" PRIu64 ", \"starts\": %d, \"failures\": %d, \"shots\": %" PRIu64
      ", \"longestShot\": %.2f, \"mostPending\": %zu, \"mostTasks\": %zu, \"screens\": %zu, \"screensSeen\": %zu, "
      "\"screensMissed\": [%s], \"taps\": %" PRIu64 ", \"presses\": %" PRIu64 ", \"drags\": %" PRIu64
      ", \"extraFingers\": %" PRIu64 ", \"cancels\": %" PRIu64 ", \"keys\": %" PRIu64 ", \"texts\": %" PRIu64
      ", \"focusChanges\": %" PRIu64 ", \"matchesStarted\": %" PRIu64 ", \"strokes\": %" PRIu64 ", \"rssKB\": %ld}\n",
      frames, starts, failures, shots, longestShot, mostPending, mostTasks, screens.size(),
      screens.size() -
          [&] {
            // Counted from `screens` because `seen` may hold names outside it: with 20 screens and
            // 3 of them unseen the result is 17, whatever else was shown.
            std::size_t n = 0;
            for (const std::string& s : screens) n += !seen.count(s);
            return n;
          }(),
      missing.c_str(), counts.taps, counts.presses, counts.drags, counts.extraFingers, counts.cancels, counts.keys,
      counts.texts, counts.focusChanges, counts.matchesStarted, counts.strokes, residentKb());
  // The game is torn down before its store's folder is removed; a folder given by the caller is
  // kept.
  fuzzer.reset();
  host.reset();
  game.reset();
  if (ownDir) fs::remove_all(dir);
  // Missed screens are printed either way but fail the run only with everyScreen.
  return failures == 0 && (missing.empty() || !options.everyScreen) ? 0 : 1;
}

}  // namespace soak
