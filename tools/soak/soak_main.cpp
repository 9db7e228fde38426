// baize-soak: the command line of the soak, the input fuzzer and the crash trials
// (tools/soak/soak.h; docs/performance.md gives the runs and their figures).
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "tools/soak/soak.h"

namespace soak {

// Takes the second field of statm, the resident set counted in pages, and scales it by the page
// size in KB: with 4096-byte pages, 2500 pages give 2500 * 4 = 10000. An unreadable file gives 0
// rather than an error.
long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Works byte by byte. A newline becomes a backslash and an n, any other control byte a plain
// space, so the result always fits on one line of JSON output.
std::string jsonEscaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      // The cast matters where char is signed: UTF-8 bytes from 0x80 up would otherwise be
      // negative and be blanked as control characters.
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      out += c == '\n' ? "\\n" : " ";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace soak

namespace {

const char* const kUsage =
    "usage: baize-soak play [--modes all|M,M..] [--levels all|L,L..] [--racks N] [--matches N] [--seed S]\n"
    "                       [--first N --game-seed S]  (a reported match again: its number and gameSeed)\n"
    "       baize-soak fuzz [--frames N] [--seed S] [--data-dir DIR] [--every-screen yes|no]\n"
    "       baize-soak crash [--trials N] [--seed S] [--driver autoplay|fuzz|both] [--data-dir DIR]\n"
    "                        [--min-ms MS] [--max-ms MS] --baize PATH\n"
    "  play   the autoplay plays match after match (modes EIGHT_BALL NINE_BALL UK_EIGHT_BALL\n"
    "         TIME_TRIAL MATRIX PRACTICE SNOOKER, levels EASY MEDIUM HARD) until N racks are decided\n"
    "  fuzz   random touches, drags, pinches, keys, text and button presses for N frames\n"
    "         (and, unless --every-screen no, every screen shown at least once)\n"
    "  crash  N trials: a child plays on a store and is killed with SIGKILL; the game must start\n"
    "         again on that store with every saved setting intact\n"
    "Every frame is checked; exit status 0 when every check held.\n";

// The whole text has to be the number: "12" parses, while "12x", an empty string and a value too
// large for T all give nullopt.
template <class T>
std::optional<T> number(std::string_view text) {
  T v{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// Returns the exit status so that main can write `return fail(...)`; 2 keeps a bad command line
// apart from the 1 that runPlay gives for failed checks.
int fail(const std::string& message) {
  std::fprintf(stderr, "baize-soak: %s\n%s", message.c_str(), kUsage);
  return 2;
}

// The pieces are views into the caller's text. "A,,B" gives A, an empty piece and B; "A," gives
// only A, and an empty list gives nothing.
std::vector<std::string_view> split(std::string_view list) {
  std::vector<std::string_view> out;
  while (!list.empty()) {
    auto comma = list.find(',');
    out.push_back(list.substr(0, comma));
    // Without this break, npos + 1 would wrap to 0, nothing would be removed and the loop would
    // never end.
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return fail("which run: play, fuzz or crash?");
  const std::string_view command = argv[1];
  if (command == "--help" || command == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // The scene-load notes are not the soak's business; warnings and errors still show.
  engine::log::setMinLevel(engine::log::Level::Warning);

  soak::PlayOptions play;
  for (int m = 0; m < 7; ++m) play.modes.push_back(static_cast<game::GAME_MODE>(m));
  play.levels = {game::AI_DIFFICULTY::EASY, game::AI_DIFFICULTY::MEDIUM, game::AI_DIFFICULTY::HARD};
  soak::FuzzOptions fuzz;
  soak::CrashOptions crash;
  std::error_code selfError;
  crash.self = std::filesystem::read_symlink("/proc/self/exe", selfError).string();
  // read_symlink reports failure through selfError and returns an empty path, so argv[0] is the
  // fallback.
  if (crash.self.empty()) crash.self = argv[0];
  std::string journal, driver = "autoplay";

  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Every option takes a value, and this is tested before the name is looked at.
    if (i + 1 >= argc) return fail(std::string(arg) + " needs a value");
    const std::string_view value = argv[++i];
    // Parses into the field's own type and leaves the field untouched on failure. Zero is
    // accepted, negatives are not.
    auto count = [&](auto& field) {
      using T = std::remove_reference_t<decltype(field)>;
      auto n = number<T>(value);
      if (!n || *n < 0) return false;
      field = *n;
      return true;
    };
    bool ok = true;
    if (arg == "--seed") {
      // Options are read without regard to the command, so the one seed goes to all three runs.
      ok = count(play.seed) && count(fuzz.seed) && count(crash.seed);
    } else if (arg == "--racks") {
      ok = count(play.racks);
    } else if (arg == "--first") {
      ok = count(play.first);
    } else if (arg == "--game-seed") {
      ok = count(play.gameSeed);
    } else if (arg == "--matches") {
      ok = count(play.matches);
    } else if (arg == "--frames") {
      ok = count(fuzz.frames);
    } else if (arg == "--every-screen") {
      fuzz.everyScreen = value == "yes";
      ok = value == "yes" || value == "no";
    } else if (arg == "--trials") {
      ok = count(crash.trials);
    } else if (arg == "--min-ms") {
      ok = count(crash.minMs);
    } else if (arg == "--max-ms") {
      ok = count(crash.maxMs);
    } else if (arg == "--data-dir") {
      fuzz.dataDir = crash.dataDir = value;
    } else if (arg == "--baize") {
      crash.baize = value;
    } else if (arg == "--driver") {
      crash.driver = driver = value;
      // "both" is a choice for the crash run only; crash-child has to be given a single driver.
      ok = value == "autoplay" || value == "fuzz" || (value == "both" && command == "crash");
    } else if (arg == "--journal") {
      journal = value;
    } else if (arg == "--modes" && value != "all") {
      // The named modes replace the default seven. An empty value leaves none, and runPlay then
      // returns 2 for its empty plan.
      play.modes.clear();
      for (auto name : split(value)) {
        auto m = game::gameModeNamed(name);
        if (!m) return fail("no mode named '" + std::string(name) + "'");
        play.modes.push_back(*m);
      }
    } else if (arg == "--levels" && value != "all") {
      play.levels.clear();
      for (auto name : split(value)) {
        auto l = game::aiDifficultyNamed(name);
        if (!l) return fail("no level named '" + std::string(name) + "'");
        play.levels.push_back(*l);
      }
    } else if (arg != "--modes" && arg != "--levels") {
      // "--modes all" and "--levels all" also get past the branches above, but the condition here
      // lets them through with the lists unchanged.
      return fail("unknown option '" + std::string(arg) + "'");
    }
    if (!ok) return fail("bad value '" + std::string(value) + "' for " + std::string(arg));
  }

  if (command == "play") return soak::runPlay(play);
  if (command == "fuzz") return soak::runFuzz(fuzz);
  if (command == "crash") {
    if (crash.baize.empty()) return fail("crash needs --baize, the game to start again");
    if (crash.minMs > crash.maxMs) return fail("--min-ms is over --max-ms");
    return soak::runCrash(crash);
  }
  // Takes its store and seed from the fuzz options, which --data-dir and --seed fill along with
  // the crash ones.
  if (command == "crash-child") {
    if (fuzz.dataDir.empty() || journal.empty()) return fail("crash-child needs --data-dir and --journal");
    return soak::runCrashChild(driver, fuzz.dataDir, journal, fuzz.seed);
  }
  return fail("no run named '" + std::string(command) + "'");
}
