/*
 * Ties the match controller to the engine by name and holds helpers for reading ball numbers and
 * slowing balls. Registration creates one name table and hands it to each subsystem's function in
 * turn, so names stay beside the code they expose. Damping has two steps: a pure function picks
 * the factor for a speed, and dampBall applies it to a body.
 */
#include "game/core/game_manager.h"

#include <charconv>

#include "engine/core/registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/world.h"
#include "game/control/animators.h"
#include "game/core/names.h"

namespace game {

GameManager::GameManager() = default;
GameManager::~GameManager() = default;

void GameManager::resetClassState() {
  resetClassFields<GameManager>();
  resetClassFields<ShotRecord>();
  uiAnimatorPowerMeter::resetClassState();
}

void GameManager::registerType(engine::Registry& registry) {
  // The one table is passed on by reference; strings given to invoke elsewhere, such as "doToss",
  // match the names added through it.
  GameManagerNames names = registry.add<GameManager>("GameManager");
  registerMatchNames(names);
  registerStartupNames(names);
  registerRackNames(names);
  registerShotNames(names);
  registerContactNames(names);
  registerMatchStartNames(names);
  registerPocketingNames(names);
  registerTurnNames(names);
  registerPoolNames(names);
  registerBallInHandNames(names);
  registerMatchEndNames(names);
  registerSnookerNames(names);
  registerSoloNames(names);
  registerAimingNames(names);
  registerCueNames(names);
  registerSpinNames(names);
  registerPowerNames(names);
  registerCameraNames(names);
  registerGuideNames(names);
  registerAiTurnNames(names);
  registerAiPlacementNames(names);
  registerAiAimNames(names);
  registerAiStrokeNames(names);
  registerScreenNames(names);
  registerMessageNames(names);
  registerBindingNames(names);
  registerSetupNames(names);
  registerSettingsNames(names);
  registerBackKeyNames(names);
  registerPauseNames(names);
  registerResultScreenNames(names);
  registerStatisticsNames(names);
}

void registerMatchNames(GameManagerNames& names) {
  names.staticField("version", &GameManager::version)
      .staticField("startupCounter", &GameManager::startupCounter)
      .field("gameMode", &GameManager::gameMode)
      .field("modeType", &GameManager::modeType)
      .field("scoreValue", &GameManager::scoreValue)
      .field("strikeCount", &GameManager::strikeCount)
      .field("bGameOver", &GameManager::bGameOver);
}

int GameManager::ballNumberOf(const engine::GameObject& ball) const {
  const std::string& name = ball.name();
  int n = 0;
  auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
  // The whole name must be a number: "12" gives 12, while "cueBall", "12a" or an overflowing value
  // gives 0.
  if (ec != std::errc() || ptr != name.data() + name.size()) return 0;
  return n >= 1 && n <= TOTAL_SNOOKER_BALLS_COUNT ? n : 0;
}

float ballDampingFactor(float speed) {
  // Bands are tested from the fastest down with strict comparisons, so a speed exactly on a limit
  // takes the slower band's factor.
  if (speed > GameManager::BALL_STOPPER_CHECK_A) return GameManager::BALL_STOPPER_A;
  if (speed > GameManager::BALL_STOPPER_CHECK_B) return GameManager::BALL_STOPPER_B;
  if (speed > 0.0f) return GameManager::BALL_STOPPER_C;
  return 1.0f;
}

// The factor is applied once per call without elapsed time, so the call rate determines how
// quickly a ball slows.
float GameManager::dampBall(engine::Rigidbody& body) {
  Vec3 v = body.velocity();
  float f = ballDampingFactor(v.length());
  if (f == 1.0f) return f;
  // The rest test below sees the reduced speed: 0.104 becomes about 0.0998 and stops, 0.105
  // becomes 0.1008 and rolls on.
  v *= f;
  // In the slowest band a ball that has dropped below the rest speed stops dead.
  if (f == BALL_STOPPER_C && v.length() < BALL_STANDING_VEL) v = Vec3::zero();
  body.setVelocity(v);
  // A ball just stopped still reports its band's factor, not 0.
  return f;
}

float GameManager::gameTime() const { return static_cast<float>(world().clock().gameTime()); }

}  // namespace game
