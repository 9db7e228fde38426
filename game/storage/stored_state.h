// What the game keeps on disk: the players' names, avatars, cues and control choices, the
// settings, and the lifetime statistics. GameManager inherits it.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "game/core/enums.h"

namespace engine {
class Texture;
}

namespace game {

struct StoredState {
  static constexpr int totalPatternsCount = 11;  // pictures under "TablePatterns/"

  // ---- players
  std::array<std::string, 2> playerNames{};
  std::array<std::string, 11> avatarNames{"Kim", "Chris", "Nina", "Alfred", "Mary",  "Alex",
                                          "Peter", "Cathy", "Lily", "Dan", "Player"};
  static inline std::array<int, 2> chosenAvatar{0, 0};
  static inline std::array<std::shared_ptr<engine::Texture>, 9> avatarTexArray{};
  std::array<int, 2> selectedCue{5, 4};
  std::array<CONTROLS, 2> controlMode{CONTROLS::DRAG_CUE, CONTROLS::DRAG_CUE};
  std::array<HAND_MODE, 2> handMode{HAND_MODE::Right, HAND_MODE::Right};
  bool userSelControlDone = false;
  bool playingFirstMatch = true;

  // ---- settings
  GUIDE_TYPE guideType = GUIDE_TYPE::FULL;
  int selectedTable = 0, selectedPattern = 0;
  float sensitivityValue = 1;
  // The settings slider's range (game_ui.json); a stored value outside it is not used.
  static constexpr float SENSITIVITY_MIN = 0.5f, SENSITIVITY_MAX = 1.5f;
  static inline bool soundEnabled = true, redGuideEnabled = true, pinchZoomEnabled = true,
                     dontGoToTopBallInHand = true, tapToAimEnabled = true, autoAimEnabled = true;
  std::array<std::string, 4> guideNames{"NO GUIDE", "HARD", "MEDIUM", "EASY"};
  std::array<std::string, 8> tableNames{"GREEN", "RED", "BLUE", "BROWN", "GRAY", "PEACOCK BLUE", "PURPLE", "YELLOW"};
  std::array<std::string, 2> controlNames{"SET POWER", "HIT WITH CUE"};

  // ---- statistics
  int totalTimePlayed = 0, timeAlreadySaved = 0;
  static inline std::string totalTimeFormated;
  static inline int totalGamesPlayedVsCPU = 0, totalGamesWonVsCPU = 0, totalGamesPlayedVsHuman = 0,
                    totalGamesWonVsHuman = 0, totalBallsPocketed = 0, ttBestScore = 0, matrixBestScore = 0;
  static inline std::string pauseStatsText;
};

}  // namespace game
