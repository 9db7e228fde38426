// The computer's visit: it takes the table, waits for any notification to go, and a second
// later takes its mode's step: a break, its ball in hand, or the choice of a ball and a
// pocket (target.cpp). Every step runs as a scheduled call on game time, so the table keeps
// animating while the computer thinks and a pause stops it. The computer plays for the player
// at the table: player 2 against a person, or either side of a demo.
#include "engine/platform/world.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"
#include "game/rules/ball_on.h"
#include "game/ui/notification.h"

namespace game {

namespace {
constexpr float kStepDelay = 1.0f;  // seconds between the computer's decisions
}

void GameManager::aiStart() {
  if (!sceneBound_) return;
  if (camShouldGoToAiCamOnAiTurn && !aiPlaying) cameraSwitchMode(CAMERA_MODE::AI);
  setComputerAtTable(true);
  showBottomBlinkingText("Thinking...");
  if (placeCueBtnObj) placeCueBtnObj->setActive(false);
  if (spinBtnObj) spinBtnObj->setActive(false);
  setCueDistance(0);
  if (!bBallInHand && showGuideForAI) showGuideWithType(guideType);
  // A notification on screen is read first: the computer starts when it has gone.
  if (!notificationScript::notifText.empty())
    runAfterNotification("aiModeBasedCall");
  else
    aiModeBasedCall();
}

void GameManager::aiModeBasedCall() {
  if (!sceneBound_) return;
  clearAfterNotification();
  const char* step = nullptr;
  switch (gameMode) {
    case GAME_MODE::EIGHT_BALL:
    case GAME_MODE::UK_EIGHT_BALL:
      step = "aiStepEightBall";
      break;
    case GAME_MODE::NINE_BALL:
      step = "aiStepNineBall";
      break;
    case GAME_MODE::SNOOKER:
      step = "aiStepSnooker";
      break;
    case GAME_MODE::TIME_TRIAL:
    case GAME_MODE::MATRIX:
    case GAME_MODE::PRACTICE:
      return;
  }
  // One step at a time: a visit started twice must not play two shots.
  cancelInvoke(step);
  invoke(step, kStepDelay);
}

// 8 ball and UK 8 ball: the break at ball 1, the 8 once the group is cleared, else the best
// ball of the group (or of either group on an open table).
void GameManager::aiStepEightBall() {
  if (!aiMayAct()) return;
  if (bBallInHand) {
    aiPlaceBall();
    return;
  }
  if (!legalBreakDone) {
    aiBallNum = 0;
    aiJustHitTargetBall(0);
    return;
  }
  // Playing its side's group, the computer has the 8 alone on once that group is cleared.
  if (ballsOn(*this, OpenTable::group(ballsAssignment[static_cast<std::size_t>(currentTurn)])).contains(8))
    aiTarget8Ball();
  else
    aiStepForBestBall(TOTAL_POOL_BALLS_COUNT);
}

// 9 ball: always the ball on, broken at full pace before the break stands.
void GameManager::aiStepNineBall() {
  if (!aiMayAct()) return;
  if (bBallInHand) {
    aiPlaceBall();
    return;
  }
  aiBallNum = nineBallNextTarget;
  if (!legalBreakDone)
    aiJustHitTargetBall(0);
  else
    aiStepForTargetBallOnly();
}

// Snooker: the break is a soft follow shot at the side of the pack; then the best red or
// colour while either is on, and the colours in turn at the end.
void GameManager::aiStepSnooker() {
  if (!aiMayAct()) return;
  if (bBallInHand) {
    aiPlaceBall();
    return;
  }
  if (strikeCount == 0) {
    setSpin({spinValues.x, 0.5f});
    aiBallNum = 13;  // the rack position of red 14, in play or not
    aiJustHitTargetBall(0.4f);
    return;
  }
  if (snookerTargetBall == 1 || snookerTargetBall == SNOOKER_ANY_COLOUR) {
    aiStepForBestBall(TOTAL_SNOOKER_BALLS_COUNT);
  } else {
    aiBallNum = snookerTargetBall + 13;
    aiStepForTargetBallOnly();
  }
}

int GameManager::getRandomOneOrMinusOne() { return world().random().range(1, 3) * 2 - 3; }

// The computer acts only while it has the table of a match being played: a visit left
// pending by a quit to the menu or a decided rack goes no further.
bool GameManager::aiMayAct() const { return sceneBound_ && aiPlaying && !bGameOver; }

// How many pots a visit may aim for: an easy computer aims for two, a medium one for
// `limitForMedium` + 1, a hard one for every ball. The pots are those of this visit.
bool GameManager::aiMayAimForPot(int limitForMedium) const {
  switch (aiDifficulty) {
    case AI_DIFFICULTY::EASY:
      return aiBallsPottedInThisTurn < 2;
    case AI_DIFFICULTY::MEDIUM:
      return aiBallsPottedInThisTurn <= limitForMedium;
    case AI_DIFFICULTY::HARD:
      break;
  }
  return true;
}

// The computer's visit counts its pots from none (a winning visit's pots do not carry into
// the next rack either).
void GameManager::aiResetVisitPots() { aiBallsPottedInThisTurn = 0; }

void registerAiTurnNames(GameManagerNames& names) {
  names.op("aiStart", &GameManager::aiStart)
      .op("aiModeBasedCall", &GameManager::aiModeBasedCall)
      .op("aiStepEightBall", &GameManager::aiStepEightBall)
      .op("aiStepNineBall", &GameManager::aiStepNineBall)
      .op("aiStepSnooker", &GameManager::aiStepSnooker);
}

}  // namespace game
