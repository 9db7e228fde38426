// Showing what the rules decided: the one presentation step of a shot at rest
// (presentShotOutcome) turns a ShotOutcome into banners and the in-game displays and then
// hands the table over; and the displays the rules keep up to date while the balls run (the
// ball-on picture, the scores, the time trial's run, the matrix sequence). The rules decide
// and call these; only this file writes the widgets they show.

#include "engine/core/float_text.h"
#include "engine/render/camera.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/rules/shot_outcome.h"
#include "game/ui/notification.h"

namespace game {

// The displays first, then who is at the table, then the banners in the order the rules gave
// them; last the table goes to the player: the cue ball to place, and the cue or the
// computer's visit (which waits for the banners).
void GameManager::presentShotOutcome(const ShotOutcome& outcome) {
  if (outcome.atRest) alertOptionalTextPrefix.clear();
  presentTableDisplays(outcome);
  presentPlayers(outcome);
  presentNotices(outcome);
  if (outcome.humanPlacesBall) goToBallInHand();
  if (outcome.handOver) standHandOver();
}

void GameManager::presentTableDisplays(const ShotOutcome& outcome) {
  if (outcome.showBallOnPicture && guiBallDisplayObj) guiBallDisplayObj->setActive(true);
  for (int p = 0; p < 2; ++p)
    if (outcome.scoreChanged[static_cast<std::size_t>(p)]) showSnookerScore(p);
  if (outcome.snookerBallOnPicture >= 0 && igSnookerBallDisplayImg)
    igSnookerBallDisplayImg->texture = guiBallsTex[static_cast<std::size_t>(outcome.snookerBallOnPicture)];
  if (outcome.offerCueBallBack) showPlaceCueButton(true);
  if (outcome.runEmptied) showTimeTrialRunEmpty();
  if (outcome.showMultiplier) showTimeTrialMultiplier();
}

// Who is at the table and on which group. When the other player has come to the table a
// person gets his own controls and the spin button, and snooker's marker moves under his
// score. (The players' bar reads the match state itself every frame; a display that is told
// of the change instead is told here, from outcome.turnChanged and outcome.groupsSettled.)
void GameManager::presentPlayers(const ShotOutcome& outcome) {
  if (!outcome.turnChanged) return;
  if (humanAtTable()) {
    switchControls();
    showSpinButton(true);
  }
  if (gameMode == GAME_MODE::SNOOKER) snookerShowTurnIndicator();
}

// Each banner replaces the one before; the foul's message goes in front of the first banner
// it is for, or, with none, waits for the next one. What runs once the last banner has gone
// is set before they show.
void GameManager::presentNotices(const ShotOutcome& outcome) {
  if (!outcome.afterNotices.empty()) runAfterNotification(outcome.afterNotices);
  for (std::size_t i = 0; i < outcome.notices.size(); ++i) {
    if (i == outcome.foulMessageFrom && !outcome.foulMessage.empty()) alertOptionalTextPrefix = outcome.foulMessage;
    showNotification(outcome.notices[i].text, outcome.notices[i].seconds);
  }
  if (!outcome.foulMessage.empty() && outcome.foulMessageFrom >= outcome.notices.size())
    alertOptionalTextPrefix = outcome.foulMessage;
}

bool GameManager::notificationOnScreen() const { return !notificationScript::notifText.empty(); }

// ---- the displays

void GameManager::showBallOnPicture(int sprite) {
  if (guiBallDisplayImg) guiBallDisplayImg->texture = guiBallsTex[static_cast<std::size_t>(sprite)];
}

void GameManager::showScoreText(const std::string& text) {
  if (guiScoreDisplayText) guiScoreDisplayText->setText(text);
}

void GameManager::showRightSideText(const std::string& text) {
  if (guiRightSideText) guiRightSideText->setText(text);
}

void GameManager::showSpinButton(bool shown) {
  if (spinBtnObj) spinBtnObj->setActive(shown);
}

void GameManager::showPlaceCueButton(bool shown) {
  if (placeCueBtnObj) placeCueBtnObj->setActive(shown);
}

// Taking the cue ball up swaps the stroke's buttons for the OK button, the ring under the
// ball and the hint; putting it down swaps them back, the pool ball-on picture with them.
void GameManager::showBallInHandControls(bool inHand) {
  if (inHand) {
    showPlaceCueButton(false);
    showSpinButton(false);
    if (ballInHandIndicatorTrans) {
      Vec3 ball = thisTransform->position();
      ballInHandIndicatorTrans->setPosition({ball.x, ballInHandIndicatorTrans->position().y, ball.z});
    }
    if (ballInHandIndicatorObj) ballInHandIndicatorObj->setActive(true);
    if (okBtnObj) okBtnObj->setActive(true);
    showBottomBlinkingText("Place the Cue Ball");
    return;
  }
  if (ballInHandIndicatorObj) ballInHandIndicatorObj->setActive(false);
  showPlaceCueButton(true);
  showSpinButton(true);
  if (guiBallDisplayObj && modeType != MODE_TYPE::SOLO && gameMode != GAME_MODE::SNOOKER)
    guiBallDisplayObj->setActive(true);
  if (okBtnObj) okBtnObj->setActive(false);
  hideBottomBlinkingText();
}

void GameManager::showSnookerScore(int player) {
  auto p = static_cast<std::size_t>(player);
  if (snookerScoresText[p]) snookerScoresText[p]->setText(std::to_string(snookerScoresVal[p]));
}

// The marker sits under the score of the player at the table, placed as it was under the
// other one.
void GameManager::snookerShowTurnIndicator() {
  auto now = static_cast<std::size_t>(currentTurn);
  if (igSnookerTurnIndicator && snookerScoresText[now])
    igSnookerTurnIndicator->setParent(&snookerScoresText[now]->transform(), false);
}

void GameManager::showTimeTrialMultiplier() {
  if (guiScoreMultiplierText) guiScoreMultiplierText->setText("x" + engine::shortestText(ttScoreMultiplier));
}

void GameManager::showTimeTrialRunEmpty() {
  for (engine::Image* ring : ttBallsDisplayImgs)
    if (ring) ring->texture = guiBallsTex[guiBallEmptyRingIndex];
}

// The run's ring `slot` shows the ball pocketed (its picture `sprite`).
void GameManager::showTimeTrialRunBall(int slot, int sprite) {
  if (engine::Image* ring = ttBallsDisplayImgs[static_cast<std::size_t>(slot)])
    ring->texture = guiBallsTex[static_cast<std::size_t>(sprite)];
}

// The matrix sequence's entry `slot` lights up with ball n, whose number over the table goes.
void GameManager::showMatrixPot(int slot, int n) {
  auto s = static_cast<std::size_t>(slot);
  if (matrixBallsDisplayImgs[s]) matrixBallsDisplayImgs[s]->color = engine::Color{1, 1, 1, 1};
  if (matrixBallsDisplayTexts[s]) matrixBallsDisplayTexts[s]->setText(std::to_string(n));
}

void GameManager::hideMatrixBallNumber(int n) {
  if (engine::RectTransform* label = matrixBallNumsRects[static_cast<std::size_t>(n - 1)])
    label->gameObject().setActive(false);
}

void GameManager::showMatrixBallNumbers(bool shown) {
  if (matrixBallNumsParent) matrixBallNumsParent->setActive(shown);
}

// The matrix numbers float over the balls on the table.
void GameManager::placeMatrixBallNumbers() {
  if (!cameraObjCamera) return;
  for (int i = 0; i < TOTAL_POOL_BALLS_COUNT; ++i) {
    auto idx = static_cast<std::size_t>(i);
    if (!ballsArray[idx] || !ballsArray[idx]->activeSelf() || !matrixBallNumsRects[idx]) continue;
    Vec3 vp = cameraObjCamera->worldToViewportPoint(ballsArray[idx]->transform().position());
    matrixBallNumsRects[idx]->anchoredPosition =
        Vec2({vp.x * canvasSize.width - iPhoneXSideIndent, vp.y * canvasSize.height + 35.0f});
  }
}

}  // namespace game
