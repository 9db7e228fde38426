// Screens: exactly one panel under "Canvas/AllParent" is active. A change plays the shared
// leave animation, swaps the panel, then plays the arrive animation; the title banner
// slides on its own.
#include "engine/core/log.h"
#include "engine/platform/resources.h"
#include "engine/platform/world.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/render/renderers.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"
#include "game/platform/ads_manager.h"

namespace game {

void GameManager::menuSystemInit() {
  gameNameObj = world().find("Canvas/AllParent/Title");
  curScreen = screensNameStringsArray[0];
  prevScreen = screensNameStringsArray[0];
  screensNameArray.clear();
  for (int i = 0; i < kScreenCount; ++i) {
    auto idx = static_cast<std::size_t>(i);
    screensNameArray[screensNameStringsArray[idx]] = i;
    screensObjArray[idx] = world().find("Canvas/AllParent/" + screensNameStringsArray[idx]);
    if (i > 0 && screensObjArray[idx]) screensObjArray[idx]->setActive(false);
  }
}

engine::GameObject* GameManager::screenObject(const std::string& name) const {
  auto it = screensNameArray.find(name);
  if (it == screensNameArray.end()) return nullptr;
  return screensObjArray[static_cast<std::size_t>(it->second)];
}

void GameManager::switchScreen(std::string targetScreen) {
  if (!screensNameArray.contains(targetScreen)) {
    // Only the screens of the table are screens; anything else is ignored.
    engine::log::warn("switchScreen: \"" + targetScreen + "\" is not a screen");
    return;
  }
  AdsManager::instance(world()).OnShowInterstitial();
  if (btnAnimValue == 1.0f) btnAnimValue = 0.0f;
  btnAnimTarget = 1.0f;
  // A change to another screen replaces the one on its way, and the action that waited for
  // that one goes with it: the pause screen's resume, overtaken by its quit pressed while it
  // left, would otherwise let the match run under the quit's question, and the next resume
  // would pause it again over the table, for good.
  if (screenToGoAfterMenuAnim != "null" && screenToGoAfterMenuAnim != targetScreen) whatToDoAfterMenuAnim.clear();
  screenToGoAfterMenuAnim = std::move(targetScreen);
  prevScreen = curScreen;
}

void GameManager::switchToPrevScreen() {
  if (btnAnimValue == 1.0f) btnAnimValue = 0.0f;
  btnAnimTarget = 1.0f;
  screenToGoAfterMenuAnim = prevScreen;
}

void GameManager::doThisAfterAnim(std::string action) {
  if (btnAnimValue == 1.0f) btnAnimValue = 0.0f;
  btnAnimTarget = 1.0f;
  whatToDoAfterMenuAnim = std::move(action);
}

// Touch feedback outside the match: a burst where the pointer went down.
void GameManager::frameTouchFeedback() {
  const engine::Input& input = world().input();
  if (!input.pointerDown() || curScreen == "InGame" || !cameraObjCamera || !uiTouchParticleRectTrans) return;
  Vec2 vp = cameraObjCamera->screenToViewportPoint(input.pointerPosition());
  uiTouchParticleRectTrans->anchoredPosition =
      Vec2({vp.x * canvasSize.width - iPhoneXSideIndent, vp.y * canvasSize.height});
  if (uiTouchParticleSystem) uiTouchParticleSystem->play();
}

void GameManager::gameNameIn() { gameNameTargetPos = 0.0f; }
void GameManager::gameNameOut() { gameNameTargetPos = 1.0f; }

void GameManager::updateMenuSystem() {
  const engine::Clock& clock = world().clock();
  dtTimeAtCurrentFrame = static_cast<float>(clock.realTime());
  deltaTimeCustom = dtTimeAtCurrentFrame - dtTimeAtLastFrame;
  dtTimeAtLastFrame = dtTimeAtCurrentFrame;

  // The menus and the title stay away for the first half second.
  if (clock.timeSinceLevelLoad() <= 0.5f) return;

  if (curScreen != "InGame")
    gameNamePos = engine::smoothDamp(gameNamePos, gameNameTargetPos, gameNameVel, 0.15f, deltaTimeCustom);
  if (gameNameTargetPos == 1.0f && 1.0f - gameNamePos < 0.05f) {
    if (!gameNameHidden) {
      gameNameHidden = true;
      if (gameNameObj) gameNameObj->setActive(false);
    }
  } else if (gameNameHidden) {
    gameNameHidden = false;
    if (gameNameObj) gameNameObj->setActive(true);
  }

  btnAnimCompleteCheckVal = btnAnimTarget == 1.0f ? 0.05f : 0.003f;
  if (std::fabs(btnAnimValue - btnAnimTarget) >= btnAnimCompleteCheckVal) {
    bAnimateGui = true;
    btnAnimValue = engine::smoothDamp(btnAnimValue, btnAnimTarget, btnAnimVel, 0.15f, deltaTimeCustom);
    return;
  }
  if (btnAnimValue == btnAnimTarget) return;

  // The animation has (nearly) arrived: finish it and do what waited for it.
  bAnimateGui = false;
  btnAnimValue = btnAnimTarget;
  if (!whatToDoAfterMenuAnim.empty()) invoke(whatToDoAfterMenuAnim, 0.0f);
  if (screenToGoAfterMenuAnim != "null") {
    if (engine::GameObject* old = screenObject(curScreen)) old->setActive(false);
    btnAnimTarget = 0.0f;
    curScreen = screenToGoAfterMenuAnim;
    if (engine::GameObject* now = screenObject(curScreen)) now->setActive(true);
    if (curScreen == "Help") showHelpForControl();
  }
  whatToDoAfterMenuAnim.clear();
  screenToGoAfterMenuAnim = "null";
}

// The help's strike card explains the control player 1 chose: the slider and strike button,
// or drawing the cue back.
void GameManager::showHelpForControl() {
  engine::GameObject* card = world().find("Canvas/AllParent/Help/Group/Strike");
  if (!card) return;
  const bool setPower = controlMode[0] == CONTROLS::SET_POWER;
  if (engine::GameObject* image = card->find("Image")) {
    if (auto* picture = image->getComponent<engine::Image>())
      picture->texture = world().resources().loadTexture(setPower ? "ControlTypes/0" : "ControlTypes/1");
  }
  if (engine::GameObject* text = card->find("Text")) {
    if (auto* words = text->getComponent<engine::Text>())
      words->setText(setPower
                         ? "Drag the power slider at the side, then press the strike button to play."
                         : "Put your finger on the cue, draw it back and push it forward. A slow push plays softer.");
  }
}

// The full-screen blur behind the pause and result screens: the camera's own effect.
void GameManager::blurGameView(bool val) {
  if (!cameraObjCamera) return;
  if (auto* blur = cameraObjCamera->gameObject().getComponent<engine::BlurEffect>()) blur->setEnabled(val);
}

void registerScreenNames(GameManagerNames& names) {
  names.op("switchScreen", &GameManager::switchScreen)
      .op("switchToPrevScreen", &GameManager::switchToPrevScreen)
      .op("doThisAfterAnim", &GameManager::doThisAfterAnim)
      .op("gameNameIn", &GameManager::gameNameIn)
      .op("gameNameOut", &GameManager::gameNameOut)
      .op("blurGameView", &GameManager::blurGameView)
      .staticField("curScreen", &GameManager::curScreen);
}

}  // namespace game
