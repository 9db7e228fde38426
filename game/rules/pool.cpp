// The pool rules: 8 ball, UK 8 ball (reds and yellows) and 9 ball.
#include "engine/ui/graphics.h"
#include "game/core/game_manager.h"

namespace game {

// A pot counts for the striker when it is of the striker's group; on an open table the group
// was given by this shot's first pot. Any pot of the 8-ball break counts, the 8 included.
void GameManager::potEightBall(int n) {
  if (gameMode == GAME_MODE::EIGHT_BALL && strikeCount == 1) ballPottedInThisTurn = true;
  if (n == 8) return;
  BALLS group = n < 8 ? BALLS::SOLID : BALLS::STRIPES;
  ++ballsPottedArray[static_cast<std::size_t>(group)];
  if (ballsAssignment[static_cast<std::size_t>(currentTurn)] == group) ballPottedInThisTurn = true;
}

// Every 9-ball pot counts. Potting the ball on moves it up to the lowest ball left, never past
// the 9.
void GameManager::potNineBall(int n) {
  ballPottedInThisTurn = true;
  if (n - 1 == nineBallNextTarget) {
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
    // The picture stops at the 9's.
    if (guiBallDisplayImg && nineBallNextTarget >= 0)
      guiBallDisplayImg->texture = guiBallsTex[static_cast<std::size_t>(std::min(nineBallNextTarget, 8))];
  }
  if (nineBallNextTarget > 8) nineBallNextTarget = 8;
}

// The 8 first is legal only once the striker's group is cleared (read on an open table too,
// so the 8 first there is a foul); once groups are settled a ball of the other group is a
// foul. The first visit of a UK free shot has no first-contact fouls.
FirstContact GameManager::judgeEightBallContact(int n) const {
  if (UK8BallFirstFreeShot) return FirstContact::Legal;
  BALLS mine = ballsAssignment[static_cast<std::size_t>(currentTurn)];
  if (n == 8)
    return ballsPottedArray[static_cast<std::size_t>(mine)] == 7 ? FirstContact::Legal : FirstContact::EightBallFoul;
  if (ballsAssigned && static_cast<BALLS>(n / 8) != mine) return FirstContact::IllegalBallFoul;
  return FirstContact::Legal;
}

// In 9 ball the cue ball must meet the lowest ball on the table first.
FirstContact GameManager::judgeNineBallContact(int n) const {
  return n == nineBallNextTarget + 1 ? FirstContact::Legal : FirstContact::IllegalBallFoul;
}

}  // namespace game
