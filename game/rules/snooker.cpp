// The snooker rules: the ball on, points and penalties, re-spotting the colours and the
// score panel.
#include <algorithm>
#include <cmath>

#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/world.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"
#include "game/rules/ball_on.h"
#include "game/rules/shot_outcome.h"

namespace game {

// A red is legal while a red is on. A colour is legal while any colour is on, as the first
// ball of the shot and the one nominated; in the final sequence only the colour on is. Every
// ball pocketed adds its value to the shot's points, legal or not.
void GameManager::potSnooker(int n) {
  int v;
  int expected;
  if (n <= 15) {
    ++snookerRedPottedCount;
    v = 1;
    expected = 1;
  } else {
    v = n - 14;
    if (snookerTargetBall == SNOOKER_ANY_COLOUR)
      expected = (v == snookerNominatedBall && snookerPointsCurShot == 0) ? SNOOKER_ANY_COLOUR : v;
    else
      expected = snookerRedPottedCount == snookerRedsSelected ? v : 0;
  }
  if (expected == snookerTargetBall) {
    recordLegalPot();
  } else {
    recordFoul();
    tellFoulNow("Foul!\nIllegal Ball Pocketed!");
  }
  addPottedValue(v);
}

// The first ball touched is remembered by its value, and the first colour touched becomes
// the nominated one when none was nominated.
void GameManager::snookerNoteFirstContact(int n) {
  int v = n <= 15 ? 1 : n - 14;
  noteFirstTouchedValue(v);
  if (n > 15 && snookerNominatedBall == 1) snookerNominatedBall = v;
}

FirstContact GameManager::judgeSnookerContact(int n) const {
  return ballsOn(*this).contains(n) ? FirstContact::Legal : FirstContact::IllegalBallFoul;
}

// ---- at rest: the snooker section of onBallStand

// Points or penalty, the end of the frame on the black, the colours put back and the next
// ball on. Returns true when the frame has ended.
bool GameManager::standSnookerSection(ShotOutcome& outcome) {
  snookerScoreTheShot(outcome);
  if (ballsArray[20] && !ballsArray[20]->activeSelf() && snookerTargetBall == 7) {
    // The last shot's penalty is already on the board; a tie goes to player 2.
    endRack(outcome, snookerScoresVal[0] > snookerScoresVal[1] ? TURN::PLAYER_1 : TURN::PLAYER_2, "Game Completed");
    return true;
  }
  snookerReSpotAfterShot();
  snookerNextBallOn(outcome);
  return false;
}

// A clean shot that touched a ball scores every ball it pocketed. A foul scores nothing and
// gives the opponent the value of the ball first touched, or of the shot's pots when a legal
// pot made them more; a shot that touched nothing costs the nominated colour's value, a red's
// 1 when none. The board clamps every penalty to 4 to 7.
void GameManager::snookerScoreTheShot(ShotOutcome& outcome) {
  if (firstBallTouched && !foulInThisTurn) {
    snookerAddScore(static_cast<int>(currentTurn), snookerPointsCurShot);
    outcome.scoreChanged[static_cast<std::size_t>(currentTurn)] = true;
  }
  if (!firstBallTouched) recordFoul();
  if (!foulInThisTurn) return;
  outcome.scoreChanged[static_cast<std::size_t>(snookerOpponent())] = true;
  if (cueBallPotted || firstBallTouched) {
    int val = snookerFirstTouchedBallNum;
    if (ballPottedInThisTurn && snookerPointsCurShot >= val) val = snookerPointsCurShot;
    snookerAddScore(snookerOpponent(), engine::clamp(val, 4, 7));
  } else {
    snookerAddScore(snookerOpponent(), engine::clamp(snookerNominatedBall, 4, 7));
    outcome.foulWithMessage("Missed!\n");
  }
}

// While reds remain, or when a colour was on, every colour that went down comes back, legal
// or not. In the final sequence a foul brings back the colour on and every higher one that is
// down; the colours below it stay down.
void GameManager::snookerReSpotAfterShot() {
  const bool redsRemain = snookerRedPottedCount < snookerRedsSelected;
  if (redsRemain || snookerTargetBall == SNOOKER_ANY_COLOUR) snookerReSpotColorBall(15);
  if (foulInThisTurn && !redsRemain) snookerReSpotColorBall(snookerTargetBall + 13);
}

// A legal red gives a colour; any colour shot returns to red, or to yellow once the reds are
// gone; a legal pot in the final sequence moves the ball on up a value unless the shot also
// fouled. The nomination lives for one shot.
void GameManager::snookerNextBallOn(ShotOutcome& outcome) {
  const bool redsRemain = snookerRedPottedCount < snookerRedsSelected;
  int& on = snookerTargetBall;
  if (ballPottedInThisTurn) {
    if (on == 1)
      on = SNOOKER_ANY_COLOUR;
    else if (on == SNOOKER_ANY_COLOUR)
      on = redsRemain ? 1 : 2;
    else if (!foulInThisTurn)
      on = on + 1;
  }
  int sprite;
  if (ballPottedInThisTurn && !foulInThisTurn) {
    sprite = on == SNOOKER_ANY_COLOUR ? 22 : on + 14;
  } else {
    if (on == SNOOKER_ANY_COLOUR) on = redsRemain ? 1 : 2;
    sprite = on + 14;
  }
  outcome.snookerBallOnPicture = engine::clamp(sprite, 0, 23);
  snookerNominatedBall = 1;
}

// ---- the score panel

void GameManager::snookerAddScore(int toPlayer, int val) {
  snookerScoresVal[static_cast<std::size_t>(engine::clamp(toPlayer, 0, 1))] += val;
}

int GameManager::snookerOpponent() const { return currentTurn == TURN::PLAYER_1 ? 1 : 0; }

void GameManager::snookerGiveScorePoints(int toPlayer, int val) {
  snookerAddScore(toPlayer, val);
  showSnookerScore(engine::clamp(toPlayer, 0, 1));
}

void GameManager::snookerGivePenaltyPoints(int val) {
  snookerGiveScorePoints(snookerOpponent(), engine::clamp(val, 4, 7));
}

// ---- re-spotting

// Every colour from index max(loopStart, 15) to the black that is off the table goes back:
// to its own spot, else the highest free colour spot, else as near behind its own spot as
// the line allows, slid back to touch the ball in the way. The table is held still while
// the colours go down and released half a second later.
void GameManager::snookerReSpotColorBall(int loopStart) {
  if (!sceneBound_) return;
  setAllBallKinematic(true, 99);
  for (int i = std::max(loopStart, 15); i < TOTAL_SNOOKER_BALLS_COUNT; ++i) {
    auto idx = static_cast<std::size_t>(i);
    engine::GameObject* colour = ballsArray[idx];
    if (!colour || colour->activeSelf()) continue;
    Vec3 at = snookerFreeSpotFor(i);
    colour->setActive(true);
    colour->transform().setPosition({at.x, ballPositions[idx].y, at.z});
    if (engine::Rigidbody* body = ballsRigidbodyArray[idx]) {
      body->setVelocity(Vec3::zero());
      body->setConstraints(body->constraints() | engine::Rigidbody::FreezePositionY);
    }
  }
  // The table is handed over only when the balls are free again (a stroke before that would
  // meet frozen balls); the release does it.
  snookerHandOverAfterReSpot = true;
  invoke("snookerNonKinematicAfterReSpot", 0.5f);
}

Vec3 GameManager::snookerFreeSpotFor(int index) {
  engine::PhysicsWorld& physics = world().physics();
  auto isFree = [&](Vec3 p) {
    return physics.overlapSphere(p, S_CAST_RADIUS_FULL, ballReSpotLayerMask, engine::QueryTriggers::Ignore).empty();
  };
  const Vec3 spot = ballPositions[static_cast<std::size_t>(index)];
  if (isFree(spot)) return spot;
  for (int j = 20; j >= 15; --j)
    if (isFree(ballPositions[static_cast<std::size_t>(j)])) return ballPositions[static_cast<std::size_t>(j)];

  // Every spot is taken: up the line behind the own spot, toward the black's end, as far as
  // the cushion lets the pink and the black go; failing that, down the line in front of it.
  constexpr float kStep = 0.5f;
  Vec3 point = spot;
  Vec3 slide{0, 0, -1};
  bool found = false;
  int stepsUp = index <= 18 ? 15 : 2 * static_cast<int>(std::floor(MAX_PLAY_AREA_LIMIT.z - spot.z));
  for (int k = 1; k <= stepsUp && !found; ++k) {
    point = spot + Vec3{0, 0, kStep * static_cast<float>(k)};
    found = isFree(point);
  }
  if (!found) {
    slide = Vec3{0, 0, 1};
    for (int k = 1; k <= 15; ++k) {
      point = spot - Vec3{0, 0, kStep * static_cast<float>(k)};
      if (isFree(point)) break;  // the 15th point is taken whatever it meets
    }
  }
  // Back toward the spot until it touches the ball in the way.
  engine::RaycastHit hit;
  if (physics.sphereCast(point, S_CAST_RADIUS_FULL, slide, hit, 100.0f, ballReSpotLayerMask,
                         engine::QueryTriggers::Ignore))
    point = point + slide * hit.distance;
  return point;
}

// The balls move again after a re-spot unless a ball in hand holds them (putting the cue ball
// down releases them then); the table is handed over now that they are free, unless the
// player has left the table for the menu meanwhile or a stroke has been played since (its
// own rest hands the table over).
void GameManager::snookerNonKinematicAfterReSpot() {
  if (!sceneBound_) return;
  const bool handOver = snookerHandOverAfterReSpot;
  snookerHandOverAfterReSpot = false;
  if (bBallInHand) return;
  setAllBallKinematic(false, 99);
  const bool atTheTable =
      curScreen == "InGame" && (screenToGoAfterMenuAnim == "null" || screenToGoAfterMenuAnim == "InGame");
  if (handOver && ballIsStanding && !bGameOver && atTheTable) standHandOver();
}

void registerSnookerNames(GameManagerNames& names) {
  names.op("snookerGivePenaltyPoints", &GameManager::snookerGivePenaltyPoints)
      .op("snookerReSpotColorBall", &GameManager::snookerReSpotColorBall)
      .op("snookerNonKinematicAfterReSpot", &GameManager::snookerNonKinematicAfterReSpot);
}

}  // namespace game
