// What a pocketed ball and the shot's first contact mean in each mode, recorded at once and
// judged when the balls have stopped.
#include "engine/platform/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"

namespace game {

void GameManager::holesTriggerOnEnter(int n) {
  if (bGameOver) return;
  if (n < 1 || n > TOTAL_SNOOKER_BALLS_COUNT) return;
  auto idx = static_cast<std::size_t>(n - 1);

  // The ball leaves the table and its height is frozen again.
  if (ballsArray[idx]) ballsArray[idx]->setActive(false);
  if (engine::Rigidbody* body = ballsRigidbodyArray[idx])
    body->setConstraints(body->constraints() | engine::Rigidbody::FreezePositionY);

  ++ballsPottedCount;
  if (!aiPlaying) ++totalBallsPocketed;

  auto mine = [&] { return ballsAssignment[static_cast<std::size_t>(currentTurn)]; };

  // Group assignment on an open table: the first ball pocketed decides.
  if (modeType != MODE_TYPE::SOLO && !ballsAssigned && !assignBallsScheduled &&
      (gameMode == GAME_MODE::UK_EIGHT_BALL || (gameMode == GAME_MODE::EIGHT_BALL && legalBreakDone))) {
    auto me = static_cast<std::size_t>(currentTurn);
    auto other = 1 - me;
    if (n < 8) {
      ballsAssignment[me] = BALLS::SOLID;
      ballsAssignment[other] = BALLS::STRIPES;
      assignBallsScheduled = true;
    } else if (n > 8) {
      ballsAssignment[me] = BALLS::STRIPES;
      ballsAssignment[other] = BALLS::SOLID;
      assignBallsScheduled = true;
    }
  }

  switch (gameMode) {
    case GAME_MODE::EIGHT_BALL:
    case GAME_MODE::UK_EIGHT_BALL:
      if (gameMode == GAME_MODE::EIGHT_BALL && strikeCount == 1) ballPottedInThisTurn = true;
      if (n < 8) {
        ++ballsPottedArray[static_cast<std::size_t>(BALLS::SOLID)];
        if (mine() == BALLS::SOLID) ballPottedInThisTurn = true;
      } else if (n > 8) {
        ++ballsPottedArray[static_cast<std::size_t>(BALLS::STRIPES)];
        if (mine() == BALLS::STRIPES) ballPottedInThisTurn = true;
      }
      break;
    case GAME_MODE::NINE_BALL: {
      ballPottedInThisTurn = true;
      if (n - 1 == nineBallNextTarget) {
        // The ball on moves up to the lowest ball still on the table.
        int count = n - 1;
        while (true) {
          ++nineBallNextTarget;
          ++count;
          if (count > 8) break;
          engine::GameObject* b = nineBallNextTarget < TOTAL_SNOOKER_BALLS_COUNT
                                      ? ballsArray[static_cast<std::size_t>(nineBallNextTarget)]
                                      : nullptr;
          if (b && b->activeSelf()) break;
        }
        if (guiBallDisplayImg && nineBallNextTarget >= 0 && nineBallNextTarget < 24)
          guiBallDisplayImg->texture = (guiBallsTex[static_cast<std::size_t>(std::min(nineBallNextTarget, 8))]);
      }
      if (nineBallNextTarget > 8) nineBallNextTarget = 8;
      break;
    }
    case GAME_MODE::TIME_TRIAL: {
      ballPottedInThisTurn = true;
      updateScore(static_cast<int>(ttScoreMultiplier * 250.0f + static_cast<float>(scoreValue)));
      ttCurrentTime += std::max(10 - ttCurrentRackNum, 1);
      int old = ttBackToBackPots;
      ++ttBackToBackPots;
      if (ttBackToBackPots <= 6 && old >= 0 && old < 6 && ttBallsDisplayImgs[static_cast<std::size_t>(old)])
        ttBallsDisplayImgs[static_cast<std::size_t>(old)]->texture = (guiBallsTex[idx]);
      break;
    }
    case GAME_MODE::MATRIX: {
      int slot = ballsPottedCount - 1;  // this ball's entry in the pocketing order
      if (scoreValue == 0 || ballsPottedCount == 1) {
        updateScore(scoreValue + n);
      } else {
        int p = slot >= 1 && slot - 1 < 15 ? matrixBallsPottedArray[static_cast<std::size_t>(slot - 1)] : 0;
        if (n > p) updateScore(scoreValue * (n - p));
        else if (n < p) updateScore(scoreValue / n);
        else updateScore(scoreValue);
      }
      if (slot >= 0 && slot < 15) {
        auto s = static_cast<std::size_t>(slot);
        matrixBallsPottedArray[s] = n;
        if (matrixBallsDisplayImgs[s]) matrixBallsDisplayImgs[s]->color = engine::Color{1, 1, 1, 1};
        if (matrixBallsDisplayTexts[s]) matrixBallsDisplayTexts[s]->setText(std::to_string(n));
      }
      if (n <= 15 && matrixBallNumsRects[idx]) matrixBallNumsRects[idx]->gameObject().setActive(false);
      break;
    }
    case GAME_MODE::PRACTICE:
      break;
    case GAME_MODE::SNOOKER: {
      int v;
      int expected;
      if (n <= 15) {
        ++snookerRedPottedCount;
        v = 1;
        expected = 1;
      } else {
        v = n - 14;
        if (snookerTargetBall == 99) expected = (v == snookerNominatedBall && snookerPointsCurShot == 0) ? 99 : v;
        else expected = snookerRedPottedCount == snookerRedsSelected ? v : 0;
      }
      if (expected == snookerTargetBall) {
        ballPottedInThisTurn = true;
      } else {
        foulInThisTurn = true;
        showNotification("Foul!\nIllegal Ball Pocketed!", 3.0f);
      }
      snookerPointsCurShot += v;
      break;
    }
  }

  if (aiPlaying && ballPottedInThisTurn && strikeCount >= 2) ++aiBallsPottedInThisTurn;
}

void GameManager::checkFirstLegalBallTouch(int n) {
  auto foul = [&](const char* text) {
    foulInThisTurn = true;
    showNotification(text, 3.0f);
  };
  auto mine = [&] { return ballsAssignment[static_cast<std::size_t>(currentTurn)]; };
  switch (gameMode) {
    case GAME_MODE::EIGHT_BALL:
    case GAME_MODE::UK_EIGHT_BALL:
      if (UK8BallFirstFreeShot) return;
      if (n == 8) {
        // The 8 is legal only once the striker's group is cleared (also read on an open table).
        if (ballsPottedArray[static_cast<std::size_t>(mine())] != 7) foul("Foul!\n8 Ball Hit!");
      } else if (ballsAssigned && static_cast<BALLS>(n / 8) != mine()) {
        foul("Foul!\nIllegal Ball Hit!");
      }
      break;
    case GAME_MODE::NINE_BALL:
      if (n != nineBallNextTarget + 1) foul("Foul!\nIllegal Ball Hit!");
      break;
    case GAME_MODE::SNOOKER:
      if (n <= 15) {
        snookerFirstTouchedBallNum = 1;
        if (snookerTargetBall != 1) foul("Foul!\nIllegal Ball Hit!");
      } else {
        int v = n - 14;
        snookerFirstTouchedBallNum = v;
        if (snookerNominatedBall == 1) snookerNominatedBall = v;
        bool legal = snookerTargetBall == 99 || (snookerRedPottedCount == snookerRedsSelected && v == snookerTargetBall);
        if (!legal) foul("Foul!\nIllegal Ball Hit!");
      }
      break;
    default:
      break;
  }
}

void GameManager::updateScore(int val) {
  scoreValue = val;
  if (guiScoreDisplayText) guiScoreDisplayText->setText(std::to_string(val));
}

}  // namespace game
