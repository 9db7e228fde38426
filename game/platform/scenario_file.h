// A scenario file read and checked: the match, the table and the shots it asks for (the
// format is described in docs/scenario.md). Everything that can be judged without the table
// is judged here, before anything is played.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ordered_json.h"
#include "game/core/enums.h"

namespace game {

class GameManager;

// Keys keep their order: the lines print their fields in the order they are set.
using ScenarioJson = engine::OrderedJson;

// A refusal: exit code 2 and this message, which names the key or the shot.
struct ScenarioRefused {
  std::string message;
};
[[noreturn]] void refuseScenario(std::string message);
[[noreturn]] void refuseShot(int number, const std::string& message);

const char* turnName(TURN turn);

// A controller field a file may set under "state" and every line reports.
struct StateField {
  const char* name;
  std::function<ScenarioJson(const GameManager&)> get;
  // Checks a value and, given a controller, sets the field; returns what is wrong with the
  // value ("" when it is good).
  std::function<std::string(GameManager*, const ScenarioJson&)> set;
};
// In the order the lines print them.
const std::vector<StateField>& scenarioStateFields();

struct ScenarioShot {
  enum class Kind { Stroke, PlaceCue, Computer };  // Computer: the computer plays its visit
  enum class Aim { Ball, Yaw, Point };
  Kind kind = Kind::Stroke;
  Aim aim = Aim::Ball;
  int ball = 0;
  float yaw = 0;
  engine::Vec2 point;  // aimAt, or where placeCue puts the cue ball (x, z)
  double power = 0;
  engine::Vec2 spin;
};

struct Scenario {
  GAME_MODE mode = GAME_MODE::EIGHT_BALL;
  MODE_TYPE modeType = MODE_TYPE::TWO_PLAYER;
  AI_DIFFICULTY difficulty = AI_DIFFICULTY::MEDIUM;
  int reds = 3;
  int racksSelected = 0;  // index into racksToPlay
  TURN breaker = TURN::PLAYER_1;
  std::vector<std::pair<int, engine::Vec2>> balls;  // ball 0 is the cue ball
  std::vector<int> off;
  std::vector<std::pair<const StateField*, ScenarioJson>> state;
  std::vector<ScenarioShot> shots;
  double maxSeconds = 300;  // game seconds
};

// A scenario is a few kilobytes: a larger file is refused before it is parsed.
constexpr std::size_t kMaxScenarioBytes = std::size_t{4} << 20;

// The text of the file at `path`: a regular file, or a pipe or device read up to the cap
// (never more than kMaxScenarioBytes + 1 bytes); throws ScenarioRefused.
std::string readScenarioFile(const std::string& path);

// Parses and checks the text of a file; throws ScenarioRefused.
Scenario parseScenario(const std::string& text);

}  // namespace game
