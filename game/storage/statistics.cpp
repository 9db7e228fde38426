// The lifetime statistics: loading them (and the two older keys they replace), storing the
// play time and the balls pocketed, the reset, the play time as text, and the names the
// interface reads them by. Games played and won and the best scores are counted, and
// written, at a rack's end (rules/).
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/platform/prefs.h"
#include "engine/platform/world.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"

namespace game {

namespace {

// The eight statistics keys with their fields (totalTimePlayed, the one per-instance field,
// is handled on its own).
struct StaticCounter {
  const char* key;
  int* field;
};
const StaticCounter kStaticCounters[] = {
    {"totalGamesPlayedVsCPU", &GameManager::totalGamesPlayedVsCPU},
    {"totalGamesWonVsCPU", &GameManager::totalGamesWonVsCPU},
    {"totalGamesPlayedVsHuman", &GameManager::totalGamesPlayedVsHuman},
    {"totalGamesWonVsHuman", &GameManager::totalGamesWonVsHuman},
    {"totalBallsPocketed", &GameManager::totalBallsPocketed},
    {"ttBestScore", &GameManager::ttBestScore},
    {"matrixBestScore", &GameManager::matrixBestScore},
};

// An older build's key, read once into the newer one and removed. The older value replaces
// the newer one; it does not add to it.
void migrateKey(engine::Prefs& prefs, const char* olderKey, const char* newerKey, int& field) {
  if (!prefs.hasKey(olderKey)) return;
  field = prefs.getInt(olderKey, 0);
  prefs.setInt(newerKey, field);
  prefs.deleteKey(olderKey);
}

}  // namespace

void GameManager::loadSavedStats() {
  engine::Prefs& prefs = world().prefs();
  totalTimePlayed = prefs.getInt("totalTimePlayed", 0);
  for (const StaticCounter& c : kStaticCounters) *c.field = prefs.getInt(c.key, 0);
  totalTimeFormated = formatTime(totalTimePlayed);
  migrateKey(prefs, "totalGamesPlayed", "totalGamesPlayedVsCPU", totalGamesPlayedVsCPU);
  migrateKey(prefs, "totalGamesWonSinglePlayer", "totalGamesWonVsCPU", totalGamesWonVsCPU);
}

void GameManager::saveCommonStats() {
  engine::Prefs& prefs = world().prefs();
  // Whole seconds of game time since the last save (the pause stops it; the menus count).
  const double now = world().clock().gameTime();
  const double played = std::floor(now - timeAlreadySaved);
  const double total = std::clamp(static_cast<double>(totalTimePlayed) + played, 0.0,
                                  static_cast<double>(std::numeric_limits<int>::max()));
  totalTimePlayed = static_cast<int>(total);
  timeAlreadySaved = static_cast<int>(std::min(now, static_cast<double>(std::numeric_limits<int>::max())));
  prefs.setInt("totalTimePlayed", totalTimePlayed);
  totalTimeFormated = formatTime(totalTimePlayed);
  prefs.setInt("totalBallsPocketed", totalBallsPocketed);
}

void GameManager::callbackResetStats() {
  engine::Prefs& prefs = world().prefs();
  totalTimeFormated = "- -";
  totalTimePlayed = 0;
  prefs.setInt("totalTimePlayed", 0);
  for (const StaticCounter& c : kStaticCounters) {
    *c.field = 0;
    prefs.setInt(c.key, 0);
  }
}

std::string GameManager::formatTime(int curTime) {
  if (curTime <= 0) return "- -";
  const int minutes = curTime / 60 % 60, seconds = curTime % 60;
  std::string text;
  if (curTime >= 3600) text += std::to_string(curTime / 3600) + "h ";
  if (minutes != 0) text += std::to_string(minutes) + "m ";
  if (seconds != 0) text += std::to_string(seconds) + "s";
  return text;
}

// The balls pocketed and the play time are otherwise stored only at a game's end or a quit
// to the menu: practice never ends, and a window closed, or a program ended in the
// background, would lose them. The app writes the store to disk right after both hooks.
void GameManager::onApplicationPause(bool paused) {
  if (paused) saveCommonStats();
}

void GameManager::onApplicationQuit() { saveCommonStats(); }

void registerStatisticsNames(GameManagerNames& names) {
  names.op("callbackResetStats", &GameManager::callbackResetStats)
      .staticField("pauseStatsText", &GameManager::pauseStatsText)
      .staticField("totalTimeFormated", &GameManager::totalTimeFormated)
      .staticField("totalGamesPlayedVsCPU", &GameManager::totalGamesPlayedVsCPU)
      .staticField("totalGamesWonVsCPU", &GameManager::totalGamesWonVsCPU)
      .staticField("totalGamesPlayedVsHuman", &GameManager::totalGamesPlayedVsHuman)
      .staticField("totalGamesWonVsHuman", &GameManager::totalGamesWonVsHuman)
      .staticField("totalBallsPocketed", &GameManager::totalBallsPocketed)
      .staticField("ttBestScore", &GameManager::ttBestScore)
      .staticField("matrixBestScore", &GameManager::matrixBestScore)
      .staticField("soundEnabled", &GameManager::soundEnabled)
      .staticField("redGuideEnabled", &GameManager::redGuideEnabled)
      .staticField("pinchZoomEnabled", &GameManager::pinchZoomEnabled)
      .staticField("dontGoToTopBallInHand", &GameManager::dontGoToTopBallInHand)
      .staticField("tapToAimEnabled", &GameManager::tapToAimEnabled)
      .staticField("colourBlindHelp", &GameManager::colourBlindHelp)
      .staticField("autoAimEnabled", &GameManager::autoAimEnabled);
}

}  // namespace game
