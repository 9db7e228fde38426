// baize-soak: long unattended runs of the headless game. `play` has the autoplay driver play
// match after match over the modes and strengths; `fuzz` hands the game random input for a
// number of frames; `crash` kills a playing game with SIGKILL at random moments and checks
// that it starts again with every saved setting intact. Each checks the game after every
// frame (game/platform/soak_checks.h) and prints one JSON line per match, stretch or trial
// and a summary line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/enums.h"
#include "game/platform/autoplay.h"
#include "game/platform/soak_checks.h"

namespace game {
class HeadlessGame;
}

namespace soak {

// The autoplay's host with the soak checks after every frame; a broken rule stops the driver.
class CheckedHost : public game::HeadlessHost {
 public:
  CheckedHost(game::HeadlessGame& game, game::SoakLimits limits) : HeadlessHost(game), checks(limits), game_(game) {}
  bool frame() override;
  game::SoakChecks checks;

 private:
  game::HeadlessGame& game_;
};

struct Match {
  game::GAME_MODE mode;
  game::AI_DIFFICULTY level;
};

struct PlayOptions {
  std::vector<game::GAME_MODE> modes;
  std::vector<game::AI_DIFFICULTY> levels;
  int racks = 100;  // stop once this many racks have been decided
  int matches = 0;  // or after this many matches (0: no limit)
  std::uint64_t seed = 1;
  // To play a reported match again: the number of the first match (it picks the mode,
  // strength, length and the driver's seed) and the seed of the game it was played on.
  int first = 0;
  std::uint64_t gameSeed = 0;  // 0: the seed
  double maxSeconds = 7200;    // game time a match may take
  int warmMatches = 10;        // resident memory is measured against its size after these
  long rssGrowthKb = 8192;     // growth past that which is not flat
  game::SoakLimits limits;
};

struct Totals {
  int matches = 0;
  int racks = 0;
  int failures = 0;
  std::uint64_t frames = 0;
  std::uint64_t shots = 0;
  double gameTime = 0;
  double longestShot = 0;
  std::size_t mostPending = 0;
  std::size_t mostTasks = 0;
};

struct FuzzOptions {
  std::uint64_t frames = 100000;
  std::uint64_t seed = 1;
  std::string dataDir;      // "" = a fresh temporary store
  bool everyScreen = true;  // fail unless every screen was shown (a short run leaves some out)
  game::SoakLimits limits;
};

struct CrashOptions {
  int trials = 10;
  std::uint64_t seed = 1;
  std::string self;               // this program, to start the children
  std::string baize;              // the game, started again after each kill
  std::string dataDir;            // the store the trials share ("" = a fresh folder)
  std::string driver = "both";    // autoplay, fuzz or both (alternating)
  int minMs = 100, maxMs = 3000;  // the kill comes this long after the child started
};

int runPlay(const PlayOptions& options);
int runFuzz(const FuzzOptions& options);
int runCrash(const CrashOptions& options);
// The child a crash trial kills: plays (autoplay) or fuzzes on `dataDir`, writing what each
// save of the store holds to `journal` before and after it writes.
int runCrashChild(const std::string& driver, const std::string& dataDir, const std::string& journal,
                  std::uint64_t seed);

// The process's resident memory in KB (from /proc/self/statm).
long residentKb();
std::string jsonEscaped(const std::string& s);

}  // namespace soak
