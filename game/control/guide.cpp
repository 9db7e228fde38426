// The aiming guide: where the cue ball will first touch, and which ways the touched ball and
// the cue ball will leave. The same computation fixes how the shot's first contact plays.
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/world.h"
#include "engine/render/material.h"
#include "engine/render/renderers.h"
#include "game/core/extension_methods.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"

namespace game {

namespace {
// Heading in degrees about the vertical axis, 0 along +z and 90 along +x, so it can be compared
// with and written back as a euler y angle.
float yawOf(Vec3 dir) { return std::atan2(dir.x, dir.z) * engine::kRad2Deg; }

void enableRenderer(engine::MeshRenderer* r, bool on) {
  if (r && r->enabled() != on) r->setEnabled(on);
}
}  // namespace

// Casts along the aim, places the guide's parts from the hit, then settles visibility and colour.
// Placement runs even for GUIDE_TYPE::NO, because guidePredictionValid and lastTargetVector must
// stay current while nothing is drawn. When the cast misses, the ring, the directions and
// lastTargetVector keep their previous values, so check guidePredictionValid before using them.
void GameManager::updateGuide() {
  if (!sceneBound_) return;
  if (!guideMainLineTransform || !cueParentObjTransform) return;
  Vec3 ball = thisTransform->position();
  Vec3 fwd = cueParentObjTransform->forward();
  float aimYaw = cueParentObjTransform->eulerAngles().y;

  // 1. Placement.
  Vec3 lp = guideMainLineTransform->position();
  guideMainLineTransform->setPosition({ball.x, lp.y, ball.z});
  guideMainLineTransform->setRotation(Quat::euler(0, aimYaw, 0));

  // Nothing within reach (an aim into a pocket's mouth): no prediction, and the stroke must not
  // use the last one.
  guidePredictionValid = world().physics().sphereCast(ball, S_CAST_RADIUS_BIG, fwd, lineHit, 100.0f, ballLineLayerMask);
  if (!guidePredictionValid) return;
  Vec3 h = lineHit.point;
  Vec3 n = lineHit.normal;
  float travelled = lineHit.distance;
  guideReflectDirVec = engine::reflect(fwd, n).normalized();

  // Half a unit out from the touched surface is the centre of a ball of radius 0.5 at the moment
  // of contact.
  Vec3 ring = h + n * 0.5f;
  guideColRingPosVec = ring;
  guideColRingTransform->setPosition(ring);
  guideDirCueBallTrans->setPosition(ring);

  const bool hitBall = lineHit.collider && lineHit.collider->gameObject().tag() == "ballTag";
  if (hitBall) {
    // The normal points back at the cue ball, so its opposite is the way the touched ball is
    // driven.
    Vec3 line = -n;
    guideDirCueBallTrans->setRotation(Quat::lookRotation(line));
    float theta = engine::angleBetween(fwd, line);
    guideTempAngle = theta;
    // The sign of c tells which side of that line the cue ball comes from; it leaves towards the
    // other side. With the line along +z and the cue ball at greater x, c is positive and the yaw
    // goes from 0 to -90.
    Vec3 d = ball - (h - n * 0.5f);
    float c = line.z * d.x - line.x * d.z;
    // Beyond 5 degrees of cut the cue ball leaves at a right angle to the line. Below that the
    // angle shrinks in proportion, 2 degrees giving 36, so the direction doesn't jump from one
    // side to the other as the aim crosses the ball's centre.
    float k = theta > 5.0f ? 90.0f : 90.0f * theta / 5.0f;
    float yaw = yawOf(line);
    if (c > 0)
      yaw -= k;
    else if (c < 0)
      yaw += k;
    ExtensionMethods::SetEulerAnglesY(*guideDirCueBallTrans, yaw);
  } else {
    guideDirCueBallTrans->setRotation(Quat::lookRotation(guideReflectDirVec));
  }

  guideDirTargetTrans->setPosition(h - n * 0.5f);
  guideDirTargetTrans->setRotation(Quat::lookRotation(-n));
  if (spinValues.x != 0.0f) {
    // Side spin throws the touched ball by up to 6 degrees.
    ExtensionMethods::SetEulerAnglesY(*guideDirTargetTrans, guideDirTargetTrans->eulerAngles().y + spinValues.x * 6.0f);
  }
  // Read after the side-spin turn, so the stored direction includes the throw.
  lastTargetVector = guideDirTargetTrans->forward();

  Vec3 s = guideMainLineTransform->localScale();
  // Only z carries the length: a cast of 10 units gives 9.57.
  guideMainLineTransform->setLocalScale({s.x, s.y, travelled - 0.43f});

  // 2. Visibility and colour.
  if (guideType == GUIDE_TYPE::NO) return;
  const bool fullGuide = guideType == GUIDE_TYPE::FULL || guideType == GUIDE_TYPE::LONG;
  if (hitBall) {
    // Switches parts on again that an aim at a cushion may have hidden; nothing in this branch
    // hides them.
    if (fullGuide && (!aiPlaying || showGuideForAI) && bTossDone) {
      if (guideDirTargetMesh && !guideDirTargetMesh->activeSelf()) guideDirTargetMesh->setActive(true);
      enableRenderer(guideDirCueBallRenderer, true);
    }
    // Red when the ball the guide meets would be a foul to hit first; modes without
    // first-contact rules keep the colour they have.
    FirstContact judged = FirstContact::Legal;  // with the red guide off it is always white
    if (redGuideEnabled)
      judged = modeType == MODE_TYPE::SOLO ? FirstContact::Unjudged
                                           : judgeFirstContact(ballNumberOf(lineHit.collider->gameObject()));
    // The colour is set only when the verdict differs from guideLineIsRed, so the materials aren't
    // rewritten on every call.
    if (judged != FirstContact::Unjudged) {
      bool red = judged != FirstContact::Legal;
      if (red && !guideLineIsRed) setGuideColorRed();
      if (!red && guideLineIsRed) setGuideColorWhite();
    }
  } else {
    // A cushion sends no ball away, so the target direction is hidden and the line can't stay red.
    if (guideDirTargetMesh && guideDirTargetMesh->activeSelf()) guideDirTargetMesh->setActive(false);
    if (fullGuide && !aiPlaying && bTossDone && !bGameOver)
      enableRenderer(guideDirCueBallRenderer, lineHit.collider && lineHit.collider->gameObject().tag() == "colSideTag");
    if (guideLineIsRed) setGuideColorWhite();
  }
}

// Applies a type's visibility and lengths at once but doesn't store it. updateGuide goes by
// guideType, and can show the direction parts again while that field is FULL or LONG.
void GameManager::showGuideWithType(GUIDE_TYPE val) {
  bool line = val != GUIDE_TYPE::NO;
  bool full = val == GUIDE_TYPE::FULL || val == GUIDE_TYPE::LONG;
  enableRenderer(guideMainLineRenderer, line);
  enableRenderer(guideColRingRenderer, line);
  enableRenderer(guideDirCueBallRenderer, full);
  if (guideDirTargetMesh) guideDirTargetMesh->setActive(full);
  auto setLength = [](engine::Transform* scaler, float z) {
    if (!scaler) return;
    Vec3 s = scaler->localScale();
    scaler->setLocalScale({s.x, s.y, z});
  };
  if (val == GUIDE_TYPE::FULL) {
    setLength(guideDirCueBallScalerTrans, 1.6f);
    setLength(guideDirTargetScalerTrans, 4.0f);
  } else if (val == GUIDE_TYPE::LONG) {
    setLength(guideDirCueBallScalerTrans, 4.0f);
    setLength(guideDirTargetScalerTrans, 10.0f);
  }
}

// Writes to shared materials, so anything else drawn with them changes colour too. The cue ball's
// direction renderer isn't in the list.
void GameManager::setGuideColorRed() {
  for (engine::MeshRenderer* r : {guideMainLineRenderer, guideDirTargetRenderer, guideColRingRenderer})
    if (r && r->sharedMaterial) r->sharedMaterial->setColor(guideRedColor);
  guideLineIsRed = true;
}

void GameManager::setGuideColorWhite() {
  for (engine::MeshRenderer* r : {guideMainLineRenderer, guideDirTargetRenderer, guideColRingRenderer})
    if (r && r->sharedMaterial) r->sharedMaterial->setColor(guideWhiteColor);
  guideLineIsRed = false;
}

void registerGuideNames(GameManagerNames& names) {
  names.op("updateGuide", &GameManager::updateGuide)
      .op("showGuideWithType", &GameManager::showGuideWithType)
      .op("setGuideColorRed", &GameManager::setGuideColorRed)
      .op("setGuideColorWhite", &GameManager::setGuideColorWhite);
}

}  // namespace game
