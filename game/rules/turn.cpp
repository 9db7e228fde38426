// The end of a shot: called once when every ball has come to rest. It decides the rack when
// the deciding ball has dropped, re-racks after a break that does not stand, settles the
// groups, turns a miss into a foul, passes the table and grants ball in hand. The decision
// is a ShotOutcome; the presentation step (ui/shot_presentation.cpp) shows it and hands the
// table to the player or the computer. The pool steps live in pool.cpp, snooker's in
// snooker.cpp, the solo modes' in solo.cpp, ball in hand in ball_in_hand.cpp.
#include "engine/physics/rigidbody.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"
#include "game/rules/shot_outcome.h"

namespace game {

// The shot is decided, then shown.
void GameManager::onBallStand() {
  if (bGameOver || !sceneBound_) return;
  presentShotOutcome(resolveShotAtRest());
}

ShotOutcome GameManager::resolveShotAtRest() {
  ShotOutcome outcome;
  outcome.atRest = true;
  outcome.striker = currentTurn;
  decideShotAtRest(outcome);
  outcome.atTable = currentTurn;
  outcome.foul = outcome.foul || foulInThisTurn;
  outcome.ballInHand = bBallInHand;
  return outcome;
}

// The steps in the order they run; one that ends the resolution returns true.
void GameManager::decideShotAtRest(ShotOutcome& outcome) {
  standClearShot();
  standShowBallOnDisplay(outcome);
  if (standEightBallDown(outcome) || standNineBallDown(outcome)) return;
  if (gameMode == GAME_MODE::SNOOKER && strikeCount > 0 && standSnookerSection(outcome)) return;
  if (modeType == MODE_TYPE::SOLO) {
    // No break, groups, misses or rails alone: straight on to the pocketed cue ball.
    standSoloSection(outcome);
  } else {
    if (standBreak(outcome)) return;
    standConfirmGroups(outcome);
    standMissAndRail(outcome);
  }
  if (cueBallPotted) UK8BallFreeShotOn = false;
  standTurnChange(outcome);
  standUkFreeShot(outcome);
  standBallInHand(outcome);
  // A re-spot holds every ball still for a moment; its release hands the table over. With a
  // ball in hand the table is handed over now (putting the ball down frees the balls), and
  // the release has nothing more to hand over.
  if (snookerHandOverAfterReSpot && !bBallInHand) {
    outcome.reSpotting = true;
    return;
  }
  snookerHandOverAfterReSpot = false;
  outcome.handOver = true;
}

// The spin comes back to the centre and a pocketed cue ball returns to its spot. (The
// presentation drops what is left of the last shot's message.)
void GameManager::standClearShot() {
  resetSpinControl();
  if (cueBallPotted) resetCueBallToStart();
}

// The stroke hid the ball-on picture; the pool modes show it again once play is open.
void GameManager::standShowBallOnDisplay(ShotOutcome& outcome) {
  if (bTossDone && modeType != MODE_TYPE::SOLO && gameMode != GAME_MODE::SNOOKER) outcome.showBallOnPicture = true;
}

// The striker keeps the table after a legal pot without a foul, on a UK free shot, and
// always in the solo modes. Otherwise the other player comes to the table; a person is told,
// and the computer starts counting the pots of its visit.
void GameManager::standTurnChange(ShotOutcome& outcome) {
  bool keep = modeType == MODE_TYPE::SOLO || (ballPottedInThisTurn && !foulInThisTurn) || UK8BallFreeShotOn;
  if (keep) return;
  passTableToOpponent();
  outcome.tableKept = false;
  outcome.turnChanged = true;
  if (humanAtTable())
    outcome.notify(playerNames[static_cast<std::size_t>(currentTurn)] + " to Play", 3.0f);
  else
    aiStartVisitCount();
}

// Ends the rack for `winner` with the deciding notification.
void GameManager::endRack(ShotOutcome& outcome, TURN winner, const std::string& text) {
  decideRackWinner(winner);
  calculateRacks();
  decideGameOver(outcome, text);
}

// Before a re-rack the cue ball goes back to where it was struck, or, when the computer broke,
// stays for the computer to place again.
void GameManager::prepareReRack() {
  if (modeType == MODE_TYPE::SINGLE_PLAYER && currentTurn == TURN::PLAYER_2)
    takeCueBallInHand();
  else
    thisTransform->setPosition(cueBallPosOnHit);
  thisRigidbody->setVelocity(Vec3::zero());
  thisRigidbody->setConstraints(thisRigidbody->constraints() | engine::Rigidbody::FreezePositionY);
  placeCueAtCueBall();
}

// The last shot has been resolved and the table handed over for the next stroke: the balls
// stand, the toss is done, and no ball in hand, re-rack or release of re-spotted balls is
// still to come before it.
bool GameManager::tableHandedOver() const {
  return ballIsStanding && bTossDone && !bBallInHand && ballsReplaced && !snookerHandOverAfterReSpot;
}

// Two players share the device; against the computer only player 1 is a person.
bool GameManager::humanAtTable() const { return modeType != MODE_TYPE::SINGLE_PLAYER || currentTurn == TURN::PLAYER_1; }

void registerTurnNames(GameManagerNames& names) { names.op("onBallStand", &GameManager::onBallStand); }

}  // namespace game
