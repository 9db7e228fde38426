// The closed sets of choices of a match. Stored preferences and scene settings hold their
// integer values, so the numbers are part of the saved format.
#pragma once

namespace game {

enum class GAME_MODE {
  EIGHT_BALL = 0,
  NINE_BALL = 1,
  UK_EIGHT_BALL = 2,
  TIME_TRIAL = 3,
  MATRIX = 4,
  PRACTICE = 5,
  SNOOKER = 6
};
// SINGLE_PLAYER is a person against the computer, TWO_PLAYER two people on one device.
enum class MODE_TYPE { SINGLE_PLAYER = 0, TWO_PLAYER = 1, SOLO = 2 };
// A pool ball's group is its number divided by 8: 1 to 7 SOLID, 9 to 15 STRIPES.
enum class BALLS { SOLID = 0, STRIPES = 1 };
enum class AI_DIFFICULTY { EASY = 0, MEDIUM = 1, HARD = 2 };
enum class CAMERA_MODE { MAIN_MENU = 0, NORMAL = 1, TOP = 2, AI = 3, FREE = 4 };
enum class CONTROLS { SET_POWER = 0, DRAG_CUE = 1 };
enum class GUIDE_TYPE { NO = 0, MED = 1, FULL = 2, LONG = 3 };
// Where the drag-cue gesture started, seen from the ball.
enum class MOUSE_CLICK_AREA { TOP = 0, RIGHT = 1, BOTTOM = 2, LEFT = 3 };
// Indexes every per-player array; against the computer, the computer is PLAYER_2.
enum class TURN { PLAYER_1 = 0, PLAYER_2 = 1 };
enum class HAND_MODE { Right = 0, Left = 1 };
enum class MESSAGE_TYPE { OK = 0, CANCEL_YES = 1 };

}  // namespace game
