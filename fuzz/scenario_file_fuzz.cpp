// The scenario file's parser on any bytes: it either reads a scenario or refuses it with a
// message; no other exception, no crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/platform/scenario_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const game::Scenario s = game::parseScenario(text);
    // What it read is in the ranges the runner relies on.
    if (s.racksSelected < 0 || s.racksSelected > 2 || s.reds < 1 || s.reds > 15) __builtin_trap();
  } catch (const game::ScenarioRefused& r) {
    if (r.message.empty()) __builtin_trap();
  }
  return 0;
}
