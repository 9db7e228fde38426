// The stored settings and player data: loading them at start-up (with the one-time auto-aim
// migration) and the saves made by the settings and set-up screens. The key names, their
// types and their defaults are a saved format: builds on players' devices wrote them.
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/platform/prefs.h"
#include "engine/platform/world.h"
#include "engine/ui/graphics.h"
#include "game/core/game_manager.h"

namespace game {

namespace {

// A stored number that picks an entry of a table of `count` (an avatar, a cue, a cloth...).
// A value outside the table would index past it or name a missing picture, so it takes
// `fallback`, the value the key has when absent.
int storedChoice(const engine::Prefs& prefs, std::string_view key, int fallback, std::size_t count) {
  const int v = prefs.getInt(key, fallback);
  if (v >= 0 && static_cast<std::size_t>(v) < count) return v;
  engine::log::warn("stored preference \"" + std::string(key) + "\" is " + std::to_string(v) + ", outside 0.." +
                    std::to_string(count - 1) + "; using " + std::to_string(fallback));
  return fallback;
}

// Booleans are stored as 1 and 0; only 1 reads as true.
bool storedFlag(const engine::Prefs& prefs, std::string_view key, bool current) {
  return prefs.getInt(key, current ? 1 : 0) == 1;
}

void writeFlag(engine::Prefs& prefs, std::string_view key, bool value) { prefs.setInt(key, value ? 1 : 0); }

}  // namespace

// The players' defaults before the stored preferences: the computer's avatar and name are the
// eighth's, and both players use the second cue.
void GameManager::setPlayerDefaults() {
  chosenAvatar = {0, 7};
  playerNames = {playerNames[0], avatarNames[7]};
  selectedCue = {1, 1};
}

void GameManager::loadSavedData() {
  engine::Prefs& prefs = world().prefs();

  // 1. This start counts (a counter at the top of the int range stays there).
  startupCounter = prefs.getInt("startupCounter", 0);
  if (startupCounter < std::numeric_limits<int>::max()) ++startupCounter;
  prefs.setInt("startupCounter", startupCounter);

  // 2. The players; the values set before loading are the defaults.
  playerNames[0] = prefs.getString("playerNames0", playerNames[0]);
  playerNames[1] = prefs.getString("playerNames1", playerNames[1]);
  for (std::size_t p = 0; p < 2; ++p) {
    const std::string n = std::to_string(p);
    chosenAvatar[p] = storedChoice(prefs, "chosenAvatar" + n, chosenAvatar[p], avatarTexArray.size());
    selectedCue[p] = storedChoice(prefs, "selectedCue" + n, selectedCue[p], TOTAL_CUE_COUNT);
  }

  // 3. Each player's control scheme and hand.
  for (std::size_t p = 0; p < 2; ++p) {
    const std::string n = std::to_string(p);
    controlMode[p] = static_cast<CONTROLS>(
        storedChoice(prefs, "controlMode" + n, static_cast<int>(CONTROLS::DRAG_CUE), controlNames.size()));
    handMode[p] = static_cast<HAND_MODE>(storedChoice(prefs, "handMode" + n, static_cast<int>(HAND_MODE::Right), 2));
  }

  // 4. Sound, and the sound button's picture for it.
  soundEnabled = storedFlag(prefs, "soundEnabled", soundEnabled);
  showSoundEnabledImage();

  // 5. Aiming sensitivity, guide, cloth and pattern.
  const float sensitivity = prefs.getFloat("sensitivityValue", sensitivityValue);
  if (std::isfinite(sensitivity) && sensitivity >= SENSITIVITY_MIN && sensitivity <= SENSITIVITY_MAX)
    sensitivityValue = sensitivity;
  else
    engine::log::warn("stored preference \"sensitivityValue\" is " + std::to_string(sensitivity) +
                      ", outside the slider's range; using " + std::to_string(sensitivityValue));
  guideType =
      static_cast<GUIDE_TYPE>(storedChoice(prefs, "guideType", static_cast<int>(GUIDE_TYPE::FULL), guideNames.size()));
  selectedTable = storedChoice(prefs, "selectedTable", selectedTable, tableNames.size());
  selectedPattern = storedChoice(prefs, "selectedPattern", selectedPattern, totalPatternsCount);
  // The render scale: automatic, or a scale the renderer can draw at.
  const float scale = prefs.getFloat("renderScale", renderScaleChoice);
  if (scale == RENDER_SCALE_AUTO || (std::isfinite(scale) && scale >= RENDER_SCALE_MIN && scale <= RENDER_SCALE_MAX)) {
    renderScaleChoice = scale;
  } else {
    engine::log::warn("stored preference \"renderScale\" is " + std::to_string(scale) +
                      ", not automatic (0) nor 0.5 to 1; drawing at the automatic scale");
    renderScaleChoice = RENDER_SCALE_AUTO;
  }

  // 6. The on/off options.
  redGuideEnabled = storedFlag(prefs, "redGuideEnabled", redGuideEnabled);
  pinchZoomEnabled = storedFlag(prefs, "pinchZoomEnabled", pinchZoomEnabled);
  dontGoToTopBallInHand = storedFlag(prefs, "dontGoToTopBallInHand", dontGoToTopBallInHand);
  tapToAimEnabled = storedFlag(prefs, "tapToAimEnabled", tapToAimEnabled);
  colourBlindHelp = storedFlag(prefs, "colourBlindHelp", colourBlindHelp);

  // 7. Auto aim came with a later build: a device that has started before and never stored
  // it keeps aiming by hand; a first start gets it on. Either way the choice is stored.
  if (prefs.hasKey("autoAimEnabled")) {
    autoAimEnabled = storedFlag(prefs, "autoAimEnabled", autoAimEnabled);
  } else {
    if (startupCounter > 1) autoAimEnabled = false;
    writeFlag(prefs, "autoAimEnabled", autoAimEnabled);
  }

  // 8. The statistics.
  loadSavedStats();

  // 9. The control scheme has been chosen once exactly when its key exists.
  userSelControlDone = prefs.hasKey("userSelControlDone");
}

void GameManager::showSoundEnabledImage() {
  const std::shared_ptr<engine::Texture>& picture = soundEnabled ? soundOnImage : soundOffImage;
  if (!picture) return;
  if (engine::GameObject* button = world().find("Canvas/AllParent/Settings/BG/Group3/SoundBtn"))
    if (auto* image = button->getComponent<engine::Image>()) image->texture = picture;
}

void GameManager::saveSettings() {
  engine::Prefs& prefs = world().prefs();
  prefs.setFloat("sensitivityValue", sensitivityValue);
  prefs.setInt("controlMode0", static_cast<int>(controlMode[0]));
  prefs.setInt("controlMode1", static_cast<int>(controlMode[1]));
  prefs.setInt("handMode0", static_cast<int>(handMode[0]));
  prefs.setInt("handMode1", static_cast<int>(handMode[1]));
  prefs.setInt("selectedTable", selectedTable);
  prefs.setInt("selectedPattern", selectedPattern);
  prefs.setInt("guideType", static_cast<int>(guideType));
  prefs.setFloat("renderScale", renderScaleChoice);
  writeFlag(prefs, "redGuideEnabled", redGuideEnabled);
  writeFlag(prefs, "pinchZoomEnabled", pinchZoomEnabled);
  writeFlag(prefs, "dontGoToTopBallInHand", dontGoToTopBallInHand);
  writeFlag(prefs, "tapToAimEnabled", tapToAimEnabled);
  writeFlag(prefs, "autoAimEnabled", autoAimEnabled);
  writeFlag(prefs, "colourBlindHelp", colourBlindHelp);
  // The settings are the one group written to disk at once.
  prefs.save();
}

void GameManager::savePlayersData() {
  // The set-up screens put the trimmed names from their inputs into playerNames
  // (applyPlayerNamesInputData) before they start a match; they are stored as they are here.
  engine::Prefs& prefs = world().prefs();
  prefs.setString("playerNames0", playerNames[0]);
  prefs.setString("playerNames1", playerNames[1]);
  prefs.setInt("chosenAvatar0", chosenAvatar[0]);
  prefs.setInt("chosenAvatar1", chosenAvatar[1]);
  saveSelectedCue();
}

void GameManager::saveSelectedCue() {
  engine::Prefs& prefs = world().prefs();
  prefs.setInt("selectedCue0", selectedCue[0]);
  prefs.setInt("selectedCue1", selectedCue[1]);
}

}  // namespace game
