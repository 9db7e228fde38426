// The interface's share of the controller's state: the screens table and its animation, the
// title banner, the message and notification plumbing, and the in-game interface elements
// the rules write to. GameManager inherits it.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "game/core/class_state.h"

namespace engine {
class GameObject;
class Transform;
class Texture;
class Text;
class Image;
class RectTransform;
class ParticleSystem;
class Slider;
class InputField;
}  // namespace engine

namespace game {

class GameManager;

class notificationScript;

struct UiState {
  // ---- screens: exactly one of these panels under "Canvas/AllParent" is active
  static constexpr int kScreenCount = 17;
  std::array<std::string, kScreenCount> screensNameStringsArray{
      "MainMenu",      "ModeTypeSelect", "SnookerRedSelect", "EnterName", "EnterNameSolo", "SelectAvatar", "Settings",
      "SelectControl", "Stats",          "InGame",           "Pause",     "GameOver",      "GameOverSolo", "MessageBox",
      "Help",          "Rules",          "SelectCue"};
  std::map<std::string, int> screensNameArray;
  std::array<engine::GameObject*, kScreenCount> screensObjArray{};
  BAIZE_CLASS_FIELD(GameManager, curScreen, std::string("MainMenu"));
  std::string prevScreen = "MainMenu";
  std::string screenToGoAfterMenuAnim = "null";
  // The menu animations run on real time (they go on while the game is paused).
  BAIZE_CLASS_FIELD(GameManager, dtTimeAtLastFrame, 0.0f);
  BAIZE_CLASS_FIELD(GameManager, dtTimeAtCurrentFrame, 0.0f);
  BAIZE_CLASS_FIELD(GameManager, deltaTimeCustom, 0.0f);
  BAIZE_CLASS_FIELD(GameManager, bAnimateGui, true);
  BAIZE_CLASS_FIELD(GameManager, btnAnimValue, 1.0f);
  BAIZE_CLASS_FIELD(GameManager, gameNamePos, 1.0f);
  float btnAnimVel = 0, btnAnimTarget = 0, btnAnimCompleteCheckVal = 0;
  std::string whatToDoAfterMenuAnim;
  engine::GameObject* gameNameObj = nullptr;
  float gameNameTargetPos = 0, gameNameVel = 0;
  bool gameNameHidden = false;
  int avatarPlayerToChoose = 0, cuePlayerToChoose = 0;
  bool cameFromEnterNameToSettings = false;

  // ---- the pause screen's summary of the match (the scene reads it by name)
  BAIZE_CLASS_FIELD(GameManager, pauseStatsText, std::string());

  // ---- messages
  std::string alertOptionalTextPrefix;      // put in front of the next notification, once
  std::string scheduledFunctionAfterNotif;  // operation run when the banner has gone

  // ---- pictures
  std::array<std::shared_ptr<engine::Texture>, 24> guiBallsTex{};
  BAIZE_CLASS_FIELD(GameManager, avatarTexArray, std::array<std::shared_ptr<engine::Texture>, 9>{});
  std::shared_ptr<engine::Texture> tableTexture, tablePatternTexture;
  std::shared_ptr<engine::Texture> soundOnImage, soundOffImage;  // scene settings

  // ---- interface bindings: the settings screen (its four pages and their tabs)
  std::array<engine::Image*, 2> settingsControlImgs{};
  std::array<engine::Text*, 2> settingsControlTexts{};
  std::array<engine::Text*, 2> settingsHandModeTexts{};
  engine::Text* settingsTableText = nullptr;
  engine::Text* settingsTablePatternText = nullptr;
  engine::Image* settingsGuideImg = nullptr;
  engine::Text* settingsGuideText = nullptr;
  engine::Text* settingsRenderScaleText = nullptr;
  engine::Slider* settingsSensitivitySlider = nullptr;
  engine::GameObject* settingsClothRedsNote = nullptr;  // by the cloth: snooker's reds hide on it
  engine::Transform* settingsSelectedTabArrowTrans = nullptr;
  std::array<engine::GameObject*, 4> settingsGroupsArray{};
  std::array<engine::Transform*, 4> settingsTabBtnsTransArray{};
  // ---- interface bindings: the first control choice (the third entry stays empty)
  engine::Transform* selControlSelectedTrans = nullptr;
  std::array<engine::Transform*, 3> selControlBtnsTransArr{};
  // ---- interface bindings: the rules pages and their tabs
  engine::Transform* rulesSelectedTabArrowTrans = nullptr;
  std::array<engine::GameObject*, 6> rulesGroupsArray{};
  std::array<engine::Transform*, 6> rulesTabBtnsTransArray{};
  // ---- interface bindings: the name screens, the titles and the cue choice
  std::array<engine::InputField*, 2> enterNamePlayerTexts{};
  std::array<engine::GameObject*, 2> enterNamePlayerTextErrors{};
  std::array<engine::Image*, 2> enterNameAvatars{};
  engine::Transform* rackSelectedObjTrans = nullptr;
  engine::Transform* aiLevelSelectedObjTrans = nullptr;
  engine::GameObject* indivisualControlBtnObj = nullptr;  // per-player controls, two players only
  engine::GameObject* enterNameSkillGroup = nullptr;      // the computer's level, against it only
  engine::Image* enterSoloNameAvatarImg = nullptr;
  engine::InputField* enterSoloNamePlayerText = nullptr;
  engine::GameObject* enterSoloNamePlayerError = nullptr;
  engine::Text* enterSoloNameTitle = nullptr;
  engine::Text* modeTypeTitleText = nullptr;
  engine::Text* selectAvatarTitleText = nullptr;
  engine::Text* selectCueTitleText = nullptr;
  engine::Transform* selectCueSelectedObjTrans = nullptr;
  std::array<engine::Transform*, 5> selectCueBtnObjsTrans{};

  // ---- interface bindings: touch feedback, the banner, buttons and the match displays
  engine::RectTransform* uiTouchParticleRectTrans = nullptr;
  engine::ParticleSystem* uiTouchParticleSystem = nullptr;
  engine::GameObject* notificationObj = nullptr;
  notificationScript* notifScriptComp = nullptr;
  engine::GameObject* okBtnObj = nullptr;
  engine::RectTransform* okBtnParentRectTrans = nullptr;
  engine::RectTransform* leftSideBtnsParentRectTrans = nullptr;
  engine::GameObject* placeCueBtnObj = nullptr;
  engine::GameObject* matrixBallNumBtnObj = nullptr;
  engine::GameObject* guiBallDisplayObj = nullptr;
  engine::Image* guiBallDisplayImg = nullptr;
  engine::Text* guiScoreDisplayText = nullptr;
  engine::Text* guiScoreMultiplierText = nullptr;
  engine::Text* guiRightSideText = nullptr;
  engine::Text* guiRightSideTitleText = nullptr;
  engine::GameObject* matrixBallNumsParent = nullptr;
  std::array<engine::Image*, 6> ttBallsDisplayImgs{};
  std::array<engine::Image*, 15> matrixBallsDisplayImgs{};
  std::array<engine::Text*, 15> matrixBallsDisplayTexts{};
  std::array<engine::RectTransform*, 15> matrixBallNumsRects{};
  engine::GameObject* igSnookerTextsParent = nullptr;
  engine::Image* igSnookerBallDisplayImg = nullptr;
  engine::Transform* igSnookerTurnIndicator = nullptr;
  std::array<engine::Text*, 2> snookerScoresText{};
  std::array<engine::Text*, 2> snookerScoresNameText{};

  // ---- interface bindings: the result screens
  engine::Text* gmOverTitleText = nullptr;
  std::array<engine::GameObject*, 2> gmOverAvatarObjs{};
  std::array<engine::Text*, 2> gmOverNameTexts{};
  engine::Transform* gmOverWinnerParentTrans = nullptr;  // the winner's badge
  engine::GameObject* gmOverParticleStarLoopObj = nullptr;
  engine::Text* gmOverRackText = nullptr;
  std::array<engine::Text*, 2> gmOverBtnsText{};
  std::array<engine::GameObject*, 2> gmOverNextAndAgainBtnImgs{};  // play again, next rack
  engine::Text* gmOverSoloTitleText = nullptr;
  engine::Text* gmOverSoloScoreText = nullptr;
  engine::Text* gmOverSoloScoreBestText = nullptr;
};

}  // namespace game
