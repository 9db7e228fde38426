// The computer's ball in hand: it drops the cue ball at a random spot of the area its mode
// and shot allow, lets the visible ball glide there, and plays a second later.
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/world.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"

namespace game {

namespace {
constexpr float kSnookerSide = 3.7f;  // from the D's centre along the baulk line
constexpr float kPoolSpread = 8.0f;   // half the side of the square the pool spots come from
constexpr int kPlacementDraws = 20;   // tries for a spot no ball lies on
}  // namespace

void GameManager::aiPlaceBall() {
  if (!aiMayAct()) return;
  engine::Random& random = world().random();
  const Vec3 start = gameMode == GAME_MODE::SNOOKER ? CUEBALL_START_SNOOKER_POS : CUEBALL_START_POS;
  auto draw = [&]() -> Vec3 {
    switch (gameMode) {
      case GAME_MODE::SNOOKER: {
        float side = strikeCount == 0 ? 1.0f : static_cast<float>(getRandomOneOrMinusOne());
        return {start.x + kSnookerSide * side, start.y, start.z};
      }
      case GAME_MODE::UK_EIGHT_BALL:
        return {random.range(-4.5f, 4.5f), start.y, random.range(start.z - 1.0f, start.z)};
      default:
        if (!legalBreakDone)
          return {random.range(-kPoolSpread, kPoolSpread), start.y, random.range(start.z - 1.0f, start.z)};
        return {random.range(-kPoolSpread, kPoolSpread), start.y, random.range(-kPoolSpread, kPoolSpread)};
    }
  };

  // The visible ball keeps its place in the world and glides after the body (the frame eases
  // it back to the ball).
  if (cueBallParentTrans) cueBallParentTrans->setParent(nullptr, true);
  Vec3 at = draw();
  for (int i = 1; i < kPlacementDraws && !aiPlacementFree(at); ++i) at = draw();
  thisTransform->setPosition(at);
  // The player's area holds the computer too (the UK rectangle's corners lie outside the D).
  limitBallInHand();
  if (cueBallParentTrans) cueBallParentTrans->setParent(thisTransform, true);
  thisRigidbody->setVelocity(Vec3::zero());
  if (cueParentObjTransform) cueParentObjTransform->setPosition(thisTransform->position());
  invoke("aiPlaceBallNextStep", 1.0f);
}

void GameManager::aiPlaceBallNextStep() {
  if (!aiMayAct()) return;
  setBallInHand(false);
  // A visit the computer takes over from a person (a demo) leaves no placing aids behind.
  if (okBtnObj) okBtnObj->setActive(false);
  if (ballInHandIndicatorObj) ballInHandIndicatorObj->setActive(false);
  setAllBallKinematic(false, 99);
  if (showGuideForAI) showGuideWithType(guideType);
  aiModeBasedCall();
}

// No object ball lies where the cue ball would go down (touching is not lying on it).
bool GameManager::aiPlacementFree(Vec3 at) {
  for (engine::Collider* c :
       world().physics().overlapSphere(at, S_CAST_RADIUS_FULL, ballsLayerMask, engine::QueryTriggers::Ignore))
    if (&c->gameObject() != &gameObject()) return false;
  return true;
}

void registerAiPlacementNames(GameManagerNames& names) {
  names.op("aiPlaceBallNextStep", &GameManager::aiPlaceBallNextStep);
}

}  // namespace game
