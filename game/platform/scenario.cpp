// The scenario runner: read and check the whole file first, then start the game scene
// headless, set up the match and the table, and play the shots one by one, writing a line for
// each once the rules have resolved it.
#include "game/platform/scenario.h"

#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/world.h"
#include "game/core/ball_behaviours.h"
#include "game/core/game_manager.h"
#include "game/platform/headless_game.h"
#include "game/ui/notification.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

// ---- names of the enumerations, indexed by value -----------------------------------------

constexpr std::array<const char*, 7> kModeNames{"EIGHT_BALL", "NINE_BALL", "UK_EIGHT_BALL", "TIME_TRIAL",
                                                "MATRIX",     "PRACTICE",  "SNOOKER"};
constexpr std::array<const char*, 3> kModeTypeNames{"SINGLE_PLAYER", "TWO_PLAYER", "SOLO"};
constexpr std::array<const char*, 3> kDifficultyNames{"EASY", "MEDIUM", "HARD"};
constexpr std::array<const char*, 2> kTurnNames{"PLAYER_1", "PLAYER_2"};
constexpr std::array<const char*, 2> kGroupNames{"SOLID", "STRIPES"};

template <std::size_t N>
std::string nameList(const std::array<const char*, N>& names) {
  std::string s;
  for (const char* n : names) s += (s.empty() ? "" : ", ") + std::string(n);
  return s;
}

template <class E, std::size_t N>
const char* nameOf(const std::array<const char*, N>& names, E value) {
  return names[static_cast<std::size_t>(value)];
}

bool isSoloMode(GAME_MODE m) {
  return m == GAME_MODE::TIME_TRIAL || m == GAME_MODE::MATRIX || m == GAME_MODE::PRACTICE;
}

// A refusal: exit code 2 and this message.
struct Refused {
  std::string message;
};
// maxSeconds of game time have run out.
struct OutOfTime {};

[[noreturn]] void refuse(std::string message) { throw Refused{std::move(message)}; }
[[noreturn]] void refuseShot(int number, const std::string& message) {
  refuse("shot " + std::to_string(number) + ": " + message);
}

// ---- the fields a file may set under "state" and every line reports ----------------------

struct StateField {
  const char* name;
  std::function<Json(const GameManager&)> get;
  // Checks a value and, given a controller, sets the field; returns what is wrong with the
  // value ("" when it is good).
  std::function<std::string(GameManager*, const Json&)> set;
};

std::string rangeText(int lo, int hi) { return "an integer from " + std::to_string(lo) + " to " + std::to_string(hi); }

bool isInteger(const Json& v) { return v.is_number_integer() || v.is_number_unsigned(); }

template <class M>
StateField boolField(const char* name, M member) {
  return {name, [member](const GameManager& g) { return Json(g.*member); },
          [member](GameManager* g, const Json& v) -> std::string {
            if (!v.is_boolean()) return "must be true or false";
            if (g) g->*member = v.get<bool>();
            return "";
          }};
}

template <class M>
StateField intField(const char* name, M member, int lo, int hi) {
  return {name, [member](const GameManager& g) { return Json(g.*member); },
          [member, lo, hi](GameManager* g, const Json& v) -> std::string {
            if (!isInteger(v) || v.get<long long>() < lo || v.get<long long>() > hi)
              return "must be " + rangeText(lo, hi);
            if (g) g->*member = v.get<int>();
            return "";
          }};
}

template <class M>
StateField intPairField(const char* name, M member, int lo, int hi) {
  return {name, [member](const GameManager& g) { return Json((g.*member)); },
          [member, lo, hi](GameManager* g, const Json& v) -> std::string {
            std::string want = "must be two of " + rangeText(lo, hi);
            if (!v.is_array() || v.size() != 2) return want;
            for (const Json& e : v)
              if (!isInteger(e) || e.get<long long>() < lo || e.get<long long>() > hi) return want;
            if (g) g->*member = {v[0].get<int>(), v[1].get<int>()};
            return "";
          }};
}

std::optional<std::size_t> indexOfName(const Json& v, const char* const* names, std::size_t count) {
  if (!v.is_string()) return std::nullopt;
  for (std::size_t i = 0; i < count; ++i)
    if (v.get<std::string>() == names[i]) return i;
  return std::nullopt;
}

const std::vector<StateField>& stateFields() {
  static const std::vector<StateField> fields{
      {"currentTurn", [](const GameManager&) { return Json(nameOf(kTurnNames, GameManager::currentTurn)); },
       [](GameManager* g, const Json& v) -> std::string {
         auto i = indexOfName(v, kTurnNames.data(), kTurnNames.size());
         if (!i) return "must be one of " + nameList(kTurnNames);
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
         if (!isInteger(v) || !((v.get<long long>() >= 1 && v.get<long long>() <= 7) || v.get<long long>() == 99))
           return "must be 1 (a red), 2 to 7 (a colour) or 99 (any colour)";
         if (g) g->snookerTargetBall = v.get<int>();
         return "";
       }},
      intField("scoreValue", &RulesState::scoreValue, 0, 1000000),
      intField("ttCurrentTime", &RulesState::ttCurrentTime, 0, 100000),
      {"ttScoreMultiplier", [](const GameManager& g) { return Json(static_cast<double>(g.ttScoreMultiplier)); },
       [](GameManager* g, const Json& v) -> std::string {
         if (!v.is_number() || v.get<double>() < 1.0 || v.get<double>() > 100.0)
           return "must be a number from 1 to 100";
         if (g) g->ttScoreMultiplier = v.get<float>();
         return "";
       }},
      intField("matrixLivesLeft", &RulesState::matrixLivesLeft, 0, 100),
      boolField("UK8BallFreeShotOn", &RulesState::UK8BallFreeShotOn),
      boolField("bGameOver", &MatchState::bGameOver),
  };
  return fields;
}

const StateField* findStateField(const std::string& name) {
  for (const StateField& f : stateFields())
    if (name == f.name) return &f;
  return nullptr;
}

// ---- the file ----------------------------------------------------------------------------

struct Shot {
  enum class Kind { Stroke, PlaceCue, Computer };
  enum class Aim { Ball, Yaw, Point };
  Kind kind = Kind::Stroke;
  Aim aim = Aim::Ball;
  int ball = 0;
  float yaw = 0;
  Vec2 point;  // aimAt, or where placeCue puts the cue ball (x, z)
  double power = 0;
  Vec2 spin;
};

struct Scenario {
  GAME_MODE mode = GAME_MODE::EIGHT_BALL;
  MODE_TYPE modeType = MODE_TYPE::TWO_PLAYER;
  AI_DIFFICULTY difficulty = AI_DIFFICULTY::MEDIUM;
  int reds = 3;
  int racksSelected = 0;  // index into racksToPlay
  TURN breaker = TURN::PLAYER_1;
  std::vector<std::pair<int, Vec2>> balls;  // ball 0 is the cue ball
  std::vector<int> off;
  std::vector<std::pair<const StateField*, Json>> state;
  std::vector<Shot> shots;
  double maxSeconds = 300;
};

// The play area the centre of a ball may stand in.
constexpr float kClothHalfX = 11.5f;
constexpr float kClothHalfZ = 24.3f;

class Parser {
 public:
  explicit Parser(Scenario& s) : s_(s) {}

  void parse(const Json& root) {
    if (!root.is_object()) refuse("the file must hold one JSON object");
    static const std::vector<std::string> keys{"mode",  "modeType", "aiDifficulty", "reds",  "racks",     "breaker",
                                               "balls", "off",      "state",        "shots", "maxSeconds"};
    for (auto it = root.begin(); it != root.end(); ++it)
      if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) refuse("unknown key \"" + it.key() + "\"");

    if (!root.contains("mode")) refuse("\"mode\" is required (one of " + nameList(kModeNames) + ")");
    s_.mode = static_cast<GAME_MODE>(enumValue(root["mode"], "mode", kModeNames));
    bool solo = isSoloMode(s_.mode);
    s_.modeType = solo ? MODE_TYPE::SOLO : MODE_TYPE::TWO_PLAYER;
    if (root.contains("modeType")) {
      s_.modeType = static_cast<MODE_TYPE>(enumValue(root["modeType"], "modeType", kModeTypeNames));
      if (solo != (s_.modeType == MODE_TYPE::SOLO))
        refuse(std::string("\"modeType\": ") + nameOf(kModeNames, s_.mode) + " is played " +
               (solo ? "SOLO" : "SINGLE_PLAYER or TWO_PLAYER"));
    }
    if (root.contains("aiDifficulty"))
      s_.difficulty = static_cast<AI_DIFFICULTY>(enumValue(root["aiDifficulty"], "aiDifficulty", kDifficultyNames));
    if (root.contains("reds")) s_.reds = integer(root["reds"], "\"reds\"", 1, 15);
    if (root.contains("racks")) {
      const Json& v = root["racks"];
      if (!isInteger(v) || (v.get<long long>() != 1 && v.get<long long>() != 3 && v.get<long long>() != 5))
        refuse("\"racks\" must be 1, 3 or 5");
      s_.racksSelected = v.get<int>() / 2;
    }
    if (root.contains("breaker")) {
      s_.breaker = static_cast<TURN>(enumValue(root["breaker"], "breaker", kTurnNames));
      if (s_.breaker == TURN::PLAYER_2 && s_.modeType != MODE_TYPE::TWO_PLAYER)
        refuse(std::string("\"breaker\": PLAYER_2 ") +
               (solo ? "does not play the solo modes"
                     : "is the computer in SINGLE_PLAYER, and the computer opponent cannot play yet"));
    }
    if (root.contains("balls")) parseBalls(root["balls"]);
    if (root.contains("off")) parseOff(root["off"]);
    if (root.contains("state")) parseState(root["state"]);
    if (root.contains("shots")) parseShots(root["shots"]);
    if (root.contains("maxSeconds")) {
      const Json& v = root["maxSeconds"];
      if (!v.is_number() || v.get<double>() <= 0 || v.get<double>() > 86400)
        refuse("\"maxSeconds\" must be a number of seconds above 0 and at most 86400");
      s_.maxSeconds = v.get<double>();
    }
  }

 private:
  template <std::size_t N>
  std::size_t enumValue(const Json& v, const char* key, const std::array<const char*, N>& names) {
    auto i = indexOfName(v, names.data(), N);
    if (!i)
      refuse(std::string("\"") + key +
             "\": " + (v.is_string() ? "unknown name \"" + v.get<std::string>() + "\"" : "not a name") + " (one of " +
             nameList(names) + ")");
    return *i;
  }

  static int integer(const Json& v, const std::string& what, int lo, int hi) {
    if (!isInteger(v) || v.get<long long>() < lo || v.get<long long>() > hi)
      refuse(what + " must be " + rangeText(lo, hi));
    return v.get<int>();
  }

  // Object balls the mode has on its table.
  bool modeHasBall(int n) const {
    if (s_.mode == GAME_MODE::NINE_BALL) return n >= 1 && n <= 9;
    if (s_.mode == GAME_MODE::SNOOKER) return (n >= 1 && n <= s_.reds) || (n >= 16 && n <= 21);
    return n >= 1 && n <= 15;
  }
  std::string modeBalls() const {
    if (s_.mode == GAME_MODE::NINE_BALL) return "balls 1 to 9";
    if (s_.mode == GAME_MODE::SNOOKER) return "reds 1 to " + std::to_string(s_.reds) + " and colours 16 to 21";
    return "balls 1 to 15";
  }
  int ballNumber(const Json& v, const std::string& what) const {
    if (!isInteger(v)) refuse(what + " must be a ball number");
    long long n = v.get<long long>();
    if (n < 1 || n > 21 || !modeHasBall(static_cast<int>(n)))
      refuse(what + ": " + nameOf(kModeNames, s_.mode) + " has no ball " + std::to_string(n) + " (it has " +
             modeBalls() + ")");
    return static_cast<int>(n);
  }

  // [x, z] on the cloth.
  static Vec2 position(const Json& v, const std::string& what) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
      refuse(what + " must be a position [x, z]");
    double x = v[0].get<double>(), z = v[1].get<double>();
    if (std::fabs(x) > kClothHalfX || std::fabs(z) > kClothHalfZ)
      refuse(what + ": [" + v[0].dump() + ", " + v[1].dump() +
             "] is off the cloth (x from -11.5 to 11.5, z from -24.3 to 24.3)");
    return {static_cast<float>(x), static_cast<float>(z)};
  }

  void parseBalls(const Json& v) {
    if (!v.is_object()) refuse("\"balls\" must be an object of ball numbers (or \"cue\") and positions");
    for (auto it = v.begin(); it != v.end(); ++it) {
      std::string what = "\"balls\" \"" + it.key() + "\"";
      int n = 0;
      if (it.key() != "cue") {
        // The key must be a ball number written plainly ("3", not "03" or "3.0").
        Json key = Json::parse(it.key(), nullptr, false);
        if (key.is_discarded() || !isInteger(key) || key.dump() != it.key())
          refuse("\"balls\": unknown key \"" + it.key() + "\" (ball numbers and \"cue\")");
        n = ballNumber(key, "\"balls\"");
      }
      s_.balls.emplace_back(n, position(it.value(), what));
    }
  }

  void parseOff(const Json& v) {
    if (!v.is_array()) refuse("\"off\" must be a list of ball numbers");
    for (const Json& e : v) {
      int n = ballNumber(e, "\"off\"");
      if (std::find(s_.off.begin(), s_.off.end(), n) != s_.off.end())
        refuse("\"off\": ball " + std::to_string(n) + " is listed twice");
      for (const auto& [placed, at] : s_.balls)
        if (placed == n) refuse("\"off\": ball " + std::to_string(n) + " is also placed under \"balls\"");
      s_.off.push_back(n);
    }
  }

  void parseState(const Json& v) {
    if (!v.is_object()) refuse("\"state\" must be an object of controller fields");
    for (auto it = v.begin(); it != v.end(); ++it) {
      const StateField* f = findStateField(it.key());
      if (!f) {
        std::string known;
        for (const StateField& k : stateFields()) known += (known.empty() ? "" : ", ") + std::string(k.name);
        refuse("\"state\": unknown field \"" + it.key() + "\" (one of " + known + ")");
      }
      // Checked now; set once the rack is laid.
      std::string fault = f->set(nullptr, it.value());
      if (!fault.empty()) refuse("\"state\" \"" + it.key() + "\" " + fault);
      s_.state.emplace_back(f, it.value());
    }
  }

  void parseShots(const Json& v) {
    if (!v.is_array()) refuse("\"shots\" must be a list");
    for (std::size_t i = 0; i < v.size(); ++i) s_.shots.push_back(parseShot(v[i], static_cast<int>(i + 1)));
  }

  Shot parseShot(const Json& v, int number) {
    if (!v.is_object()) refuseShot(number, "must be an object");
    static const std::vector<std::string> keys{"ball", "yaw", "aimAt", "power", "spin", "placeCue", "computer"};
    for (auto it = v.begin(); it != v.end(); ++it)
      if (std::find(keys.begin(), keys.end(), it.key()) == keys.end())
        refuseShot(number, "unknown key \"" + it.key() + "\"");
    Shot shot;
    if (v.contains("computer")) {
      if (v.size() != 1) refuseShot(number, "\"computer\" stands alone");
      if (!v["computer"].is_boolean() || !v["computer"].get<bool>()) refuseShot(number, "\"computer\" must be true");
      refuseShot(number, "{\"computer\": true}: the computer opponent cannot play yet");
    }
    if (v.contains("placeCue")) {
      if (v.size() != 1) refuseShot(number, "\"placeCue\" stands alone");
      shot.kind = Shot::Kind::PlaceCue;
      shot.point = position(v["placeCue"], "shot " + std::to_string(number) + ": \"placeCue\"");
      return shot;
    }
    int aims = static_cast<int>(v.contains("ball")) + static_cast<int>(v.contains("yaw")) +
               static_cast<int>(v.contains("aimAt"));
    if (aims != 1) refuseShot(number, "a stroke aims with exactly one of \"ball\", \"yaw\" and \"aimAt\"");
    std::string prefix = "shot " + std::to_string(number) + ": ";
    if (v.contains("ball")) {
      shot.aim = Shot::Aim::Ball;
      shot.ball = ballNumber(v["ball"], prefix + "\"ball\"");
    } else if (v.contains("yaw")) {
      shot.aim = Shot::Aim::Yaw;
      const Json& y = v["yaw"];
      if (!y.is_number() || std::fabs(y.get<double>()) > 360.0)
        refuseShot(number, "\"yaw\" must be a number of degrees from -360 to 360");
      shot.yaw = y.get<float>();
    } else {
      shot.aim = Shot::Aim::Point;
      shot.point = position(v["aimAt"], prefix + "\"aimAt\"");
    }
    if (!v.contains("power")) refuseShot(number, "a stroke needs \"power\" (0 to 1)");
    const Json& p = v["power"];
    if (!p.is_number() || p.get<double>() < 0.0 || p.get<double>() > 1.0)
      refuseShot(number,
                 "\"power\" must be a number from 0 to 1" + (p.is_number() ? ", not " + p.dump() : std::string()));
    shot.power = p.get<double>();
    if (v.contains("spin")) {
      const Json& s = v["spin"];
      if (!s.is_array() || s.size() != 2 || !s[0].is_number() || !s[1].is_number() ||
          std::fabs(s[0].get<double>()) > 1.0 || std::fabs(s[1].get<double>()) > 1.0)
        refuseShot(number, "\"spin\" must be [x, y], each from -1 to 1");
      shot.spin = {s[0].get<float>(), s[1].get<float>()};
    }
    return shot;
  }

  Scenario& s_;
};

// ---- the output --------------------------------------------------------------------------

// One line with the spacing of the documented format: ", " between items, ": " after keys.
void writeLine(std::string& s, const Json& j) {
  if (j.is_object()) {
    s += '{';
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (!first) s += ", ";
      first = false;
      s += Json(it.key()).dump();
      s += ": ";
      writeLine(s, it.value());
    }
    s += '}';
  } else if (j.is_array()) {
    s += '[';
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (i) s += ", ";
      writeLine(s, j[i]);
    }
    s += ']';
  } else {
    s += j.dump();
  }
}

// Engine floats printed to a fixed number of decimals, so a line reads the same on every
// machine that runs the same steps.
double rounded(double v, double scale) {
  double r = std::round(v * scale) / scale;
  return r == 0.0 ? 0.0 : r;
}

// ---- watching the shot in play -----------------------------------------------------------

// What the runner learns while the balls run: the first object ball the cue ball met, the
// balls that dropped, a pocketed cue ball and every banner text. Polled at each physics step,
// at each contact of the cue ball and pocket entry, and after the updates, so texts shown and
// replaced within one frame are still seen.
struct ShotWatch {
  GameManager* gm = nullptr;
  bool inShot = false;
  bool scripted = false;  // the stroke's cast found a ball: the first contact is that ball
  int scriptedTarget = 0;
  int lastBallContact = 0;
  int firstTouch = 0;
  std::vector<int> pocketed;
  std::array<bool, 21> onTableAtStroke{};
  bool cuePocketed = false;
  std::vector<std::string> notifications;
  std::string lastText;
  float lastBannerTarget = 0;

  void beginShot() {
    inShot = true;
    scripted = gm->checkPhysicsStepBallTouch;
    scriptedTarget = scripted && gm->firstTargetBallToHit ? gm->ballNumberOf(*gm->firstTargetBallToHit) : 0;
    lastBallContact = firstTouch = 0;
    pocketed.clear();
    cuePocketed = false;
    for (std::size_t i = 0; i < onTableAtStroke.size(); ++i)
      onTableAtStroke[i] = gm->ballsArray[i] && gm->ballsArray[i]->activeSelf();
  }

  void poll() {
    // The banner: a new text, or the same text shown again after it began to leave.
    const std::string& text = notificationScript::notifText;
    float target = gm->notifScriptComp ? gm->notifScriptComp->notifAnimTarget : 0.0f;
    if (!text.empty() && (text != lastText || (lastBannerTarget == 1.0f && target == 0.0f)))
      notifications.push_back(text);
    lastText = text;
    lastBannerTarget = target;
    if (!inShot) return;

    if (gm->cueBallPotted) cuePocketed = true;
    if (!firstTouch && gm->firstBallTouched && !gm->checkPhysicsStepBallTouch)
      firstTouch = scripted ? scriptedTarget : lastBallContact;
    for (std::size_t i = 0; i < onTableAtStroke.size(); ++i) {
      int n = static_cast<int>(i) + 1;
      if (onTableAtStroke[i] && !gm->ballsArray[i]->activeSelf() &&
          std::find(pocketed.begin(), pocketed.end(), n) == pocketed.end())
        pocketed.push_back(n);
    }
  }

  void cueBallContact(const engine::Collision& c) {
    if (!inShot || !c.collider || c.collider->gameObject().tag() != "ballTag") return;
    lastBallContact = gm->ballNumberOf(c.collider->gameObject());
    // The controller hears the contact first (it is the cue ball's first behaviour).
    if (!firstTouch && !scripted && gm->firstBallTouched) firstTouch = lastBallContact;
  }

  void cueBallTrigger(const engine::Collider& other) {
    if (inShot && other.gameObject().name() == "holesTrigger" && !gm->bGameOver) cuePocketed = true;
  }
};

class ScenarioProbe : public engine::Behaviour {
 public:
  ShotWatch* watch = nullptr;
  bool onCueBall = false;
  void fixedUpdate() override { watch->poll(); }
  void update() override { watch->poll(); }
  void lateUpdate() override { watch->poll(); }
  void onCollisionEnter(const engine::Collision& c) override {
    if (onCueBall) watch->cueBallContact(c);
    watch->poll();
  }
  void onTriggerEnter(engine::Collider& other) override {
    if (onCueBall) watch->cueBallTrigger(other);
    watch->poll();
  }
};

// ---- the run -----------------------------------------------------------------------------

// Scheduled calls of the rules that must have run before the table is ready for a shot.
constexpr std::array<const char*, 4> kPendingRuleCalls{"replaceAllBalls", "checkNineBallPlacementCollision",
                                                       "snookerNonKinematicAfterReSpot",
                                                       "setCueBallNonKinematicInvoke"};

class Runner {
 public:
  Runner(const Scenario& s, std::ostream& out) : s_(s), out_(out) {}

  // Starts the game scene; false when it did not start.
  bool start(const ScenarioRunOptions& options) {
    HeadlessGameOptions o;
    o.assetDir = options.assetDir;
    o.seed = options.seed;
    if (!game_.start(o)) return false;
    gm_ = &game_.controller();
    watch_.gm = gm_;
    attachProbes();
    return true;
  }

  // Plays the file; throws Refused or OutOfTime.
  void play() {
    setUpMatch();
    for (std::size_t i = 0; i < s_.shots.size(); ++i) playShot(s_.shots[i], static_cast<int>(i) + 1);
    settle();
  }

  void writeLastLine(const char* result) {
    Json j;
    j["result"] = result;
    j["gameTime"] = rounded(gameTime(), 1000.0);
    j["winner"] = winner();
    j["state"] = stateJson();
    emit(j);
  }

 private:
  engine::World& world() { return game_.world(); }
  double gameTime() { return world().clock().gameTime(); }

  void attachProbes() {
    auto& cue = gm_->gameObject().addComponent<ScenarioProbe>();
    cue.watch = &watch_;
    cue.onCueBall = true;
    // The pocket triggers: a ball that drops is seen in the event that took it off the table.
    std::function<void(engine::Transform&)> visit = [&](engine::Transform& t) {
      if (auto* h = t.gameObject().getComponent<holesTrigger>(); h && !h->onlyForSound)
        t.gameObject().addComponent<ScenarioProbe>().watch = &watch_;
      for (engine::Transform* c : t.children()) visit(*c);
    };
    for (engine::GameObject* root : world().roots()) visit(root->transform());
  }

  // One frame; the game-time cap holds across the whole run.
  void step() {
    game_.frames(1);
    ++framesRun_;
    watch_.poll();
    // Frames count too, in case the game time stood still (a paused game).
    if (gameTime() >= s_.maxSeconds || framesRun_ > (s_.maxSeconds + 60.0) * 60.0) throw OutOfTime{};
  }
  template <class Pred>
  void stepUntil(Pred done) {
    while (!done()) step();
  }

  engine::GameObject* ball(int n) const { return gm_->ballsArray[static_cast<std::size_t>(n - 1)]; }
  engine::Rigidbody* body(int n) const { return gm_->ballsRigidbodyArray[static_cast<std::size_t>(n - 1)]; }

  // ---- the match and the table

  void setUpMatch() {
    // A fresh store: the control choice and the help screen are behind this player.
    gm_->userSelControlDone = true;
    gm_->playingFirstMatch = false;
    // The names the set-up screens would have asked for.
    gm_->playerNames = {"Player 1", "Player 2"};
    gm_->gameMode = s_.mode;
    gm_->modeType = s_.modeType;
    gm_->aiDifficulty = s_.difficulty;
    gm_->snookerRedsSelected = s_.reds;
    gm_->racksSelected = s_.racksSelected;
    beginRack(s_.breaker);
    placeBalls();
    for (const auto& [field, value] : s_.state) field->set(gm_, value);
    watch_.notifications.clear();
  }

  // Lays a rack as a new match or the next rack does, and opens play for `breaker` without
  // the toss and its notification: the breaker has the cue ball in hand behind the line.
  void beginRack(TURN breaker) {
    gm_->startGame();
    // startGame leads to the table; the rest test runs once there before the toss.
    stepUntil([&] { return GameManager::curScreen == "InGame" && !GameManager::bAnimateGui && gm_->ballIsStanding; });
    gm_->cancelInvoke("doToss");
    GameManager::currentTurn = breaker;
    gm_->playingFirstMatch = false;
    gm_->switchControls();
    gm_->gameStartAfterToss();
    breakInHand_ = gm_->bBallInHand;
  }

  void placeBalls() {
    std::vector<int> moved;
    for (const auto& [n, at] : s_.balls) {
      if (n == 0) {
        Vec3 p = gm_->thisTransform->position();
        gm_->thisTransform->setPosition({at.x, p.y, at.y});
        gm_->cueBody()->setVelocity(Vec3::zero());
        if (gm_->cueParentObjTransform) gm_->cueParentObjTransform->setPosition(gm_->thisTransform->position());
      } else {
        Vec3 p = ball(n)->transform().position();
        ball(n)->transform().setPosition({at.x, p.y, at.y});
        if (body(n)) body(n)->setVelocity(Vec3::zero());
      }
      moved.push_back(n);
    }
    for (int n : s_.off) {
      ball(n)->setActive(false);
      if (engine::Rigidbody* b = body(n)) b->setConstraints(b->constraints() | engine::Rigidbody::FreezePositionY);
    }
    for (int n : moved)
      if (int other = ballTouching(n); other >= 0) refuse("\"balls\": " + ballName(n) + " lies on " + ballName(other));
  }

  static std::string ballName(int n) { return n == 0 ? "the cue ball" : "ball " + std::to_string(n); }
  Vec3 positionOf(int n) const { return n == 0 ? gm_->thisTransform->position() : ball(n)->transform().position(); }
  bool onTable(int n) const { return n == 0 || (ball(n) && ball(n)->activeSelf()); }

  // Another ball on the table closer than a ball's width to ball `n` (0 the cue ball), or -1.
  int ballTouching(int n) const {
    Vec3 p = positionOf(n);
    for (int other = 0; other <= GameManager::TOTAL_SNOOKER_BALLS_COUNT; ++other) {
      if (other == n || !onTable(other)) continue;
      Vec3 q = positionOf(other);
      float dx = p.x - q.x, dz = p.z - q.z;
      if (std::sqrt(dx * dx + dz * dz) < 1.0f - 1e-3f) return other;
    }
    return -1;
  }

  // The shot has ended: the rest test has resolved it, or the match ended while the balls
  // ran (the time trial's clock) and they have stopped without it.
  bool shotOver() const {
    if (gm_->ballIsStanding) return true;
    if (!gm_->bGameOver || gm_->cueBody()->speed() > GameManager::BALL_STANDING_VEL) return false;
    for (int n = 1; n <= GameManager::TOTAL_SNOOKER_BALLS_COUNT; ++n)
      if (onTable(n) && body(n) && body(n)->speed() > GameManager::BALL_STANDING_VEL) return false;
    return true;
  }

  // Waits for what the rules still have scheduled (a re-rack, a re-spot) and for the rest.
  void settle() {
    stepUntil([&] {
      if (!gm_->ballsReplaced || !shotOver()) return false;
      for (const char* call : kPendingRuleCalls)
        if (gm_->isInvoking(call)) return false;
      return true;
    });
  }

  // A decided rack ends the match unless more racks are to be played.
  bool matchDecided() const {
    if (s_.modeType == MODE_TYPE::SOLO) return true;
    int length = gm_->racksToPlay[static_cast<std::size_t>(s_.racksSelected)];
    return length == 1 || gm_->racksPlayed >= length;
  }

  // ---- the shots

  void playShot(const Shot& shot, int number) {
    settle();
    if (gm_->bGameOver) {
      if (matchDecided()) refuseShot(number, "the match has ended");
      // The next rack of a longer match, broken by the winner of the last, once its banner has gone.
      stepUntil([&] { return notificationScript::notifText.empty() && gm_->scheduledFunctionAfterNotif.empty(); });
      beginRack(gm_->gameWinner);
    }
    if (s_.modeType == MODE_TYPE::SINGLE_PLAYER && GameManager::currentTurn == TURN::PLAYER_2)
      refuseShot(number, "the computer (PLAYER_2) is at the table, and the computer opponent cannot play yet");
    if (shot.kind == Shot::Kind::PlaceCue)
      placeCue(shot, number);
    else
      stroke(shot, number);
    breakInHand_ = false;
  }

  void placeCue(const Shot& shot, int number) {
    if (!gm_->bBallInHand) refuseShot(number, "there is no ball in hand to place");
    Vec3 p = gm_->thisTransform->position();
    gm_->thisTransform->setPosition({shot.point.x, p.y, shot.point.y});
    // The drag's own limit keeps the ball where the rules allow it (behind the line at the break).
    gm_->limitBallInHand();
    if (int other = ballTouching(0); other >= 0) refuseShot(number, "the cue ball would lie on " + ballName(other));
    TURN player = GameManager::currentTurn;
    step();
    gm_->onClickPlaceCueOkBtn();
    step();
    Vec3 at = gm_->thisTransform->position();
    Json j;
    j["shot"] = number;
    j["player"] = nameOf(kTurnNames, player);
    j["placeCue"] = Json::array({rounded(at.x, 1e4), rounded(at.z, 1e4)});
    finishLine(j);
  }

  void stroke(const Shot& shot, int number) {
    if (gm_->bBallInHand) {
      // The break's ball in hand is taken where the cue ball stands when the file does not place it.
      if (!breakInHand_)
        refuseShot(number, "ball in hand is pending: place the cue ball first with {\"placeCue\": [x, z]}");
      gm_->onClickPlaceCueOkBtn();
      step();
    }
    Vec3 cue = gm_->thisTransform->position();
    float yaw = shot.yaw;
    if (shot.aim != Shot::Aim::Yaw) {
      Vec3 target;
      if (shot.aim == Shot::Aim::Ball) {
        if (!onTable(shot.ball)) refuseShot(number, "ball " + std::to_string(shot.ball) + " is not on the table");
        target = positionOf(shot.ball);
      } else {
        target = {shot.point.x, cue.y, shot.point.y};
      }
      float dx = target.x - cue.x, dz = target.z - cue.z;
      if (std::sqrt(dx * dx + dz * dz) < 1e-3f) refuseShot(number, "aims at the cue ball itself");
      // A yaw of 0 looks along +z, 90 along +x.
      yaw = std::atan2(dx, dz) * 180.0f / 3.14159265358979f;
    }
    aimCue(cue, yaw);
    gm_->spinValues = shot.spin;
    step();  // the guide follows the aim
    TURN player = GameManager::currentTurn;
    gm_->hitTheBall(static_cast<float>(shot.power));
    watch_.beginShot();
    stepUntil([&] { return shotOver(); });
    watch_.inShot = false;

    Json j;
    j["shot"] = number;
    j["player"] = nameOf(kTurnNames, player);
    j["power"] = shot.power;
    j["firstTouch"] = watch_.firstTouch ? Json(watch_.firstTouch) : Json(nullptr);
    j["pocketed"] = watch_.pocketed;
    j["cuePocketed"] = watch_.cuePocketed;
    j["foul"] = gm_->foulInThisTurn;
    finishLine(j);
  }

  // Turns the cue to `yaw` as the player's aim does: the aim turns the cue every frame to
  // its own value, so that value is set with it.
  void aimCue(Vec3 cue, float yaw) {
    gm_->inputToRotValue.x = gm_->inputToRotTarget.x = yaw;
    gm_->inputToRotVel.x = 0.0f;
    gm_->inputValues = {};
    gm_->cueParentObjTransform->setPosition(cue);
    gm_->cueParentObjTransform->setRotation(engine::Quat::euler(0.0f, yaw, 0.0f));
  }

  // The part every shot line ends with: the banners, the winner, the state and the balls.
  void finishLine(Json& j) {
    j["notifications"] = watch_.notifications;
    watch_.notifications.clear();
    j["winner"] = winner();
    j["state"] = stateJson();
    Json balls = Json::object();
    for (int n = 0; n <= GameManager::TOTAL_SNOOKER_BALLS_COUNT; ++n) {
      if (!onTable(n)) continue;
      Vec3 p = positionOf(n);
      balls[n == 0 ? std::string("cue") : std::to_string(n)] = Json::array({rounded(p.x, 1e4), rounded(p.z, 1e4)});
    }
    j["balls"] = balls;
    emit(j);
  }

  Json winner() const { return gm_->bGameOver ? Json(nameOf(kTurnNames, gm_->gameWinner)) : Json(nullptr); }

  Json stateJson() const {
    Json state = Json::object();
    for (const StateField& f : stateFields()) state[f.name] = f.get(*gm_);
    return state;
  }

  void emit(const Json& j) {
    std::string line;
    writeLine(line, j);
    out_ << line << '\n';
    out_.flush();
  }

  const Scenario& s_;
  std::ostream& out_;
  HeadlessGame game_;
  GameManager* gm_ = nullptr;
  ShotWatch watch_;
  bool breakInHand_ = false;  // the ball in hand pending is the break's
  long framesRun_ = 0;
};

}  // namespace

int runScenario(const ScenarioRunOptions& options, std::ostream& out, std::ostream& err) {
  std::string where = "scenario " + options.file + ": ";
  Scenario scenario;
  try {
    std::ifstream in(options.file, std::ios::binary);
    if (!in) refuse("cannot read the file");
    std::stringstream text;
    text << in.rdbuf();
    Json root;
    try {
      root = Json::parse(text.str());
    } catch (const Json::parse_error& e) {
      // "[json.exception.parse_error.101] parse error at line 2, column 5: ..." without its tag.
      std::string what = e.what();
      auto tag = what.find("] ");
      refuse("not valid JSON: " + (tag == std::string::npos ? what : what.substr(tag + 2)));
    }
    Parser(scenario).parse(root);
  } catch (const Refused& r) {
    err << where << r.message << '\n';
    return kScenarioRefused;
  }

  Runner runner(scenario, out);
  if (!runner.start(options)) {
    err << where << "the game scene did not start\n";
    return kScenarioStartFailed;
  }
  try {
    runner.play();
  } catch (const Refused& r) {
    err << where << r.message << '\n';
    return kScenarioRefused;
  } catch (const OutOfTime&) {
    runner.writeLastLine("maxSeconds");
    return kScenarioOutOfTime;
  }
  runner.writeLastLine("played");
  return kScenarioPlayed;
}

}  // namespace game
