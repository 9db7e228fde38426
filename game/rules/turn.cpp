// The end of a shot: called once when every ball has come to rest. It decides the rack when
// the deciding ball has dropped, re-racks after a break that does not stand, settles the
// groups, turns a miss into a foul, passes the table, grants ball in hand and hands the
// table to the player or the computer. The pool steps live in pool.cpp, snooker's in
// snooker.cpp, the solo modes' in solo.cpp, ball in hand in ball_in_hand.cpp.
#include "engine/physics/rigidbody.h"
#include "engine/platform/world.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"

namespace game {

void GameManager::onBallStand() {
  if (bGameOver || !sceneBound_) return;
  standClearShot();
  standShowBallOnDisplay();
  if (standEightBallDown() || standNineBallDown()) return;
  if (gameMode == GAME_MODE::SNOOKER && strikeCount > 0 && standSnookerSection()) return;
  if (modeType == MODE_TYPE::SOLO) {
    // No break, groups, misses or rails alone: straight on to the pocketed cue ball.
    standSoloSection();
  } else {
    if (standBreak()) return;
    standConfirmGroups();
    standMissAndRail();
  }
  if (cueBallPotted) UK8BallFreeShotOn = false;
  standTurnChange();
  standUkFreeShot();
  standBallInHand();
  // A re-spot holds every ball still for a moment; its release hands the table over. With a
  // ball in hand the table is handed over now (putting the ball down frees the balls), and
  // the release has nothing more to hand over.
  if (snookerHandOverAfterReSpot && !bBallInHand) return;
  snookerHandOverAfterReSpot = false;
  standHandOver();
}

// The prefix of the last shot is dropped, the spin comes back to the centre and a pocketed
// cue ball returns to its spot.
void GameManager::standClearShot() {
  alertOptionalTextPrefix.clear();
  resetSpinControl();
  if (cueBallPotted) resetCueBallToStart();
}

// The stroke hid the ball-on picture; the pool modes show it again once play is open.
void GameManager::standShowBallOnDisplay() {
  if (bTossDone && modeType != MODE_TYPE::SOLO && gameMode != GAME_MODE::SNOOKER && guiBallDisplayObj)
    guiBallDisplayObj->setActive(true);
}

// The striker keeps the table after a legal pot without a foul, on a UK free shot, and
// always in the solo modes. Otherwise the other player comes to the table.
void GameManager::standTurnChange() {
  bool keep = modeType == MODE_TYPE::SOLO || (ballPottedInThisTurn && !foulInThisTurn) || UK8BallFreeShotOn;
  if (keep) return;
  currentTurn = currentTurn == TURN::PLAYER_1 ? TURN::PLAYER_2 : TURN::PLAYER_1;
  auto now = static_cast<std::size_t>(currentTurn);
  if (modeType == MODE_TYPE::TWO_PLAYER || currentTurn == TURN::PLAYER_1) {
    showNotification(playerNames[now] + " to Play", 3.0f);
    switchControls();
    if (spinBtnObj) spinBtnObj->setActive(true);
  } else {
    aiBallsPottedInThisTurn = 0;
  }
  if (gameMode == GAME_MODE::SNOOKER) snookerShowTurnIndicator();
}

// The cue goes to the ball. Without a ball in hand a human gets the cue, the guide and the
// power meter back; in a match against the computer the computer starts its visit or the
// human gets his camera back. Auto aim then picks a ball.
void GameManager::standHandOver() {
  if (cueParentObjTransform) cueParentObjTransform->setPosition(thisTransform->position());
  if (!bBallInHand && bTossDone) {
    if (humanAtTable()) {
      showGuideWithType(guideType);
      toggleSelectedCue(true);
      showPowerMeter(true);
      if (spinBtnObj) spinBtnObj->setActive(true);
    }
    thisRigidbody->setVelocity(Vec3::zero());
  }
  if (modeType == MODE_TYPE::SINGLE_PLAYER && bTossDone) {
    if (currentTurn == TURN::PLAYER_2) {
      world().screen().sleepTimeout = engine::Screen::kNeverSleep;
      aiStart();
    } else {
      world().screen().sleepTimeout = engine::Screen::kSystemSetting;
      aiPlaying = false;
      if (!(bBallInHand && !dontGoToTopBallInHand)) cameraSwitchMode(cameraMode);
    }
  }
  if (autoAimEnabled && !aiPlaying && !bBallInHand && bTossDone && modeType != MODE_TYPE::SOLO) doAutoTarget();
  cueBallPotted = false;
}

// Ends the rack for `winner` with the deciding notification.
void GameManager::endRack(TURN winner, const std::string& text) {
  gameWinner = winner;
  calculateRacks();
  scheduleGameOverWithNotif(text);
}

// Before a re-rack the cue ball goes back to where it was struck, or, when the computer broke,
// stays for the computer to place again.
void GameManager::prepareReRack() {
  if (modeType == MODE_TYPE::SINGLE_PLAYER && currentTurn == TURN::PLAYER_2)
    bBallInHand = true;
  else
    thisTransform->setPosition(cueBallPosOnHit);
  thisRigidbody->setVelocity(Vec3::zero());
  thisRigidbody->setConstraints(thisRigidbody->constraints() | engine::Rigidbody::FreezePositionY);
  if (cueParentObjTransform) cueParentObjTransform->setPosition(thisTransform->position());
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
