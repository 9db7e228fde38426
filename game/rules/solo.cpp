// The solo modes: the time trial against its clock, the matrix sequence and its lives, and
// practice without an end.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/core/game_manager.h"
#include "game/core/names.h"
#include "game/rules/shot_outcome.h"

namespace game {

// The time-trial clock and the matrix number labels over the balls. The clock ends the match
// in the first frame it shows less than one second, also after a penalty took it below zero.
bool GameManager::frameSoloClocks() {
  if (bTossDone && gameMode == GAME_MODE::TIME_TRIAL) {
    float elapsed = gameTime() - static_cast<float>(ttGameStartTime);
    int remaining = static_cast<int>(static_cast<float>(ttCurrentTime) - elapsed);
    // A penalty can take the clock below zero; it shows 0:00 then.
    showRightSideText(formatInGameTime(std::max(remaining, 0)));
    if (remaining < 1) {
      scheduleGameOverWithNotif("Time's Up!");
      return false;
    }
  }
  if (gameMode == GAME_MODE::MATRIX && bShowMatrixBallUiNums) placeMatrixBallNumbers();
  return true;
}

// ---- at rest: the solo section of onBallStand

// A cleared rack is laid again in practice and the time trial; practice offers the cue ball
// back once the rack has seen a shot; the matrix game ends on its last life or its last
// ball; the time-trial multiplier follows the run. The player stays at the table, and a
// pocketed cue ball gives ball in hand (the shared resolution that follows).
void GameManager::standSoloSection(ShotOutcome& outcome) {
  if (ballsPottedCount == TOTAL_POOL_BALLS_COUNT) {
    if (gameMode == GAME_MODE::PRACTICE) {
      ++practiceCurRackNum;
      laySoloRack(outcome);
    } else if (gameMode == GAME_MODE::TIME_TRIAL) {
      ++ttCurrentRackNum;
      laySoloRack(outcome);
    }
  }
  if (gameMode == GAME_MODE::PRACTICE && strikeCount >= 1) {
    allowCueBallReplace();
    outcome.offerCueBallBack = true;
  }
  // The game is over, but this rest still hands the table over as any other.
  if (gameMode == GAME_MODE::MATRIX && (matrixLivesLeft < 1 || ballsPottedCount == TOTAL_POOL_BALLS_COUNT))
    decideGameOver(outcome, "Game Over");
  if (gameMode == GAME_MODE::TIME_TRIAL) {
    standTimeTrialMultiplier(outcome);
    outcome.showMultiplier = true;
  }
}

// A shot without a pot ends the run: the run adds half a point per ball to the multiplier,
// or, with no run, the multiplier drops half a point (never below 1). A run of six pays out
// at once. (A pocketed cue ball already broke the run and cost half a point as it dropped.)
void GameManager::standTimeTrialMultiplier(ShotOutcome& outcome) {
  if (!ballPottedInThisTurn) {
    if (ttBackToBackPots >= 1)
      ttScoreMultiplier += 0.5f * static_cast<float>(ttBackToBackPots);
    else
      ttScoreMultiplier = std::max(ttScoreMultiplier - 0.5f, 1.0f);
    emptyTimeTrialRun();
    outcome.runEmptied = true;
  }
  if (ttBackToBackPots >= 6) {
    ttScoreMultiplier += 0.5f * static_cast<float>(ttBackToBackPots);
    emptyTimeTrialRun();
    outcome.runEmptied = true;
  }
  ttScoreMultiplier = std::floor(ttScoreMultiplier * 10.0f) / 10.0f;
}

// A pocketed cue ball in the time trial breaks the run, costs 30 s on the clock and half a
// point of the multiplier (never below 1) as it drops.
void GameManager::scratchTimeTrial() {
  ttCurrentTime -= 30;
  emptyTimeTrialRun();
  showTimeTrialRunEmpty();
  ttScoreMultiplier = std::max(ttScoreMultiplier - 0.5f, 1.0f);
  showTimeTrialMultiplier();
}

// A pocketed cue ball in the matrix costs a life.
void GameManager::scratchMatrix() {
  tellFoulNow("FOUL\n1 Life Lost");
  --matrixLivesLeft;
  showRightSideText(std::to_string(matrixLivesLeft));
}

void GameManager::emptyTimeTrialRun() { ttBackToBackPots = 0; }

// A fresh rack with the cue ball on its spot, facing the rack; the score, the clock, the run
// and the multiplier carry over.
void GameManager::soloModesNextRack() {
  ShotOutcome outcome;
  outcome.striker = outcome.atTable = currentTurn;
  laySoloRack(outcome);
  presentShotOutcome(outcome);
}

void GameManager::laySoloRack(ShotOutcome& outcome) {
  if (!sceneBound_) return;
  resetCueBallToStart();
  forgetFoulForNewRack();
  replaceAllBalls();
  resetCueAndCamDirection(-1);
  updateGuide();
  if (gameMode == GAME_MODE::PRACTICE)
    outcome.notify("Rack: " + std::to_string(practiceCurRackNum + 1), 3.0f);
  else if (gameMode == GAME_MODE::TIME_TRIAL)
    outcome.notify("Rack: " + std::to_string(ttCurrentRackNum + 1), 3.0f);
}

// The matrix numbers float over the balls while the button is held.
void GameManager::matrixBallNumBtnPointerDown() {
  if (!sceneBound_) return;
  bShowMatrixBallUiNums = true;
  showMatrixBallNumbers(true);
}

void GameManager::matrixBallNumBtnPointerUp() {
  if (!sceneBound_) return;
  bShowMatrixBallUiNums = false;
  showMatrixBallNumbers(false);
}

std::string GameManager::formatInGameTime(int curTime) const {
  int minutes = curTime / 60;
  int seconds = curTime % 60;
  return std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

// A time-trial pot scores 250 times the multiplier and buys time: 10 s in the first rack,
// one second less in each rack after, never less than 1 s. The first six pots of a run fill
// the rings.
void GameManager::potTimeTrial(int n) {
  recordLegalPot();
  updateScore(static_cast<int>(ttScoreMultiplier * 250.0f + static_cast<float>(scoreValue)));
  ttCurrentTime += std::max(10 - ttCurrentRackNum, 1);
  int old = ttBackToBackPots;
  ++ttBackToBackPots;
  if (ttBackToBackPots <= 6 && old >= 0 && old < 6) showTimeTrialRunBall(old, n - 1);
}

// A matrix pot against the ball pocketed before it: a higher number multiplies the score by
// the difference, a lower one divides it by the new number, an equal one leaves it.
void GameManager::potMatrix(int n) {
  int slot = ballsPottedCount - 1;  // this ball's entry in the pocketing order
  if (scoreValue == 0 || ballsPottedCount == 1) {
    updateScore(scoreValue + n);
  } else {
    int p = slot >= 1 && slot - 1 < 15 ? matrixBallsPottedArray[static_cast<std::size_t>(slot - 1)] : 0;
    if (n > p)
      updateScore(scoreValue * (n - p));
    else if (n < p)
      updateScore(scoreValue / n);
    else
      updateScore(scoreValue);
  }
  if (slot >= 0 && slot < 15) {
    auto s = static_cast<std::size_t>(slot);
    matrixBallsPottedArray[s] = n;
    showMatrixPot(slot, n);
  }
  if (n <= 15) hideMatrixBallNumber(n);
}

void registerSoloNames(GameManagerNames& names) {
  names.op("soloModesNextRack", &GameManager::soloModesNextRack)
      .op("matrixBallNumBtnPointerDown", &GameManager::matrixBallNumBtnPointerDown)
      .op("matrixBallNumBtnPointerUp", &GameManager::matrixBallNumBtnPointerUp);
}

}  // namespace game
