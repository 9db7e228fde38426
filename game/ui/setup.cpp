// The screens a match is set up on: the mode and its title, the opponent, the reds, the racks,
// the computer's level, the names with their avatars, each player's cue and the first choice
// of the control scheme. The start button checks the names, stores the players and starts.
#include <string>
#include <string_view>

#include "engine/platform/prefs.h"
#include "engine/platform/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"

namespace game {

namespace {

std::size_t at(int k) { return static_cast<std::size_t>(k); }

// Length in bytes of the white space (ASCII, and the Unicode spaces a phone keyboard can
// give) that starts `s`, or 0.
std::size_t leadingSpace(std::string_view s) {
  if (s.empty()) return 0;
  const auto b = [&](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
  if (s[0] == ' ' || (s[0] >= '\t' && s[0] <= '\r')) return 1;
  if (b(0) == 0xC2 && (b(1) == 0x85 || b(1) == 0xA0)) return 2;  // U+0085, U+00A0
  if (b(0) == 0xE1 && b(1) == 0x9A && b(2) == 0x80) return 3;    // U+1680
  if (b(0) == 0xE2 && b(1) == 0x80 && (b(2) <= 0x8A || b(2) == 0xA8 || b(2) == 0xA9 || b(2) == 0xAF))
    return 3;                                                  // U+2000..200A, 2028, 2029, 202F
  if (b(0) == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) return 3;  // U+205F
  if (b(0) == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;  // U+3000
  return 0;
}

std::string trimmed(std::string_view s) {
  while (std::size_t n = leadingSpace(s)) s.remove_prefix(n);
  // From the end: try the last one, two and three bytes as a whole space.
  for (bool cut = true; cut && !s.empty();) {
    cut = false;
    for (std::size_t n = 1; n <= 3 && n <= s.size(); ++n)
      if (leadingSpace(s.substr(s.size() - n)) == n) {
        s.remove_suffix(n);
        cut = true;
        break;
      }
  }
  return std::string(s);
}

std::string inputText(const engine::InputField* input) { return input ? trimmed(input->text()) : std::string(); }

}  // namespace

// ---- mode, opponent, reds, racks and level

void GameManager::setGameMode(int val) {
  chooseGameMode(static_cast<GAME_MODE>(val));
  static const char* const kModeTitles[] = {"8 BALL", "9 BALL", "UK 8 BALL"};
  static const char* const kSoloTitles[] = {"Game Options - Time Trial", "Game Options - Matrix Mode",
                                            "Game Options - Practice"};
  if (val >= 0 && val <= 2) {
    if (modeTypeTitleText) modeTypeTitleText->setText(kModeTitles[val]);
  } else if (val == static_cast<int>(GAME_MODE::SNOOKER)) {
    if (modeTypeTitleText) modeTypeTitleText->setText("SNOOKER");
  } else if (val >= 3 && val <= 5) {
    if (enterSoloNameTitle) enterSoloNameTitle->setText(kSoloTitles[val - 3]);
  }
}

// Against the computer the screen offers its level; two players may choose their controls.
void GameManager::setModeType(int val) {
  chooseModeType(static_cast<MODE_TYPE>(val));
  const bool vsComputer = modeType == MODE_TYPE::SINGLE_PLAYER;
  if (indivisualControlBtnObj) indivisualControlBtnObj->setActive(!vsComputer);
  if (enterNameSkillGroup) enterNameSkillGroup->setActive(vsComputer);
}

void GameManager::setSnookerRedsCount(int val) { chooseSnookerReds(val); }

void GameManager::onRackSelected(int val) {
  if (val < 0 || val >= static_cast<int>(racksToPlay.size())) return;
  chooseRacks(val);
  placeMarker(rackSelectedObjTrans, "Canvas/AllParent/EnterName/BG/Group/Rack" + std::to_string(val));
}

void GameManager::onAiLevelSelected(int val) {
  if (val < 0 || val > static_cast<int>(AI_DIFFICULTY::HARD)) return;
  chooseAiDifficulty(static_cast<AI_DIFFICULTY>(val));
  placeMarker(aiLevelSelectedObjTrans, "Canvas/AllParent/EnterName/BG/Group/ForSinglePlayer/Ai" + std::to_string(val));
}

// ---- names

// Every edit shows the input's error mark exactly while its text is blank.
void GameManager::showNameError(engine::GameObject* mark, const std::string& text) {
  if (mark) mark->setActive(trimmed(text).empty());
}

void GameManager::onPlayerNameInputChange1(const std::string& val) { showNameError(enterNamePlayerTextErrors[0], val); }
void GameManager::onPlayerNameInputChange2(const std::string& val) { showNameError(enterNamePlayerTextErrors[1], val); }
void GameManager::onPlayerSoloNameInputChange(const std::string& val) { showNameError(enterSoloNamePlayerError, val); }

// Player 1's name is shared by both name screens: applying one screen's inputs copies it
// into the other's.
void GameManager::applyPlayerNamesInputData() {
  if (modeType == MODE_TYPE::SOLO) {
    setPlayerName(0, inputText(enterSoloNamePlayerText));
    if (enterNamePlayerTexts[0]) enterNamePlayerTexts[0]->setText(playerNames[0]);
  } else {
    setPlayerName(0, inputText(enterNamePlayerTexts[0]));
    setPlayerName(1, inputText(enterNamePlayerTexts[1]));
    if (enterSoloNamePlayerText) enterSoloNamePlayerText->setText(playerNames[0]);
  }
}

// ---- avatars

void GameManager::showAvatar(engine::Image* image, int avatar) {
  if (image && avatar >= 0 && at(avatar) < avatarTexArray.size()) image->texture = avatarTexArray[at(avatar)];
}

void GameManager::goToSelectAvatar(int val) {
  if (val != 0 && val != 1) return;
  avatarPlayerToChoose = val;
  applyPlayerNamesInputData();
  if (selectAvatarTitleText) selectAvatarTitleText->setText("Choose Avatar [ " + playerNames[at(val)] + " ]");
  switchScreen("SelectAvatar");
}

void GameManager::onAvatarSelected(int val) {
  if (val < 0 || at(val) >= avatarTexArray.size()) return;
  const int p = avatarPlayerToChoose, q = 1 - p;

  // Alone at the table any avatar will do.
  if (modeType == MODE_TYPE::SOLO) {
    setChosenAvatar(p, val);
    showAvatar(enterSoloNameAvatarImg, val);
    showAvatar(enterNameAvatars[0], val);
    switchScreen("EnterNameSolo");
    playButtonClickSound();
    return;
  }
  // Two players never share an avatar, except the last one of the grid.
  if (val != 8 && val == chosenAvatar[at(q)]) {
    messageBoxOk("THIS AVATAR IS ALREADY CHOSEN BY YOUR OPPONENT. \nPLEASE CHOOSE ANOTHER ONE.", "");
    return;
  }
  // Player 2's name follows the avatar unless a name was typed.
  if (p == 1) {
    const std::string& current = avatarNames[at(chosenAvatar[1])];
    if (playerNames[1] == current || playerNames[1].empty()) {
      setPlayerName(1, avatarNames[at(val)]);
      if (enterNamePlayerTexts[1]) enterNamePlayerTexts[1]->setText(playerNames[1]);
    }
  }
  setChosenAvatar(p, val);
  showAvatar(enterNameAvatars[at(p)], val);
  if (p == 0) showAvatar(enterSoloNameAvatarImg, val);
  switchScreen("EnterName");
  playButtonClickSound();
}

// ---- cues

void GameManager::goToSelectCue(int val) {
  if (val != 0 && val != 1) return;
  cuePlayerToChoose = val;
  if (selectCueTitleText) selectCueTitleText->setText("Select Cue [ " + playerNames[at(val)] + " ]");
  switchScreen("SelectCue");
  // The mark shows on the player's cue; a stored cue without a button leaves it hidden.
  const int cue = selectedCue[at(val)];
  const bool offered = cue >= 0 && at(cue) < selectCueBtnObjsTrans.size() && selectCueBtnObjsTrans[at(cue)];
  if (!selectCueSelectedObjTrans) return;
  selectCueSelectedObjTrans->gameObject().setActive(offered);
  if (offered) selectCueSelectedObjTrans->setParent(selectCueBtnObjsTrans[at(cue)], false);
}

void GameManager::onCueSelected(int val) {
  if (val < 0 || at(val) >= selectCueBtnObjsTrans.size()) return;
  setSelectedCue(cuePlayerToChoose, val);
  saveSelectedCue();
  playButtonClickSound();
  // A cue chosen during a pause shows when the match resumes.
  if (bGamePaused)
    switchScreen("Pause");
  else
    switchScreen(modeType == MODE_TYPE::SOLO ? "EnterNameSolo" : "EnterName");
}

void GameManager::onClickPauseCueBtn() { goToSelectCue(static_cast<int>(currentTurn)); }

// ---- controls

void GameManager::goToIndivisualControlSelection() {
  goToSettings();
  cameFromEnterNameToSettings = true;
}

void GameManager::onClickSelControlBtns(int val) {
  if (val != 0 && val != 1) return;
  setBothControlModes(static_cast<CONTROLS>(val));
  if (selControlSelectedTrans && selControlBtnsTransArr[at(val)])
    selControlSelectedTrans->setParent(selControlBtnsTransArr[at(val)], false);
  showSettingsControl(0);
  showSettingsControl(1);
}

void GameManager::onClickSelControlContinue() {
  engine::Prefs& prefs = world().prefs();
  prefs.setInt("controlMode0", static_cast<int>(controlMode[0]));
  prefs.setInt("controlMode1", static_cast<int>(controlMode[1]));
  markControlChoiceDone();
  switchScreen("Help");
}

// ---- start

// A first press with a blank name marks it; a press while a mark shows also says why.
void GameManager::onClickStartGameBtn() {
  auto showing = [](const engine::GameObject* mark) { return mark && mark->activeSelf(); };
  auto mark = [](engine::GameObject* m, bool on) {
    if (m) m->setActive(on);
  };
  if (curScreen == "EnterName") {
    if (showing(enterNamePlayerTextErrors[0]) || showing(enterNamePlayerTextErrors[1]))
      messageBoxOk("PLEASE ENTER THE PLAYER NAMES.", "");
    mark(enterNamePlayerTextErrors[0], false);
    mark(enterNamePlayerTextErrors[1], false);
    const bool empty0 = inputText(enterNamePlayerTexts[0]).empty();
    const bool empty1 = inputText(enterNamePlayerTexts[1]).empty();
    if (empty0 || empty1) {
      mark(enterNamePlayerTextErrors[0], empty0);
      mark(enterNamePlayerTextErrors[1], empty1);
      return;
    }
  } else if (curScreen == "EnterNameSolo") {
    if (showing(enterSoloNamePlayerError)) messageBoxOk("PLEASE ENTER THE PLAYER NAME.", "");
    mark(enterSoloNamePlayerError, false);
    if (inputText(enterSoloNamePlayerText).empty()) {
      mark(enterSoloNamePlayerError, true);
      return;
    }
  }
  applyPlayerNamesInputData();
  savePlayersData();
  startNewGame();
}

void GameManager::playButtonClickSound() { playSoundFX(buttonClickSound, 1.0f); }

void registerSetupNames(GameManagerNames& names) {
  names.op("setGameMode", &GameManager::setGameMode)
      .op("setModeType", &GameManager::setModeType)
      .op("setSnookerRedsCount", &GameManager::setSnookerRedsCount)
      .op("onRackSelected", &GameManager::onRackSelected)
      .op("onAiLevelSelected", &GameManager::onAiLevelSelected)
      .op("onPlayerNameInputChange1", &GameManager::onPlayerNameInputChange1)
      .op("onPlayerNameInputChange2", &GameManager::onPlayerNameInputChange2)
      .op("onPlayerSoloNameInputChange", &GameManager::onPlayerSoloNameInputChange)
      .op("applyPlayerNamesInputData", &GameManager::applyPlayerNamesInputData)
      .op("goToSelectAvatar", &GameManager::goToSelectAvatar)
      .op("onAvatarSelected", &GameManager::onAvatarSelected)
      .op("goToSelectCue", &GameManager::goToSelectCue)
      .op("onCueSelected", &GameManager::onCueSelected)
      .op("onClickPauseCueBtn", &GameManager::onClickPauseCueBtn)
      .op("goToIndivisualControlSelection", &GameManager::goToIndivisualControlSelection)
      .op("onClickSelControlBtns", &GameManager::onClickSelControlBtns)
      .op("onClickSelControlContinue", &GameManager::onClickSelControlContinue)
      .op("onClickStartGameBtn", &GameManager::onClickStartGameBtn)
      .op("playButtonClickSound", &GameManager::playButtonClickSound);
}

}  // namespace game
