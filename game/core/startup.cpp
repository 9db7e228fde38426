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

// Prepares the controller once, before a match can be played. awake takes the screen size and
// version; start then loads the preferences, binds scene and interface objects by path, and goes
// on to cameras, pictures, sounds and menus. The bind helpers log a missing object or component
// and set bindingFailed_ instead of stopping, so one run reports many gaps at once. start tests
// that flag after both binding passes, and sceneBound_ becomes true only if it is clear; the
// stroke and racking code checks sceneBound_ before touching bound pointers.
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
template engine::RectTransform* GameManager::bindComponent<engine::RectTransform>(const std::string&);
template engine::ParticleSystem* GameManager::bindComponent<engine::ParticleSystem>(const std::string&);
template notificationScript* GameManager::bindComponent<notificationScript>(const std::string&);
// The kinds the controls' binding code (control/) binds.
template engine::Camera* GameManager::bindComponent<engine::Camera>(const std::string&);
template engine::MeshRenderer* GameManager::bindComponent<engine::MeshRenderer>(const std::string&);
template uiAnimatorSpinControl* GameManager::bindComponent<uiAnimatorSpinControl>(const std::string&);

// Values taken when the controller is made: the screen as it is now and the version text.
void GameManager::awake() {
  engine::World& w = world();
  // start derives screenMul and the 4:3 test from these two values, so awake has to run first.
  // They are not read again here if the window changes size later.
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
  setPlayerDefaults();
  // 6. The stored preferences, which may replace any of these and the settings.
  loadSavedData();
  // 7. No yaw, camera pitch 30 degrees.
  aimInputAtStart();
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
  // 12.-13. The menu camera, the projections, and the camera glides to the menu parent.
  cameraToMainMenuAtStart();
  // 14. Hide the cue, the ball-in-hand indicator and all balls.
  toggleSelectedCue(false);
  showGuideWithType(GUIDE_TYPE::NO);
  if (ballInHandIndicatorObj) ballInHandIndicatorObj->setActive(false);
  activateBalls(false);
  // 15. The controls of the player at the table, and the settings screen filled.
  switchControls();
  settingsInit();
  // 16.-18. Ball pictures and avatars, shown where the menus show them (ui/binding.cpp).
  loadInterfacePictures();
  // 19. Sounds.
  engine::Resources& res = w.resources();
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

  // The camera rig, the cue and its sticks, the guide and the ball-in-hand indicator
  // (control/binding.cpp).
  bindControlSceneObjects();

  // The table marking and top board.
  ukBallLimit = bindObject("tableOnly/ukBallLimit");
  tableTopBoardRenderer = bindComponent<engine::MeshRenderer>("tableOnly/topBoard");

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
  // The pocket aiming points.
  for (int i = 0; i < TOTAL_HOLES_COUNT; ++i)
    if (engine::Transform* t = bindTransform("holePoses/holePos" + std::to_string(i)))
      holesTriggerPos[static_cast<std::size_t>(i)] = t->position();

  if (ukBallLimit) ukBallLimit->setActive(false);
  if (cueBallParentObj) cueBallParentObj->setActive(false);
  if (cameraRenderTextureUIObj) cameraRenderTextureUIObj->setActive(false);
}

// Ties each setting's text name to the field that receives its value. The text must stay equal to
// the name the scene data uses, so renaming a field in the code leaves the string as it is. The
// layer masks hold zero until a value is supplied, and the stroke's cast depends on
// ballsLayerMask.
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
