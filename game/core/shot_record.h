// What the shot in play has done so far. A rack and every stroke start a new record
// (startGame, hitTheBall); the physics step, the contact handlers and the rules fill it in;
// the rest test's onBallStand reads it. GameManager inherits it (through MatchState), so
// every field keeps the name the scene, the registry and the rules use.
#pragma once

#include <array>

#include "game/control/prediction.h"
#include "game/core/class_state.h"

namespace game {

struct ShotRecord {
  bool ballIsStanding = false;       // every ball at rest; true from the rest test to the next stroke
  bool ballPottedInThisTurn = true;  // a ball that lets the striker go on has dropped
  bool firstBallTouched = false;     // the first object-ball contact has been recorded
  bool foulInThisTurn = false;
  bool cueBallPotted = false;
  bool cueRailHit = false;        // the cue ball has met a cushion
  bool collidedWithSide = false;  // the cue ball has met a cushion, or the scripted contact has run
  bool spinApply = false;         // follow or draw is being added after the first contact
  int snookerFirstTouchedBallNum = 0;
  int snookerPointsCurShot = 0;     // value of the balls potted
  ShotPrediction strokePrediction;  // where the stroke was to go, as predicted when the cue struck
  // Class-level: the ball behaviours count their own cushion hits.
  BAIZE_CLASS_FIELD(ShotRecord, railHitCountInThisShot, 0);  // different balls that met a cushion
  BAIZE_CLASS_FIELD(ShotRecord, railHitBallArray, std::array<int, 21>{});

  // The record as a rack starts (and as the program starts): nothing has happened, but a
  // ball counts as potted, so that the rest test's call before the toss keeps the breaker at
  // the table.
  static ShotRecord atRackStart() { return {}; }
  // The record as the cue strikes along `prediction`: nothing has happened, nothing is potted.
  static ShotRecord atStroke(const ShotPrediction& prediction) {
    ShotRecord r;
    r.ballPottedInThisTurn = false;
    r.strokePrediction = prediction;
    return r;
  }
  // What the rules make of the shot as it runs: a foul, a pot that lets the striker go on,
  // the value of a ball potted or first touched (snooker). A fresh solo rack forgets the
  // shot's foul and pocketed cue ball.
  void recordFoul() { foulInThisTurn = true; }
  void recordLegalPot() { ballPottedInThisTurn = true; }
  void addPottedValue(int value) { snookerPointsCurShot += value; }
  void noteFirstTouchedValue(int value) { snookerFirstTouchedBallNum = value; }
  void forgetFoulForNewRack() {
    foulInThisTurn = false;
    cueBallPotted = false;
  }
  // Starts a new record from `start`, the class-level fields back to their start values.
  void startShotRecord(const ShotRecord& start) {
    *this = start;
    resetClassFields<ShotRecord>();
  }
};

}  // namespace game
