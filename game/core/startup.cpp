// Start-up: measure the screen, bind the scene by path, load pictures and sounds, place the
// menu camera and hide everything that belongs to a match.
#include <string>
#include <typeindex>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/resources.h"
#include "engine/platform/world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/particles.h"
#include "engine/render/renderers.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/control/animators.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"
#include "game/ui/notification.h"

namespace game {

void GameManager::bindFailure(const std::string& path) const {
  engine::log::error("GameManager start-up: scene object \"" + path + "\" is missing");
}

engine::GameObject* GameManager::bindObject(const std::string& path) {
  sceneBindings_.push_back({path, std::type_index(typeid(engine::GameObject))});
  engine::GameObject* o = world().find(path);
  if (!o) {
    bindFailure(path);
    bindingFailed_ = true;
  }
  return o;
}

engine::Transform* GameManager::bindTransform(const std::string& path) {
  engine::GameObject* o = bindObject(path);
  sceneBindings_.back().kind = std::type_index(typeid(engine::Transform));
  return o ? &o->transform() : nullptr;
}

template <class T>
T* GameManager::bindComponent(const std::string& path) {
  engine::GameObject* o = bindObject(path);
  sceneBindings_.back().kind = std::type_index(typeid(T));
  if (!o) return nullptr;
  T* c = o->getComponent<T>();
  if (!c) {
    engine::log::error("GameManager start-up: scene object \"" + path + "\" lacks the component it needs");
    bindingFailed_ = true;
  }
  return c;
}
// The kinds the interface's binding code (ui/) binds beside those bound here.
template engine::Text* GameManager::bindComponent<engine::Text>(const std::string&);
template engine::Image* GameManager::bindComponent<engine::Image>(const std::string&);
template engine::Slider* GameManager::bindComponent<engine::Slider>(const std::string&);
template engine::InputField* GameManager::bindComponent<engine::InputField>(const std::string&);

// Values taken when the controller is made: the screen as it is now and the version text.
void GameManager::awake() {
  engine::World& w = world();
  screenWidth = static_cast<float>(w.screen().width);
  screenHeight = static_cast<float>(w.screen().height);
  version = "v" + w.appVersion();
}

void GameManager::start() {
  engine::World& w = world();

  // 1. Time runs.
  w.clock().setTimeScale(1.0f);
  // 2. Screen factor.
  screenMul = screenWidth / SCREEN_REF_WIDTH;
  // 3. The canvas rectangle.
  if (auto* canvas = bindComponent<engine::Canvas>("Canvas")) canvasSize = canvas->canvasRect();
  // 4. The reset button of the settings screen is not offered.
  if (engine::GameObject* reset = bindObject("Canvas/AllParent/Settings/ResetGameBtn")) reset->setActive(false);
  // 5. Defaults before the stored preferences.
  chosenAvatar = {0, 7};
  playerNames = {playerNames[0], avatarNames[7]};
  selectedCue = {1, 1};
  // 6. The stored preferences, which may replace any of these and the settings.
  loadSavedData();
  // 7. No yaw, camera pitch 30 degrees.
  inputToRotValue = {0, camParentRotTargetY};
  inputToRotTarget = {0, camParentRotTargetY};
  // 8. Bindings.
  findSceneObjectsAndComponents();
  findUIObjectsAndComponents();
  if (bindingFailed_) {
    engine::log::error("GameManager start-up stopped: the scene is incomplete");
    setEnabled(false);
    return;
  }
  sceneBound_ = true;
  // 9. The power meter starts hidden.
  showPowerMeter(false);
  // 10. The help for desktop pointers is not shown.
  if (engine::GameObject* pc = world().find("Canvas/AllParent/Help/GroupPC")) pc->setActive(false);
  // 11. 4:3 screens draw the power meter at half size.
  if (screenHeight > 0 && static_cast<int>(std::floor(screenWidth / screenHeight * 100.0f)) == 133) {
    if (powerMetersParentRectTrans) {
      engine::Transform& t = powerMetersParentRectTrans->transform();
      Vec3 s = t.localScale();
      t.setLocalScale({0.5f, 0.5f, s.z});
    }
    iPadDevice = true;
  }
  // 12. The menu camera.
  camParentObjMainMenuTransform->setPosition(CAM_MENU_PARENT_DEFAULT_POS);
  camParentObjMainMenuTransform->setEulerAngles(CAM_MENU_PARENT_DEFAULT_ROT);
  cameraObjTransform->setPosition(CAM_FIRST_START_POS);
  cameraObjTransform->setRotation(Quat::identity());
  // 13. The projections, and the camera glides to the menu parent.
  cameraMatrixInit();
  cameraSwitchMode(CAMERA_MODE::MAIN_MENU);
  specLookAtPos = cameraObjTransform->position();
  // 14. Hide the cue, the ball-in-hand indicator and all balls.
  toggleSelectedCue(false);
  showGuideWithType(GUIDE_TYPE::NO);
  if (ballInHandIndicatorObj) ballInHandIndicatorObj->setActive(false);
  activateBalls(false);
  // 15. The controls of the player at the table, and the settings screen filled.
  switchControls();
  settingsInit();
  // 16. Ball pictures.
  engine::Resources& res = w.resources();
  for (int i = 0; i < 24; ++i)
    guiBallsTex[static_cast<std::size_t>(i)] = res.loadTexture("GuiBalls/" + std::to_string(i + 1));
  // 17. Avatars; 0 to 7 also on the avatar grid.
  for (int i = 0; i < 9; ++i) {
    avatarTexArray[static_cast<std::size_t>(i)] = res.loadTexture("Avatars/" + std::to_string(i));
    if (i < 8) {
      if (engine::GameObject* cell = w.find("Canvas/AllParent/SelectAvatar/Avatars/" + std::to_string(i)))
        if (auto* img = cell->getComponent<engine::Image>())
          img->texture = (avatarTexArray[static_cast<std::size_t>(i)]);
    }
  }
  // 18. The chosen avatars on the name screens.
  auto showAvatar = [&](const std::string& path, int avatar) {
    if (engine::GameObject* o = w.find(path))
      if (auto* img = o->getComponent<engine::Image>())
        img->texture = (avatarTexArray[static_cast<std::size_t>(engine::clamp(avatar, 0, 8))]);
  };
  showAvatar("Canvas/AllParent/EnterName/AvatarPlayer1", chosenAvatar[0]);
  showAvatar("Canvas/AllParent/EnterName/AvatarPlayer2", chosenAvatar[1]);
  showAvatar("Canvas/AllParent/EnterNameSolo/BG/Group/AvatarPlayer1", chosenAvatar[0]);
  // 19. Sounds.
  buttonClickSound = res.loadClip("Sounds/buttonClick");
  cueballHitSounds = {res.loadClip("Sounds/cueballHit0"), res.loadClip("Sounds/cueballHit1")};
  ballPocketSounds = {res.loadClip("Sounds/ballPocket0"), res.loadClip("Sounds/ballPocket1"),
                      res.loadClip("Sounds/ballPocket2")};
  ballsHitSound = {res.loadClip("Sounds/ballHit0"), res.loadClip("Sounds/ballHit1")};
  railHitSoundClip = res.loadClip("Sounds/railHit");
  gameWinSound = res.loadClip("Sounds/harpFlourish06");
  // 20. The screens; the main menu shows first.
  menuSystemInit();
}

void GameManager::findSceneObjectsAndComponents() {
  // The controller's own node, body and its visual children.
  thisTransform = &transform();
  thisRigidbody = gameObject().getComponent<engine::Rigidbody>();
  thisAudioComponent = gameObject().getComponent<engine::AudioSource>();
  if (!thisRigidbody || !thisAudioComponent) {
    engine::log::error("GameManager start-up: \"cueBall\" needs a Rigidbody and an AudioSource");
    bindingFailed_ = true;
  }
  auto child = [&](const std::string& rel) -> engine::GameObject* {
    engine::GameObject* o = gameObject().find(rel);
    if (!o) {
      bindFailure("cueBall/" + rel);
      bindingFailed_ = true;
    }
    return o;
  };
  cueBallParentObj = child("parent");
  cueBallParentTrans = cueBallParentObj ? &cueBallParentObj->transform() : nullptr;
  if (engine::GameObject* m = child("parent/meshParent")) cueBallMashParentTrans = &m->transform();
  cueBallTypesArray = {child("parent/meshParent/type0"), child("parent/meshParent/type1")};

  // The camera rig.
  cameraObjCamera = bindComponent<engine::Camera>("camera");
  cameraObjTransform = bindTransform("camera");
  camParentObjMainMenuTransform = bindTransform("cameraMainMenuParent");
  camParentObjInGame = bindObject("cameraInGameParent");
  camParentObjInGameTransform = camParentObjInGame ? &camParentObjInGame->transform() : nullptr;
  cameraTopParentObjTransform = bindTransform("cameraTopParent");
  cameraAiParentObjTransform = bindTransform("cameraAiParent");
  cameraFreeViewParentObjTransform = bindTransform("cameraFreeViewParent");
  cameraRenderTextureUIObj = bindObject("cameraRenderTextureUI");

  // The cue.
  cueParentObjTransform = bindTransform("cueParent");
  cueObjectTransform = bindTransform("cueParent/cueObj");
  cueGroupTransform = bindTransform("cueParent/cueObj/group");
  cueSetPosTransform = bindTransform("cueParent/cueObj/group/setPos");
  cueSetPosHoldingParentTrans = bindTransform("cueSetPosHoldingParent");
  cueSetPosHoldingRotatorTrans = bindTransform("cueSetPosHoldingParent/rotator");
  cueShadowTransform = bindTransform("cueParent/cueShadow");
  cueShadowMesh = bindObject("cueParent/cueShadow/mesh");
  cueHelpHandAnimTrans = bindTransform("cueParent/cueObj/halpHandAnim");

  // The ball-in-hand indicator.
  ballInHandIndicatorObj = bindObject("ballInHandIndicator");
  ballInHandIndicatorTrans = ballInHandIndicatorObj ? &ballInHandIndicatorObj->transform() : nullptr;
  ballInHandIndicatorMeshTrans = bindTransform("ballInHandIndicator/mesh");

  // The table marking and top board.
  ukBallLimit = bindObject("tableOnly/ukBallLimit");
  tableTopBoardRenderer = bindComponent<engine::MeshRenderer>("tableOnly/topBoard");

  // The guide.
  guideMainLineTransform = bindTransform("guideMainLine");
  guideMainLineRenderer = bindComponent<engine::MeshRenderer>("guideMainLine/mesh");
  guideColRingTransform = bindTransform("guideColRing");
  guideColRingRenderer = bindComponent<engine::MeshRenderer>("guideColRing/mesh");
  guideDirCueBallTrans = bindTransform("guideDirCueBall");
  guideDirCueBallScalerTrans = bindTransform("guideDirCueBall/scaler");
  guideDirCueBallRenderer = bindComponent<engine::MeshRenderer>("guideDirCueBall/scaler/mesh");
  guideDirTargetTrans = bindTransform("guideDirTarget");
  guideDirTargetScalerTrans = bindTransform("guideDirTarget/scaler");
  guideDirTargetMesh = bindObject("guideDirTarget/scaler/mesh");
  guideDirTargetRenderer = bindComponent<engine::MeshRenderer>("guideDirTarget/scaler/mesh");

  // The cushion sound source.
  railHitAudioTransform = bindTransform("railHitAudioObj");
  railHitAudioComponent = bindComponent<engine::AudioSource>("railHitAudioObj");

  // The balls: their objects, bodies and rack spots, and the mesh variants of 1 to 15.
  for (int i = 0; i < TOTAL_SNOOKER_BALLS_COUNT; ++i) {
    std::string path = "ballsParent/pool/" + std::to_string(i + 1);
    auto idx = static_cast<std::size_t>(i);
    ballsArray[idx] = bindObject(path);
    ballsRigidbodyArray[idx] = bindComponent<engine::Rigidbody>(path);
    if (ballsArray[idx]) ballPositions[idx] = ballsArray[idx]->transform().position();
    if (i < TOTAL_POOL_BALLS_COUNT)
      for (int t = 0; t < TOTAL_BALL_TYPES; ++t)
        ballsTypesArray[idx][static_cast<std::size_t>(t)] = bindObject(path + "/ballMesh/type" + std::to_string(t));
  }
  // The six sticks, each hidden when found.
  for (int i = 0; i < TOTAL_CUE_COUNT; ++i) {
    cuesObjArray[static_cast<std::size_t>(i)] = bindObject("cueParent/cueObj/group/setPos/stick" + std::to_string(i));
    if (cuesObjArray[static_cast<std::size_t>(i)]) cuesObjArray[static_cast<std::size_t>(i)]->setActive(false);
  }
  // The pocket aiming points.
  for (int i = 0; i < TOTAL_HOLES_COUNT; ++i)
    if (engine::Transform* t = bindTransform("holePoses/holePos" + std::to_string(i)))
      holesTriggerPos[static_cast<std::size_t>(i)] = t->position();

  if (ukBallLimit) ukBallLimit->setActive(false);
  if (cueBallParentObj) cueBallParentObj->setActive(false);
  if (cameraRenderTextureUIObj) cameraRenderTextureUIObj->setActive(false);
}

void GameManager::findUIObjectsAndComponents() {
  const std::string touch = "Canvas/AllParent/TouchParticle";
  uiTouchParticleRectTrans = bindComponent<engine::RectTransform>(touch);
  uiTouchParticleSystem = bindComponent<engine::ParticleSystem>(touch + "/ParticleStarLoop");

  const std::string ig = "Canvas/AllParent/InGame/";
  notificationObj = bindObject(ig + "NotificationParent/Notification");
  notifScriptComp = bindComponent<notificationScript>(ig + "NotificationParent/Notification");
  okBtnObj = bindObject(ig + "OkBtn/Btn");
  okBtnParentRectTrans = bindComponent<engine::RectTransform>(ig + "OkBtn");
  leftSideBtnsParentRectTrans = bindComponent<engine::RectTransform>(ig + "LeftSideBtnsParent");
  placeCueBtnObj = bindObject(ig + "LeftSideBtnsParent/PlaceCueBtn/Btn");
  spinBtnObj = bindObject(ig + "LeftSideBtnsParent/SpinBtn/Btn");
  matrixBallNumBtnObj = bindObject(ig + "LeftSideBtnsParent/MatrixBallNumBtn/Btn");
  spinThumbInsideBtnRectTrans =
      bindComponent<engine::RectTransform>(ig + "LeftSideBtnsParent/SpinBtn/Btn/Anchor/Thumb");
  powerValDisplayObj = bindObject(ig + "PowerValDisplay");
  powerValDisplayText = bindComponent<engine::Text>(ig + "PowerValDisplay/Text");
  powerMetersParentRectTrans = bindComponent<engine::RectTransform>(ig + "PowerMeters");
  powerMeterSetPowerObj = bindObject(ig + "PowerMeters/Parent/SetPower");
  setPowerSliderObj = bindComponent<engine::Slider>(ig + "PowerMeters/Parent/SetPower/Slider");
  setPowerFillImgComp = bindComponent<engine::Image>(ig + "PowerMeters/Parent/SetPower/Slider/Fill");
  helpHandDragCueRectTrans = bindComponent<engine::RectTransform>(ig + "HelpHandDragCue");
  bottomBlinkingTextObj = bindObject(ig + "BottomBlinkingText");
  bottomBlinkingTextText = bindComponent<engine::Text>(ig + "BottomBlinkingText");
  spinControlParentObj = bindObject(ig + "SpinControl");
  spinControlGroupRectTrans = bindComponent<engine::RectTransform>(ig + "SpinControl/Group");
  spinSetThumbRectTrans = bindComponent<engine::RectTransform>(ig + "SpinControl/Group/SpinBall/SpinThumb");
  spinOkBtnRectTrans = bindComponent<engine::RectTransform>(ig + "SpinControl/SpinOkBtn");
  spinControlGroupAnimScript = bindComponent<uiAnimatorSpinControl>(ig + "SpinControl/Group");
  guiBallDisplayObj = bindObject(ig + "GuiBallDisplay/Image");
  guiBallDisplayImg = bindComponent<engine::Image>(ig + "GuiBallDisplay/Image");
  guiScoreDisplayText = bindComponent<engine::Text>(ig + "GuiScoreDisplay");
  guiScoreMultiplierText = bindComponent<engine::Text>(ig + "GuiScoreDisplay/MultiplierText");
  guiRightSideText = bindComponent<engine::Text>(ig + "RightSideText");
  guiRightSideTitleText = bindComponent<engine::Text>(ig + "RightSideText/Title");
  matrixBallNumsParent = bindObject(ig + "MatrixBallNums");
  for (int k = 0; k < 6; ++k)
    ttBallsDisplayImgs[static_cast<std::size_t>(k)] =
        bindComponent<engine::Image>(ig + "BTBBallsDisplay/" + std::to_string(k));
  for (int k = 0; k < 15; ++k) {
    auto i = static_cast<std::size_t>(k);
    std::string s = std::to_string(k);
    matrixBallsDisplayImgs[i] = bindComponent<engine::Image>(ig + "MatrixBallsDisplay/" + s);
    matrixBallsDisplayTexts[i] = bindComponent<engine::Text>(ig + "MatrixBallsDisplay/" + s + "/Text");
    matrixBallNumsRects[i] = bindComponent<engine::RectTransform>(ig + "MatrixBallNums/" + s);
  }
  igSnookerTextsParent = bindObject(ig + "Snooker");
  igSnookerBallDisplayImg = bindComponent<engine::Image>(ig + "Snooker/BallDisplay");
  igSnookerTurnIndicator = bindTransform(ig + "Snooker/P1/TurnIndicator");
  for (int k = 0; k < 2; ++k) {
    std::string p = ig + "Snooker/P" + std::to_string(k + 1);
    snookerScoresText[static_cast<std::size_t>(k)] = bindComponent<engine::Text>(p);
    snookerScoresNameText[static_cast<std::size_t>(k)] = bindComponent<engine::Text>(p + "/Name");
  }

  bindResultScreen();

  // Settings after binding: the match furniture starts hidden.
  for (engine::GameObject* o : {notificationObj, okBtnObj, placeCueBtnObj, spinBtnObj, powerValDisplayObj,
                                bottomBlinkingTextObj, spinControlParentObj, guiBallDisplayObj})
    if (o) o->setActive(false);
  if (guiScoreDisplayText) guiScoreDisplayText->gameObject().setActive(false);
  if (guiRightSideText) guiRightSideText->gameObject().setActive(false);

  // The menus' elements, with the markers on the stored choices (ui/binding.cpp).
  bindMenuScreens();
}

void registerStartupNames(GameManagerNames& names) {
  // Scene settings of the controller.
  names.setting("ballsLayerMask", &GameManager::ballsLayerMask)
      .setting("ballLineLayerMask", &GameManager::ballLineLayerMask)
      .setting("tableSideLayerMask", &GameManager::tableSideLayerMask)
      .setting("boundingBoxLayerMask", &GameManager::boundingBoxLayerMask)
      .setting("ballsTouchLayerMask", &GameManager::ballsTouchLayerMask)
      .setting("ballReSpotLayerMask", &GameManager::ballReSpotLayerMask)
      .setting("cueLayerMask", &GameManager::cueLayerMask)
      .setting("showGuideForAI", &GameManager::showGuideForAI)
      .setting("guideSelectionTex", &GameManager::guideSelectionTex)
      .setting("controlsTexArray", &GameManager::controlsTexArray)
      .setting("soundOnImage", &GameManager::soundOnImage)
      .setting("soundOffImage", &GameManager::soundOffImage);
}

}  // namespace game
