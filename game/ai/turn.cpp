// The computer's turn as the turn flow hands it over. This is the bookkeeping the rest of the
// game relies on (the computer has the table, the player's buttons go, the hint says it is
// thinking); the computer's play itself is not here yet. Starting its visit (at once, or
// through `aiModeBasedCall` once a notification on screen has gone), choosing a ball and a
// pocket, placing the cue ball, aiming and striking come with the computer opponent.
#include "game/core/game_manager.h"
#include "game/core/names.h"

namespace game {

void GameManager::aiStart() {
  if (!sceneBound_) return;
  if (camShouldGoToAiCamOnAiTurn && !aiPlaying) cameraSwitchMode(CAMERA_MODE::AI);
  aiPlaying = true;
  showBottomBlinkingText("Thinking...");
  if (placeCueBtnObj) placeCueBtnObj->setActive(false);
  if (spinBtnObj) spinBtnObj->setActive(false);
  cueDistance = 0;
  if (!bBallInHand && showGuideForAI) showGuideWithType(guideType);
}

void registerAiTurnNames(GameManagerNames& names) { names.op("aiStart", &GameManager::aiStart); }

}  // namespace game
