// The lifetime statistics and settings the interface reads by name.
#include "game/core/game_manager.h"
#include "game/core/names.h"

namespace game {

void registerStatisticsNames(GameManagerNames& names) {
  names.staticField("pauseStatsText", &GameManager::pauseStatsText)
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
      .staticField("autoAimEnabled", &GameManager::autoAimEnabled);
}

}  // namespace game
