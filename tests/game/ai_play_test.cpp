// Whole racks against the computer on the real table. Player 1 is played by the autoplay's
// driver, through taps and drags alone: the cue ball in hand dragged and put down with the OK
// button, the aim turned by a drag, the stroke by the set-power slider and its strike button.
// The computer plays its side by itself. Each rack must reach its result screen.
//
// BAIZE_AI_STATS=N plays N racks per mode and strength instead and prints, for each, the
// computer's share of pocket attempts that pot the aimed ball, its fouls per rack and the
// median shots per rack (the everyday suite plays one rack of each). BAIZE_AI_STATS_MODE
// limits it to one mode ("8 ball", "UK 8 ball", "9 ball", "snooker"); BAIZE_AI_TRACE prints
// each of the computer's strokes and where a rack that did not end stood.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/ui/controls.h"
#include "game/platform/autoplay.h"
#include "game/platform/scenario.h"
#include "table_setup.h"

namespace gametest {
namespace {

using Mode = GM::GAME_MODE;
using Strength = GM::AI_DIFFICULTY;
using TURN = game::TURN;

struct RackRecord {
  bool finished = false;  // the result screen came up
  TURN winner = TURN::PLAYER_1;
  int shots = 0;  // strokes of both sides, breaks included
  int computerShots = 0;
  int potAttempts = 0;      // the computer's strokes aimed at a pocket
  int potsOfAimedBall = 0;  // those that pocketed the ball aimed at
  int computerFouls = 0;
  int computerPots = 0;  // object balls the computer's strokes pocketed
  int computerVisits = 0;
};

class AiPlay : public TableFixture {
 protected:
  // Plays one rack of `mode` against a computer of `strength` to its result screen (or until
  // `frameLimit` frames have passed).
  RackRecord playRack(Mode mode, Strength strength, std::uint64_t seed, int frameLimit) {
    RackRecord r;
    world().random().seed(seed);
    host_ = std::make_unique<game::HeadlessHost>(headless());
    player_ = std::make_unique<game::PlayerDriver>(*host_, seed);
    gm->chooseAiDifficulty(strength);
    gm->chooseSnookerReds(3);
    gm->setBothControlModes(GM::CONTROLS::SET_POWER);
    startRack(mode, GM::MODE_TYPE::SINGLE_PLAYER);
    if (HasFatalFailure()) return r;

    bool computerShot = false, pocketShot = false, cushionShot = false;
    bool setAngleBefore = false, reboundBefore = false, cueAnimBefore = false, playingBefore = false;
    int aimed = -1;
    int pottedBefore = 0;
    bool waitingForRest = false;
    for (int f = 0; f < frameLimit; ++f) {
      if (GM::curScreen == "GameOver") {
        r.finished = true;
        r.winner = gm->gameWinner;
        return r;
      }
      int strikes = gm->strikeCount;
      if (player_->toPlay()) {
        try {
          player_->play();
        } catch (const game::AutoplayStopped& s) {
          ADD_FAILURE() << "player 1: " << s.why;
          return r;
        }
      }
      frames(1);

      // The computer's stroke: a pocket shot is one whose aim search ended in the stroke.
      bool setAngleNow = gm->isInvoking("aiSetAngle");
      bool cueAnimNow = gm->isInvoking("aiAnimateCue");
      bool reboundNow = gm->isInvoking("aiReboundTurningInvoke");
      if (gm->aiPlaying && !playingBefore) ++r.computerVisits;
      playingBefore = gm->aiPlaying;
      if (gm->aiPlaying && cueAnimNow && !cueAnimBefore) {
        pocketShot = setAngleBefore && !plainHitAim();
        cushionShot = reboundBefore && gm->aiReboundTargetFound;
        aimed = gm->aiBallNum;
      }
      setAngleBefore = setAngleNow;
      reboundBefore = reboundNow;
      cueAnimBefore = cueAnimNow;
      if (gm->strikeCount == strikes + 1) {
        ++r.shots;
        computerShot = gm->aiPlaying;
        pottedBefore = gm->ballsPottedCount;
        if (computerShot) {
          ++r.computerShots;
          if (pocketShot) ++r.potAttempts;
        }
        waitingForRest = true;
      }
      if (waitingForRest && gm->ballIsStanding) {
        waitingForRest = false;
        if (computerShot && std::getenv("BAIZE_AI_TRACE"))
          std::printf("  cpu shot %d: kind %s ball %d potted %d foul %d visitPots %d power %.2f\n", r.computerShots,
                      pocketShot ? "pocket" : (cushionShot ? "cushion" : "plain"), aimed + 1,
                      aimed >= 0 && !ball(aimed + 1)->activeSelf(), gm->foulInThisTurn, gm->aiBallsPottedInThisTurn,
                      gm->aiHitForce);
        if (computerShot) {
          r.computerPots += gm->ballsPottedCount - pottedBefore;
          if (pocketShot && !ball(aimed + 1)->activeSelf()) ++r.potsOfAimedBall;
          if (gm->foulInThisTurn) ++r.computerFouls;
        }
        pocketShot = false;
      }
    }
    if (std::getenv("BAIZE_AI_TRACE"))
      std::printf(
          "  stuck: turn %d ai %d inHand %d standing %d replaced %d toss %d notif '%s' screen %s strikes %d "
          "power %d step8 %d\n",
          static_cast<int>(GM::currentTurn), gm->aiPlaying, gm->bBallInHand, gm->ballIsStanding, gm->ballsReplaced,
          gm->bTossDone, game::notificationScript::notifText.c_str(), GM::curScreen.c_str(), gm->strikeCount,
          gm->powerMeterActive, gm->isInvoking("aiStepEightBall"));
    return r;
  }

  // The plain hit aims 0.3 degrees off the ball's centre; a found pocket aim lies elsewhere.
  bool plainHitAim() {
    Vec3 d = ball(gm->aiBallNum + 1)->transform().position() - gm->cueParentObjTransform->position();
    float centre = std::atan2(d.x, d.z) * engine::kRad2Deg;
    float off = std::fabs(std::remainder(gm->cueRotValueX - centre, 360.0f));
    return std::fabs(off - 0.3f) < 1e-3f;
  }

  std::unique_ptr<game::HeadlessHost> host_;
  std::unique_ptr<game::PlayerDriver> player_;
};

struct ModeCase {
  Mode mode;
  const char* name;
};
const ModeCase kModes[] = {{Mode::EIGHT_BALL, "8 ball"},
                           {Mode::UK_EIGHT_BALL, "UK 8 ball"},
                           {Mode::NINE_BALL, "9 ball"},
                           {Mode::SNOOKER, "snooker"}};
const Strength kStrengths[] = {Strength::EASY, Strength::MEDIUM, Strength::HARD};
const char* strengthName(Strength s) {
  return s == Strength::EASY ? "easy" : s == Strength::MEDIUM ? "medium" : "hard";
}

constexpr int kFramesPerRack = 60 * 60 * 60;  // an hour of play

double median(std::vector<int> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  std::size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2.0;
}

TEST_F(AiPlay, Statistics) {
  const char* env = std::getenv("BAIZE_AI_STATS");
  if (!env) GTEST_SKIP() << "set BAIZE_AI_STATS to the number of racks per mode and strength";
  const int racks = std::max(1, std::atoi(env));
  const char* only = std::getenv("BAIZE_AI_STATS_MODE");  // e.g. "9 ball"
  std::printf("%-10s %-7s %6s %9s %10s %9s %10s %10s %10s %10s %8s\n", "mode", "level", "racks", "finished",
              "pot share", "fouls/rk", "med shots", "cpu shots", "cpu pots", "pots/visit", "cpu won");
  for (const ModeCase& m : kModes) {
    if (only && std::string(only) != m.name) continue;
    for (Strength s : kStrengths) {
      int finished = 0, attempts = 0, pots = 0, fouls = 0, won = 0, cpuPots = 0, visits = 0;
      std::vector<int> shots, cpuShots;
      for (int i = 0; i < racks; ++i) {
        SetUp();
        RackRecord r = playRack(m.mode, s, 1000 + static_cast<std::uint64_t>(i), kFramesPerRack);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(r.finished) << m.name << " " << strengthName(s) << " rack " << i;
        if (!r.finished) continue;
        ++finished;
        attempts += r.potAttempts;
        pots += r.potsOfAimedBall;
        fouls += r.computerFouls;
        cpuPots += r.computerPots;
        visits += r.computerVisits;
        won += r.winner == TURN::PLAYER_2 ? 1 : 0;
        shots.push_back(r.shots);
        cpuShots.push_back(r.computerShots);
      }
      auto perRack = [&](int v) { return finished ? static_cast<double>(v) / finished : 0.0; };
      std::printf("%-10s %-7s %6d %9d %9.1f%% %9.2f %10.1f %10.1f %10.2f %10.2f %7.0f%%\n", m.name, strengthName(s),
                  racks, finished, attempts ? 100.0 * pots / attempts : 0.0, perRack(fouls), median(shots),
                  median(cpuShots), perRack(cpuPots), visits ? static_cast<double>(cpuPots) / visits : 0.0,
                  100.0 * perRack(won));
      std::fflush(stdout);
    }
  }
}

class AiPlayMode : public AiPlay, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(AiPlayMode, IsPlayedToItsResultAtEveryStrength) {
  if (std::getenv("BAIZE_AI_STATS")) GTEST_SKIP() << "the statistics run plays these racks";
  const ModeCase& m = GetParam();
  for (Strength s : kStrengths) {
    SCOPED_TRACE(std::string(m.name) + ", " + strengthName(s));
    // A rack the player runs from the break leaves the computer nothing to do: the next seed
    // then.
    RackRecord r;
    for (std::uint64_t seed = 11; seed < 15 && r.computerShots == 0; ++seed) {
      SetUp();
      r = playRack(m.mode, s, seed, kFramesPerRack);
      ASSERT_FALSE(HasFatalFailure());
      ASSERT_TRUE(r.finished) << "after " << r.shots << " shots the rack was still on";
    }
    EXPECT_GT(r.computerShots, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, AiPlayMode, ::testing::ValuesIn(kModes), [](const auto& info) {
  std::string name;
  for (char c : std::string(info.param.name))
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  return name;
});

// The scenario runner plays the computer's visit: every stroke from its turn until the table
// passes back or the rack is decided, a line each, the same bytes on every run.
std::vector<nlohmann::ordered_json> scenarioLines(const std::string& file, std::uint64_t seed, std::string& out) {
  std::ostringstream o, e;
  int code = game::runScenario({std::string(BAIZE_SCENARIO_DIR) + "/" + file, seed, ""}, o, e);
  EXPECT_EQ(code, game::kScenarioPlayed) << e.str();
  out = o.str();
  std::vector<nlohmann::ordered_json> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
  return lines;
}

TEST(AiScenario, TheComputerPlaysItsVisitInAScenario) {
  // Two balls left, each near a pocket: the computer places the cue ball, pots the 1, then
  // the 9, and wins.
  std::string out;
  auto lines = scenarioLines("computer_visit.json", 3, out);
  ASSERT_EQ(lines.size(), 3u) << out;
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i]["shot"], 1);
    EXPECT_EQ(lines[i]["stroke"], i + 1);
    EXPECT_EQ(lines[i]["player"], "PLAYER_2");
    EXPECT_EQ(lines[i]["foul"], false);
  }
  EXPECT_EQ(lines[0]["pocketed"], nlohmann::ordered_json::array({1}));
  EXPECT_EQ(lines[1]["pocketed"], nlohmann::ordered_json::array({9}));
  EXPECT_EQ(lines[1]["winner"], "PLAYER_2");
  EXPECT_EQ(lines[2]["result"], "played");
  std::string again;
  scenarioLines("computer_visit.json", 3, again);
  EXPECT_EQ(again, out);

  // A demo: the computer plays player 1's visit too. With seed 12 player 1 pots the 1 and
  // misses the 2; player 2 clears the 2 and the 9.
  lines = scenarioLines("computer_demo.json", 12, out);
  ASSERT_EQ(lines.size(), 5u) << out;
  const char* players[] = {"PLAYER_1", "PLAYER_1", "PLAYER_2", "PLAYER_2"};
  const int shots[] = {1, 1, 2, 2}, strokes[] = {1, 2, 1, 2};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i]["player"], players[i]);
    EXPECT_EQ(lines[i]["shot"], shots[i]);
    EXPECT_EQ(lines[i]["stroke"], strokes[i]);
  }
  EXPECT_EQ(lines[0]["pocketed"], nlohmann::ordered_json::array({1}));
  EXPECT_EQ(lines[1]["state"]["currentTurn"], "PLAYER_2");
  EXPECT_EQ(lines[3]["winner"], "PLAYER_2");

  // The computer breaks a rack: at 0.8 from behind the line; the visit ends when the table
  // passes to player 1.
  lines = scenarioLines("computer_break.json", 1, out);
  ASSERT_GE(lines.size(), 2u) << out;
  EXPECT_EQ(lines[0]["stroke"], 1);
  EXPECT_EQ(lines[0]["power"], 0.8);
  EXPECT_EQ(lines[0]["state"]["strikeCount"], 1);
  const auto& last = lines[lines.size() - 2];
  EXPECT_TRUE(last["state"]["currentTurn"] == "PLAYER_1" || !last["winner"].is_null()) << last.dump();
}

}  // namespace
}  // namespace gametest
