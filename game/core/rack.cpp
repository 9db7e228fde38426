// Putting the balls on the table: racking per mode, re-racking, the cue-ball start and
// freezing every ball.
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/resources.h"
#include "engine/platform/world.h"
#include "engine/render/material.h"
#include "engine/render/renderers.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"

namespace game {

namespace {

void placeBall(engine::GameObject* ball, engine::Rigidbody* body, Vec3 spot, bool show) {
  if (!ball) return;
  if (show && !ball->activeSelf()) ball->setActive(true);
  ball->transform().setPosition(spot);
  if (body) {
    // A racked ball is free, whatever held it when the last rack was left.
    body->setKinematic(false);
    body->setVelocity(Vec3::zero());
    body->setConstraints(body->constraints() | engine::Rigidbody::FreezePositionY);
  }
}

}  // namespace

void GameManager::activateBalls(bool val) {
  if (!val) {
    for (engine::GameObject* b : ballsArray)
      if (b) b->setActive(false);
    return;
  }
  auto spotOf = [&](int tableEntry) { return ballPositions[static_cast<std::size_t>(tableEntry)]; };
  switch (gameMode) {
    case GAME_MODE::NINE_BALL:
      resetBallOnDisplay();
      for (int i = 0; i < 9; ++i)
        placeBall(ballsArray[static_cast<std::size_t>(i)], ballsRigidbodyArray[static_cast<std::size_t>(i)],
                  spotOf(nineBallPosSwitchArray[static_cast<std::size_t>(i)]), true);
      break;
    case GAME_MODE::UK_EIGHT_BALL:
      for (int i = 0; i < TOTAL_POOL_BALLS_COUNT; ++i)
        placeBall(ballsArray[static_cast<std::size_t>(i)], ballsRigidbodyArray[static_cast<std::size_t>(i)],
                  spotOf(UK8BallPosSwitchArray[static_cast<std::size_t>(i)]), true);
      break;
    case GAME_MODE::SNOOKER:
      // Reds beyond the chosen number go to their spots but stay hidden.
      for (int i = 0; i < TOTAL_SNOOKER_BALLS_COUNT; ++i) {
        bool inPlay = i >= TOTAL_POOL_BALLS_COUNT || i < snookerRedsSelected;
        placeBall(ballsArray[static_cast<std::size_t>(i)], ballsRigidbodyArray[static_cast<std::size_t>(i)],
                  spotOf(snookerPosSwitchArray[static_cast<std::size_t>(i)]), inPlay);
      }
      break;
    default:
      resetBallOnDisplay();
      for (int i = 0; i < TOTAL_POOL_BALLS_COUNT; ++i)
        placeBall(ballsArray[static_cast<std::size_t>(i)], ballsRigidbodyArray[static_cast<std::size_t>(i)], spotOf(i),
                  true);
      break;
  }
}

void GameManager::applyBallAppearance() {
  int variant = 0;
  bool markingShown = false;
  if (gameMode == GAME_MODE::UK_EIGHT_BALL) {
    variant = 1;
    markingShown = true;
  } else if (gameMode == GAME_MODE::SNOOKER) {
    variant = 2;
    markingShown = true;
  }
  int dressed = gameMode == GAME_MODE::NINE_BALL ? 9 : TOTAL_POOL_BALLS_COUNT;
  for (int i = 0; i < dressed; ++i)
    for (int t = 0; t < TOTAL_BALL_TYPES; ++t)
      if (engine::GameObject* mesh = ballsTypesArray[static_cast<std::size_t>(i)][static_cast<std::size_t>(t)])
        mesh->setActive(t == variant);
  if (gameMode == GAME_MODE::NINE_BALL) {
    // Balls 10 to 15 are not in nine ball: below the table and hidden.
    for (int i = 9; i < TOTAL_POOL_BALLS_COUNT; ++i) {
      engine::GameObject* b = ballsArray[static_cast<std::size_t>(i)];
      if (!b) continue;
      Vec3 p = b->transform().position();
      b->transform().setPosition({p.x, 2.0f, p.z});
      b->setActive(false);
    }
  }
  if (ukBallLimit) ukBallLimit->setActive(markingShown);
  applyColourBlindFaces();
}

// With colour-blind help the snooker balls show their value and the UK yellows a band (the
// pattern the players' bar gives their group); without it the plain sets. Each ball's material
// is its own, so only its picture changes.
void GameManager::applyColourBlindFaces() {
  auto setFace = [&](engine::GameObject* mesh, const std::string& picture) {
    auto* renderer = mesh ? mesh->getComponent<engine::MeshRenderer>() : nullptr;
    if (renderer && renderer->sharedMaterial)
      renderer->sharedMaterial->setTexture(engine::Material::kMainSlot, world().resources().loadTexture(picture));
  };
  if (gameMode == GAME_MODE::SNOOKER) {
    const std::string set = colourBlindHelp ? "BallFaces/snookerValue/" : "BallFaces/snooker/";
    for (int n = 1; n <= TOTAL_SNOOKER_BALLS_COUNT; ++n) {
      const auto i = static_cast<std::size_t>(n - 1);
      engine::GameObject* mesh = nullptr;
      if (n <= TOTAL_POOL_BALLS_COUNT) {
        mesh = ballsTypesArray[i][2];
      } else if (ballsArray[i]) {
        engine::Transform* t = ballsArray[i]->transform().find("ballMesh");
        mesh = t ? &t->gameObject() : nullptr;
      }
      setFace(mesh, set + std::to_string(n));
    }
  } else if (gameMode == GAME_MODE::UK_EIGHT_BALL) {
    const std::string set = colourBlindHelp ? "BallFaces/ukBanded/" : "BallFaces/uk/";
    for (int n = 9; n <= TOTAL_POOL_BALLS_COUNT; ++n)
      setFace(ballsTypesArray[static_cast<std::size_t>(n - 1)][1], set + std::to_string(n));
  }
}

void GameManager::replaceAllBalls() {
  if (!sceneBound_) return;
  strikeCount = 0;
  ballsPottedCount = 0;
  resetGroupsForReRack();
  ballsReplaced = true;
  if (!aiPlaying) {
    canRePlaceCueBall = true;
    showGuideWithType(guideType);
    toggleSelectedCue(true);
    showPowerMeter(true);
    if (placeCueBtnObj) placeCueBtnObj->setActive(true);
    if (spinBtnObj) spinBtnObj->setActive(true);
  }
  activateBalls(true);
  // The computer breaks again: the screen must not sleep while it plays, and its turn begins.
  if (modeType == MODE_TYPE::SINGLE_PLAYER && currentTurn == TURN::PLAYER_2) {
    world().screen().sleepTimeout = engine::Screen::kNeverSleep;
    aiStart();
  }
  if (gameMode == GAME_MODE::MATRIX) {
    hideMatrixBallNumbers();
    for (int k = 0; k < TOTAL_POOL_BALLS_COUNT; ++k) {
      auto i = static_cast<std::size_t>(k);
      if (matrixBallsDisplayImgs[i]) matrixBallsDisplayImgs[i]->color = engine::Color{1, 1, 1, 0.3f};
      if (matrixBallsDisplayTexts[i]) matrixBallsDisplayTexts[i]->setText("");
      if (matrixBallNumsRects[i]) matrixBallNumsRects[i]->gameObject().setActive(true);
    }
  }
}

void GameManager::resetCueBallToStart() {
  if (!sceneBound_) return;
  Vec3 p = gameMode == GAME_MODE::SNOOKER ? CUEBALL_START_SNOOKER_POS + Vec3{3.7f, 0, 0} : CUEBALL_START_POS;
  thisTransform->setPosition(p);
  // The break holds the cue ball for a moment after its first contact; a rack left in that
  // moment (its release cancelled with the rest) must not leave it held.
  thisRigidbody->setKinematic(false);
  thisRigidbody->setVelocity(Vec3::zero());
  thisRigidbody->setConstraints(thisRigidbody->constraints() | engine::Rigidbody::FreezePositionY);
  if (cueParentObjTransform) cueParentObjTransform->setPosition(thisTransform->position());
}

// Changes the active object balls except the one at index exception; an index outside 0 to 20,
// such as -1, spares none. Hidden balls keep their kinematic state.
void GameManager::setAllBallKinematic(bool val, int exception) {
  for (int i = 0; i < TOTAL_SNOOKER_BALLS_COUNT; ++i) {
    if (i == exception) continue;
    auto idx = static_cast<std::size_t>(i);
    if (ballsArray[idx] && ballsArray[idx]->activeSelf() && ballsRigidbodyArray[idx])
      ballsRigidbodyArray[idx]->setKinematic(val);
  }
}

void registerRackNames(GameManagerNames& names) {
  names.op("replaceAllBalls", &GameManager::replaceAllBalls)
      .op("activateBalls", &GameManager::activateBalls)
      .op("resetCueBallToStart", &GameManager::resetCueBallToStart);
}

}  // namespace game
