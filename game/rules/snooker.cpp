// The snooker rules: the ball on, points and penalties, and re-spotting the colours.
#include "game/core/game_manager.h"

namespace game {

// A red is legal while a red is on. A colour is legal while any colour is on, as the first
// ball of the shot and the one nominated; in the final sequence only the colour on is. Every
// ball pocketed adds its value to the shot's points, legal or not.
void GameManager::potSnooker(int n) {
  int v;
  int expected;
  if (n <= 15) {
    ++snookerRedPottedCount;
    v = 1;
    expected = 1;
  } else {
    v = n - 14;
    if (snookerTargetBall == 99)
      expected = (v == snookerNominatedBall && snookerPointsCurShot == 0) ? 99 : v;
    else
      expected = snookerRedPottedCount == snookerRedsSelected ? v : 0;
  }
  if (expected == snookerTargetBall) {
    ballPottedInThisTurn = true;
  } else {
    foulInThisTurn = true;
    showNotification("Foul!\nIllegal Ball Pocketed!", 3.0f);
  }
  snookerPointsCurShot += v;
}

// The first ball touched is remembered by its value, and the first colour touched becomes
// the nominated one when none was nominated.
void GameManager::snookerNoteFirstContact(int n) {
  int v = n <= 15 ? 1 : n - 14;
  snookerFirstTouchedBallNum = v;
  if (n > 15 && snookerNominatedBall == 1) snookerNominatedBall = v;
}

// A red first is legal only while a red is on; a colour first while any colour is on, or
// when it is the colour on in the final sequence.
FirstContact GameManager::judgeSnookerContact(int n) const {
  if (n <= 15) return snookerTargetBall == 1 ? FirstContact::Legal : FirstContact::IllegalBallFoul;
  bool legal = snookerTargetBall == 99 || (snookerRedPottedCount == snookerRedsSelected && n - 14 == snookerTargetBall);
  return legal ? FirstContact::Legal : FirstContact::IllegalBallFoul;
}

// ---- at rest: the snooker section of onBallStand
//
// The snooker issue fills this in: the striker's points or the opponent's penalty, the end of
// the frame, re-spotting the colours and the next ball on. Until then a snooker shot goes on
// to the turn change and ball in hand every mode shares, and never ends the frame here.
bool GameManager::standSnookerSection() { return false; }

}  // namespace game
