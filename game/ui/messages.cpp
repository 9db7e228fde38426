// Telling the player something: the message box with its questions and their answers, and
// the controller's side of the notification banner.
#include "engine/core/registry.h"
#include "engine/platform/world.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"
#include "game/ui/message_box.h"
#include "game/ui/notification.h"

namespace game {

// ---- the message box

void GameManager::messageBoxOk(const std::string& msg, const std::string& callback1) {
  messageBoxScript::msgText = msg;
  messageBoxScript::msgConfirmCallback1 = callback1;
  messageBoxScript::messageType = MESSAGE_TYPE::OK;
  switchScreen("MessageBox");
}

void GameManager::messageBoxCancelYes(const std::string& msg, const std::string& callback1,
                                      const std::string& callback2, const std::array<std::string, 2>& btnsText) {
  messageBoxScript::msgText = msg;
  messageBoxScript::msgConfirmCallback1 = callback1;
  messageBoxScript::msgConfirmCallback2 = callback2;
  messageBoxScript::msgBtnsText = btnsText;
  messageBoxScript::messageType = MESSAGE_TYPE::CANCEL_YES;
  // The switch remembers the screen the box was opened from, so an answer returns there.
  switchScreen("MessageBox");
}

// The answer runs after the return has been requested: an answer that switches screens
// itself (quit, restart) replaces the return. The box takes one answer: once it is leaving,
// a second (the other button, the back key) would run its answer too and send the screen
// back to where the box came from over the first answer's way.
bool GameManager::messageBoxTakesAnswer() const { return curScreen == "MessageBox" && !screenChangePending(); }

void GameManager::messageBoxOnCancel() {
  if (!messageBoxTakesAnswer()) return;
  if (!messageBoxScript::msgConfirmCallback1.empty()) invoke(messageBoxScript::msgConfirmCallback1, 0.0f);
  switchToPrevScreen();
}

void GameManager::messageBoxOnYes() {
  if (!messageBoxTakesAnswer()) return;
  if (!messageBoxScript::msgConfirmCallback2.empty()) invoke(messageBoxScript::msgConfirmCallback2, 0.0f);
  switchToPrevScreen();
}

// ---- the questions (CANCEL does nothing but close the box)

void GameManager::askCloseGame() {
  messageBoxCancelYes("ARE YOU SURE YOU WANT TO CLOSE THE GAME?", "", "callbackCloseGame", {"CANCEL", "YES"});
}

void GameManager::askQuitGame() {
  messageBoxCancelYes("ARE YOU SURE YOU WANT TO QUIT THE GAME?", "", "callbackQuit", {"CANCEL", "YES"});
}

void GameManager::askRestartGame() {
  messageBoxCancelYes("ARE YOU SURE YOU WANT TO RESTART THE GAME? GAME PROGRESS WILL BE LOST.", "", "callbackRestart",
                      {"CANCEL", "YES"});
}

void GameManager::askResetStats() {
  messageBoxCancelYes("ARE YOU SURE YOU WANT TO RESET THE STATS?", "", "callbackResetStats", {"CANCEL", "YES"});
}

void GameManager::askResetGame() {
  messageBoxCancelYes(
      "ALL YOUR PROGRESS AND SETTINGS WILL BE RESET. ARE YOU SURE YOU WANT TO DO THIS?\n(Requires Restart)", "",
      "callbackResetGame", {"CANCEL", "YES"});
}

void GameManager::callbackCloseGame() { world().requestQuit(); }
void GameManager::callbackQuit() { quitToMainMenu(); }
void GameManager::callbackRestart() { startNewGame(); }

// ---- the notification banner

void GameManager::showNotification(const std::string& msg, float timeout) {
  notificationScript::notifText = alertOptionalTextPrefix + msg;
  notificationScript::timeout = timeout;
  if (notifScriptComp) notifScriptComp->showNotification();
  alertOptionalTextPrefix.clear();
}

// The operation (by name) to run once the banner on screen has gone, and its cancel.
void GameManager::runAfterNotification(const std::string& operation) { scheduledFunctionAfterNotif = operation; }
void GameManager::clearAfterNotification() { scheduledFunctionAfterNotif.clear(); }

// The banner has slid out. The toss notification going opens play; then whatever waited
// for the banner runs.
void GameManager::onNotificationComplete() {
  if (!bTossDone) gameStartAfterToss();
  if (!scheduledFunctionAfterNotif.empty()) {
    invoke(scheduledFunctionAfterNotif, 0.0f);
    scheduledFunctionAfterNotif.clear();
  }
}

void registerMessageNames(GameManagerNames& names) {
  names.op("messageBoxOnCancel", &GameManager::messageBoxOnCancel)
      .op("messageBoxOnYes", &GameManager::messageBoxOnYes)
      .op("askCloseGame", &GameManager::askCloseGame)
      .op("askQuitGame", &GameManager::askQuitGame)
      .op("askRestartGame", &GameManager::askRestartGame)
      .op("askResetStats", &GameManager::askResetStats)
      .op("askResetGame", &GameManager::askResetGame)
      .op("callbackCloseGame", &GameManager::callbackCloseGame)
      .op("callbackQuit", &GameManager::callbackQuit)
      .op("callbackRestart", &GameManager::callbackRestart)
      .op("onNotificationComplete", &GameManager::onNotificationComplete);
}

}  // namespace game
