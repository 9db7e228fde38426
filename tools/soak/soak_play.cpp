// baize-soak play: the autoplay driver plays match after match on one headless game, over
// every mode and strength asked for, with the soak checks after every frame and the
// process's resident memory sampled after every match.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <utility>

#include "engine/platform/world.h"
#include "game/core/game_manager.h"
#include "game/platform/autoplay.h"
#include "game/platform/headless_game.h"
#include "game/platform/soak_checks.h"
#include "tools/soak/soak.h"

namespace soak {

namespace {

// Keeps only the last line written: the autoplay's result line, with the state the match
// ended in (the main menu it goes back to clears some of it). The stroke lines before it
// are the soak's business only in so far as they were written.
class LastLine : public std::streambuf {
 public:
  std::string take() { return std::exchange(last_, {}); }

 protected:
  int overflow(int c) override {
    if (c == '\n') {
      last_ = std::move(line_);
      line_.clear();
    } else if (c != EOF) {
      line_ += static_cast<char>(c);
    }
    return c;
  }

 private:
  std::string line_, last_;
};

const char* const kModeNames[] = {"EIGHT_BALL", "NINE_BALL", "UK_EIGHT_BALL", "TIME_TRIAL",
                                  "MATRIX",     "PRACTICE",  "SNOOKER"};
const char* const kLevelNames[] = {"EASY", "MEDIUM", "HARD"};

bool twoSided(game::GAME_MODE m) {
  return m != game::GAME_MODE::TIME_TRIAL && m != game::GAME_MODE::MATRIX && m != game::GAME_MODE::PRACTICE;
}

// Racks the match decided, from its result line: a two-sided match's racks, the time
// trial's cleared racks and the one its clock ended, the matrix's one, practice's cleared
// racks. `why` says what was left undecided.
int racksDecided(const std::string& line, const game::AutoplayOptions& o, std::string& why) {
  using game::GAME_MODE;
  const auto j = nlohmann::json::parse(line, nullptr, false);
  if (j.is_discarded() || !j.contains("state")) {
    why = "no result line";
    return 0;
  }
  const auto& s = j["state"];
  const bool over = s.value("bGameOver", false);
  switch (o.mode) {
    case GAME_MODE::TIME_TRIAL:
    case GAME_MODE::MATRIX:
      if (!over || j["winner"].is_null()) why = "the solo game did not end";
      return o.mode == GAME_MODE::MATRIX ? 1 : s.value("ttCurrentRackNum", 0) + 1;
    case GAME_MODE::PRACTICE: {
      const int cleared = s.value("practiceCurRackNum", 0);
      if (cleared < o.racks) why = "practice quit before its racks were cleared";
      return cleared;
    }
    default: {
      const int played = s.value("racksPlayed", 0);
      // A side that has won most of the match's racks has won the match: the racks left
      // count as played.
      const int won0 = s["playersRackWonArray"][0].get<int>(), won1 = s["playersRackWonArray"][1].get<int>();
      const bool decided = won0 + won1 == played || std::max(won0, won1) > o.racks / 2;
      if (!over || j["winner"].is_null())
        why = "the match ended without a winner";
      else if (played != o.racks)
        why = "played " + std::to_string(played) + " of " + std::to_string(o.racks) + " racks";
      else if (won0 + won1 > played || !decided)
        why = std::to_string(won0) + " - " + std::to_string(won1) + " after " + std::to_string(played) + " racks";
      return won0 + won1;
    }
  }
}

}  // namespace

bool CheckedHost::frame() {
  game_.frames(1);
  checks.afterFrame(game_.world());
  if (!checks.ok()) throw game::AutoplayStopped("check failed: " + checks.failure());
  return true;
}

int runPlay(const PlayOptions& options) {
  std::vector<Match> plan;
  for (game::GAME_MODE m : options.modes) {
    if (twoSided(m))
      for (game::AI_DIFFICULTY l : options.levels) plan.push_back({m, l});
    else
      plan.push_back({m, game::AI_DIFFICULTY::MEDIUM});
  }
  if (plan.empty()) return 2;

  LastLine lastLine;
  std::ostream lines(&lastLine);
  std::unique_ptr<game::HeadlessGame> game;
  std::unique_ptr<CheckedHost> host;
  auto startGame = [&](std::uint64_t seed) {
    host.reset();
    game = std::make_unique<game::HeadlessGame>();
    game::HeadlessGameOptions o;
    o.seed = seed;
    o.throughLoadingScene = true;
    if (!game->start(o)) return false;
    host = std::make_unique<CheckedHost>(*game, options.limits);
    return true;
  };
  std::uint64_t gameSeed = options.gameSeed ? options.gameSeed : options.seed;
  int gameMatches = 0;  // matches played on this game so far
  if (!startGame(gameSeed)) {
    std::fputs("baize-soak: the game scene did not start\n", stderr);
    return 2;
  }

  Totals totals;
  std::vector<int> racksByMode(7, 0), matchesByMode(7, 0);
  long warmRss = -1, peakRss = 0, lastRss = 0;
  static const int kLengths[] = {1, 3, 5};
  for (int match = options.first;
       totals.racks < options.racks && (options.matches <= 0 || totals.matches < options.matches); ++match) {
    const Match& m = plan[static_cast<std::size_t>(match) % plan.size()];
    game::AutoplayOptions a;
    a.mode = m.mode;
    a.level = m.level;
    // Two-sided matches cycle through the three lengths; practice clears one or two racks.
    const int round = match / static_cast<int>(plan.size());
    a.racks = twoSided(m.mode) ? kLengths[round % 3] : m.mode == game::GAME_MODE::PRACTICE ? 1 + round % 2 : 1;
    a.seed = options.seed * 1000003u + static_cast<std::uint64_t>(match);
    a.maxSeconds = options.maxSeconds;

    const std::uint64_t framesBefore = host->checks.seen().frames;
    const double timeBefore = game->world().clock().gameTime();
    std::ostringstream err;
    const int code = game::runAutoplay(*host, a, lines, err);
    std::string why;
    int racks = 0;
    if (code == game::kAutoplayPlayed) {
      racks = racksDecided(lastLine.take(), a, why);
    } else {
      why = err.str();
      if (!why.empty() && why.back() == '\n') why.pop_back();
      if (why.empty()) why = code == game::kAutoplayOutOfTime ? "maxSeconds of game time ran out" : "stopped";
    }
    const long rss = residentKb();
    lastRss = rss;
    peakRss = std::max(peakRss, rss);
    if (totals.matches + 1 == options.warmMatches) warmRss = rss;

    const auto idx = static_cast<std::size_t>(m.mode);
    ++matchesByMode[idx];
    racksByMode[idx] += racks;
    ++totals.matches;
    totals.racks += racks;
    const game::SoakChecks::Seen& seen = host->checks.seen();
    std::printf(
        "{\"match\": %d, \"mode\": \"%s\", \"level\": \"%s\", \"length\": %d, \"racks\": %d, \"frames\": %" PRIu64
        ", \"gameTime\": %.1f, \"rssKB\": %ld, \"gameSeed\": %" PRIu64 ", \"onGame\": %d, \"ok\": %s",
        match, kModeNames[idx], kLevelNames[static_cast<int>(m.level)], a.racks, racks, seen.frames - framesBefore,
        game->world().clock().gameTime() - timeBefore, rss, gameSeed, ++gameMatches, why.empty() ? "true" : "false");
    if (!why.empty()) std::printf(", \"failure\": \"%s\"", jsonEscaped(why).c_str());
    std::printf("}\n");
    std::fflush(stdout);

    totals.frames += seen.frames - framesBefore;
    totals.gameTime += game->world().clock().gameTime() - timeBefore;
    totals.longestShot = std::max(totals.longestShot, seen.longestShot);
    totals.mostPending = std::max(totals.mostPending, seen.mostPending);
    totals.mostTasks = std::max(totals.mostTasks, seen.mostTasks);
    if (!why.empty()) {
      ++totals.failures;
      // A failed match may leave the game anywhere: the next one starts on a fresh game.
      totals.shots += seen.shots;
      gameSeed = options.seed + static_cast<std::uint64_t>(match) + 1;
      gameMatches = 0;
      if (!startGame(gameSeed)) return 2;
    }
  }
  totals.shots += host->checks.seen().shots;

  const long growth = warmRss < 0 ? 0 : peakRss - warmRss;
  const bool flat = warmRss < 0 || growth <= options.rssGrowthKb;
  std::printf("{\"summary\": true, \"matches\": %d, \"racks\": %d, \"failures\": %d, \"frames\": %" PRIu64
              ", \"gameTime\": %.0f, \"shots\": %" PRIu64
              ", \"longestShot\": %.2f, \"mostPending\": %zu, "
              "\"mostTasks\": %zu, \"rssWarmKB\": %ld, \"rssPeakKB\": %ld, \"rssLastKB\": %ld, \"memoryFlat\": %s, "
              "\"racksByMode\": {",
              totals.matches, totals.racks, totals.failures, totals.frames, totals.gameTime, totals.shots,
              totals.longestShot, totals.mostPending, totals.mostTasks, warmRss, peakRss, lastRss,
              flat ? "true" : "false");
  bool first = true;
  for (std::size_t i = 0; i < 7; ++i) {
    if (!matchesByMode[i]) continue;
    std::printf("%s\"%s\": [%d, %d]", first ? "" : ", ", kModeNames[i], matchesByMode[i], racksByMode[i]);
    first = false;
  }
  std::printf("}}\n");
  return totals.failures == 0 && flat ? 0 : 1;
}

}  // namespace soak
