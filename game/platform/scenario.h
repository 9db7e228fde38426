// The headless scenario runner behind `baize --headless --scenario FILE`: sets up a match and
// a table position from a JSON file, plays its shots through the player's own operations
// (aim, spin, stroke, ball in hand and OK) and writes one JSON line per shot once the balls
// are at rest and the rules have resolved it. The format is described in docs/scenario.md.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace game {

// Exit codes of a scenario run.
constexpr int kScenarioPlayed = 0;       // every shot was played
constexpr int kScenarioStartFailed = 1;  // the game scene did not start
constexpr int kScenarioRefused = 2;      // the file, or a shot in the state reached, was refused
constexpr int kScenarioOutOfTime = 3;    // maxSeconds of game time ran out first

struct ScenarioRunOptions {
  std::string file;        // the scenario file
  std::uint64_t seed = 1;  // seed of the game's random generator
  std::string assetDir;    // "" = the build's asset folder
};

// Runs the scenario: the shot lines and the last line go to `out`, one JSON object a line and
// nothing else; a refusal (naming the key or the shot number) goes to `err`. Returns one of the
// exit codes above. The same file and seed give byte-identical output.
int runScenario(const ScenarioRunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace game
