// The solo modes: the time trial against its clock, the matrix sequence and its lives, and
// practice without an end.
#include <algorithm>
#include <string>

#include "engine/platform/world.h"
#include "engine/render/camera.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"

namespace game {

// The time-trial clock and the matrix number labels over the balls. The clock ends the match
// in the first frame it shows less than one second, also after a penalty took it below zero.
bool GameManager::frameSoloClocks() {
  if (bTossDone && gameMode == GAME_MODE::TIME_TRIAL) {
    float elapsed = gameTime() - static_cast<float>(ttGameStartTime);
    int remaining = static_cast<int>(static_cast<float>(ttCurrentTime) - elapsed);
    if (guiRightSideText) guiRightSideText->setText(formatInGameTime(remaining));
    if (remaining < 1) {
      scheduleGameOverWithNotif("Time's Up!");
      return false;
    }
  }
  if (gameMode == GAME_MODE::MATRIX && bShowMatrixBallUiNums && cameraObjCamera) {
    for (int i = 0; i < TOTAL_POOL_BALLS_COUNT; ++i) {
      auto idx = static_cast<std::size_t>(i);
      if (!ballsArray[idx] || !ballsArray[idx]->activeSelf() || !matrixBallNumsRects[idx]) continue;
      Vec3 vp = cameraObjCamera->worldToViewportPoint(ballsArray[idx]->transform().position());
      matrixBallNumsRects[idx]->anchoredPosition =
          Vec2({vp.x * canvasSize.width - iPhoneXSideIndent, vp.y * canvasSize.height + 35.0f});
    }
  }
  return true;
}

// ---- at rest: the solo section of onBallStand
//
// The solo issue fills this in: a cleared rack is laid again, practice offers the cue ball
// back, the matrix game ends on its last life or ball, the time-trial multiplier follows the
// run. The resolution that follows it is shared: the player stays at the table and a
// pocketed cue ball gives ball in hand.
void GameManager::standSoloSection() {}

std::string GameManager::formatInGameTime(int curTime) const {
  int minutes = curTime / 60;
  int seconds = curTime % 60;
  return std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

// A time-trial pot scores 250 times the multiplier and buys time: 10 s in the first rack,
// one second less in each rack after, never less than 1 s. The first six pots of a run fill
// the rings.
void GameManager::potTimeTrial(int n) {
  ballPottedInThisTurn = true;
  updateScore(static_cast<int>(ttScoreMultiplier * 250.0f + static_cast<float>(scoreValue)));
  ttCurrentTime += std::max(10 - ttCurrentRackNum, 1);
  int old = ttBackToBackPots;
  ++ttBackToBackPots;
  if (ttBackToBackPots <= 6 && old >= 0 && old < 6 && ttBallsDisplayImgs[static_cast<std::size_t>(old)])
    ttBallsDisplayImgs[static_cast<std::size_t>(old)]->texture = guiBallsTex[static_cast<std::size_t>(n - 1)];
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
    if (matrixBallsDisplayImgs[s]) matrixBallsDisplayImgs[s]->color = engine::Color{1, 1, 1, 1};
    if (matrixBallsDisplayTexts[s]) matrixBallsDisplayTexts[s]->setText(std::to_string(n));
  }
  if (n <= 15 && matrixBallNumsRects[static_cast<std::size_t>(n - 1)])
    matrixBallNumsRects[static_cast<std::size_t>(n - 1)]->gameObject().setActive(false);
}

}  // namespace game
