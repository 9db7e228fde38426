// Pausing and resuming a match, leaving it for the main menu, and starting it again.
#include <string>

#include "engine/physics/rigidbody.h"
#include "engine/platform/world.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"
#include "game/ui/notification.h"

namespace game {

// The pause screen's summary: the rack, the player at the table and what that player is on.
std::string GameManager::pauseSummary() const {
  auto me = static_cast<std::size_t>(currentTurn);
  std::string modeLine;
  switch (gameMode) {
    case GAME_MODE::EIGHT_BALL:
    case GAME_MODE::UK_EIGHT_BALL: {
      if (!ballsAssigned) {
        modeLine = "\nTarget Ball:  Table is Open";
        break;
      }
      BALLS group = ballsAssignment[me];
      bool uk = gameMode == GAME_MODE::UK_EIGHT_BALL;
      if (ballsPottedArray[static_cast<std::size_t>(group)] == 7)
        modeLine = "\nTarget Ball:  8 Ball";
      else if (group == BALLS::SOLID)
        modeLine = uk ? "\nTarget Ball:  Reds" : "\nTarget Ball:  Solids";
      else
        modeLine = uk ? "\nTarget Ball:  Yellows" : "\nTarget Ball:  Stripes";
      break;
    }
    case GAME_MODE::NINE_BALL:
      modeLine = "\nNext Ball:  " + std::to_string(nineBallNextTarget + 1);
      break;
    case GAME_MODE::TIME_TRIAL:
      modeLine = "Playing Time Trial\nBest Score: " + std::to_string(ttBestScore);
      break;
    case GAME_MODE::MATRIX:
      modeLine = "Playing Matrix Mode\nBest Score: " + std::to_string(matrixBestScore);
      break;
    case GAME_MODE::PRACTICE:
      modeLine = "Playing Practice Mode\nRack: " + std::to_string(practiceCurRackNum + 1);
      break;
    case GAME_MODE::SNOOKER:
      break;
  }
  std::string text;
  if (racksSelected > 0) text += "Rack: " + std::to_string(racksPlayed + 1) + "\n";
  if (modeType != MODE_TYPE::SOLO) text += "Player:  " + playerNames[me];
  return text + modeLine;
}

// A change of screen has been asked for and has not happened yet.
bool GameManager::screenChangePending() const {
  return screenToGoAfterMenuAnim != "null" || !whatToDoAfterMenuAnim.empty();
}

// Pausing only ever pauses. A second press while the pause screen is on its way, a press
// while another screen change is pending, or one after the rack is decided (its result
// screen is coming) is ignored.
void GameManager::pauseGameFunction() {
  if (bGamePaused || bGameOver || screenChangePending()) return;
  pauseStatsText = pauseSummary();
  switchScreen("Pause");
  pauseUnpauseGame();
}

// The pause screen's resume, by its button or the back key: play goes on once the pause
// screen has left. A game that is not paused is not resumed: a quit answered while the pause
// screen was still coming has stopped the match and left that screen on its way to the
// menu, and a resume there would pause the stopped match again over the table, its pause
// button dead.
void GameManager::resumeFromPause() {
  if (!bGamePaused) return;
  switchScreen("InGame");
  doThisAfterAnim("pauseUnpauseGame");
}

// Paused, game time stands still (physics, clocks, the banner and delayed calls) while the
// menus animate on real time.
void GameManager::pauseUnpauseGame() {
  setGamePaused(!bGamePaused);
  engine::World& w = world();
  if (bGamePaused) {
    // What a pause may be the last of: the play time and pocketed balls go to the store.
    saveCommonStats();
    w.screen().sleepTimeout = engine::Screen::kSystemSetting;
    showPowerMeter(false);
    blurGameView(true);
    w.clock().setTimeScale(0.0f);
    return;
  }

  if (aiPlaying) w.screen().sleepTimeout = engine::Screen::kNeverSleep;
  // The meter, the stick and the guide come back only to a table that had been handed over
  // (a rolling shot, a pending re-rack or re-spot hand it over themselves when they end).
  const bool handedOver = tableHandedOver();
  if (humanAtTable()) {
    switchControls();
    if (handedOver && !spinSetOn) showPowerMeter(true);
  }
  if (handedOver && !aiPlaying) {
    toggleSelectedCue(true);
    showGuideWithType(guideType);
  }
  blurGameView(false);
  w.clock().setTimeScale(1.0f);
  clearAimInput();
}

void GameManager::quitToMainMenu() {
  saveCommonStats();
  leaveMatchFlags();
  world().clock().setTimeScale(1.0f);
  // The stored name drops the " [ CPU ]" a match against the computer adds.
  restoreStoredSecondName();

  // The table is cleared for the menu camera.
  cameraSwitchMode(CAMERA_MODE::MAIN_MENU);
  activateBalls(false);
  if (cueBallParentObj) cueBallParentObj->setActive(false);
  toggleSelectedCue(false);
  if (ballInHandIndicatorObj) ballInHandIndicatorObj->setActive(false);
  showGuideWithType(GUIDE_TYPE::NO);
  if (bottomBlinkingTextObj) bottomBlinkingTextObj->setActive(false);

  stopTheMatch();

  blurGameView(false);
  if (gmOverParticleStarLoopObj) gmOverParticleStarLoopObj->setActive(false);
  switchScreen("MainMenu");
  gameNameIn();
}

// Nothing of the match left may act on the menu: every scheduled call of the controller
// (the computer's steps, a re-rack, the toss, the ball-on displays...) is cancelled, the
// banner and what waited for it are dropped, and the cue ball stops where it cannot score.
void GameManager::stopTheMatch() {
  cancelInvoke();
  scheduledFunctionAfterNotif.clear();
  alertOptionalTextPrefix.clear();
  if (notifScriptComp) notifScriptComp->cancelInvoke();
  notificationScript::notifText.clear();
  if (notificationObj) notificationObj->setActive(false);
  for (engine::Rigidbody* b : ballsRigidbodyArray)
    if (b) b->setVelocity(Vec3::zero());
  resetCueBallToStart();
}

// A new match from its first rack: the rack score starts again from 0 - 0.
void GameManager::startNewGame() {
  resetMatchScore();
  cancelInvoke("guiBallDisplay8BallInvoke");
  cancelInvoke("guiBallDisplayUk8BallInvoke");
  startGame();
}

void registerPauseNames(GameManagerNames& names) {
  names.op("pauseGameFunction", &GameManager::pauseGameFunction)
      .op("pauseUnpauseGame", &GameManager::pauseUnpauseGame)
      .op("resumeFromPause", &GameManager::resumeFromPause)
      .op("quitToMainMenu", &GameManager::quitToMainMenu)
      .op("startNewGame", &GameManager::startNewGame);
}

}  // namespace game
