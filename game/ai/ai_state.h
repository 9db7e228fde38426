// The computer opponent's share of the controller's state: the shot it has chosen and how
// far its aim and stroke have got. GameManager inherits it.
#pragma once

#include <array>
#include <vector>

#include "engine/core/math.h"

namespace game {

struct AiState {
  float aiHitForce = 0;                            // power of the coming stroke, within the stroke's range 0 to 1
  float aiTurningSpeed = 0;                        // degrees per step of the pocket aim
  int aiBallNum = 0;                               // index (number - 1) of the object ball played
  float aiCueAnimValue = 0;                        // pull-back change per step of the stroke
  bool aisaHoleIsOnLeft = true;                    // the pocket aim turns the yaw up (true) or down
  engine::Vec3 aisaTargetToHoleDir;                // from the object ball to the chosen pocket
  int aisaTargetHole = 0;                          // the chosen pocket (index into holesTriggerPos)
  float aisaStartCueX = 0;                         // yaw of the full-ball aim the pocket aim turns from
  float aiAimYaw = 0;                              // the yaw the search has reached; the cue turns to it once found
  std::array<float, 6> aiAllPossibleHoleAngles{};  // per pocket: its angle, 0 when blocked
  std::vector<int> aiBestPossibleHoleNumPerBall = std::vector<int>(15);
  std::vector<float> aiBestPossibleHoleAnglePerBall = std::vector<float>(15);
  float aiReboundTurningStartCueX = 0;  // yaw at which the cushion search started
  bool aiReboundTargetFound = false;
  int aiBallsPottedInThisTurn = 0;  // the computer's legal pots in its current visit

  // The rules count the computer's visit: a new one starts at nothing, a legal pot adds one.
  void aiStartVisitCount() { aiBallsPottedInThisTurn = 0; }
  void aiCountVisitPot() { ++aiBallsPottedInThisTurn; }
};

}  // namespace game
