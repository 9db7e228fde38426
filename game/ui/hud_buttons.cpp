// The match screen's hold-to-show button of the matrix mode: the balls' numbers float over
// them while it is held.
#include "game/core/game_manager.h"
#include "game/core/names.h"

namespace game {

void GameManager::matrixBallNumBtnPointerDown() {
  bShowMatrixBallUiNums = true;
  if (matrixBallNumsParent) matrixBallNumsParent->setActive(true);
}

void GameManager::matrixBallNumBtnPointerUp() {
  bShowMatrixBallUiNums = false;
  if (matrixBallNumsParent) matrixBallNumsParent->setActive(false);
}

void registerHudButtonNames(GameManagerNames& names) {
  names.op("matrixBallNumBtnPointerDown", &GameManager::matrixBallNumBtnPointerDown)
      .op("matrixBallNumBtnPointerUp", &GameManager::matrixBallNumBtnPointerUp);
}

}  // namespace game
