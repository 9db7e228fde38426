// The settings screen: the cloth and pattern on the table at once, the guide, each player's
// control scheme and hand, the aiming sensitivity, sound and the on/off options; and the
// page tabs it shares with the rules screen. Changes act at once and are stored when the
// screen is left with the back key, except sound, which is stored at once.
#include <cmath>
#include <string>

#include "engine/platform/resources.h"
#include "engine/platform/world.h"
#include "engine/render/material.h"
#include "engine/render/render_scene.h"
#include "engine/render/renderers.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/core/colour_difference.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"
#include "game/core/table_colours.h"

namespace game {

namespace {

std::size_t at(int k) { return static_cast<std::size_t>(k); }

// Shows page `val` of a tabbed screen, and moves the selected-tab arrow under its tab as the
// tab's first child; the arrow is switched off and on so its arrival animation plays again.
template <std::size_t N>
void showPage(int val, const std::array<engine::GameObject*, N>& pages, const std::array<engine::Transform*, N>& tabs,
              engine::Transform* arrow) {
  if (val < 0 || at(val) >= N) return;
  for (std::size_t k = 0; k < N; ++k)
    if (pages[k]) pages[k]->setActive(k == at(val));
  if (!arrow || !tabs[at(val)]) return;
  arrow->setParent(tabs[at(val)], false);
  arrow->setAsFirstSibling();
  arrow->gameObject().setActive(false);
  arrow->gameObject().setActive(true);
}

}  // namespace

void GameManager::goToSettings() {
  switchScreen("Settings");
  if (cameraRenderTextureUIObj) cameraRenderTextureUIObj->setActive(true);
}

void GameManager::settingsInit() {
  changeTableTexture();
  changeTablePattern();
  showSettingsGuide();
  showSettingsControl(0);
  showSettingsControl(1);
  if (settingsSensitivitySlider) settingsSensitivitySlider->setValueWithoutNotify(sensitivityValue);
  applyRenderScale();
  switchSettingsGroup(0);
}

void GameManager::switchSettingsGroup(int val) {
  showPage(val, settingsGroupsArray, settingsTabBtnsTransArray, settingsSelectedTabArrowTrans);
}

void GameManager::switchRulesGroup(int val) {
  showPage(val, rulesGroupsArray, rulesTabBtnsTransArray, rulesSelectedTabArrowTrans);
}

// ---- the table

void GameManager::onClickTableSelection() {
  nextTable();
  changeTableTexture();
}

void GameManager::onClickPatternSelection() {
  nextPattern();
  changeTablePattern();
}

// The cloth is the main picture of the table top's shared material; a missing picture leaves
// the material without one.
void GameManager::changeTableTexture() {
  if (selectedTable < 0 || at(selectedTable) >= tableNames.size()) return;
  if (settingsTableText) settingsTableText->setText(tableNames[at(selectedTable)]);
  tableTexture = world().resources().loadTexture("TableTextures/" + std::to_string(selectedTable));
  if (tableTopBoardRenderer && tableTopBoardRenderer->sharedMaterial)
    tableTopBoardRenderer->sharedMaterial->setTexture(engine::Material::kMainSlot, tableTexture);
  chooseGuideColours();
  showClothRedsNote();
}

// Snooker's reds sink into a cloth of much their colour; the settings say so by the cloth.
void GameManager::showClothRedsNote() {
  if (!settingsClothRedsNote || at(selectedTable) >= kClothColours.size()) return;
  const bool hidden = colourDifference(rgb(kSnookerRed), rgb(kClothColours[at(selectedTable)])) < kRedsVisibleOnCloth;
  settingsClothRedsNote->setActive(hidden);
}

// The pattern is the material's detail picture; pattern 0 is none.
void GameManager::changeTablePattern() {
  engine::Material* material = tableTopBoardRenderer ? tableTopBoardRenderer->sharedMaterial.get() : nullptr;
  if (selectedPattern <= 0 || selectedPattern >= totalPatternsCount) {
    tablePatternTexture = nullptr;
    if (material) material->setTexture(engine::Material::kDetailSlot, nullptr);
    if (settingsTablePatternText) settingsTablePatternText->setText("NO PATTERN");
    return;
  }
  tablePatternTexture = world().resources().loadTexture("TablePatterns/" + std::to_string(selectedPattern));
  if (material) material->setTexture(engine::Material::kDetailSlot, tablePatternTexture);
  if (settingsTablePatternText) settingsTablePatternText->setText("PATTERN " + std::to_string(selectedPattern));
}

// ---- the guide

void GameManager::onClickGuideSelection() {
  nextGuideType();
  showSettingsGuide();
}

void GameManager::showSettingsGuide() {
  const int g = static_cast<int>(guideType);
  if (g < 0 || at(g) >= guideNames.size()) return;
  if (settingsGuideImg && at(g) < guideSelectionTex.size()) settingsGuideImg->texture = guideSelectionTex[at(g)];
  if (settingsGuideText) settingsGuideText->setText(guideNames[at(g)]);
}

// ---- the render scale

void GameManager::onClickRenderScaleSelection() {
  nextRenderScale();
  applyRenderScale();
}

void GameManager::applyRenderScale() {
  const bool automatic = renderScaleChoice == RENDER_SCALE_AUTO;
  world().render().renderScale =
      automatic ? engine::RenderScaleSetting::autoScale() : engine::RenderScaleSetting::fixed(renderScaleChoice);
  if (settingsRenderScaleText)
    settingsRenderScaleText->setText(
        automatic ? std::string("AUTO")
                  : std::to_string(std::lround(engine::quantiseRenderScale(renderScaleChoice) * 100)) + "%");
}

// ---- controls and hands

// A player's control picture (mirrored for the left hand), its name and the hand's name.
void GameManager::showSettingsControl(int player) {
  const std::size_t p = at(player);
  const int c = static_cast<int>(controlMode[p]);
  const bool left = handMode[p] == HAND_MODE::Left;
  if (engine::Image* img = settingsControlImgs[p]) {
    if (c >= 0 && at(c) < controlsTexArray.size()) img->texture = controlsTexArray[at(c)];
    engine::Transform& t = img->gameObject().transform();
    Vec3 s = t.localScale();
    t.setLocalScale({left ? -1.0f : 1.0f, s.y, s.z});
  }
  if (settingsControlTexts[p] && c >= 0 && at(c) < controlNames.size())
    settingsControlTexts[p]->setText(controlNames[at(c)]);
  if (settingsHandModeTexts[p]) settingsHandModeTexts[p]->setText(left ? "Left Handed" : "Right Handed");
}

void GameManager::onClickControlSelection(int val) {
  if (val != 0 && val != 1) return;
  toggleControlMode(val);
  showSettingsControl(val);
  // A scheme chosen here counts as the first choice: the control screen is not shown.
  markControlChoiceDone();
}

void GameManager::onClickHandModeSelect(int val) {
  if (val != 0 && val != 1) return;
  toggleHandMode(val);
  showSettingsControl(val);
}

// ---- sensitivity, sound and the options

// Close to 1 the slider snaps to exactly 1, the sensitivity the game was tuned with.
void GameManager::onSensitivitySliderValueChange(float val) {
  if (val > 0.92f && val < 1.08f) {
    val = 1.0f;
    if (settingsSensitivitySlider) settingsSensitivitySlider->setValueWithoutNotify(1.0f);
  }
  setSensitivity(val);
}

// The sound button flips the state whatever it is given, and stores it at once.
void GameManager::onSoundEnabledToggle(bool) {
  toggleSoundEnabled();
  showSoundEnabledImage();
}

void GameManager::onAutoAimToggle(bool val) { setAutoAimEnabled(val); }
void GameManager::onDontGoToTopBallInHandToggle(bool val) { setDontGoToTopBallInHand(val); }
void GameManager::onPinchZoomEnabledToggle(bool val) { setPinchZoomEnabled(val); }
void GameManager::onRedGuideEnabledToggle(bool val) { setRedGuideEnabled(val); }
void GameManager::onTapToAimToggle(bool val) { setTapToAimEnabled(val); }
void GameManager::onColourBlindHelpToggle(bool val) { setColourBlindHelp(val); }

// There is no music; these take the slider's value and do nothing with it.
void GameManager::onMusicSliderValueChange(float) {}
void GameManager::onMusicSliderInGameValueChange(float) {}
void GameManager::setMusicVol(float) {}

// There is no high-score screen: the request is refused by the screen change.
void GameManager::goToHighScores() { switchScreen("HighScores"); }

// Offered only by the reset button, which is hidden: it clears the statistics, and leaves
// the settings, names and cues as they are.
void GameManager::callbackResetGame() { callbackResetStats(); }

void registerSettingsNames(GameManagerNames& names) {
  names.op("goToSettings", &GameManager::goToSettings)
      .op("switchSettingsGroup", &GameManager::switchSettingsGroup)
      .op("switchRulesGroup", &GameManager::switchRulesGroup)
      .op("onClickTableSelection", &GameManager::onClickTableSelection)
      .op("onClickPatternSelection", &GameManager::onClickPatternSelection)
      .op("onClickGuideSelection", &GameManager::onClickGuideSelection)
      .op("onClickControlSelection", &GameManager::onClickControlSelection)
      .op("onClickHandModeSelect", &GameManager::onClickHandModeSelect)
      .op("onSensitivitySliderValueChange", &GameManager::onSensitivitySliderValueChange)
      .op("onSoundEnabledToggle", &GameManager::onSoundEnabledToggle)
      .op("onAutoAimToggle", &GameManager::onAutoAimToggle)
      .op("onDontGoToTopBallInHandToggle", &GameManager::onDontGoToTopBallInHandToggle)
      .op("onPinchZoomEnabledToggle", &GameManager::onPinchZoomEnabledToggle)
      .op("onRedGuideEnabledToggle", &GameManager::onRedGuideEnabledToggle)
      .op("onTapToAimToggle", &GameManager::onTapToAimToggle)
      .op("onColourBlindHelpToggle", &GameManager::onColourBlindHelpToggle)
      .op("onClickRenderScaleSelection", &GameManager::onClickRenderScaleSelection)
      .op("onMusicSliderValueChange", &GameManager::onMusicSliderValueChange)
      .op("onMusicSliderInGameValueChange", &GameManager::onMusicSliderInGameValueChange)
      .op("setMusicVol", &GameManager::setMusicVol)
      .op("changeTableTexture", &GameManager::changeTableTexture)
      .op("changeTablePattern", &GameManager::changeTablePattern)
      .op("goToHighScores", &GameManager::goToHighScores)
      .op("callbackResetGame", &GameManager::callbackResetGame);
}

}  // namespace game
