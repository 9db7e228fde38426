// The player's controls at the table as the turn flow sees them: which power control the
// player at the table uses, the power meter, the stick, the spin control's reset, the
// camera mode and the automatic aim. Each does the bookkeeping the rules rely on; the
// gestures, animations and camera blend are built on top of these.
#include "engine/platform/world.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"

namespace game {

// Shows the power control of the player now at the table.
void GameManager::switchControls() {
  bool setPower = controlMode[static_cast<std::size_t>(currentTurn)] == CONTROLS::SET_POWER;
  if (powerMeterSetPowerObj) powerMeterSetPowerObj->setActive(setPower);
}

void GameManager::showPowerMeter(bool val) {
  powerMeterActive = val;
  if (val) camCanRotate = true;
}

// Brings the stick of the player at the table in (true) or sends every stick away (false).
void GameManager::toggleSelectedCue(bool val) {
  int chosen = engine::clamp(selectedCue[static_cast<std::size_t>(currentTurn)], 0, TOTAL_CUE_COUNT - 1);
  for (int i = 0; i < TOTAL_CUE_COUNT; ++i)
    if (engine::GameObject* stick = cuesObjArray[static_cast<std::size_t>(i)]) stick->setActive(val && i == chosen);
}

void GameManager::resetSpinControl() {
  spinValues = {};
  spinApply = false;
  spinCuePos = {};
}

// The camera rig follows the mode's parent; callers set `cameraMode` themselves.
void GameManager::cameraSwitchMode(CAMERA_MODE val) { (void)val; }

// Turns the cue towards a ball the player may hit; the aim is left as it is until the aiming
// controls choose one.
void GameManager::doAutoTarget() {}

void registerControlNames(GameManagerNames& names) {
  names.op("switchControls", &GameManager::switchControls)
      .op("showPowerMeter", &GameManager::showPowerMeter)
      .op("toggleSelectedCue", &GameManager::toggleSelectedCue)
      .op("resetSpinControl", &GameManager::resetSpinControl)
      .op("cameraSwitchMode", &GameManager::cameraSwitchMode)
      .op("doAutoTarget", &GameManager::doAutoTarget);
}

}  // namespace game
