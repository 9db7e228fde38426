// Counting racks, ending a rack after its deciding notification, and the lifetime counts and
// best scores a decided game adds.
#include "engine/platform/prefs.h"
#include "engine/platform/world.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"

namespace game {

void GameManager::calculateRacks() {
  ++racksPlayed;
  ++playersRackWonArray[static_cast<std::size_t>(gameWinner)];
  int length = racksToPlay[static_cast<std::size_t>(engine::clamp(racksSelected, 0, 2))];
  if (playersRackWonArray[static_cast<std::size_t>(gameWinner)] > length / 2) racksPlayed = length;
}

// The rack is over at once; the result screen follows the notification. The result is
// stored now, so a player who pauses during the notification and leaves keeps it.
void GameManager::scheduleGameOverWithNotif(const std::string& textVal) {
  bGameOver = true;
  recordRackResult();
  scheduledFunctionAfterNotif = "gameCompleteEvent";
  showNotification(textVal, 3.0f);
}

// Once per decided rack: the play time and pocketed balls are saved, a game against the
// computer or a friend is counted, and won when player 1 won it; a time-trial or matrix score
// above the best becomes the best.
void GameManager::recordRackResult() {
  if (rackResultRecorded) return;
  rackResultRecorded = true;
  saveCommonStats();
  engine::Prefs& prefs = world().prefs();
  if (modeType == MODE_TYPE::SOLO) {
    rackNewBestScore = false;
    if (gameMode == GAME_MODE::MATRIX && scoreValue > matrixBestScore) {
      matrixBestScore = scoreValue;
      prefs.setInt("matrixBestScore", matrixBestScore);
      rackNewBestScore = true;
    } else if (gameMode == GAME_MODE::TIME_TRIAL && scoreValue > ttBestScore) {
      ttBestScore = scoreValue;
      prefs.setInt("ttBestScore", ttBestScore);
      rackNewBestScore = true;
    }
    return;
  }
  bool playerOneWon = gameWinner == TURN::PLAYER_1;
  if (modeType == MODE_TYPE::SINGLE_PLAYER) {
    prefs.setInt("totalGamesPlayedVsCPU", ++totalGamesPlayedVsCPU);
    if (playerOneWon) prefs.setInt("totalGamesWonVsCPU", ++totalGamesWonVsCPU);
  } else {
    prefs.setInt("totalGamesPlayedVsHuman", ++totalGamesPlayedVsHuman);
    if (playerOneWon) prefs.setInt("totalGamesWonVsHuman", ++totalGamesWonVsHuman);
  }
}

// The result screen, once the deciding notification has gone.
void GameManager::gameCompleteEvent() {
  if (!sceneBound_) return;
  bGameOver = true;
  recordRackResult();
  if (modeType == MODE_TYPE::SOLO) {
    fillSoloResultScreen();
    invoke("playGameWinSoundInvoke", 0.3f);
  } else {
    fillResultScreen();
    if (modeType == MODE_TYPE::TWO_PLAYER || gameWinner == TURN::PLAYER_1) invoke("playGameWinSoundInvoke", 0.7f);
  }
  blurGameView(true);
}

void registerMatchEndNames(GameManagerNames& names) {
  names.op("calculateRacks", &GameManager::calculateRacks)
      .op("scheduleGameOverWithNotif", &GameManager::scheduleGameOverWithNotif)
      .op("gameCompleteEvent", &GameManager::gameCompleteEvent);
}

}  // namespace game
