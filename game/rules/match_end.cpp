// Counting racks, ending a rack after its deciding notification, and the lifetime counts and
// best scores a decided game adds.
#include "game/core/game_manager.h"
#include "game/core/names.h"
#include "game/rules/shot_outcome.h"

namespace game {

void GameManager::calculateRacks() { countRackForWinner(); }

// The rack is over at once; the result screen follows the notification. The result is
// stored now, so a player who pauses during the notification and leaves keeps it.
void GameManager::decideGameOver(ShotOutcome& outcome, const std::string& textVal) {
  markGameOver();
  recordRackResult();
  outcome.rackDecided = true;
  outcome.winner = gameWinner;
  outcome.afterNotices = "gameCompleteEvent";
  outcome.notify(textVal, 3.0f);
}

// Called by name, and by the time trial's clock: the game ends now.
void GameManager::scheduleGameOverWithNotif(const std::string& textVal) {
  ShotOutcome outcome;
  outcome.striker = outcome.atTable = currentTurn;
  decideGameOver(outcome, textVal);
  presentShotOutcome(outcome);
}

// Once per decided rack: the play time and pocketed balls are saved, a game against the
// computer or a friend is counted, and won when player 1 won it; a time-trial or matrix score
// above the best becomes the best.
void GameManager::recordRackResult() {
  if (rackResultRecorded) return;
  rackResultRecorded = true;
  saveCommonStats();
  if (modeType == MODE_TYPE::SOLO) {
    rackNewBestScore = storeSoloScore(scoreValue);
    return;
  }
  countGamePlayed(modeType == MODE_TYPE::SINGLE_PLAYER, gameWinner == TURN::PLAYER_1);
}

// The result screen, once the deciding notification has gone.
void GameManager::gameCompleteEvent() {
  if (!sceneBound_) return;
  markGameOver();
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
