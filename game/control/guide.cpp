// The aiming guide: it shows the prediction of a stroke along the cue (prediction.cpp): the
// line to the first contact, the ring where the cue ball touches, and the ways the touched
// ball and the cue ball leave.
#include "engine/render/material.h"
#include "engine/render/renderers.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"

namespace game {

namespace {
void enableRenderer(engine::MeshRenderer* r, bool on) {
  if (r && r->enabled() != on) r->setEnabled(on);
}
}  // namespace

void GameManager::updateGuide() {
  if (!sceneBound_) return;
  if (!guideMainLineTransform || !cueParentObjTransform) return;
  guidePrediction = predictStrokeAlong(cueParentObjTransform->forward());
  drawGuide(guidePrediction);
}

// Places the guide's parts on a prediction, shows those its type has and colours it.
void GameManager::drawGuide(const ShotPrediction& p) {
  // 1. Placement. Aimed at nothing (into a pocket's mouth) the parts stay where they were.
  Vec3 lp = guideMainLineTransform->position();
  guideMainLineTransform->setPosition({p.cueBall.x, lp.y, p.cueBall.z});
  guideMainLineTransform->setRotation(Quat::lookRotation(p.aim));
  if (!p.valid) return;
  guideColRingTransform->setPosition(p.contact);
  guideDirCueBallTrans->setPosition(p.contact);
  guideDirCueBallTrans->setRotation(Quat::lookRotation(p.cueBallDir));
  guideDirTargetTrans->setPosition(p.objectBallAt);
  guideDirTargetTrans->setRotation(Quat::lookRotation(p.objectBallDir));
  Vec3 s = guideMainLineTransform->localScale();
  guideMainLineTransform->setLocalScale({s.x, s.y, p.first.distance - 0.43f});

  // 2. Visibility and colour.
  if (guideType == GUIDE_TYPE::NO) return;
  const bool fullGuide = guideType == GUIDE_TYPE::FULL || guideType == GUIDE_TYPE::LONG;
  if (const int ball = p.ballMet()) {
    if (fullGuide && (!aiPlaying || showGuideForAI) && bTossDone) {
      if (guideDirTargetMesh && !guideDirTargetMesh->activeSelf()) guideDirTargetMesh->setActive(true);
      enableRenderer(guideDirCueBallRenderer, true);
    }
    // Red when the ball the guide meets would be a foul to hit first; modes without
    // first-contact rules keep the colour they have.
    FirstContact judged = FirstContact::Legal;  // with the red guide off it is always white
    if (redGuideEnabled) judged = modeType == MODE_TYPE::SOLO ? FirstContact::Unjudged : judgeFirstContact(ball);
    if (judged != FirstContact::Unjudged) {
      bool red = judged != FirstContact::Legal;
      if (red && !guideLineIsRed) setGuideColorRed();
      if (!red && guideLineIsRed) setGuideColorWhite();
    }
  } else {
    if (guideDirTargetMesh && guideDirTargetMesh->activeSelf()) guideDirTargetMesh->setActive(false);
    if (fullGuide && !aiPlaying && bTossDone && !bGameOver) enableRenderer(guideDirCueBallRenderer, p.metCushion());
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
