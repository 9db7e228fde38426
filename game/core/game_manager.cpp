#include "game/core/game_manager.h"

#include <charconv>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/platform/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace game {

GameManager::GameManager() = default;
GameManager::~GameManager() = default;

void GameManager::resetClassState() {
  version.clear();
  startupCounter = 0;
  chosenAvatar = {0, 0};
  avatarTexArray = {};
  soundEnabled = redGuideEnabled = pinchZoomEnabled = dontGoToTopBallInHand = tapToAimEnabled = autoAimEnabled = true;
  currentTurn = TURN::PLAYER_1;
  railHitCountInThisShot = 0;
  railHitBallArray = {};
  CUEBALL_START_POS = {0.0f, 13.95f, -13.25f};
  CUEBALL_START_SNOOKER_POS = {0.0f, 13.95f, -12.78f};
  specLookAtPos = {};
  curScreen = "MainMenu";
  dtTimeAtLastFrame = dtTimeAtCurrentFrame = deltaTimeCustom = 0;
  bAnimateGui = true;
  btnAnimValue = 1;
  gameNamePos = 1;
  totalTimeFormated.clear();
  totalGamesPlayedVsCPU = totalGamesWonVsCPU = totalGamesPlayedVsHuman = totalGamesWonVsHuman = 0;
  totalBallsPocketed = ttBestScore = matrixBestScore = 0;
  pauseStatsText.clear();
}

void GameManager::registerType(engine::Registry& registry) {
  registry.add<GameManager>("GameManager")
      // scene settings
      .setting("ballsLayerMask", &GameManager::ballsLayerMask)
      .setting("ballLineLayerMask", &GameManager::ballLineLayerMask)
      .setting("tableSideLayerMask", &GameManager::tableSideLayerMask)
      .setting("boundingBoxLayerMask", &GameManager::boundingBoxLayerMask)
      .setting("ballsTouchLayerMask", &GameManager::ballsTouchLayerMask)
      .setting("ballReSpotLayerMask", &GameManager::ballReSpotLayerMask)
      .setting("cueLayerMask", &GameManager::cueLayerMask)
      .setting("showGuideForAI", &GameManager::showGuideForAI)
      .setting("guideSelectionTex", &GameManager::guideSelectionTex)
      .setting("controlsTexArray", &GameManager::controlsTexArray)
      .setting("soundOnImage", &GameManager::soundOnImage)
      .setting("soundOffImage", &GameManager::soundOffImage)
      // operations reached by name (scheduled calls, buttons)
      .op("setCueBallNonKinematicInvoke", &GameManager::setCueBallNonKinematicInvoke)
      .op("replaceAllBalls", &GameManager::replaceAllBalls)
      .op("hitTheBall", &GameManager::hitTheBall)
      .op("holesSoundTriggerOnEnter", &GameManager::holesSoundTriggerOnEnter)
      .op("holesTriggerOnEnter", &GameManager::holesTriggerOnEnter)
      .op("checkFirstLegalBallTouch", &GameManager::checkFirstLegalBallTouch)
      .op("updateScore", &GameManager::updateScore)
      .op("activateBalls", &GameManager::activateBalls)
      .op("resetCueBallToStart", &GameManager::resetCueBallToStart)
      .op("onBallStand", &GameManager::onBallStand)
      .op("onNotificationComplete", &GameManager::onNotificationComplete)
      .op("switchScreen", &GameManager::switchScreen)
      .op("switchToPrevScreen", &GameManager::switchToPrevScreen)
      .op("backButtonFunctions", &GameManager::backButtonFunctions)
      .op("doThisAfterAnim", &GameManager::doThisAfterAnim)
      .op("gameNameIn", &GameManager::gameNameIn)
      .op("updateGuide", &GameManager::updateGuide)
      .op("showGuideWithType", &GameManager::showGuideWithType)
      .op("setGuideColorRed", &GameManager::setGuideColorRed)
      .op("setGuideColorWhite", &GameManager::setGuideColorWhite)
      .op("gameNameOut", &GameManager::gameNameOut)
      // fields read by name by the interface
      .staticField("version", &GameManager::version)
      .staticField("startupCounter", &GameManager::startupCounter)
      .staticField("pauseStatsText", &GameManager::pauseStatsText)
      .staticField("totalTimeFormated", &GameManager::totalTimeFormated)
      .staticField("totalGamesPlayedVsCPU", &GameManager::totalGamesPlayedVsCPU)
      .staticField("totalGamesWonVsCPU", &GameManager::totalGamesWonVsCPU)
      .staticField("totalGamesPlayedVsHuman", &GameManager::totalGamesPlayedVsHuman)
      .staticField("totalGamesWonVsHuman", &GameManager::totalGamesWonVsHuman)
      .staticField("totalBallsPocketed", &GameManager::totalBallsPocketed)
      .staticField("ttBestScore", &GameManager::ttBestScore)
      .staticField("matrixBestScore", &GameManager::matrixBestScore)
      .staticField("soundEnabled", &GameManager::soundEnabled)
      .staticField("redGuideEnabled", &GameManager::redGuideEnabled)
      .staticField("pinchZoomEnabled", &GameManager::pinchZoomEnabled)
      .staticField("dontGoToTopBallInHand", &GameManager::dontGoToTopBallInHand)
      .staticField("tapToAimEnabled", &GameManager::tapToAimEnabled)
      .staticField("autoAimEnabled", &GameManager::autoAimEnabled)
      .staticField("curScreen", &GameManager::curScreen)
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
  if (ec != std::errc() || ptr != name.data() + name.size()) return 0;
  return n >= 1 && n <= TOTAL_SNOOKER_BALLS_COUNT ? n : 0;
}

float ballDampingFactor(float speed) {
  if (speed > GameManager::BALL_STOPPER_CHECK_A) return GameManager::BALL_STOPPER_A;
  if (speed > GameManager::BALL_STOPPER_CHECK_B) return GameManager::BALL_STOPPER_B;
  if (speed > 0.0f) return GameManager::BALL_STOPPER_C;
  return 1.0f;
}

float GameManager::dampBall(engine::Rigidbody& body) {
  Vec3 v = body.velocity();
  float f = ballDampingFactor(v.length());
  if (f == 1.0f) return f;
  v *= f;
  // In the slowest band a ball that has dropped below the rest speed stops dead.
  if (f == BALL_STOPPER_C && v.length() < BALL_STANDING_VEL) v = Vec3::zero();
  body.setVelocity(v);
  return f;
}

float GameManager::gameTime() const { return static_cast<float>(world().clock().gameTime()); }

// ---- hooks of the later subsystems --------------------------------------------------------

std::string GameManager::formatInGameTime(int curTime) const {
  int minutes = curTime / 60;
  int seconds = curTime % 60;
  return std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

}  // namespace game
