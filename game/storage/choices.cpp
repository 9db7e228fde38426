// The stored choices as the settings and set-up screens change them: the players' names,
// avatars, cues and controls, the cloth, the guide and the options. The screens show a
// choice; only this folder changes it (the saves are in saved_data.cpp).
#include <string>

#include "engine/platform/prefs.h"
#include "engine/platform/world.h"
#include "game/core/game_manager.h"

namespace game {

namespace {
std::size_t at(int k) { return static_cast<std::size_t>(k); }
}  // namespace

// ---- players

void GameManager::setPlayerName(int player, const std::string& name) { playerNames[at(player)] = name; }

// Against the computer its name says so, once.
void GameManager::markComputerName() {
  if (modeType == MODE_TYPE::SINGLE_PLAYER && playerNames[1].find("[ CPU ]") == std::string::npos)
    playerNames[1] += " [ CPU ]";
}

// The second player's name as stored (without the " [ CPU ]" a match against the computer adds).
void GameManager::restoreStoredSecondName() {
  playerNames[1] = world().prefs().getString("playerNames1", playerNames[1]);
}

void GameManager::setChosenAvatar(int player, int avatar) { chosenAvatar[at(player)] = avatar; }
void GameManager::setSelectedCue(int player, int cue) { selectedCue[at(player)] = cue; }

// ---- controls and hands

void GameManager::setBothControlModes(CONTROLS scheme) { controlMode = {scheme, scheme}; }

void GameManager::toggleControlMode(int player) {
  controlMode[at(player)] = controlMode[at(player)] == CONTROLS::SET_POWER ? CONTROLS::DRAG_CUE : CONTROLS::SET_POWER;
}

void GameManager::toggleHandMode(int player) {
  handMode[at(player)] = handMode[at(player)] == HAND_MODE::Right ? HAND_MODE::Left : HAND_MODE::Right;
}

// The first choice of controls has been made (here or in the settings): stored at once, so
// the control screen is not shown again.
void GameManager::markControlChoiceDone() {
  if (userSelControlDone) return;
  world().prefs().setInt("userSelControlDone", 1);
  userSelControlDone = true;
}

void GameManager::markFirstMatchPlayed() { playingFirstMatch = false; }

// ---- the table, the guide and the options

void GameManager::nextTable() { selectedTable = (selectedTable + 1) % static_cast<int>(tableNames.size()); }
void GameManager::nextPattern() { selectedPattern = (selectedPattern + 1) % totalPatternsCount; }

void GameManager::nextGuideType() {
  guideType = static_cast<GUIDE_TYPE>((static_cast<int>(guideType) + 1) % static_cast<int>(guideNames.size()));
}

void GameManager::setSensitivity(float value) { sensitivityValue = value; }

// The sound flips whatever it was, and is stored at once.
void GameManager::toggleSoundEnabled() {
  engine::Prefs& prefs = world().prefs();
  prefs.setInt("soundEnabled", soundEnabled ? 0 : 1);
  prefs.save();
  soundEnabled = prefs.getInt("soundEnabled", 1) == 1;
}

void GameManager::setAutoAimEnabled(bool on) { autoAimEnabled = on; }
void GameManager::setDontGoToTopBallInHand(bool on) { dontGoToTopBallInHand = on; }
void GameManager::setPinchZoomEnabled(bool on) { pinchZoomEnabled = on; }
void GameManager::setRedGuideEnabled(bool on) { redGuideEnabled = on; }
void GameManager::setTapToAimEnabled(bool on) { tapToAimEnabled = on; }
void GameManager::setColourBlindHelp(bool on) { colourBlindHelp = on; }

// Automatic goes to full scale; a scale to the largest choice below it (a stored 0.77 to
// 0.7), and the smallest back to automatic.
void GameManager::nextRenderScale() {
  if (renderScaleChoice == RENDER_SCALE_AUTO) {
    renderScaleChoice = RENDER_SCALE_MAX;
    return;
  }
  float next = RENDER_SCALE_AUTO;
  for (float c : renderScaleChoices)
    if (c != RENDER_SCALE_AUTO && c < renderScaleChoice - 0.001f && c > next) next = c;
  renderScaleChoice = next;
}

}  // namespace game
