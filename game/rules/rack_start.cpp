// A rack's start as the rules see it: the groups open, the ball on back to the first, the
// mode's score, clock or lives at their start; and the few rule facts the stroke and the
// re-rack set through the rules.
#include "engine/ui/graphics.h"
#include "game/core/game_manager.h"

namespace game {

// A new rack (startGame): no groups, nothing pocketed or recorded, no free shot, and the
// mode's own counts from the start. A pending re-spot's release was cancelled with every
// other scheduled call, so it no longer hands the table over.
void GameManager::resetRulesForRack() {
  assignBallsScheduled = ballsAssigned = false;
  ballsAssignment = {BALLS::SOLID, BALLS::STRIPES};
  ballsPottedArray = {0, 0};
  rackResultRecorded = rackNewBestScore = false;
  if (gameMode == GAME_MODE::MATRIX) {
    matrixLivesLeft = MATRIX_DEFAULT_LIVES;
    matrixBallsPottedArray = {};
  } else if (gameMode == GAME_MODE::TIME_TRIAL) {
    ttBackToBackPots = 0;
    ttCurrentRackNum = 0;
    ttCurrentTime = TIME_TRIAL_TOTAL_TIME;
    ttScoreMultiplier = 1;
  } else if (gameMode == GAME_MODE::PRACTICE) {
    practiceCurRackNum = 0;
  } else if (gameMode == GAME_MODE::SNOOKER) {
    snookerTargetBall = 1;
    snookerRedPottedCount = 0;
    snookerNominatedBall = 1;
    snookerScoresVal = {0, 0};
  }
  UK8BallFreeShotOn = UK8BallFirstFreeShot = false;
  snookerHandOverAfterReSpot = false;
}

// The same rack racked again (an illegal break): the groups open and nothing counts as pocketed.
void GameManager::resetGroupsForReRack() {
  ballsPottedArray = {0, 0};
  assignBallsScheduled = false;
  ballsAssigned = false;
  ballsAssignment = {BALLS::SOLID, BALLS::STRIPES};
}

// Racked: the ball on (9 ball's lowest ball, or the 8-ball display's cycle) starts from ball 1.
void GameManager::resetBallOnDisplay() {
  if (gameMode == GAME_MODE::NINE_BALL)
    nineBallNextTarget = 0;
  else
    guiBallIntToDisplay = 0;
  if (guiBallDisplayImg) guiBallDisplayImg->texture = (guiBallsTex[0]);
}

// The matrix's number labels are taken off the balls.
void GameManager::hideMatrixBallNumbers() {
  bShowMatrixBallUiNums = false;
  if (matrixBallNumsParent) matrixBallNumsParent->setActive(false);
}

// The solo clock counts from play opening.
void GameManager::startSoloClock() { ttGameStartTime = static_cast<int>(gameTime()); }

// With a colour on, the colour struck at is the one nominated (its value, 2 to 7).
void GameManager::snookerNominate(int colourValue) { snookerNominatedBall = colourValue; }

}  // namespace game
