// What the back key does on each screen. Any tap on the help screen does the same.
#include "game/core/game_manager.h"
#include "game/core/names.h"

namespace game {

void GameManager::backButtonFunctions() {
  const std::string screen = curScreen;
  auto toMenuWithTitle = [this] {
    switchScreen("MainMenu");
    gameNameIn();
  };
  auto nameScreen = [this] { return modeType == MODE_TYPE::SOLO ? "EnterNameSolo" : "EnterName"; };

  if (screen == "MainMenu") {
    askCloseGame();
  } else if (screen == "MessageBox") {
    messageBoxOnCancel();
  } else if (screen == "InGame") {
    pauseGameFunction();
  } else if (screen == "Pause") {
    // The match resumes when the pause screen has left, before the table comes back.
    resumeFromPause();
  } else if (screen == "Help") {
    backFromHelp();
  } else if (screen == "Rules") {
    if (bGamePaused)
      switchScreen("Pause");
    else
      toMenuWithTitle();
  } else if (screen == "Settings") {
    saveSettings();
    if (bGamePaused) {
      switchScreen("Pause");
    } else if (cameFromEnterNameToSettings) {
      switchScreen("EnterName");
      cameFromEnterNameToSettings = false;
    } else {
      toMenuWithTitle();
    }
    if (cameraRenderTextureUIObj) cameraRenderTextureUIObj->setActive(false);
  } else if (screen == "SelectCue") {
    switchScreen(bGamePaused ? "Pause" : nameScreen());
  } else if (screen == "SelectAvatar") {
    switchScreen(nameScreen());
  } else if (screen == "EnterName") {
    switchScreen("ModeTypeSelect");
    gameNameIn();
  } else if (screen == "EnterNameSolo" || screen == "Stats") {
    toMenuWithTitle();
  } else if (screen == "ModeTypeSelect") {
    switchScreen(gameMode == GAME_MODE::SNOOKER ? "SnookerRedSelect" : "MainMenu");
  } else if (screen == "SnookerRedSelect") {
    switchScreen("MainMenu");
  } else if (screen == "GameOver" || screen == "GameOverSolo") {
    quitToMainMenu();
  }
  // "SelectControl": the first control choice has to be made.
}

// Leaving the help starts the toss a second later when the rack is still waiting for one.
// Once the breaker has been announced the toss is made: leaving a help opened from the
// pause during that notification must not toss again.
void GameManager::backFromHelp() {
  if (!bTossDone && !bTossAnnounced) {
    cancelInvoke("doToss");
    invoke("doToss", 1.0f);
  }
  switchScreen(bGamePaused ? "Pause" : "InGame");
}

void registerBackKeyNames(GameManagerNames& names) {
  names.op("backButtonFunctions", &GameManager::backButtonFunctions);
}

}  // namespace game
