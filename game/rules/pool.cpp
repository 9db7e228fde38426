// The pool rules: 8 ball, UK 8 ball (reds and yellows) and 9 ball.
#include "engine/physics/rigidbody.h"
#include "engine/platform/world.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"
#include "game/rules/ball_on.h"
#include "game/rules/shot_outcome.h"

namespace game {

// A pot counts for the striker when it is of the striker's group; on an open table the group
// was given by this shot's first pot. Any pot of the 8-ball break counts, the 8 included.
void GameManager::potEightBall(int n) {
  if (gameMode == GAME_MODE::EIGHT_BALL && strikeCount == 1) recordLegalPot();
  if (n == 8) return;
  BALLS group = n < 8 ? BALLS::SOLID : BALLS::STRIPES;
  ++ballsPottedArray[static_cast<std::size_t>(group)];
  if (ballsAssignment[static_cast<std::size_t>(currentTurn)] == group) recordLegalPot();
}

// Every 9-ball pot counts. Potting the ball on moves it up to the lowest ball left, never past
// the 9.
void GameManager::potNineBall(int n) {
  // The first pot of the shot remembers the ball on at the stroke: the rest of the shot may
  // move it before the balls stop.
  if (!ballPottedInThisTurn) nineBallTargetOnStroke = nineBallNextTarget;
  recordLegalPot();
  if (n - 1 == nineBallNextTarget) {
    int count = n - 1;
    while (true) {
      ++nineBallNextTarget;
      ++count;
      if (count > 8) break;
      engine::GameObject* b = nineBallNextTarget < TOTAL_SNOOKER_BALLS_COUNT
                                  ? ballsArray[static_cast<std::size_t>(nineBallNextTarget)]
                                  : nullptr;
      if (b && b->activeSelf()) break;
    }
    // The picture stops at the 9's.
    if (nineBallNextTarget >= 0) showBallOnPicture(std::min(nineBallNextTarget, 8));
  }
  if (nineBallNextTarget > 8) nineBallNextTarget = 8;
}

// A ball that is not on is a foul, the 8 announced as such. The first visit of a UK free shot
// has no first-contact fouls.
FirstContact GameManager::judgeEightBallContact(int n) const {
  if (UK8BallFirstFreeShot || ballsOn(*this).contains(n)) return FirstContact::Legal;
  return n == 8 ? FirstContact::EightBallFoul : FirstContact::IllegalBallFoul;
}

FirstContact GameManager::judgeNineBallContact(int n) const {
  return ballsOn(*this).contains(n) ? FirstContact::Legal : FirstContact::IllegalBallFoul;
}

namespace {
bool onTable(const engine::GameObject* ball) { return ball && ball->activeSelf(); }
}  // namespace

// ---- at rest

// 8 ball and UK 8 ball: the 8 decides the rack once the break stands. The striker wins with
// his group settled and cleared and the cue ball on the table; any other 8 loses, whatever
// else the shot did. An 8 on the break lays the rack again for the same breaker.
bool GameManager::standEightBallDown(ShotOutcome& outcome) {
  if (gameMode != GAME_MODE::EIGHT_BALL && gameMode != GAME_MODE::UK_EIGHT_BALL) return false;
  if (onTable(ballsArray[7])) return false;
  if (legalBreakDone) {
    auto me = static_cast<std::size_t>(currentTurn);
    bool cleared = ballsPottedArray[static_cast<std::size_t>(ballsAssignment[me])] == 7;
    TURN opponent = currentTurn == TURN::PLAYER_1 ? TURN::PLAYER_2 : TURN::PLAYER_1;
    endRack(outcome, ballsAssigned && cleared && !cueBallPotted ? currentTurn : opponent, "8 Ball Pocketed");
    return true;
  }
  awaitReRack();
  outcome.reRack = true;
  outcome.notify("Re-racking...\n8 Ball Pocketed", 5.0f);
  prepareReRack();
  invoke("replaceAllBalls", 3.0f);
  return true;
}

// 9 ball: the 9 down as the ball on wins unless the cue ball went too; down early it wins on
// a clean shot; a fouled 9 comes back to its spot and the shot is resolved as any other. The
// ball on is the one of the stroke, not where this shot's pots have moved it.
bool GameManager::standNineBallDown(ShotOutcome& outcome) {
  if (gameMode != GAME_MODE::NINE_BALL) return false;
  engine::GameObject* nine = ballsArray[8];
  if (onTable(nine)) return false;
  TURN opponent = currentTurn == TURN::PLAYER_1 ? TURN::PLAYER_2 : TURN::PLAYER_1;
  if (nineBallTargetOnStroke == 8) {
    endRack(outcome, cueBallPotted ? opponent : currentTurn, "9 Ball Pocketed");
    return true;
  }
  if (!cueBallPotted && !foulInThisTurn) {
    endRack(outcome, currentTurn, "9 Ball Pocketed");
    return true;
  }
  if (nine) {
    nine->setActive(true);
    nine->transform().setPosition(ballPositions[8]);
    if (engine::Rigidbody* body = ballsRigidbodyArray[8]) {
      body->setVelocity(Vec3::zero());
      body->setConstraints(body->constraints() | engine::Rigidbody::FreezePositionY);
    }
  }
  invoke("checkNineBallPlacementCollision", 0.2f);
  return false;
}

// The break stands if it fouls, pockets a ball or sends four balls to a cushion; otherwise
// the same player breaks again on a fresh rack.
bool GameManager::standBreak(ShotOutcome& outcome) {
  if (gameMode == GAME_MODE::SNOOKER || strikeCount < 1 || legalBreakDone) return false;
  if (!foulInThisTurn && railHitCountInThisShot <= 3 && !ballPottedInThisTurn) {
    awaitReRack();
    outcome.reRack = true;
    outcome.notify("You must pocket a ball or\ncause " + std::to_string(4) + " balls to hit the rail.", 5.0f);
    prepareReRack();
    invoke("replaceAllBalls", 3.0f);
    return true;
  }
  breakStands();
  return false;
}

// A group given by this shot's first pot is settled by a clean shot and withdrawn by a foul.
void GameManager::standConfirmGroups(ShotOutcome& outcome) {
  if (!assignBallsScheduled) return;
  if (!foulInThisTurn) {
    ballsAssigned = true;
    outcome.groupsSettled = true;
    std::string group = groupName(ballsAssignment[static_cast<std::size_t>(currentTurn)]);
    if (modeType == MODE_TYPE::SINGLE_PLAYER && currentTurn == TURN::PLAYER_2)
      outcome.notify(playerNames[1] + " is on " + group, 4.0f);
    else
      outcome.notify("You are on " + group, 4.0f);
  } else {
    ballsAssigned = false;
  }
  assignBallsScheduled = false;
}

// After the break a shot without a legal pot must touch a ball and then a cushion (any ball,
// the cue ball included); otherwise it is a foul, announced with the next notification.
void GameManager::standMissAndRail(ShotOutcome& outcome) {
  if (gameMode == GAME_MODE::SNOOKER || !legalBreakDone || ballPottedInThisTurn || foulInThisTurn) return;
  if (!firstBallTouched) {
    recordFoul();
    UK8BallFreeShotOn = false;
    outcome.foulWithMessage("Missed!\n");
  } else if (railHitCountInThisShot == 0 && !cueRailHit) {
    recordFoul();
    UK8BallFreeShotOn = false;
    outcome.foulWithMessage("Didn't Hit Rail\n");
  }
}

// UK 8 ball: a foul gives the incoming player two visits, the first without first-contact
// fouls. A visit of a free shot that pots nothing spends it and grants the second.
void GameManager::standUkFreeShot(ShotOutcome& outcome) {
  if (gameMode != GAME_MODE::UK_EIGHT_BALL) return;
  const std::string& name = playerNames[static_cast<std::size_t>(currentTurn)];
  if (!ballPottedInThisTurn && UK8BallFreeShotOn) {
    UK8BallFreeShotOn = false;
    outcome.notify(name + " is awarded a 2nd visit.", 3.0f);
  }
  UK8BallFirstFreeShot = false;
  if (foulInThisTurn) {
    UK8BallFreeShotOn = true;
    UK8BallFirstFreeShot = true;
    outcome.notify(name + " has two visits.", 3.0f);
  }
}

const char* GameManager::groupName(BALLS group) const {
  if (gameMode == GAME_MODE::UK_EIGHT_BALL) return group == BALLS::SOLID ? "Reds" : "Yellows";
  return group == BALLS::SOLID ? "Solids" : "Stripes";
}

// ---- the ball-on displays

// 8 ball: the picture walks the balls on, the 8 left out. On an open table it walks both
// groups whether the balls are on the table or not; with a group it walks the player's balls
// still on the table, and shows the 8 once it is on.
void GameManager::guiBallDisplay8BallInvoke() {
  int& i = guiBallIntToDisplay;  // an index: the ball's number less 1
  const BallSet on = ballsOn(*this);
  auto next = [&] {
    if (int n = on.without(8).nextAfter(i + 1); n > 0) i = n - 1;
  };
  if (!ballsAssigned) {
    next();
  } else if (on.contains(8)) {
    i = 7;
  } else {
    // The stripes' walk starts a ball in.
    if (ballsAssignment[static_cast<std::size_t>(currentTurn)] == BALLS::STRIPES && i <= 7) i = 8;
    next();
    for (int step = 0; step < 7 && !onTable(ballsArray[static_cast<std::size_t>(i)]); ++step) next();
  }
  showBallOnPicture(engine::clamp(i, 0, 23));
}

// UK 8 ball: red or yellow by the player's group, the black once it is on; an open table
// alternates red and yellow every second.
void GameManager::guiBallDisplayUk8BallInvoke() {
  int sprite;
  BALLS mine = ballsAssignment[static_cast<std::size_t>(currentTurn)];
  if (ballsAssigned)
    sprite = ballsOn(*this).contains(8) ? 21 : (mine == BALLS::SOLID ? 15 : 16);
  else
    sprite = 15 + static_cast<int>(world().clock().timeSinceLevelLoad()) % 2;
  showBallOnPicture(sprite);
}

void registerPoolNames(GameManagerNames& names) {
  names.op("guiBallDisplay8BallInvoke", &GameManager::guiBallDisplay8BallInvoke)
      .op("guiBallDisplayUk8BallInvoke", &GameManager::guiBallDisplayUk8BallInvoke);
}

}  // namespace game
