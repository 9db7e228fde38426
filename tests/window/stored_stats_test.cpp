// The real game in a window, ended by a signal as a desktop session ends it: the play time
// reaches the store although no match ever ended.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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

TEST(StoredStats, ThePlayTimeIsStoredWhenTheWindowIsEndedByASignal) {
  const fs::path dir = fs::temp_directory_path() / ("baize_stored_stats_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string file = (dir / "prefs.sqlite").string();

  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::unsetenv("DISPLAY");
    ::freopen("/dev/null", "w", stdout);
    ::freopen("/dev/null", "w", stderr);
    ::execl(BAIZE_BINARY, BAIZE_BINARY, "--data-dir", dir.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The start is counted and flushed a second into the game scene: by then a second of play
  // has passed.
  bool started = false;
  for (int i = 0; i < 300 && !started; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    started = fs::exists(file) && storedInt(file, "startupCounter") == 1;
  }
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(started) << "the game never stored its start";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

  EXPECT_GE(storedInt(file, "totalTimePlayed"), 1);
  EXPECT_EQ(storedInt(file, "totalBallsPocketed"), 0);
  fs::remove_all(dir);
}

}  // namespace
