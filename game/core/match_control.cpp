// The match core's operations that the other folders call to change its state: the match the
// set-up screens choose, the pause, who has the table, the rack score of a new match, and
// the screen measured again when the window changes.
#include "engine/platform/world.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"

namespace game {

// ---- the match the set-up screens (or a scenario file) choose

void GameManager::chooseGameMode(GAME_MODE mode) { gameMode = mode; }
void GameManager::chooseModeType(MODE_TYPE type) { modeType = type; }
void GameManager::chooseSnookerReds(int reds) { snookerRedsSelected = reds; }
void GameManager::chooseRacks(int index) { racksSelected = index; }
void GameManager::chooseAiDifficulty(AI_DIFFICULTY level) { aiDifficulty = level; }

// ---- the match's flags

void GameManager::setGamePaused(bool paused) { bGamePaused = paused; }

// The match is left for the menu: neither paused nor over.
void GameManager::leaveMatchFlags() {
  bGamePaused = false;
  bGameOver = false;
}

// A new match from its first rack: no rack played, none won.
void GameManager::resetMatchScore() {
  racksPlayed = 0;
  playersRackWonArray = {0, 0};
}

void GameManager::setComputerAtTable(bool atTable) { aiPlaying = atTable; }
void GameManager::setBallInHand(bool inHand) { bBallInHand = inHand; }

// Follow or draw stops pushing the cue ball.
void GameManager::stopSpinApply() { spinApply = false; }

// ---- the screen

// The window's size, the factor the touch input is scaled by, and the canvas (which keeps its
// height and takes the window's aspect, or in a window narrower than 4:3 keeps its minimum
// width and grows taller; touches on the interface are placed by its size).
void GameManager::measureScreen() {
  const engine::Screen& s = world().screen();
  screenWidth = static_cast<float>(s.width);
  screenHeight = static_cast<float>(s.height);
  screenMul = screenWidth / SCREEN_REF_WIDTH;
  if (engine::GameObject* canvas = world().find("Canvas"))
    if (auto* c = canvas->getComponent<engine::Canvas>()) canvasSize = c->canvasRect();
}

}  // namespace game
