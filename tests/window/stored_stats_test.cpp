// The real game drawn without a display: ended by a signal as a desktop session ends it, the
// play time reaches the store although no match ever ended; and it runs at the size it has in
// a window.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// A stored integer read without touching the file (the game is writing it), -1 if absent.
int storedInt(const std::string& file, const char* key) {
  sqlite3* db = nullptr;
  int value = -1;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 2000);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
      if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int(st, 0);
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return value;
}

// VmHWM of a process in MiB: the most it was resident at once; 0 when it cannot be read.
double peakResidentMiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

// The game started with SDL's offscreen driver and no display, its store in a folder of its own.
struct OffscreenGame {
  fs::path dir = fs::temp_directory_path() / ("baize_stored_stats_" + std::to_string(::getpid()));
  std::string file = (dir / "prefs.sqlite").string();
  pid_t pid = -1;

  OffscreenGame() {
    fs::remove_all(dir);
    fs::create_directories(dir);
    pid = ::fork();
    if (pid == 0) {
      ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      ::unsetenv("DISPLAY");
      ::freopen("/dev/null", "w", stdout);
      ::freopen("/dev/null", "w", stderr);
      ::execl(BAIZE_BINARY, BAIZE_BINARY, "--data-dir", dir.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~OffscreenGame() {
    if (pid > 0) stop();
    fs::remove_all(dir);
  }
  // The start is counted and flushed a second into the game scene: by then a second of play
  // has passed. False when that did not happen within 30 s.
  bool waitForTheGameScene() const {
    for (int i = 0; i < 300; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (fs::exists(file) && storedInt(file, "startupCounter") == 1) return true;
    }
    return false;
  }
  // SIGTERM, as a desktop session ends it; the exit status.
  int stop() {
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
    return status;
  }
};

TEST(StoredStats, ThePlayTimeIsStoredWhenTheWindowIsEndedByASignal) {
  OffscreenGame game;
  ASSERT_GT(game.pid, 0);
  const bool started = game.waitForTheGameScene();
  const int status = game.stop();
  ASSERT_TRUE(started) << "the game never stored its start";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

  EXPECT_GE(storedInt(game.file, "totalTimePlayed"), 1);
  EXPECT_EQ(storedInt(game.file, "totalBallsPocketed"), 0);
}

// Offscreen, a swap hands nothing to the driver by itself: a software renderer kept every
// frame's work of the loading screen queued, 1.7 GB within four seconds, and the loading
// never ended on a busy machine. Now the game reaches its menu at the resident size it has
// in a window.
TEST(StoredStats, TheGameDrawnOffscreenReachesItsMenuWithoutPilingUpFrames) {
  OffscreenGame game;
  ASSERT_GT(game.pid, 0);
  const bool started = game.waitForTheGameScene();
  const double peak = peakResidentMiB(game.pid);
  game.stop();
  ASSERT_TRUE(started) << "the game never reached its menu";
  EXPECT_GT(peak, 0.0);
  EXPECT_LT(peak, 600.0) << "resident at most " << peak << " MiB";
}

}  // namespace
