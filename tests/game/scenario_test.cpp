// The scenario runner through the real binary: the files in tests/scenarios played to their
// lines and the rules' outcomes they show, files and shots of every kind it refuses, the
// game-time cap, and the same bytes on every run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Holds what one run of the program left behind. lines has one parsed value for each line of out,
// in order, so tests read the first shot as lines[0] and the closing result as lines.back(). The
// exit code starts at -1, which none of the tests expects.
struct ScenarioRun {
  int exitCode = -1;
  std::string out;  // standard output: the lines
  std::string err;  // standard error: the refusal
  std::vector<Json> lines;
};

// Runs the program as a separate process on a scenario file. A test either names a stored file
// through file() and run(), or hands JSON text to runText(), which writes it into the test's own
// directory first. Everything the tests check comes back through the exit code and the two output
// streams.
class Scenario : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time apart. Tests within one
    // process reuse the same path one after another, which works because TearDown removes it in
    // between.
    dir_ = fs::temp_directory_path() / ("baize-scenario-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Passing an error_code picks the overload that reports a failed removal instead of throwing.
    // The code is then ignored, so a leftover directory does not fail a test.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  static std::string file(const std::string& name) { return std::string(BAIZE_SCENARIO_DIR) + "/" + name; }

  // The extra arguments go after the scenario path. The checks in here are EXPECT and not ASSERT
  // because an ASSERT returns without a value, which a function returning ScenarioRun does not
  // allow.
  ScenarioRun run(const std::string& scenario, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{"--headless", "--scenario", scenario};
    args.insert(args.end(), extra.begin(), extra.end());
    baize_test::ProgramRun p = baize_test::runProgram(BAIZE_BINARY, args, false);
    ScenarioRun r;
    r.exitCode = p.exitCode;
    r.out = std::move(p.out);
    r.err = std::move(p.err);
    // Standard output holds JSON objects, one a line, and nothing else.
    std::size_t start = 0;
    // Each pass takes the text from start up to the next newline. For "{}\n{}\n" the ends are 2
    // and 5, start goes 0, 3, 6, and 6 is the size, so the loop stops. Empty output leaves lines
    // empty, so callers must check the count before they index.
    while (start < r.out.size()) {
      std::size_t end = r.out.find('\n', start);
      EXPECT_NE(end, std::string::npos) << "the output ends without a newline:\n" << r.out;
      // Stopping here matters: npos + 1 wraps round to 0, so going on would read the output from
      // the beginning again without end.
      if (end == std::string::npos) break;
      // The final false turns parse exceptions off. Bad text then gives a discarded value, which
      // is not an object, so it shows up as a failed check with the text printed.
      Json line = Json::parse(r.out.substr(start, end - start), nullptr, false);
      EXPECT_TRUE(line.is_object()) << "not a JSON object: " << r.out.substr(start, end - start);
      // A line that failed the check is still stored, so the line counts the tests compare stay
      // true to the output.
      r.lines.push_back(line);
      start = end + 1;
    }
    return r;
  }

  // Reuses one file name, so a second call in the same test replaces the first text. That is fine
  // because run() has finished with the file before it returns.
  ScenarioRun runText(const std::string& text) {
    fs::path f = dir_ / "scenario.json";
    // The stream is a temporary that is destroyed at the end of this statement. That flushes and
    // closes the file before the program is started to read it.
    std::ofstream(f, std::ios::binary) << text;
    return run(f.string());
  }

  fs::path dir_;
};

// Returns the keys in the order they stand in the output, because ordered_json keeps insertion
// order where the library's plain json type would sort them. Comparing the result with a list
// therefore checks the order as well as the names.
std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

// ---- what the balls did -------------------------------------------------------------------

struct FirstShotCase {
  const char* file;
  // A Json and not an int, so that a case can hold null for a shot that touches no ball, as
  // scratch.json does.
  Json firstTouch;
  std::vector<int> pocketed;
  bool cuePocketed;
  std::vector<std::string> notificationsFrom;  // the first banners of the shot, in order
};

TEST_F(Scenario, TheFirstShotLineSaysWhatTheBallsDid) {
  const std::vector<FirstShotCase> cases{
      // Ball 1 struck full: the break's push sends the 8, laid in line with a corner, down.
      {"eight_on_break.json", 1, {8}, false, {}},
      // Straight into the corner pocket without touching a ball.
      {"scratch.json", nullptr, {}, true, {"Scratch!\nCue Ball Pocketed"}},
      // A yaw of 90 looks along +x, where nothing lies: the cue ball comes back off the cushion
      // onto ball 1.
      {"off_the_cushion.json", 1, {}, false, {}},
      // The 9 into the corner, drawn back so the cue ball stays up.
      {"nine_ball_win.json", 9, {9}, false, {}},
  };
  for (const FirstShotCase& c : cases) {
    SCOPED_TRACE(c.file);
    ScenarioRun r = run(file(c.file));
    ASSERT_FALSE(r.lines.empty()) << r.err;
    const Json& shot = r.lines.front();
    EXPECT_EQ(shot["shot"], 1);
    EXPECT_EQ(shot["player"], "PLAYER_1");
    EXPECT_EQ(shot["firstTouch"], c.firstTouch);
    EXPECT_EQ(shot["pocketed"], Json(c.pocketed));
    EXPECT_EQ(shot["cuePocketed"], c.cuePocketed);
    if (c.cuePocketed) {
      EXPECT_EQ(shot["foul"], true);
    }
    ASSERT_GE(shot["notifications"].size(), c.notificationsFrom.size());
    for (std::size_t i = 0; i < c.notificationsFrom.size(); ++i)
      EXPECT_EQ(shot["notifications"][i], c.notificationsFrom[i]);
    // The balls still on the table, the cue ball first; pocketed balls are not among them.
    ASSERT_TRUE(shot["balls"].contains("cue"));
    EXPECT_EQ(keysOf(shot["balls"]).front(), "cue");
    for (int n : c.pocketed) EXPECT_FALSE(shot["balls"].contains(std::to_string(n)));
  }
}

// Pins the names and the order of the keys in both kinds of line, and the spacing of the raw text.
// A field added to the output has to be added here at the same position.
TEST_F(Scenario, LinesFollowThePublishedFormat) {
  ScenarioRun r = run(file("eight_on_break.json"));
  // Two lines are needed so that front() is a shot and back() is the separate result line.
  ASSERT_GE(r.lines.size(), 2u) << r.err;
  // Shared by the two checks below, because a shot line and the result line must report the same
  // state fields.
  const std::vector<std::string> stateKeys{
      "currentTurn",           "bBallInHand",       "legalBreakDone",   "strikeCount",
      "ballsAssigned",         "ballsAssignment",   "ballsPottedArray", "nineBallNextTarget",
      "playersRackWonArray",   "racksPlayed",       "snookerScoresVal", "snookerTargetBall",
      "snookerRedPottedCount", "scoreValue",        "ttCurrentTime",    "ttScoreMultiplier",
      "ttBackToBackPots",      "ttCurrentRackNum",  "matrixLivesLeft",  "matrixBallsPottedArray",
      "practiceCurRackNum",    "UK8BallFreeShotOn", "bGameOver"};
  const Json& shot = r.lines.front();
  EXPECT_EQ(keysOf(shot), (std::vector<std::string>{"shot", "player", "power", "firstTouch", "pocketed", "cuePocketed",
                                                    "foul", "notifications", "winner", "state", "balls"}));
  EXPECT_EQ(keysOf(shot["state"]), stateKeys);
  // Enumerations by name, the multiplier a float.
  EXPECT_EQ(shot["state"]["ballsAssignment"], Json::array({"SOLID", "STRIPES"}));
  // The type needs its own check because the JSON library treats 1 and 1.0 as equal, so comparing
  // values would not notice an integer.
  EXPECT_TRUE(shot["state"]["ttScoreMultiplier"].is_number_float());
  // Spaced as the documentation shows it.
  EXPECT_EQ(
      r.out.rfind("{\"shot\": 1, \"player\": \"PLAYER_1\", \"power\": 0.5, \"firstTouch\": 1, \"pocketed\": [8], ", 0),
      0u)
      << r.out;
  const Json& last = r.lines.back();
  EXPECT_EQ(keysOf(last), (std::vector<std::string>{"result", "gameTime", "winner", "state"}));
  EXPECT_EQ(last["result"], "played");
  EXPECT_EQ(keysOf(last["state"]), stateKeys);
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST_F(Scenario, OneFileAndSeedGiveTheSameBytes) {
  ScenarioRun a = run(file("eight_on_break.json"), {"--seed", "3"});
  ScenarioRun b = run(file("eight_on_break.json"), {"--seed", "3"});
  // Two runs that both printed nothing would also compare equal, so empty output is ruled out
  // first. The comparison then uses the raw text, which covers number formatting and spacing as
  // well as values.
  ASSERT_FALSE(a.out.empty()) << a.err;
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(a.exitCode, b.exitCode);
}

TEST_F(Scenario, RunningOutOfGameTimeEndsWithExitCodeThree) {
  // A full-power break runs longer than the two seconds allowed.
  ScenarioRun r = run(file("max_seconds.json"));
  EXPECT_EQ(r.exitCode, 3) << r.err;
  // The one line is the result: the break was still running when the time was up, so it has no
  // shot line.
  ASSERT_EQ(r.lines.size(), 1u) << r.out;
  const Json& last = r.lines.back();
  EXPECT_EQ(last["result"], "maxSeconds");
  EXPECT_GE(last["gameTime"].get<double>(), 2.0);
  // Together with the check above, the end must fall in the range from 2.0 up to but not including
  // 2.1. The run may not stop early, and may pass the limit by less than a tenth of a second.
  EXPECT_LT(last["gameTime"].get<double>(), 2.1);
  EXPECT_TRUE(last.contains("state"));
}

// The second shot is there to be refused, which shows that the match is over once the first has
// come to rest. The first shot must still get its line, or the run would have hung on a shot that
// was not resolved.
TEST_F(Scenario, AClockRunningOutWhileTheBallsRunEndsTheShotWhenTheyStop) {
  // One second on the time-trial clock: it runs out during the break, and the rest test that
  // resolves a shot no longer runs.
  ScenarioRun r = runText(R"({"mode": "TIME_TRIAL", "state": {"ttCurrentTime": 1},
                              "shots": [{"ball": 1, "power": 0.7}, {"ball": 1, "power": 0.7}]})");
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_NE(r.err.find("shot 2: the match has ended"), std::string::npos) << r.err;
  // The refusal goes to standard error and adds no result line, so only the finished first shot is
  // on standard output.
  ASSERT_EQ(r.lines.size(), 1u) << r.out;
  EXPECT_EQ(r.lines[0]["state"]["bGameOver"], true);
  EXPECT_EQ(r.lines[0]["notifications"], Json::array({"Time's Up!"}));
}

// ---- refusals -----------------------------------------------------------------------------

struct RefusalCase {
  const char* name;
  // The scenario's JSON text itself, passed to runText(), unlike the file field of FirstShotCase,
  // which is a file name.
  std::string file;
  // A piece of the expected message. It is searched for within standard error, so the text around
  // it may change freely.
  std::string message;
};

TEST_F(Scenario, BadFilesAndUnplayableShotsAreRefusedWithExitCodeTwo) {
  // Spliced into the ShotAfterTheEnd row, where it supplies a playable stroke, so that bGameOver
  // is what gets the file refused.
  const std::string shot = R"("shots": [{"ball": 1, "power": 0.5}])";
  // Each row aims at one complaint. Some depend on small details: 1e999 is too large for a double,
  // "03" differs from the key "3" by its leading zero, and centres 0.3 apart count as one ball
  // lying on another. Shots are numbered from 1 in the messages.
  const std::vector<RefusalCase> cases{
      {"MalformedJson", R"({"mode": "EIGHT_BALL", "shots": [)", "not valid JSON: parse error at line 1"},
      {"NumberTooLarge", R"({"mode": "EIGHT_BALL", "reds": 1e999})", "not valid JSON: number overflow parsing '1e999'"},
      {"NotAnObject", "[1, 2]", "the file must hold one JSON object"},
      {"UnknownKey", R"({"mode": "EIGHT_BALL", "shotz": []})", R"(unknown key "shotz")"},
      {"UnknownShotKey", R"({"mode": "EIGHT_BALL", "shots": [{"ball": 1, "power": 0.5, "powr": 1}]})",
       R"(shot 1: unknown key "powr")"},
      {"NoMode", R"({"shots": []})", R"("mode" is required)"},
      {"UnknownMode", R"({"mode": "EIGHT"})", R"("mode": unknown name "EIGHT")"},
      {"UnknownModeType", R"({"mode": "EIGHT_BALL", "modeType": "THREE_PLAYER"})",
       R"("modeType": unknown name "THREE_PLAYER")"},
      {"SoloModeForTwo", R"({"mode": "PRACTICE", "modeType": "TWO_PLAYER"})", R"("modeType": PRACTICE is played SOLO)"},
      {"UnknownField", R"({"mode": "EIGHT_BALL", "state": {"foo": 1}})", R"("state": unknown field "foo")"},
      {"FieldOfWrongType", R"({"mode": "EIGHT_BALL", "state": {"strikeCount": "four"}})",
       R"("state" "strikeCount" must be an integer from 0 to 1000)"},
      {"GroupNotAName", R"({"mode": "EIGHT_BALL", "state": {"ballsAssignment": ["SOLID", 1]}})",
       R"("state" "ballsAssignment" must be two of SOLID, STRIPES)"},
      {"RedsNotANumber", R"({"mode": "SNOOKER", "reds": "three"})", R"("reds" must be an integer from 1 to 15)"},
      {"RacksNotOffered", R"({"mode": "EIGHT_BALL", "racks": 2})", R"("racks" must be 1, 3 or 5)"},
      {"PowerNotANumber", R"({"mode": "EIGHT_BALL", "shots": [{"ball": 1, "power": "hard"}]})",
       R"(shot 1: "power" must be a number from 0 to 1)"},
      {"PowerOutOfRange", R"({"mode": "EIGHT_BALL", "shots": [{"ball": 1, "power": 0.5}, {"yaw": 10, "power": 1.5}]})",
       R"(shot 2: "power" must be a number from 0 to 1, not 1.5)"},
      {"SpinOutOfRange", R"({"mode": "EIGHT_BALL", "shots": [{"ball": 1, "power": 0.5, "spin": [0, 2]}]})",
       R"(shot 1: "spin" must be [x, y], each from -1 to 1)"},
      {"TwoAims", R"({"mode": "EIGHT_BALL", "shots": [{"ball": 1, "yaw": 3, "power": 0.5}]})",
       R"(shot 1: a stroke aims with exactly one of "ball", "yaw" and "aimAt")"},
      {"BallTheModeHasNot", R"({"mode": "NINE_BALL", "balls": {"12": [0, 0]}})",
       R"("balls": NINE_BALL has no ball 12 (it has balls 1 to 9))"},
      {"RedOutsideTheRack", R"({"mode": "SNOOKER", "reds": 6, "shots": [{"ball": 7, "power": 1}]})",
       R"(shot 1: "ball": SNOOKER has no ball 7 (it has reds 1 to 6 and colours 16 to 21))"},
      {"NotABallKey", R"({"mode": "EIGHT_BALL", "balls": {"03": [0, 0]}})", R"("balls": unknown key "03")"},
      {"OffTheCloth", R"({"mode": "EIGHT_BALL", "balls": {"3": [14, 0]}})", R"("balls" "3": [14, 0] is off the cloth)"},
      {"AimOffTheCloth", R"({"mode": "EIGHT_BALL", "shots": [{"aimAt": [0, 30], "power": 0.5}]})",
       R"(shot 1: "aimAt": [0, 30] is off the cloth)"},
      {"BallOnBall", R"({"mode": "EIGHT_BALL", "balls": {"cue": [0, 0], "1": [0.3, 0]}})",
       R"("balls": the cue ball lies on ball 1)"},
      {"ComputerVisitWithoutTheComputer", R"({"mode": "EIGHT_BALL", "shots": [{"computer": true}]})",
       R"(shot 1: {"computer": true}: the computer plays only in SINGLE_PLAYER)"},
      {"AimAtABallOffTheTable", R"({"mode": "EIGHT_BALL", "off": [5], "shots": [{"ball": 5, "power": 0.5}]})",
       "shot 1: ball 5 is not on the table"},
      {"ShotAfterTheEnd", R"({"mode": "EIGHT_BALL", "state": {"bGameOver": true}, )" + shot + "}",
       "shot 1: the match has ended"},
      // The break's ball in hand may be placed once.
      {"PlacementWithoutBallInHand",
       R"({"mode": "EIGHT_BALL", "shots": [{"placeCue": [0, -15]}, {"placeCue": [1, -15]}]})",
       "shot 2: there is no ball in hand to place"},
  };
  // Every case starts a new process, so no state carries over. The checks are EXPECTs, so one
  // wrong message does not hide the rest, and the trace names the row.
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScenarioRun r = runText(c.file);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << "expected: " << c.message << "\nstderr:\n" << r.err;
    // A position of 0 means that standard error begins with this word, with nothing printed ahead
    // of the refusal.
    EXPECT_EQ(r.err.find("scenario "), 0u) << r.err;
  }
  // The directory exists but this name is not written into it, so the failure is in opening the
  // file. It shares exit code 2 with files whose content is refused.
  ScenarioRun missing = run((dir_ / "nowhere.json").string());
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("nowhere.json: cannot read the file"), std::string::npos) << missing.err;
}

// What is not a scenario file is named for what it is; a file larger than a scenario can be is
// refused after reading no more than one byte past the cap, so a device that never ends is too.
TEST_F(Scenario, WhatIsNotAScenarioFileIsRefusedForWhatItIs) {
  ScenarioRun folder = run(dir_.string());
  EXPECT_EQ(folder.exitCode, 2) << folder.err;
  EXPECT_NE(folder.err.find(": is a directory, not a scenario file"), std::string::npos) << folder.err;

  // Valid JSON but for its size: spaces after the object.
  ScenarioRun large = runText(R"({"mode": "EIGHT_BALL"})" + std::string(4u << 20, ' '));
  EXPECT_EQ(large.exitCode, 2) << large.err;
  EXPECT_NE(large.err.find("the file is larger than 4 MB"), std::string::npos) << large.err;
  ScenarioRun justUnder = runText(R"({"mode": "EIGHT_BALL"})" + std::string((4u << 20) - 30, ' '));
  EXPECT_EQ(justUnder.exitCode, 0) << justUnder.err;

  ScenarioRun endless = run("/dev/zero");
  EXPECT_EQ(endless.exitCode, 2) << endless.err;
  EXPECT_NE(endless.err.find("/dev/zero: the file is larger than 4 MB"), std::string::npos) << endless.err;
}

// A message that quotes a key or a value shows what a terminal would act on as escapes.
TEST_F(Scenario, RefusalsEscapeWhatATerminalWouldActOn) {
  const std::vector<RefusalCase> cases{
      {"TopKey", R"({"mode": "EIGHT_BALL", "\u001b]0;title\u0007\u001b[2J": 1})",
       R"(unknown key "\x1B]0;title\x07\x1B[2J")"},
      {"ModeName", R"({"mode": "EIGHT\u009b31m\u202e"})", R"("mode": unknown name "EIGHT\u{009B}31m\u{202E}")"},
      {"ShotKey", R"({"mode": "EIGHT_BALL", "shots": [{"ball": 1, "power": 0.5, "p\nx": 1}]})",
       R"(shot 1: unknown key "p\nx")"},
      {"StateField", R"({"mode": "EIGHT_BALL", "state": {"\u001b[31m": 1}})", R"("state": unknown field "\x1B[31m")"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScenarioRun r = runText(c.file);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << "expected: " << c.message << "\nstderr:\n" << r.err;
    // One line, and no byte a terminal acts on.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    for (char ch : r.err.substr(0, r.err.size() - 1))
      EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) << "raw control byte in: " << r.err;
    EXPECT_EQ(r.err.find("\xC2\x9B"), std::string::npos) << r.err;
  }
}

// The documented edges of the cloth are on it; a hair beyond is off.
TEST_F(Scenario, TheClothsEdgesAreOnTheCloth) {
  ScenarioRun edges = runText(
      R"({"mode": "EIGHT_BALL", "balls": {"3": [0, 24.3], "5": [11.5, 0], "6": [-11.5, -5], "cue": [0, -24.3]}})");
  EXPECT_EQ(edges.exitCode, 0) << edges.err;
  ScenarioRun beyond = runText(R"({"mode": "EIGHT_BALL", "balls": {"3": [0, 24.31]}})");
  EXPECT_EQ(beyond.exitCode, 2) << beyond.err;
  EXPECT_NE(beyond.err.find(R"("balls" "3": [0, 24.31] is off the cloth)"), std::string::npos) << beyond.err;
}

// ---- rules outcomes ---------------------------------------------------------

TEST_F(Scenario, EightBallOnBreakReracksSameBreaker) {
  ScenarioRun r = run(file("eight_on_break.json"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The three lines are the first break, the break after the re-rack and the result.
  ASSERT_EQ(r.lines.size(), 3u) << r.out;
  const Json& first = r.lines[0];
  EXPECT_EQ(first["pocketed"], Json::array({8}));
  EXPECT_EQ(first["notifications"], Json::array({"Re-racking...\n8 Ball Pocketed"}));
  // Null because the 8 going down on the break neither wins nor loses the rack.
  EXPECT_EQ(first["winner"], nullptr);
  EXPECT_EQ(first["state"]["currentTurn"], "PLAYER_1");
  EXPECT_EQ(first["state"]["legalBreakDone"], false);
  // The rack is laid again and the same player breaks it.
  const Json& second = r.lines[1];
  EXPECT_EQ(second["player"], "PLAYER_1");
  // Two strokes have been played by now, yet the count is 1, so the re-rack starts it again from
  // zero.
  EXPECT_EQ(second["state"]["strikeCount"], 1);
}

TEST_F(Scenario, AScratchGivesTheOpponentBallInHand) {
  ScenarioRun r = run(file("scratch.json"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // A placement gets a line of its own, so the four are the scratch, the placement, player 2's
  // stroke and the result.
  ASSERT_EQ(r.lines.size(), 4u) << r.out;
  const Json& scratch = r.lines[0];
  EXPECT_EQ(scratch["foul"], true);
  ASSERT_GE(scratch["notifications"].size(), 2u) << scratch.dump();
  EXPECT_EQ(scratch["notifications"][0], "Scratch!\nCue Ball Pocketed");
  EXPECT_EQ(scratch["notifications"].back(), "Player 2 to Play");
  EXPECT_EQ(scratch["state"]["currentTurn"], "PLAYER_2");
  EXPECT_EQ(scratch["state"]["bBallInHand"], true);
  // Player 2 places the cue ball anywhere after the break, then plays from there.
  const Json& place = r.lines[1];
  EXPECT_EQ(place["player"], "PLAYER_2");
  // The spot is kept exactly as asked. On the opening break the same second coordinate of 0 would
  // be pulled back to -13.25, as the next test shows.
  EXPECT_EQ(place["placeCue"], Json::array({0.0, 0.0}));
  EXPECT_EQ(place["state"]["bBallInHand"], false);
  EXPECT_EQ(r.lines[2]["player"], "PLAYER_2");
  EXPECT_EQ(r.lines[2]["firstTouch"], 1);
}

TEST_F(Scenario, TheBreaksBallInHandStaysBehindTheLine) {
  // Placed beyond the line, the cue ball is held on it as the player's drag holds it.
  ScenarioRun r = runText(R"({"mode": "EIGHT_BALL", "shots": [{"placeCue": [2, 0]}, {"ball": 1, "power": 0.5}]})");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 3u) << r.out;
  // The line reports where the ball ended up and not what the file asked for: [2, 0] becomes [2,
  // -13.25], with the first coordinate untouched.
  EXPECT_EQ(r.lines[0]["placeCue"], Json::array({2.0, -13.25}));
  EXPECT_EQ(r.lines[0]["state"]["bBallInHand"], false);
  EXPECT_EQ(r.lines[1]["firstTouch"], 1);
  // Placing the cue ball is not counted as a stroke, so the break after it is number 1.
  EXPECT_EQ(r.lines[1]["state"]["strikeCount"], 1);
}

TEST_F(Scenario, NineBallPottedAsTheBallOnWinsTheRack) {
  ScenarioRun r = run(file("nine_ball_win.json"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 2u) << r.out;
  const Json& win = r.lines[0];
  EXPECT_EQ(win["pocketed"], Json::array({9}));
  EXPECT_EQ(win["winner"], "PLAYER_1");
  EXPECT_EQ(win["state"]["bGameOver"], true);
  // The banner may stand anywhere among the others, so the loop searches for it instead of fixing
  // an index.
  bool announced = false;
  for (const Json& n : win["notifications"]) announced = announced || n == "9 Ball Pocketed";
  EXPECT_TRUE(announced) << win["notifications"].dump();
  EXPECT_EQ(r.lines[1]["winner"], "PLAYER_1");
}

TEST_F(Scenario, ALongerMatchGoesOnWithTheNextRackBrokenByTheWinner) {
  // Balls 1 to 8 are off, so a single pot of the 9 can end the rack. The second stroke aims at
  // ball 1, which would be refused as not on the table unless the rack had been laid again.
  ScenarioRun r = runText(
      R"({"mode": "NINE_BALL", "racks": 3, "off": [1, 2, 3, 4, 5, 6, 7, 8], "balls": {"9": [-10, -22.5], "cue": [-6.685, -18.755]},
          "state": {"legalBreakDone": true, "strikeCount": 2, "nineBallNextTarget": 8},
          "shots": [{"ball": 9, "power": 0.4, "spin": [0, -0.6]}, {"ball": 1, "power": 0.6}]})");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 3u) << r.out;
  // On a shot line the winner is that of the rack just ended. With three racks to play the match
  // goes on, and the next line's winner is null again.
  EXPECT_EQ(r.lines[0]["winner"], "PLAYER_1");
  EXPECT_EQ(r.lines[0]["state"]["playersRackWonArray"], Json::array({1, 0}));
  // Rack 2: laid afresh, broken by the winner of rack 1; the match is not decided yet.
  const Json& next = r.lines[1];
  EXPECT_EQ(next["player"], "PLAYER_1");
  // The file starts the count at 2, so a 1 after the new break shows that it was reset with the
  // rack.
  EXPECT_EQ(next["state"]["strikeCount"], 1);
  EXPECT_EQ(next["state"]["racksPlayed"], 1);
  EXPECT_EQ(next["state"]["bGameOver"], false);
  EXPECT_EQ(next["winner"], nullptr);
}

TEST_F(Scenario, ShotsTheStateReachedCannotTakeAreRefused) {
  // In three of the four cases the first shot is legal and the state it leaves makes the second
  // unplayable: a cue ball in hand, the computer's turn, or a match already won. The placement
  // case is refused at once, with the centres 0.3 apart.
  const std::vector<RefusalCase> cases{
      {"StrokeWhileBallInHand",
       R"({"mode": "EIGHT_BALL", "balls": {"cue": [-9, -21]}, "state": {"legalBreakDone": true, "strikeCount": 3},
           "shots": [{"aimAt": [-11.4, -24.2], "power": 0.3}, {"ball": 1, "power": 0.2}]})",
       "shot 2: ball in hand is pending"},
      {"StrokeWhileTheComputerIsAtTheTable",
       R"({"mode": "EIGHT_BALL", "modeType": "SINGLE_PLAYER", "state": {"legalBreakDone": true, "strikeCount": 3},
           "shots": [{"yaw": 180, "power": 0.05}, {"ball": 1, "power": 0.5}]})",
       "shot 2: the computer (PLAYER_2) is at the table"},
      {"PlacementOntoABall", R"({"mode": "EIGHT_BALL", "balls": {"1": [0, -15]}, "shots": [{"placeCue": [0.3, -15]}]})",
       "shot 1: the cue ball would lie on ball 1"},
      {"ShotAfterTheWin",
       R"({"mode": "NINE_BALL", "off": [1, 2, 3, 4, 5, 6, 7, 8], "balls": {"9": [-10, -22.5], "cue": [-6.685, -18.755]},
           "state": {"legalBreakDone": true, "strikeCount": 2, "nineBallNextTarget": 8},
           "shots": [{"ball": 9, "power": 0.4, "spin": [0, -0.6]}, {"yaw": 0, "power": 0.5}]})",
       "shot 2: the match has ended"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScenarioRun r = runText(c.file);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << "expected: " << c.message << "\nstderr:\n" << r.err;
  }
}

// Snooker's final sequence: the blue on and potted stays down and moves the ball on to the
// pink; a stroke that touches nothing costs the value of the colour the cue pointed at.
TEST_F(Scenario, ASnookerFileShowsTheFrameScoresAndTheBallOn) {
  ScenarioRun r = run(file("snooker_colours.json"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 3u) << r.out;
  const Json& blue = r.lines[0];
  EXPECT_EQ(blue["pocketed"], Json::array({19}));
  EXPECT_EQ(blue["foul"], false);
  EXPECT_EQ(blue["state"]["snookerScoresVal"], Json::array({25, 24}));
  // The ball on is not given by its number on the table: the blue is potted as ball 19, while the
  // pink is reported here as 6, the same figure as its value.
  EXPECT_EQ(blue["state"]["snookerTargetBall"], 6);
  EXPECT_EQ(blue["state"]["snookerRedPottedCount"], 1);
  EXPECT_EQ(blue["state"]["currentTurn"], "PLAYER_1");
  EXPECT_FALSE(blue["balls"].contains("19")) << "the colour on stays down in the final sequence";
  const Json& miss = r.lines[1];
  EXPECT_EQ(miss["firstTouch"], nullptr);
  EXPECT_EQ(miss["foul"], true);
  EXPECT_EQ(miss["notifications"], Json::array({"Missed!\nPlayer 2 to Play"}));
  // The opponent goes from 24 to 30 and the striker's 25 stays, so a foul adds to the other side
  // and takes nothing away.
  EXPECT_EQ(miss["state"]["snookerScoresVal"], Json::array({25, 30})) << "the pink's 6 to the opponent";
  EXPECT_EQ(miss["state"]["snookerTargetBall"], 6);
  EXPECT_EQ(miss["state"]["currentTurn"], "PLAYER_2");
}

// The time trial: a pot scores 250 and buys 10 s, the run's ring fills; the empty shot after
// it ends the run and raises the multiplier.
TEST_F(Scenario, ATimeTrialFileShowsTheRunAndTheMultiplier) {
  ScenarioRun r = run(file("time_trial_run.json"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_EQ(r.lines.size(), 3u) << r.out;
  const Json& pot = r.lines[0];
  EXPECT_EQ(pot["pocketed"], Json::array({1}));
  EXPECT_EQ(pot["state"]["scoreValue"], 250);
  // This is the clock in seconds; that it equals the score of 250 is a coincidence of the
  // position.
  EXPECT_EQ(pot["state"]["ttCurrentTime"], 250);
  EXPECT_EQ(pot["state"]["ttBackToBackPots"], 1);
  EXPECT_EQ(pot["state"]["ttScoreMultiplier"], 1.0);
  EXPECT_EQ(pot["state"]["ttCurrentRackNum"], 0);
  const Json& empty = r.lines[1];
  EXPECT_EQ(empty["pocketed"], Json::array());
  EXPECT_EQ(empty["foul"], false) << "no miss foul in the solo modes";
  EXPECT_EQ(empty["state"]["ttBackToBackPots"], 0);
  // The pot left the multiplier at 1.0. It rises to 1.5 only here, when the run ends and the count
  // of pots in a row falls back to 0.
  EXPECT_EQ(empty["state"]["ttScoreMultiplier"], 1.5);
  EXPECT_EQ(empty["state"]["currentTurn"], "PLAYER_1");
}

// The computer plays every visit it is given, also those the rules did not start it for: player
// 1's break again after an illegal break's re-rack, and player 2's when "state" puts it at the
// table.
TEST_F(Scenario, TheComputerPlaysVisitsTheRulesDidNotStartItFor) {
  struct Case {
    const char* name;
    std::string file;
    const char* player;
    std::size_t strokes;  // at least this many lines of its visit
  };
  const std::vector<Case> cases{
      {"AfterAnIllegalBreak",
       R"({"mode": "NINE_BALL", "modeType": "SINGLE_PLAYER", "off": [2, 3, 4, 5, 6, 7, 8], "shots": [{"computer": true}]})",
       "PLAYER_1", 2},
      {"PutAtTheTableByState",
       R"({"mode": "SNOOKER", "modeType": "SINGLE_PLAYER", "state": {"currentTurn": "PLAYER_2"}, "shots": [{"computer": true}]})",
       "PLAYER_2", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScenarioRun r = runText(c.file);
    EXPECT_EQ(r.exitCode, 0) << r.err << r.out;
    ASSERT_GE(r.lines.size(), c.strokes + 1) << r.out;
    for (std::size_t k = 0; k < c.strokes; ++k) {
      EXPECT_EQ(r.lines[k]["stroke"], k + 1);
      EXPECT_EQ(r.lines[k]["player"], c.player);
    }
    EXPECT_EQ(r.lines.back()["result"], "played");
  }
  // The first break did not stand: the rack was laid again and broken again.
  ScenarioRun demo = runText(cases[0].file);
  ASSERT_GE(demo.lines.size(), 2u) << demo.out;
  EXPECT_EQ(demo.lines[0]["notifications"], Json::array({"You must pocket a ball or\ncause 4 balls to hit the rail."}));
  EXPECT_EQ(demo.lines[1]["state"]["strikeCount"], 1);
}

// A banner replaced in the step it was shown is listed too: a UK foul's turn message gives way
// at once to the two visits.
TEST_F(Scenario, EveryBannerShownIsListedAlsoOneReplacedAtOnce) {
  ScenarioRun r = runText(R"({"mode": "UK_EIGHT_BALL", "balls": {"cue": [-9, -21]},
                              "state": {"legalBreakDone": true, "strikeCount": 3},
                              "shots": [{"aimAt": [-11.4, -24.2], "power": 0.3}]})");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_GE(r.lines.size(), 1u) << r.out;
  EXPECT_EQ(r.lines[0]["notifications"],
            Json::array({"Scratch!\nCue Ball Pocketed", "Player 2 to Play", "Player 2 has two visits."}));
}

// The fields a mode shows can be set for a position, and the lines report them back.
TEST_F(Scenario, TheSoloAndSnookerFieldsCanBeSetAndAreReported) {
  // Sets fields named for practice, time trial and snooker in a MATRIX game, so they must be
  // accepted whatever the mode. The weak stroke is needed to get a shot line that carries the
  // state. The two balls listed as off match the 5 and 9 in the potted array.
  ScenarioRun r = runText(R"({"mode": "MATRIX", "off": [5, 9],
      "state": {"matrixBallsPottedArray": [5, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0], "practiceCurRackNum": 2,
                "ttBackToBackPots": 3, "ttCurrentRackNum": 4, "snookerRedPottedCount": 7},
      "shots": [{"yaw": 180, "power": 0.05}]})");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_GE(r.lines.size(), 1u) << r.out;
  const Json& state = r.lines[0]["state"];
  EXPECT_EQ(state["matrixBallsPottedArray"], Json::array({5, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(state["practiceCurRackNum"], 2);
  EXPECT_EQ(state["ttCurrentRackNum"], 4);
  EXPECT_EQ(state["snookerRedPottedCount"], 7);
  ScenarioRun bad = runText(R"({"mode": "MATRIX", "state": {"matrixBallsPottedArray": [16]}})");
  EXPECT_EQ(bad.exitCode, 2);
  // Looks for the field's name alone, so the wording of the refusal is left open.
  EXPECT_NE(bad.err.find("matrixBallsPottedArray"), std::string::npos) << bad.err;
}

}  // namespace
