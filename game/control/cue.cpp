// The cue stick rig standing on the cue ball: tilted up to clear what lies behind the ball,
// pulled back with the power, its tip shifted by the spin, its shadow laid on the cloth, and
// the stick's arrival before a shot and lift-off after one.
#include "engine/physics/physics_world.h"
#include "engine/platform/world.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"

namespace game {

namespace {
constexpr float kPullBackLength = 3.5f;  // units of pull-back at full power
constexpr float kMaxElevation = 20.0f;   // degrees
constexpr float kHoldingRadius = 32.0f;  // the holding point stays this close to the table's centre

Vec3 followAngles(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt) {
  return {engine::smoothDampAngle(current.x, target.x, velocity.x, smoothTime, dt),
          engine::smoothDampAngle(current.y, target.y, velocity.y, smoothTime, dt),
          engine::smoothDampAngle(current.z, target.z, velocity.z, smoothTime, dt)};
}
}  // namespace

// Tilts the cue so its butt clears the first ball or cushion behind the cue ball.
void GameManager::cueElevation() {
  if (ballIsStanding) {
    Vec3 origin = cueParentObjTransform->position();
    Vec3 back = -cueParentObjTransform->forward();
    engine::RaycastHit hit;
    if (world().physics().sphereCast(origin, 0.11f, back, hit, 100.0f, ballLineLayerMask))
      cueRotTargetY =
          engine::clamp(engine::angleBetween(back, hit.point + Vec3{0, 0.44f, 0} - origin), 0.0f, kMaxElevation);
  }
  cueRotValueY = engine::smoothDampAngle(cueRotValueY, cueRotTargetY, cueRotVelY, 0.07f, world().clock().deltaTime());
  Vec3 e = cueObjectTransform->localEulerAngles();
  cueObjectTransform->setLocalEulerAngles({cueRotValueY, e.y, e.z});
}

// The pull-back and the spin's offset of the tip; `restOffset` is the gap left at rest.
void GameManager::placeCueGroup(float restOffset) {
  cueGroupTransform->setLocalPosition({spinCuePos.x, spinCuePos.y, -(cueDistance * kPullBackLength + restOffset)});
}

// Puts the stick's holding point off the table behind the cue ball, `sideOffset` units to the
// cue's right of where a ray from far behind meets the table's bounding box, facing the ball.
void GameManager::placeCueHoldingPoint(float sideOffset, bool pullIn) {
  Vec3 ball = thisTransform->position();
  Vec3 fwd = cueParentObjTransform->forward();
  Vec3 p = ball - fwd * 100.0f;
  engine::RaycastHit hit;
  if (world().physics().raycast(p, fwd, hit, 100.0f, boundingBoxLayerMask)) {
    p = hit.point + cueParentObjTransform->right() * sideOffset;
  } else if (pullIn) {
    Vec3 centre{0, CUEBALL_START_POS.y, 0};
    if (engine::distance(p, centre) > kHoldingRadius) p = centre + (p - centre).normalized() * kHoldingRadius;
  }
  cueSetPosHoldingParentTrans->setPosition(p);
  Vec3 toBall = ball - p;
  if (toBall.sqrLength() > 1e-8f) cueSetPosHoldingParentTrans->setRotation(Quat::lookRotation(toBall));
}

void GameManager::toggleSelectedCue(bool val) {
  if (!sceneBound_) return;
  if (val) {
    int chosen = engine::clamp(selectedCue[static_cast<std::size_t>(currentTurn)], 0, TOTAL_CUE_COUNT - 1);
    for (int i = 0; i < TOTAL_CUE_COUNT; ++i) {
      engine::GameObject* stick = cuesObjArray[static_cast<std::size_t>(i)];
      if (i == chosen)
        stick->setActive(true);
      else if (stick->activeSelf())
        stick->setActive(false);
    }
    cueShadowMesh->setActive(true);
    placeCueHoldingPoint(1.0f, false);
    Vec3 e = cueObjectTransform->localEulerAngles();
    cueObjectTransform->setLocalEulerAngles({0, e.y, e.z});
    // The animation glides the stick from the holding point onto the cue.
    cueSetPosTransform->setParent(cueGroupTransform, true);
  } else {
    placeCueHoldingPoint(4.0f, true);
    // The animation slides it further out from the holding point and hides it.
    cueSetPosTransform->setParent(cueSetPosHoldingRotatorTrans, true);
  }
}

void GameManager::frameCueAnimation() {
  if (!sceneBound_) return;
  float dt = world().clock().deltaTime();
  engine::Transform* holder = cueSetPosTransform;
  if (holder->parent() == cueGroupTransform) {
    holder->setLocalPosition(engine::smoothDamp(holder->localPosition(), Vec3::zero(), cueSetPosAnimVel, 0.3f, dt));
    holder->setLocalEulerAngles(followAngles(holder->localEulerAngles(), Vec3::zero(), cueSetPosRotAnimVel, 0.15f, dt));
  } else if (holder->parent() == cueSetPosHoldingRotatorTrans) {
    const Vec3 away{0, 0, 6};
    Vec3 p = engine::smoothDamp(holder->localPosition(), away, cueSetPosAnimVel, 0.4f, dt);
    holder->setLocalPosition(p);
    float d = engine::distance(p, away);
    if (d < 10.0f)
      holder->setLocalEulerAngles(
          followAngles(holder->localEulerAngles(), Vec3::zero(), cueSetPosRotAnimVel, 0.3f, dt));
    int chosen = engine::clamp(selectedCue[static_cast<std::size_t>(currentTurn)], 0, TOTAL_CUE_COUNT - 1);
    engine::GameObject* stick = cuesObjArray[static_cast<std::size_t>(chosen)];
    if (d < 1.0f && stick->activeSelf()) {
      stick->setActive(false);
      cueShadowMesh->setActive(false);
    }
  }

  // The shadow follows the pull-back and a stick that is arriving or leaving, and ends at the
  // table's side.
  Vec3 lp = cueShadowTransform->localPosition();
  float z = -kPullBackLength * cueDistance - engine::distance(cueGroupTransform->position(), holder->position());
  cueShadowTransform->setLocalPosition({spinSetOn ? spinCuePos.x : lp.x, lp.y, z});
  engine::RaycastHit hit;
  if (world().physics().raycast(cueParentObjTransform->position(), -cueParentObjTransform->forward(), hit, 100.0f,
                                tableSideLayerMask)) {
    Vec3 s = cueShadowTransform->localScale();
    cueShadowTransform->setLocalScale({s.x, s.y, engine::clamp(hit.distance + 1.0f, 1.0f, 21.8f)});
  }
}

// How far the cue is drawn back from the cue ball, 0 at rest (the computer's stroke sets it).
void GameManager::setCueDistance(float distance) { cueDistance = distance; }

void registerCueNames(GameManagerNames& names) { names.op("toggleSelectedCue", &GameManager::toggleSelectedCue); }

}  // namespace game
