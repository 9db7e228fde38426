// What the turn flow needs of the controls: the blinking hint line, closing the spin control
// and turning the cue towards a ball. Each does the part the rules rely on; the controls
// complete them (the hint's blinking, the spin control's slide, the camera's glide and the
// cue's pull-back).
#include "engine/ui/graphics.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"

namespace game {

void GameManager::showBottomBlinkingText(const std::string& val) {
  if (bottomBlinkingTextObj) bottomBlinkingTextObj->setActive(true);
  if (bottomBlinkingTextText) bottomBlinkingTextText->setText(val);
}

void GameManager::hideBottomBlinkingText() {
  if (bottomBlinkingTextObj) bottomBlinkingTextObj->setActive(false);
}

void GameManager::hideSpinControl() {
  if (spinControlParentObj) spinControlParentObj->setActive(false);
}

// Turns the cue towards ball index `lookTarget` (-1: the ball the rack is opened on), and
// makes that the aim the player's input goes on from.
void GameManager::resetCueAndCamDirection(int lookTarget) {
  if (!sceneBound_ || !cueParentObjTransform) return;
  inputValues = {};
  int target = lookTarget;
  if (target < 0) target = gameMode == GAME_MODE::SNOOKER ? (thisTransform->position().x <= 0 ? 11 : 13) : 0;
  engine::GameObject* ball =
      ballsArray[static_cast<std::size_t>(engine::clamp(target, 0, TOTAL_SNOOKER_BALLS_COUNT - 1))];
  if (!ball) return;
  cueParentObjTransform->setPosition(thisTransform->position());
  Vec3 at = ball->transform().position();
  cueParentObjTransform->lookAt({at.x, cueParentObjTransform->position().y, at.z});
  inputToRotTarget.x = inputToRotValue.x = cueParentObjTransform->eulerAngles().y;
  cueRotValueX = inputToRotValue.x;
  cueParentObjTransform->setRotation(Quat::euler(0, cueRotValueX, 0));
  cameraMode = cameraPrevMode;
  cameraSwitchMode(cameraPrevMode);
}

void registerTurnHookNames(GameManagerNames& names) {
  names.op("showBottomBlinkingText", &GameManager::showBottomBlinkingText)
      .op("hideBottomBlinkingText", &GameManager::hideBottomBlinkingText)
      .op("hideSpinControl", &GameManager::hideSpinControl)
      .op("resetCueAndCamDirection", &GameManager::resetCueAndCamDirection);
}

}  // namespace game
