// What the game keeps on disk: the players' names, avatars, cues and control choices, the
// settings, and the lifetime statistics. GameManager inherits it.
#pragma once

#include <array>
#include <string>

#include "game/core/class_state.h"
#include "game/core/enums.h"

namespace game {

class GameManager;

struct StoredState {
  static constexpr int totalPatternsCount = 11;  // pictures under "TablePatterns/"

  // ---- players
  std::array<std::string, 2> playerNames{};
  std::array<std::string, 11> avatarNames{"Kim", "Chris", "Nina", "Alfred", "Mary",  "Alex",
                                          "Peter", "Cathy", "Lily", "Dan", "Player"};
  BAIZE_CLASS_FIELD(GameManager, chosenAvatar, std::array<int, 2>{0, 0});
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
  BAIZE_CLASS_FIELD(GameManager, soundEnabled, true);
  BAIZE_CLASS_FIELD(GameManager, redGuideEnabled, true);
  BAIZE_CLASS_FIELD(GameManager, pinchZoomEnabled, true);
  BAIZE_CLASS_FIELD(GameManager, dontGoToTopBallInHand, true);
  BAIZE_CLASS_FIELD(GameManager, tapToAimEnabled, true);
  BAIZE_CLASS_FIELD(GameManager, autoAimEnabled, true);
  // Colour-blind help: the snooker balls carry their value, the pool groups a pattern on the
  // players' bar. Off unless chosen (key "colourBlindHelp").
  BAIZE_CLASS_FIELD(GameManager, colourBlindHelp, false);
  std::array<std::string, 4> guideNames{"NO GUIDE", "HARD", "MEDIUM", "EASY"};
  std::array<std::string, 8> tableNames{"GREEN", "RED", "BLUE", "BROWN", "GRAY", "PEACOCK BLUE", "PURPLE", "YELLOW"};
  std::array<std::string, 2> controlNames{"SET POWER", "HIT WITH CUE"};
  // The size the table is drawn at (key "renderScale"): automatic, or a share of the window's
  // from 0.5 to 1. The settings button steps through the choices in this order.
  static constexpr float RENDER_SCALE_AUTO = 0;
  static constexpr float RENDER_SCALE_MIN = 0.5f, RENDER_SCALE_MAX = 1;
  float renderScaleChoice = RENDER_SCALE_AUTO;
  std::array<float, 5> renderScaleChoices{RENDER_SCALE_AUTO, 1, 0.85f, 0.7f, 0.5f};

  // ---- statistics
  BAIZE_CLASS_FIELD(GameManager, startupCounter, 0);
  int totalTimePlayed = 0, timeAlreadySaved = 0;
  BAIZE_CLASS_FIELD(GameManager, totalTimeFormated, std::string());
  BAIZE_CLASS_FIELD(GameManager, totalGamesPlayedVsCPU, 0);
  BAIZE_CLASS_FIELD(GameManager, totalGamesWonVsCPU, 0);
  BAIZE_CLASS_FIELD(GameManager, totalGamesPlayedVsHuman, 0);
  BAIZE_CLASS_FIELD(GameManager, totalGamesWonVsHuman, 0);
  BAIZE_CLASS_FIELD(GameManager, totalBallsPocketed, 0);
  BAIZE_CLASS_FIELD(GameManager, ttBestScore, 0);
  BAIZE_CLASS_FIELD(GameManager, matrixBestScore, 0);
};

}  // namespace game
