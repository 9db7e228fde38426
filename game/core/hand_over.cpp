// The table goes to the player at it once a shot has been shown: the cue to the cue ball,
// and either a person's cue, guide and power meter, or the computer's visit.
#include "engine/physics/rigidbody.h"
#include "engine/platform/world.h"
#include "game/core/game_manager.h"

namespace game {

// Without a ball in hand a person gets the cue, the guide and the power meter back; in a
// match against the computer the computer starts its visit or the person gets his camera
// back. Auto aim then picks a ball.
void GameManager::standHandOver() {
  placeCueAtCueBall();
  if (!bBallInHand && bTossDone) {
    if (humanAtTable()) {
      showGuideWithType(guideType);
      toggleSelectedCue(true);
      showPowerMeter(true);
      showSpinButton(true);
    }
    thisRigidbody->setVelocity(Vec3::zero());
  }
  if (modeType == MODE_TYPE::SINGLE_PLAYER && bTossDone) {
    if (currentTurn == TURN::PLAYER_2) {
      world().screen().sleepTimeout = engine::Screen::kNeverSleep;
      aiStart();
    } else {
      world().screen().sleepTimeout = engine::Screen::kSystemSetting;
      aiPlaying = false;
      if (!(bBallInHand && !dontGoToTopBallInHand)) cameraSwitchMode(cameraMode);
    }
  }
  if (autoAimEnabled && !aiPlaying && !bBallInHand && bTossDone && modeType != MODE_TYPE::SOLO) doAutoTarget();
  cueBallPotted = false;
}

}  // namespace game
