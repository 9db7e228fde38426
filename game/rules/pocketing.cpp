// What a pocketed object ball means, recorded the moment it drops and judged when the balls
// have stopped: the ball leaves the table, an open table may get its groups, and each mode
// counts the pot its own way (pool.cpp, snooker.cpp, solo.cpp).
#include "engine/physics/rigidbody.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"
#include "game/rules/ball_on.h"
#include "game/rules/shot_outcome.h"

namespace game {

void GameManager::holesTriggerOnEnter(int n) {
  if (bGameOver) return;
  if (n < 1 || n > TOTAL_SNOOKER_BALLS_COUNT) return;
  auto idx = static_cast<std::size_t>(n - 1);

  // The ball leaves the table and its height is frozen again.
  if (ballsArray[idx]) ballsArray[idx]->setActive(false);
  if (engine::Rigidbody* body = ballsRigidbodyArray[idx])
    body->setConstraints(body->constraints() | engine::Rigidbody::FreezePositionY);

  countPottedBall();
  if (!aiPlaying) countBallPocketed();

  potAssignGroup(n);
  switch (gameMode) {
    case GAME_MODE::EIGHT_BALL:
    case GAME_MODE::UK_EIGHT_BALL:
      potEightBall(n);
      break;
    case GAME_MODE::NINE_BALL:
      potNineBall(n);
      break;
    case GAME_MODE::TIME_TRIAL:
      potTimeTrial(n);
      break;
    case GAME_MODE::MATRIX:
      potMatrix(n);
      break;
    case GAME_MODE::SNOOKER:
      potSnooker(n);
      break;
    case GAME_MODE::PRACTICE:
      break;
  }

  if (aiPlaying && ballPottedInThisTurn && strikeCount >= 2) aiCountVisitPot();
}

// On an open table the first ball pocketed gives the striker its group (confirmed at rest).
// The 8 gives none; in 8 ball the break cannot give one, in UK 8 ball it can.
void GameManager::potAssignGroup(int n) {
  if (modeType == MODE_TYPE::SOLO || ballsAssigned || assignBallsScheduled) return;
  if (!(gameMode == GAME_MODE::UK_EIGHT_BALL || (gameMode == GAME_MODE::EIGHT_BALL && legalBreakDone))) return;
  if (n == 8) return;
  auto me = static_cast<std::size_t>(currentTurn);
  BALLS group = n < 8 ? BALLS::SOLID : BALLS::STRIPES;
  ballsAssignment[me] = group;
  ballsAssignment[1 - me] = group == BALLS::SOLID ? BALLS::STRIPES : BALLS::SOLID;
  assignBallsScheduled = true;
}

// The first contact of the shot, judged once: a foul is recorded and announced.
void GameManager::checkFirstLegalBallTouch(int n) {
  if (gameMode == GAME_MODE::SNOOKER) snookerNoteFirstContact(n);
  switch (judgeFirstContact(n)) {
    case FirstContact::EightBallFoul:
      recordFoul();
      tellFoulNow("Foul!\n8 Ball Hit!");
      break;
    case FirstContact::IllegalBallFoul:
      recordFoul();
      tellFoulNow("Foul!\nIllegal Ball Hit!");
      break;
    case FirstContact::Unjudged:
    case FirstContact::Legal:
      break;
  }
}

// The one test of a first contact: the pocketing rules and the red guide both ask it. Each
// judge asks `ballsOn`.
FirstContact GameManager::judgeFirstContact(int n) const {
  if (!ballOnIsJudged(gameMode)) return FirstContact::Unjudged;
  if (isEightBallGame(gameMode)) return judgeEightBallContact(n);
  if (gameMode == GAME_MODE::NINE_BALL) return judgeNineBallContact(n);
  return judgeSnookerContact(n);
}

// A foul while the balls run is told at once, through the same presentation as the rest's.
void GameManager::tellFoulNow(const std::string& text) {
  ShotOutcome told;
  told.striker = told.atTable = currentTurn;
  told.foul = true;
  told.notify(text, 3.0f);
  presentShotOutcome(told);
}

void GameManager::updateScore(int val) {
  scoreValue = val;
  showScoreText(std::to_string(val));
}

void registerPocketingNames(GameManagerNames& names) {
  names.op("holesTriggerOnEnter", &GameManager::holesTriggerOnEnter)
      .op("checkFirstLegalBallTouch", &GameManager::checkFirstLegalBallTouch)
      .op("updateScore", &GameManager::updateScore);
}

}  // namespace game
