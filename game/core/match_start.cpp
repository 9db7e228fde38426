// A rack begins: the match state is reset, the balls racked and dressed for the mode, the
// mode's status area set up and the player led to the table. The toss then names the
// breaker, and when its notification has gone play opens.
#include "engine/physics/rigidbody.h"
#include "engine/platform/world.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"
#include "game/ui/notification.h"

namespace game {

namespace {
void show(engine::GameObject* o, bool on) {
  if (o) o->setActive(on);
}
template <class C>
void show(C* component, bool on) {
  if (component) component->gameObject().setActive(on);
}
}  // namespace

void GameManager::startGame() {
  if (!sceneBound_) return;
  engine::World& w = world();

  // 1. The computer's name says so.
  markComputerName();
  // 2.-4. Time runs; the cue ball on its spot in the look of the mode.
  w.clock().setTimeScale(1.0f);
  resetCueBallToStart();
  show(cueBallParentObj, true);
  show(cueBallTypesArray[0], gameMode != GAME_MODE::SNOOKER);
  show(cueBallTypesArray[1], gameMode == GAME_MODE::SNOOKER);
  cueBallPosOnHit = thisTransform->position();

  // 5. The match flags and the rack's records; the rules start the rack for its mode (no groups, no
  // free shot, the mode's counts from the start).
  aiPlaying = canRePlaceCueBall = bGamePaused = bGameOver = bBallInHand = bTossDone = false;
  bTossAnnounced = false;
  strikeCount = 0;
  ballsPottedCount = 0;
  startShotRecord(ShotRecord::atRackStart());
  legalBreakDone = modeType == MODE_TYPE::SOLO || gameMode == GAME_MODE::SNOOKER;
  ballsReplaced = true;
  currentTurn = TURN::PLAYER_1;
  resetRulesForRack();
  aiResetVisitPots();

  // 6. Nothing of the last shot stays on the table.
  show(okBtnObj, false);
  show(placeCueBtnObj, false);
  show(spinBtnObj, false);
  show(powerValDisplayObj, false);
  showPowerMeter(false);
  hideBottomBlinkingText();
  closeSpinControl();
  toggleSelectedCue(false);
  showGuideWithType(GUIDE_TYPE::NO);
  show(ballInHandIndicatorObj, false);
  show(guiBallDisplayObj, false);

  // 7. The mode's status area.
  auto showTimeTrialRings = [&](bool on) {
    for (engine::Image* ring : ttBallsDisplayImgs) show(ring, on);
  };
  auto showMatrixSlots = [&](bool on) {
    for (engine::Image* slot : matrixBallsDisplayImgs) show(slot, on);
  };
  if (gameMode == GAME_MODE::MATRIX) {
    show(guiScoreDisplayText, true);
    show(guiScoreMultiplierText, false);
    updateScore(0);
    show(guiRightSideText, true);
    if (guiRightSideText) guiRightSideText->setText(std::to_string(matrixLivesLeft));
    if (guiRightSideTitleText) guiRightSideTitleText->setText("LIVES");
    showTimeTrialRings(false);
    for (int k = 0; k < TOTAL_POOL_BALLS_COUNT; ++k) {
      auto i = static_cast<std::size_t>(k);
      show(matrixBallsDisplayImgs[i], true);
      if (matrixBallsDisplayImgs[i]) matrixBallsDisplayImgs[i]->color = Color{1, 1, 1, 0.3f};
      if (matrixBallsDisplayTexts[i]) matrixBallsDisplayTexts[i]->setText("");
      show(matrixBallNumsRects[i], true);
    }
    show(matrixBallNumBtnObj, true);
    show(igSnookerTextsParent, false);
  } else if (gameMode == GAME_MODE::TIME_TRIAL) {
    showTimeTrialRings(true);
    for (engine::Image* ring : ttBallsDisplayImgs)
      if (ring) ring->texture = guiBallsTex[guiBallEmptyRingIndex];
    showMatrixSlots(false);
    show(guiScoreDisplayText, true);
    show(guiScoreMultiplierText, true);
    if (guiScoreMultiplierText) guiScoreMultiplierText->setText("x" + std::to_string(1));
    updateScore(0);
    show(guiRightSideText, true);
    if (guiRightSideText) guiRightSideText->setText(formatInGameTime(TIME_TRIAL_TOTAL_TIME));
    if (guiRightSideTitleText) guiRightSideTitleText->setText("TIME");
    show(matrixBallNumBtnObj, false);
    show(igSnookerTextsParent, false);
  } else {
    show(guiScoreDisplayText, false);
    show(guiRightSideText, false);
    showTimeTrialRings(false);
    showMatrixSlots(false);
    show(matrixBallNumBtnObj, false);
    if (gameMode == GAME_MODE::SNOOKER) {
      show(igSnookerTextsParent, true);
      if (igSnookerBallDisplayImg) igSnookerBallDisplayImg->texture = guiBallsTex[15];
      for (std::size_t i = 0; i < 2; ++i) {
        if (snookerScoresText[i]) snookerScoresText[i]->setText("0");
        if (snookerScoresNameText[i]) snookerScoresNameText[i]->setText(playerNames[i]);
      }
    } else {
      show(igSnookerTextsParent, false);
    }
  }

  // 8. No number labels, no banner and nothing waiting for one.
  hideMatrixBallNumbers();
  show(notificationObj, false);
  notificationScript::notifText.clear();
  clearAfterNotification();

  // 9.-11. Rack, with nothing pending from the last one.
  activateBalls(true);
  cancelInvoke();

  // 12. The balls' look, and the ball-on display of the 8-ball modes.
  applyBallAppearance();
  if (gameMode == GAME_MODE::UK_EIGHT_BALL) {
    cancelInvoke("guiBallDisplayUk8BallInvoke");
    invokeRepeating("guiBallDisplayUk8BallInvoke", 0.1f, 1.0f);
  } else if (gameMode == GAME_MODE::EIGHT_BALL) {
    cancelInvoke("guiBallDisplay8BallInvoke");
    invokeRepeating("guiBallDisplay8BallInvoke", 1.0f, 0.5f);
  }

  // 13.-14. Cue and camera face the rack; the table is seen clearly.
  resetCueAndCamDirection(-1);
  setGuideColorWhite();
  blurGameView(false);

  // 15. The first match after installing asks for the controls and shows the help first.
  if (!userSelControlDone) {
    switchScreen("SelectControl");
  } else if (playingFirstMatch) {
    switchScreen("Help");
  } else {
    switchScreen("InGame");
    cancelInvoke("doToss");
    invoke("doToss", 2.0f);
  }
  // 16.
  show(helpHandDragCueRectTrans, false);
}

// Names the breaker: the winner of the last rack, or by lot (never player 2 in the first
// match after start-up). The solo modes announce themselves instead.
void GameManager::doToss() {
  if (!sceneBound_) return;
  // From here the breaker is named: the help screen must not toss again (bTossDone waits
  // for the notification to go).
  bTossAnnounced = true;
  const bool twoSided = modeType != MODE_TYPE::SOLO;
  if (twoSided) {
    std::string text;
    if (racksPlayed > 0) {
      currentTurn = gameWinner;
      text = "[ Rack: " + std::to_string(racksPlayed + 1) + " ]\n" +
             playerNames[static_cast<std::size_t>(currentTurn)] + " to Play";
    } else {
      int n = world().random().range(0, 100);
      currentTurn = !playingFirstMatch && n > 75 ? TURN::PLAYER_2 : TURN::PLAYER_1;
      if (racksSelected != 0) text = "[ Rack: " + std::to_string(racksPlayed + 1) + " ]\n";
      text += playerNames[static_cast<std::size_t>(currentTurn)] + " has won the toss\nand will break first.";
    }
    showNotification(text, 5.0f);
    if (gameMode == GAME_MODE::SNOOKER) snookerShowTurnIndicator();
  } else {
    currentTurn = TURN::PLAYER_1;
    if (gameMode == GAME_MODE::PRACTICE)
      showNotification("Practice (Free Play Mode)\nRack: " + std::to_string(practiceCurRackNum + 1), 5.0f);
    else if (gameMode == GAME_MODE::MATRIX)
      showNotification("Matrix Mode Start", 5.0f);
    else
      showNotification("Time Trial Start", 5.0f);
  }
  markFirstMatchPlayed();
  switchControls();
}

// Play opens when the toss notification has gone: the breaker places the cue ball, or the
// computer starts its turn and places it itself.
void GameManager::gameStartAfterToss() {
  if (!sceneBound_ || bTossDone) return;
  const bool computerBreaks = modeType == MODE_TYPE::SINGLE_PLAYER && currentTurn == TURN::PLAYER_2;
  if (!computerBreaks) goToBallInHand();
  bTossDone = true;
  startSoloClock();
  if (computerBreaks) {
    world().screen().sleepTimeout = engine::Screen::kNeverSleep;
    bBallInHand = true;
    if (gameMode != GAME_MODE::SNOOKER) show(guiBallDisplayObj, true);
    aiStart();
  }
}

void GameManager::playGameWinSoundInvoke() { playSoundFX(gameWinSound, 1.0f); }

void registerMatchStartNames(GameManagerNames& names) {
  names.op("startGame", &GameManager::startGame)
      .op("doToss", &GameManager::doToss)
      .op("gameStartAfterToss", &GameManager::gameStartAfterToss)
      .op("playGameWinSoundInvoke", &GameManager::playGameWinSoundInvoke);
}

}  // namespace game
