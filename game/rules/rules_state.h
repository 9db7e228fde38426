// The rules' share of the controller's state: pool groups and the ball on, the snooker frame,
// and the solo modes' scores, clock and lives. GameManager inherits it.
#pragma once

#include <array>

#include "engine/core/math.h"
#include "game/core/enums.h"

namespace game {

struct RulesState {
  static constexpr int TIME_TRIAL_TOTAL_TIME = 240;  // seconds on the clock at the start
  static constexpr int MATRIX_DEFAULT_LIVES = 1;
  static constexpr int guiBallEmptyRingIndex = 23;  // the empty-ring picture of guiBallsTex
  static constexpr int SNOOKER_ANY_COLOUR = 99;     // snookerTargetBall while any colour is on

  // ---- pool groups and the ball on
  bool assignBallsScheduled = false;  // a pot gave the striker a group; confirmed at rest
  bool ballsAssigned = false;         // groups settled for the rest of the rack
  std::array<BALLS, 2> ballsAssignment{BALLS::SOLID, BALLS::STRIPES};  // by TURN
  std::array<int, 2> ballsPottedArray{0, 0};                           // by BALLS; 7 = cleared
  int nineBallNextTarget = 0;         // index (number - 1) of the lowest ball on the table
  int nineBallTargetOnStroke = 0;     // the ball on when the shot was struck (set by its first pot)
  bool UK8BallFreeShotOn = false;     // the player at the table is on a two-visit free shot
  bool UK8BallFirstFreeShot = false;  // first of those visits: no first-contact fouls
  int guiBallIntToDisplay = 0;

  // ---- snooker
  int snookerTargetBall = 1;  // 1 a red, 2 to 7 that colour, SNOOKER_ANY_COLOUR any colour
  int snookerRedPottedCount = 0;
  int snookerNominatedBall = 1;  // value of the colour played for; 1 = none yet
  std::array<int, 2> snookerScoresVal{0, 0};
  bool snookerHandOverAfterReSpot = false;  // the table is handed over when a re-spot frees the balls

  // ---- solo modes
  int scoreValue = 0;
  int practiceCurRackNum = 0;
  int ttCurrentTime = 0;  // seconds credited to the time-trial clock
  int ttGameStartTime = 0;
  float ttScoreMultiplier = 1;
  int ttBackToBackPots = 0;
  int ttCurrentRackNum = 0;
  int matrixLivesLeft = 0;
  std::array<int, 15> matrixBallsPottedArray{};  // ball numbers in the order pocketed
  bool bShowMatrixBallUiNums = false;

  // ---- the end of a rack
  bool rackResultRecorded = false;  // the decided rack's counts and best score are stored
  bool rackNewBestScore = false;    // that solo score beat the stored best
  engine::Vec3 ballInHandDragLast;  // the cloth point under the pointer in the last frame
  bool ballInHandDragging = false;  // the pointer has been held over the cloth since then
  // A mouse keeps the ball where it was grabbed relative to the pointer, and the camera still.
  bool ballInHandMouseDrag = false;
  engine::Vec3 ballInHandGrabOffset;  // ball minus the cloth point under the pointer at the press
};

}  // namespace game
