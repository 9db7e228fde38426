// Reading a scenario file: every key checked against the format, every name against the
// game's enumerations and every value against its range, with a message naming the key or
// the shot.
#include "game/platform/scenario_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "game/core/game_manager.h"

namespace game {

namespace {

using Json = ScenarioJson;

// ---- names of the enumerations, indexed by value -----------------------------------------

constexpr std::array<const char*, 7> kModeNames{"EIGHT_BALL", "NINE_BALL", "UK_EIGHT_BALL", "TIME_TRIAL",
                                                "MATRIX",     "PRACTICE",  "SNOOKER"};
constexpr std::array<const char*, 3> kModeTypeNames{"SINGLE_PLAYER", "TWO_PLAYER", "SOLO"};
constexpr std::array<const char*, 3> kDifficultyNames{"EASY", "MEDIUM", "HARD"};
constexpr std::array<const char*, 2> kTurnNames{"PLAYER_1", "PLAYER_2"};
constexpr std::array<const char*, 2> kGroupNames{"SOLID", "STRIPES"};

// Joins a name table for the refusal messages, with a separator before each name but the first:
// kTurnNames gives "PLAYER_1, PLAYER_2".
template <std::size_t N>
std::string nameList(const std::array<const char*, N>& names) {
  std::string s;
  for (const char* n : names) s += (s.empty() ? "" : ", ") + std::string(n);
  return s;
}

// The value itself is the index and no bound is tested, so each table must list its names in the
// enumeration's order, and a new enumerator needs a name here. indexOfName goes the other way.
template <class E, std::size_t N>
const char* nameOf(const std::array<const char*, N>& names, E value) {
  return names[static_cast<std::size_t>(value)];
}

// The modes with a single player. The parser ties MODE_TYPE::SOLO to exactly these and refuses
// PLAYER_2 as the breaker in them.
bool isSoloMode(GAME_MODE m) {
  return m == GAME_MODE::TIME_TRIAL || m == GAME_MODE::MATRIX || m == GAME_MODE::PRACTICE;
}

}  // namespace

const char* turnName(TURN turn) { return nameOf(kTurnNames, turn); }

// Ends the parse or the run by a throw, which runScenario catches to write the message after the
// file's name and return kScenarioRefused. Being noreturn, it lets callers use a value straight
// after its check without an else.
[[noreturn]] void refuseScenario(std::string message) { throw ScenarioRefused{std::move(message)}; }
// `number` counts from 1, as in the output lines; parseShots and the runner both add 1 to the list
// index.
[[noreturn]] void refuseShot(int number, const std::string& message) {
  refuseScenario("shot " + std::to_string(number) + ": " + message);
}

namespace {

// ---- the fields a file may set under "state" and every line reports ----------------------

std::string rangeText(int lo, int hi) { return "an integer from " + std::to_string(lo) + " to " + std::to_string(hi); }

// Goes by how the number is written: 3 is an integer, while 3.0 is a floating-point value and is
// refused. An integer too long for 64 bits is also parsed as floating-point and so fails here.
bool isInteger(const Json& v) { return v.is_number_integer() || v.is_number_unsigned(); }

// Builds the getter and setter for one member of the controller. The setter returns "" when the
// value is accepted, else the end of a sentence that begins with the field's name. With a null `g`
// it only checks, which lets the parser test a value before there is a game.
template <class M>
StateField boolField(const char* name, M member) {
  return {name, [member](const GameManager& g) { return Json(g.*member); },
          [member](GameManager* g, const Json& v) -> std::string {
            if (!v.is_boolean()) return "must be true or false";
            if (g) g->*member = v.get<bool>();
            return "";
          }};
}

// As boolField, for a whole number from `lo` to `hi`, both included.
template <class M>
StateField intField(const char* name, M member, int lo, int hi) {
  return {name, [member](const GameManager& g) { return Json(g.*member); },
          [member, lo, hi](GameManager* g, const Json& v) -> std::string {
            // Compared as long long, before the narrowing to int: 4294967297 would wrap to 1 as an
            // int and pass a range of 0 to 1000.
            if (!isInteger(v) || v.get<long long>() < lo || v.get<long long>() > hi)
              return "must be " + rangeText(lo, hi);
            if (g) g->*member = v.get<int>();
            return "";
          }};
}

// As intField, for a member holding one number per player, player 1's first.
template <class M>
StateField intPairField(const char* name, M member, int lo, int hi) {
  return {name, [member](const GameManager& g) { return Json((g.*member)); },
          [member, lo, hi](GameManager* g, const Json& v) -> std::string {
            std::string want = "must be two of " + rangeText(lo, hi);
            // The size is settled before v[0] and v[1] are read below.
            if (!v.is_array() || v.size() != 2) return want;
            for (const Json& e : v)
              if (!isInteger(e) || e.get<long long>() < lo || e.get<long long>() > hi) return want;
            // Reached once both elements have passed, so a refused pair leaves the member as it
            // was rather than half set.
            if (g) g->*member = {v[0].get<int>(), v[1].get<int>()};
            return "";
          }};
}

// The position of a name in its table, which callers cast to the enumeration. The match is exact,
// case included. A value that is not a string and a name that is not in the table both give
// nullopt; enumValue tells the two apart for its message.
std::optional<std::size_t> indexOfName(const Json& v, const char* const* names, std::size_t count) {
  if (!v.is_string()) return std::nullopt;
  for (std::size_t i = 0; i < count; ++i)
    if (v.get<std::string>() == names[i]) return i;
  return std::nullopt;
}

}  // namespace

// Built on the first call and kept for the whole run. Scenario::state holds pointers to these
// elements, so the list must stay unchanged once built. Its order is also the order in which an
// unknown field's message lists the names.
const std::vector<StateField>& scenarioStateFields() {
  static const std::vector<StateField> fields{
      {"currentTurn", [](const GameManager&) { return Json(nameOf(kTurnNames, GameManager::currentTurn)); },
       [](GameManager* g, const Json& v) -> std::string {
         auto i = indexOfName(v, kTurnNames.data(), kTurnNames.size());
         if (!i) return "must be one of " + nameList(kTurnNames);
         // currentTurn is static and could be written without a controller, but the null test
         // still matters: a checking call must leave the game untouched.
         if (g) GameManager::currentTurn = static_cast<TURN>(*i);
         return "";
       }},
      boolField("bBallInHand", &MatchState::bBallInHand),
      boolField("legalBreakDone", &MatchState::legalBreakDone),
      intField("strikeCount", &MatchState::strikeCount, 0, 1000),
      boolField("ballsAssigned", &RulesState::ballsAssigned),
      {"ballsAssignment",
       [](const GameManager& g) {
         return Json::array({nameOf(kGroupNames, g.ballsAssignment[0]), nameOf(kGroupNames, g.ballsAssignment[1])});
       },
       [](GameManager* g, const Json& v) -> std::string {
         std::string want = "must be two of " + nameList(kGroupNames);
         if (!v.is_array() || v.size() != 2) return want;
         // Both names are looked up before either is used, so one wrong name refuses the pair and
         // nothing is set.
         auto a = indexOfName(v[0], kGroupNames.data(), 2), b = indexOfName(v[1], kGroupNames.data(), 2);
         if (!a || !b) return want;
         if (g) g->ballsAssignment = {static_cast<BALLS>(*a), static_cast<BALLS>(*b)};
         return "";
       }},
      intPairField("ballsPottedArray", &RulesState::ballsPottedArray, 0, 7),
      intField("nineBallNextTarget", &RulesState::nineBallNextTarget, 0, 8),
      intPairField("playersRackWonArray", &MatchState::playersRackWonArray, 0, 5),
      intField("racksPlayed", &MatchState::racksPlayed, 0, 5),
      intPairField("snookerScoresVal", &RulesState::snookerScoresVal, 0, 1000),
      {"snookerTargetBall", [](const GameManager& g) { return Json(g.snookerTargetBall); },
       [](GameManager* g, const Json& v) -> std::string {
         // Two separate ranges: 1 to 7, or the one value SNOOKER_ANY_COLOUR. A plain intField up
         // to 99 would let 8 to 98 through.
         if (!isInteger(v) || !((v.get<long long>() >= 1 && v.get<long long>() <= 7) ||
                                v.get<long long>() == RulesState::SNOOKER_ANY_COLOUR))
           return "must be 1 (a red), 2 to 7 (a colour) or 99 (any colour)";
         if (g) g->snookerTargetBall = v.get<int>();
         return "";
       }},
      intField("snookerRedPottedCount", &RulesState::snookerRedPottedCount, 0, 15),
      intField("scoreValue", &RulesState::scoreValue, 0, 1000000),
      intField("ttCurrentTime", &RulesState::ttCurrentTime, 0, 100000),
      {"ttScoreMultiplier", [](const GameManager& g) { return Json(static_cast<double>(g.ttScoreMultiplier)); },
       [](GameManager* g, const Json& v) -> std::string {
         // Any JSON number will do here, so 2 is as good as 2.0. The range is tested on the
         // double, and the value is narrowed to float only when stored.
         if (!v.is_number() || v.get<double>() < 1.0 || v.get<double>() > 100.0)
           return "must be a number from 1 to 100";
         if (g) g->ttScoreMultiplier = v.get<float>();
         return "";
       }},
      intField("ttBackToBackPots", &RulesState::ttBackToBackPots, 0, 15),
      intField("ttCurrentRackNum", &RulesState::ttCurrentRackNum, 0, 1000),
      intField("matrixLivesLeft", &RulesState::matrixLivesLeft, 0, 100),
      {"matrixBallsPottedArray", [](const GameManager& g) { return Json(g.matrixBallsPottedArray); },
       [](GameManager* g, const Json& v) -> std::string {
         const char* want = "must be 15 ball numbers from 0 to 15 (0: no ball yet)";
         // All 15 entries are checked before the first is written, so a bad one late in the list
         // cannot leave the array partly replaced.
         if (!v.is_array() || v.size() != 15) return want;
         for (const Json& e : v)
           if (!isInteger(e) || e.get<long long>() < 0 || e.get<long long>() > 15) return want;
         if (g)
           for (std::size_t i = 0; i < 15; ++i) g->matrixBallsPottedArray[i] = v[i].get<int>();
         return "";
       }},
      intField("practiceCurRackNum", &RulesState::practiceCurRackNum, 0, 1000),
      boolField("UK8BallFreeShotOn", &RulesState::UK8BallFreeShotOn),
      boolField("bGameOver", &MatchState::bGameOver),
  };
  return fields;
}

namespace {

// Null for a name that is not in the list. The pointer leads into the static list, so it can be
// kept in the scenario until the runner applies the state.
const StateField* findStateField(const std::string& name) {
  for (const StateField& f : scenarioStateFields())
    if (name == f.name) return &f;
  return nullptr;
}

// The play area the centre of a ball may stand in. Doubles, as the file's numbers are: the
// float nearest 24.3 lies below the double 24.3, which would put the edge itself off the cloth.
constexpr double kClothHalfX = 11.5;
constexpr double kClothHalfZ = 24.3;

// Fills the Scenario it is given and throws at the first fault, leaving the rest unread. Keys that
// are absent keep the values a new Scenario starts with, apart from the mode type, which follows
// from the mode.
class Parser {
 public:
  explicit Parser(Scenario& s) : s_(s) {}

  // Works in a fixed order, whatever the order in the file, because later checks read earlier
  // results: ball numbers need the mode and the reds, "off" needs "balls", and the computer's
  // shots need the mode type.
  void parse(const Json& root) {
    if (!root.is_object()) refuseScenario("the file must hold one JSON object");
    static const std::vector<std::string> keys{"mode",  "modeType", "aiDifficulty", "reds",  "racks",     "breaker",
                                               "balls", "off",      "state",        "shots", "maxSeconds"};
    // Unknown keys are refused before anything is read, so a misspelt optional key is reported
    // instead of quietly leaving its default in place.
    for (auto it = root.begin(); it != root.end(); ++it)
      if (std::find(keys.begin(), keys.end(), it.key()) == keys.end())
        refuseScenario("unknown key \"" + it.key() + "\"");

    if (!root.contains("mode")) refuseScenario("\"mode\" is required (one of " + nameList(kModeNames) + ")");
    s_.mode = static_cast<GAME_MODE>(enumValue(root["mode"], "mode", kModeNames));
    bool solo = isSoloMode(s_.mode);
    // The default when "modeType" is absent. A file that wants the computer must therefore say
    // SINGLE_PLAYER itself.
    s_.modeType = solo ? MODE_TYPE::SOLO : MODE_TYPE::TWO_PLAYER;
    if (root.contains("modeType")) {
      s_.modeType = static_cast<MODE_TYPE>(enumValue(root["modeType"], "modeType", kModeTypeNames));
      // True when just one of the two sides is solo: TIME_TRIAL with TWO_PLAYER and EIGHT_BALL
      // with SOLO are both refused.
      if (solo != (s_.modeType == MODE_TYPE::SOLO))
        refuseScenario(std::string("\"modeType\": ") + nameOf(kModeNames, s_.mode) + " is played " +
                       (solo ? "SOLO" : "SINGLE_PLAYER or TWO_PLAYER"));
    }
    if (root.contains("aiDifficulty"))
      s_.difficulty = static_cast<AI_DIFFICULTY>(enumValue(root["aiDifficulty"], "aiDifficulty", kDifficultyNames));
    // Accepted in every mode, though modeHasBall looks at it only for SNOOKER. It has to be read
    // before "balls", "off" and "shots", whose ball numbers depend on it.
    if (root.contains("reds")) s_.reds = integer(root["reds"], "\"reds\"", 1, 15);
    if (root.contains("racks")) {
      const Json& v = root["racks"];
      if (!isInteger(v) || (v.get<long long>() != 1 && v.get<long long>() != 3 && v.get<long long>() != 5))
        refuseScenario("\"racks\" must be 1, 3 or 5");
      // Integer division turns 1, 3 and 5 into 0, 1 and 2, the index the runner uses in
      // racksToPlay.
      s_.racksSelected = v.get<int>() / 2;
    }
    if (root.contains("breaker")) {
      s_.breaker = static_cast<TURN>(enumValue(root["breaker"], "breaker", kTurnNames));
      if (s_.breaker == TURN::PLAYER_2 && solo) refuseScenario("\"breaker\": PLAYER_2 does not play the solo modes");
    }
    // "balls" comes before "off", since parseOff compares its numbers with the balls already
    // placed.
    if (root.contains("balls")) parseBalls(root["balls"]);
    if (root.contains("off")) parseOff(root["off"]);
    if (root.contains("state")) parseState(root["state"]);
    if (root.contains("shots")) parseShots(root["shots"]);
    if (root.contains("maxSeconds")) {
      const Json& v = root["maxSeconds"];
      if (!v.is_number() || v.get<double>() <= 0 || v.get<double>() > 86400)
        refuseScenario("\"maxSeconds\" must be a number of seconds above 0 and at most 86400");
      s_.maxSeconds = v.get<double>();
    }
  }

 private:
  // Looks a name up in its table and refuses the file when it is not there, saying whether the
  // value was an unknown name or not a string at all.
  template <std::size_t N>
  std::size_t enumValue(const Json& v, const char* key, const std::array<const char*, N>& names) {
    auto i = indexOfName(v, names.data(), N);
    if (!i)
      refuseScenario(std::string("\"") + key +
                     "\": " + (v.is_string() ? "unknown name \"" + v.get<std::string>() + "\"" : "not a name") +
                     " (one of " + nameList(names) + ")");
    return *i;
  }

  // `what` arrives with its quotes already in it, unlike enumValue's `key`, so that a caller can
  // put a longer description there.
  static int integer(const Json& v, const std::string& what, int lo, int hi) {
    if (!isInteger(v) || v.get<long long>() < lo || v.get<long long>() > hi)
      refuseScenario(what + " must be " + rangeText(lo, hi));
    return v.get<int>();
  }

  // Object balls the mode has on its table.
  bool modeHasBall(int n) const {
    if (s_.mode == GAME_MODE::NINE_BALL) return n >= 1 && n <= 9;
    // With 6 reds, balls 1 to 6 and 16 to 21 exist, while 7 to 15 do not. modeBalls puts the same
    // ranges into words, so the two must change together.
    if (s_.mode == GAME_MODE::SNOOKER) return (n >= 1 && n <= s_.reds) || (n >= 16 && n <= 21);
    return n >= 1 && n <= 15;
  }
  std::string modeBalls() const {
    if (s_.mode == GAME_MODE::NINE_BALL) return "balls 1 to 9";
    if (s_.mode == GAME_MODE::SNOOKER) return "reds 1 to " + std::to_string(s_.reds) + " and colours 16 to 21";
    return "balls 1 to 15";
  }
  int ballNumber(const Json& v, const std::string& what) const {
    if (!isInteger(v)) refuseScenario(what + " must be a ball number");
    long long n = v.get<long long>();
    // The limits 1 and 21 are tested on the long long first, so the cast to int cannot wrap a huge
    // number onto a valid ball.
    if (n < 1 || n > 21 || !modeHasBall(static_cast<int>(n)))
      refuseScenario(what + ": " + nameOf(kModeNames, s_.mode) + " has no ball " + std::to_string(n) + " (it has " +
                     modeBalls() + ")");
    return static_cast<int>(n);
  }

  // [x, z] on the cloth.
  static Vec2 position(const Json& v, const std::string& what) {
    // The test runs left to right: v[0] and v[1] are looked at only once the value is known to be
    // an array of two.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
      refuseScenario(what + " must be a position [x, z]");
    double x = v[0].get<double>(), z = v[1].get<double>();
    // The edge itself counts as on the cloth: 24.3 in the file becomes the same double as the
    // constant, and only a larger value is refused.
    if (std::fabs(x) > kClothHalfX || std::fabs(z) > kClothHalfZ)
      refuseScenario(what + ": [" + v[0].dump() + ", " + v[1].dump() +
                     "] is off the cloth (x from -11.5 to 11.5, z from -24.3 to 24.3)");
    // The table's z travels in the Vec2's y, and the runner puts it back as z when it places a
    // ball or aims at the point.
    return {static_cast<float>(x), static_cast<float>(z)};
  }

  // Ball 0 stands for the cue ball, here and in the runner. Whether two balls overlap is not
  // tested here; the runner does that with the whole rack laid, since unlisted balls count too.
  void parseBalls(const Json& v) {
    if (!v.is_object()) refuseScenario("\"balls\" must be an object of ball numbers (or \"cue\") and positions");
    for (auto it = v.begin(); it != v.end(); ++it) {
      std::string what = "\"balls\" \"" + it.key() + "\"";
      int n = 0;
      if (it.key() != "cue") {
        // The key must be a ball number written plainly ("3", not "03" or "3.0").
        Json key = Json::parse(it.key(), nullptr, false);
        // Parsing without exceptions gives a discarded value for text such as "03". "3.0" parses
        // but is not an integer, and " 3" parses to 3 but is written back as "3", which differs
        // from the key.
        if (key.is_discarded() || !isInteger(key) || key.dump() != it.key())
          refuseScenario("\"balls\": unknown key \"" + it.key() + "\" (ball numbers and \"cue\")");
        n = ballNumber(key, "\"balls\"");
      }
      s_.balls.emplace_back(n, position(it.value(), what));
    }
  }

  // The cue ball cannot be listed, because ballNumber starts at 1.
  void parseOff(const Json& v) {
    if (!v.is_array()) refuseScenario("\"off\" must be a list of ball numbers");
    for (const Json& e : v) {
      int n = ballNumber(e, "\"off\"");
      if (std::find(s_.off.begin(), s_.off.end(), n) != s_.off.end())
        refuseScenario("\"off\": ball " + std::to_string(n) + " is listed twice");
      for (const auto& [placed, at] : s_.balls)
        if (placed == n) refuseScenario("\"off\": ball " + std::to_string(n) + " is also placed under \"balls\"");
      s_.off.push_back(n);
    }
  }

  // Each value is tested by its field's own setter, called without a controller, and kept as JSON
  // for the runner.
  void parseState(const Json& v) {
    if (!v.is_object()) refuseScenario("\"state\" must be an object of controller fields");
    for (auto it = v.begin(); it != v.end(); ++it) {
      const StateField* f = findStateField(it.key());
      if (!f) {
        std::string known;
        for (const StateField& k : scenarioStateFields()) known += (known.empty() ? "" : ", ") + std::string(k.name);
        refuseScenario("\"state\": unknown field \"" + it.key() + "\" (one of " + known + ")");
      }
      // Checked now; set once the rack is laid.
      std::string fault = f->set(nullptr, it.value());
      // The setter's text completes the sentence: "state" "strikeCount" must be an integer from 0
      // to 1000.
      if (!fault.empty()) refuseScenario("\"state\" \"" + it.key() + "\" " + fault);
      // The runner ignores what `set` returns when it applies these, so only values that passed
      // the check above may be stored.
      s_.state.emplace_back(f, it.value());
    }
  }

  void parseShots(const Json& v) {
    if (!v.is_array()) refuseScenario("\"shots\" must be a list");
    for (std::size_t i = 0; i < v.size(); ++i) s_.shots.push_back(parseShot(v[i], static_cast<int>(i + 1)));
  }

  // Checks what can be known from the file alone. Whether the ball is still on the table, or the
  // cue ball is in hand, depends on the play before it, and the runner decides that when the
  // shot's turn comes.
  ScenarioShot parseShot(const Json& v, int number) {
    if (!v.is_object()) refuseShot(number, "must be an object");
    static const std::vector<std::string> keys{"ball", "yaw", "aimAt", "power", "spin", "placeCue", "computer"};
    for (auto it = v.begin(); it != v.end(); ++it)
      if (std::find(keys.begin(), keys.end(), it.key()) == keys.end())
        refuseShot(number, "unknown key \"" + it.key() + "\"");
    // `kind` is set only for the computer and for "placeCue". A stroke keeps the struct's starting
    // value, which playShot must go on treating as a stroke.
    ScenarioShot shot;
    if (v.contains("computer")) {
      if (v.size() != 1) refuseShot(number, "\"computer\" stands alone");
      // A value of false is refused rather than read as an ordinary stroke, which would have no
      // aim or power.
      if (!v["computer"].is_boolean() || !v["computer"].get<bool>()) refuseShot(number, "\"computer\" must be true");
      if (s_.modeType != MODE_TYPE::SINGLE_PLAYER)
        refuseShot(number, "{\"computer\": true}: the computer plays only in SINGLE_PLAYER");
      shot.kind = ScenarioShot::Kind::Computer;
      return shot;
    }
    if (v.contains("placeCue")) {
      if (v.size() != 1) refuseShot(number, "\"placeCue\" stands alone");
      shot.kind = ScenarioShot::Kind::PlaceCue;
      shot.point = position(v["placeCue"], "shot " + std::to_string(number) + ": \"placeCue\"");
      return shot;
    }
    // Counting the aims catches both none and several, and leaves "aimAt" as the only case for the
    // last branch below.
    int aims = static_cast<int>(v.contains("ball")) + static_cast<int>(v.contains("yaw")) +
               static_cast<int>(v.contains("aimAt"));
    if (aims != 1) refuseShot(number, "a stroke aims with exactly one of \"ball\", \"yaw\" and \"aimAt\"");
    std::string prefix = "shot " + std::to_string(number) + ": ";
    if (v.contains("ball")) {
      shot.aim = ScenarioShot::Aim::Ball;
      shot.ball = ballNumber(v["ball"], prefix + "\"ball\"");
    } else if (v.contains("yaw")) {
      shot.aim = ScenarioShot::Aim::Yaw;
      const Json& y = v["yaw"];
      if (!y.is_number() || std::fabs(y.get<double>()) > 360.0)
        refuseShot(number, "\"yaw\" must be a number of degrees from -360 to 360");
      shot.yaw = y.get<float>();
    } else {
      shot.aim = ScenarioShot::Aim::Point;
      shot.point = position(v["aimAt"], prefix + "\"aimAt\"");
    }
    if (!v.contains("power")) refuseShot(number, "a stroke needs \"power\" (0 to 1)");
    const Json& p = v["power"];
    // A number out of range is quoted back, as in "not 1.5". A value of another type gets the
    // message without that ending.
    if (!p.is_number() || p.get<double>() < 0.0 || p.get<double>() > 1.0)
      refuseShot(number,
                 "\"power\" must be a number from 0 to 1" + (p.is_number() ? ", not " + p.dump() : std::string()));
    // Kept as a double so that the shot's line reports the power as given; it becomes a float only
    // at the stroke.
    shot.power = p.get<double>();
    if (v.contains("spin")) {
      const Json& s = v["spin"];
      // Each component is limited by itself, so [1, 1] passes although its length is above 1.
      if (!s.is_array() || s.size() != 2 || !s[0].is_number() || !s[1].is_number() ||
          std::fabs(s[0].get<double>()) > 1.0 || std::fabs(s[1].get<double>()) > 1.0)
        refuseShot(number, "\"spin\" must be [x, y], each from -1 to 1");
      shot.spin = {s[0].get<float>(), s[1].get<float>()};
    }
    return shot;
  }

  Scenario& s_;
};

// Shifting right by 20 bits divides by 1048576, turning the byte cap into whole megabytes.
std::string tooLarge() {
  return "the file is larger than " + std::to_string(kMaxScenarioBytes >> 20) + " MB (a scenario is a few kilobytes)";
}

}  // namespace

// Returns the file's raw bytes or throws a refusal. The messages leave out the path, since
// runScenario puts it in front.
std::string readScenarioFile(const std::string& path) {
  std::error_code ec;
  // The error_code form does not throw: a path that does not exist gives false here and is
  // reported when the open fails. Directories need their own test because some platforms open one
  // as a stream and fail only on reading.
  if (std::filesystem::is_directory(path, ec)) refuseScenario("is a directory, not a scenario file");
  std::ifstream in(path, std::ios::binary);
  if (!in) refuseScenario("cannot read the file");
  // A pipe or a device has no size to look at first: read up to one byte past the cap.
  std::string text;
  char chunk[1 << 16];
  while (text.size() <= kMaxScenarioBytes) {
    // Since text.size() is at most the cap inside the loop, the subtraction gives at least 1 and
    // cannot wrap. The last read asks for just enough to reach one byte past the cap.
    const std::size_t want = std::min(sizeof chunk, kMaxScenarioBytes + 1 - text.size());
    in.read(chunk, static_cast<std::streamsize>(want));
    // Appended before the stream's state is tested: the short read at the end of the file sets the
    // fail bit but has still delivered bytes.
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (in.gcount() == 0 || !in) break;
  }
  // Only a real read error sets the bad bit; the end of the file, which normally stops the loop,
  // does not.
  if (in.bad()) refuseScenario("cannot read the file");
  if (text.size() > kMaxScenarioBytes) refuseScenario(tooLarge());
  return text;
}

Scenario parseScenario(const std::string& text) {
  // Tested here as well, so text that did not come through readScenarioFile meets the same cap
  // before it is parsed.
  if (text.size() > kMaxScenarioBytes) refuseScenario(tooLarge());
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 2, column 5: ..." without its tag;
    // a number too large for a double ("1e999") comes as out_of_range.
    std::string what = e.what();
    auto tag = what.find("] ");
    refuseScenario("not valid JSON: " + (tag == std::string::npos ? what : what.substr(tag + 2)));
  }
  Scenario scenario;
  Parser(scenario).parse(root);
  return scenario;
}

}  // namespace game
