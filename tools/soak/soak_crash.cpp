// baize-soak crash: a child plays on a store (the autoplay going through the menus and
// matches, or the input fuzzer) and is killed with SIGKILL at a random moment. The child
// keeps a journal: before each save of the store it writes the values it is about to write,
// and after the save has landed it says so; it also notes every screen it comes to. After
// the kill the store must hold exactly the last save that landed, or the one under way when
// the kill came (a save is one transaction: all of it or none). Then the game itself is
// started again on the store; it must start and close cleanly (no warning, no error: a
// store set aside as damaged says so), and afterwards every saved value is still there,
// but for the two its start counts on (the start counter and the time played).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/prefs.h"
#include "engine/platform/world.h"
#include "game/core/game_manager.h"
#include "game/platform/autoplay.h"
#include "game/platform/headless_game.h"
#include "game/platform/input_fuzz.h"
#include "tools/soak/soak.h"

namespace soak {

namespace fs = std::filesystem;
using Values = std::map<std::string, engine::Prefs::Value, std::less<>>;

namespace {

nlohmann::json toJson(const Values& values) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, v] : values) {
    if (const int* i = std::get_if<int>(&v))
      out[key] = {"i", *i};
    else if (const float* f = std::get_if<float>(&v))
      out[key] = {"f", *f};
    else
      out[key] = {"s", std::get<std::string>(v)};
  }
  return out;
}

std::optional<Values> fromJson(const nlohmann::json& j) {
  if (!j.is_object()) return std::nullopt;
  Values out;
  for (const auto& [key, v] : j.items()) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_string()) return std::nullopt;
    const std::string kind = v[0];
    if (kind == "i" && v[1].is_number_integer())
      out[key] = v[1].get<int>();
    else if (kind == "f" && v[1].is_number())
      out[key] = static_cast<float>(v[1].get<double>());
    else if (kind == "s" && v[1].is_string())
      out[key] = v[1].get<std::string>();
    else
      return std::nullopt;
  }
  return out;
}

std::string valueText(const engine::Prefs::Value& v) {
  if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
  if (const float* f = std::get_if<float>(&v)) {
    char b[32];
    std::snprintf(b, sizeof b, "%.9g", *f);
    return b;
  }
  return "\"" + std::get<std::string>(v) + "\"";
}

// The first difference between what the store holds and what it should, or "".
std::string difference(const Values& held, const Values& expected) {
  for (const auto& [key, v] : expected) {
    auto it = held.find(key);
    if (it == held.end()) return key + " is missing (saved as " + valueText(v) + ")";
    if (it->second != v) return key + " is " + valueText(it->second) + ", saved as " + valueText(v);
  }
  for (const auto& [key, v] : held)
    if (!expected.count(key)) return key + " = " + valueText(v) + " was never saved";
  return {};
}

// Appends whole lines to the journal: one write each, so a kill leaves no part of a line
// but the last, which the reader passes over.
class Journal {
 public:
  explicit Journal(const std::string& file) : fd_(::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644)) {}
  ~Journal() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  void write(const nlohmann::json& line) {
    const std::string text = line.dump() + "\n";
    if (::write(fd_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) ::_exit(5);
  }

 private:
  int fd_;
};

// The child's host: notes each screen it comes to.
class JournalHost : public game::HeadlessHost {
 public:
  JournalHost(game::HeadlessGame& game, Journal& journal) : HeadlessHost(game), journal_(journal) {}
  bool frame() override {
    const bool on = HeadlessHost::frame();
    if (game::GameManager::curScreen != screen_) {
      screen_ = game::GameManager::curScreen;
      journal_.write({{"screen", screen_}});
    }
    return on;
  }

 private:
  Journal& journal_;
  std::string screen_;
};

struct Reading {
  Values values;
  std::vector<std::string> warnings;  // what the store said while it was read
};

// The store read as the game reads it.
Reading readStore(const std::string& file) {
  Reading r;
  engine::log::Sink old = engine::log::setSink([&](engine::log::Level level, std::string_view m) {
    if (level >= engine::log::Level::Warning) r.warnings.emplace_back(m);
  });
  {
    engine::Prefs prefs;
    if (!prefs.open(file)) r.warnings.push_back("the store did not open");
    r.values = prefs.values();
  }
  engine::log::setSink(old);
  return r;
}

// What the child's journal says the store may hold: the last save that landed (or `before`
// the trial when none did) and the one under way at the kill, if any.
struct JournalRead {
  std::vector<Values> allowed;
  int saves = 0;  // saves that landed
  bool killedInSave = false;
  std::string lastScreen;  // where the kill found the game
  std::string error;       // a journal that cannot be read
};

JournalRead readJournal(const std::string& file, const Values& before) {
  JournalRead out;
  Values landed = before;
  std::optional<Values> underWay;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded()) {
      if (in.peek() != EOF) out.error = "a line of the journal cannot be read: " + line;
      break;  // the last line, cut by the kill
    }
    if (j.contains("screen")) {
      out.lastScreen = j["screen"].get<std::string>();
    } else if (j.value("stage", "") == "before") {
      underWay = fromJson(j["values"]);
      if (!underWay) out.error = "a save of the journal cannot be read: " + line;
    } else if (j.value("stage", "") == "after") {
      if (!underWay) {
        out.error = "a save landed that never began";
        break;
      }
      landed = *underWay;
      underWay.reset();
      ++out.saves;
    }
  }
  out.allowed.push_back(landed);
  if (underWay) {
    out.allowed.push_back(*underWay);
    out.killedInSave = true;
  }
  return out;
}

// Starts `argv` with its standard output and error into `log`; returns its pid.
pid_t spawn(const std::vector<std::string>& argv, const std::string& log) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    ::close(fd);
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execv(args[0], args.data());
  ::_exit(127);
}

std::string fileText(const std::string& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The start counter and the time played are what a start of the game changes by itself.
std::string differenceAfterRestart(const Values& after, const Values& before) {
  for (const auto& [key, v] : before) {
    auto it = after.find(key);
    if (it == after.end()) return key + " is gone (was " + valueText(v) + ")";
    if (key == "startupCounter") {
      const int* was = std::get_if<int>(&v);
      const int* now = std::get_if<int>(&it->second);
      if (!was || !now || *now != *was + 1)
        return "startupCounter went from " + valueText(v) + " to " + valueText(it->second);
    } else if (key == "totalTimePlayed") {
      const int* was = std::get_if<int>(&v);
      const int* now = std::get_if<int>(&it->second);
      if (!was || !now || *now < *was)
        return "totalTimePlayed went from " + valueText(v) + " to " + valueText(it->second);
    } else if (it->second != v) {
      return key + " is " + valueText(it->second) + ", saved as " + valueText(v);
    }
  }
  return {};
}

}  // namespace

int runCrashChild(const std::string& driver, const std::string& dataDir, const std::string& journalFile,
                  std::uint64_t seed) {
  Journal journal(journalFile);
  if (!journal.ok()) return 3;
  std::mt19937_64 rng(seed);
  int save = 0;
  // A game that closes (the fuzzer's close answered yes) or a driver that gives up is
  // followed by a new start on the same store, as a player would start it again.
  for (std::uint64_t start = 0;; ++start) {
    game::HeadlessGame game;
    game::HeadlessGameOptions o;
    o.dataDir = dataDir;
    o.seed = seed + start;
    o.throughLoadingScene = true;
    o.onStart = [&](engine::World& world) {
      world.prefs().saveWatcher = [&](const engine::Prefs& prefs, bool written) {
        if (written)
          journal.write({{"save", save}, {"stage", "after"}});
        else
          journal.write({{"save", ++save}, {"stage", "before"}, {"values", toJson(prefs.values())}});
      };
    };
    if (!game.start(o)) return 2;
    JournalHost host(game, journal);
    try {
      if (driver == "fuzz") {
        game::InputFuzzer fuzzer(host, rng());
        while (!game.world().quitRequested()) fuzzer.step();
      } else {
        static const game::GAME_MODE kModes[] = {game::GAME_MODE::EIGHT_BALL,    game::GAME_MODE::NINE_BALL,
                                                 game::GAME_MODE::UK_EIGHT_BALL, game::GAME_MODE::TIME_TRIAL,
                                                 game::GAME_MODE::MATRIX,        game::GAME_MODE::PRACTICE,
                                                 game::GAME_MODE::SNOOKER};
        for (;;) {
          game::AutoplayOptions a;
          a.mode = kModes[rng() % 7];
          a.level = static_cast<game::AI_DIFFICULTY>(rng() % 3);
          a.racks = 1;
          a.seed = rng();
          std::ostringstream lines, err;
          if (game::runAutoplay(host, a, lines, err) != game::kAutoplayPlayed) break;
        }
      }
    } catch (const game::AutoplayStopped&) {
    }
  }
}

int runCrash(const CrashOptions& options) {
  const fs::path work = fs::temp_directory_path() / ("baize-crash-" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  const std::string dir = options.dataDir.empty() ? (work / "data").string() : options.dataDir;
  const std::string store = dir + "/prefs.sqlite";
  std::mt19937_64 rng(options.seed);
  std::uniform_int_distribution<int> delay(options.minMs, options.maxMs);

  Values before = readStore(store).values;
  int failures = 0, withSaves = 0, inSave = 0, saves = 0;
  std::map<std::string, int> screens;  // where the kills found the game
  for (int trial = 0; trial < options.trials; ++trial) {
    const std::string driver = options.driver == "both" ? (trial % 2 == 0 ? "autoplay" : "fuzz") : options.driver;
    const std::string journal = (work / ("journal-" + std::to_string(trial) + ".jsonl")).string();
    const std::uint64_t childSeed = options.seed * 1000u + static_cast<std::uint64_t>(trial);
    const int ms = delay(rng);
    const pid_t child = spawn({options.self, "crash-child", "--driver", driver, "--data-dir", dir, "--journal", journal,
                               "--seed", std::to_string(childSeed)},
                              (work / "child.log").string());
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    std::string why;
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (!killed)
      why = "the child ended by itself (status " + std::to_string(status) +
            "): " + fileText((work / "child.log").string());

    // The store as the kill left it.
    const JournalRead j = readJournal(journal, before);
    const Reading killedStore = readStore(store);
    if (why.empty() && !j.error.empty()) why = j.error;
    if (why.empty() && !killedStore.warnings.empty()) why = "reading the store: " + killedStore.warnings.front();
    const Values* held = nullptr;
    if (why.empty()) {
      std::string first;
      for (const Values& v : j.allowed) {
        const std::string d = difference(killedStore.values, v);
        if (d.empty()) held = &v;
        if (first.empty()) first = d;
      }
      if (!held) why = "after the kill " + first;
    }

    // The game started again on it.
    if (why.empty()) {
      const std::string log = (work / "restart.log").string();
      const pid_t game = spawn({options.baize, "--headless", "--data-dir", dir, "--frames", "400"}, log);
      int gameStatus = 0;
      ::waitpid(game, &gameStatus, 0);
      const std::string said = fileText(log);
      if (!WIFEXITED(gameStatus) || WEXITSTATUS(gameStatus) != 0)
        why = "the game did not start again (status " + std::to_string(gameStatus) + "): " + said;
      else if (said.find("warning") != std::string::npos || said.find("error") != std::string::npos)
        why = "the game started again saying: " + said;
    }
    Values now = before;
    if (why.empty()) {
      const Reading restarted = readStore(store);
      if (!restarted.warnings.empty())
        why = "reading the store after the start: " + restarted.warnings.front();
      else if (std::string d = differenceAfterRestart(restarted.values, *held); !d.empty())
        why = "after the start " + d;
      now = restarted.values;
    }

    saves += j.saves;
    withSaves += j.saves > 0;
    inSave += j.killedInSave;
    ++screens[j.lastScreen.empty() ? "(loading)" : j.lastScreen];
    std::printf(
        "{\"trial\": %d, \"driver\": \"%s\", \"killAfterMs\": %d, \"saves\": %d, \"killedInSave\": %s, "
        "\"screen\": \"%s\", \"keys\": %zu, \"ok\": %s",
        trial, driver.c_str(), ms, j.saves, j.killedInSave ? "true" : "false", j.lastScreen.c_str(), now.size(),
        why.empty() ? "true" : "false");
    if (!why.empty()) std::printf(", \"failure\": \"%s\"", jsonEscaped(why).c_str());
    std::printf("}\n");
    std::fflush(stdout);
    if (!why.empty()) {
      ++failures;
      // The next trial goes on from what the store now holds.
      now = readStore(store).values;
    }
    before = now;
  }

  std::printf(
      "{\"summary\": true, \"trials\": %d, \"failures\": %d, \"trialsWithSaves\": %d, \"saves\": %d, "
      "\"killedInSave\": %d, \"killedOn\": {",
      options.trials, failures, withSaves, saves, inSave);
  bool first = true;
  for (const auto& [screen, n] : screens) {
    std::printf("%s\"%s\": %d", first ? "" : ", ", screen.c_str(), n);
    first = false;
  }
  std::printf("}}\n");
  if (failures == 0) fs::remove_all(work);
  return failures == 0 ? 0 : 1;
}

}  // namespace soak
