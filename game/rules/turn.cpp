// The end of a shot: called once when every ball has come to rest.
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"

namespace game {

void GameManager::onBallStand() {
  if (bGameOver || !sceneBound_) return;
  alertOptionalTextPrefix.clear();
  spinValues = {};
  spinApply = false;
  spinCuePos = {};
  if (cueBallPotted) resetCueBallToStart();
  if (cueParentObjTransform) cueParentObjTransform->setPosition(thisTransform->position());
  if (!bBallInHand) thisRigidbody->setVelocity(Vec3::zero());
  cueBallPotted = false;
}

void registerTurnNames(GameManagerNames& names) { names.op("onBallStand", &GameManager::onBallStand); }

}  // namespace game
