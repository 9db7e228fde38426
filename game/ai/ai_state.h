// The computer opponent's share of the controller's state: the shot it has chosen and how
// far its aim and stroke have got. GameManager inherits it.
#pragma once

#include <array>
#include <vector>

#include "engine/core/math.h"

namespace game {

struct AiState {
  float aiHitForce = 0, aiTurningSpeed = 0;
  int aiBallNum = 0;
  float aiCueAnimValue = 0;
  bool aisaHoleIsOnLeft = true;
  engine::Vec3 aisaTargetToHoleDir;
  int aisaTargetHole = 0;
  std::array<float, 6> aiAllPossibleHoleAngles{};
  std::vector<int> aiBestPossibleHoleNumPerBall = std::vector<int>(15);
  std::vector<float> aiBestPossibleHoleAnglePerBall = std::vector<float>(15);
  float aiReboundTurningStartCueX = 0;
  bool aiReboundTargetFound = false;
  int aiBallsPottedInThisTurn = 0;  // the computer's legal pots in its current visit
};

}  // namespace game
