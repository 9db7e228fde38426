// Counting racks and ending a rack after its deciding notification.
#include "game/core/game_manager.h"

namespace game {

void GameManager::calculateRacks() {
  ++racksPlayed;
  ++playersRackWonArray[static_cast<std::size_t>(gameWinner)];
  int length = racksToPlay[static_cast<std::size_t>(engine::clamp(racksSelected, 0, 2))];
  if (playersRackWonArray[static_cast<std::size_t>(gameWinner)] > length / 2) racksPlayed = length;
}

void GameManager::scheduleGameOverWithNotif(const std::string& textVal) {
  bGameOver = true;
  scheduledFunctionAfterNotif = "gameCompleteEvent";
  showNotification(textVal, 3.0f);
}

}  // namespace game
