// The preference store on a disk that fills up (FullDiskVfs): nothing the view holds is given
// up, the file on disk stays sound and whole, nothing is set aside that was not replaced,
// and the failure is told once, not at every try; the frame loop's saves back off.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/app.h"
#include "engine/platform/prefs.h"
#include "engine/platform/world.h"
#include "full_disk_vfs.h"
#include "prefs_fixture.h"
#include "test_support.h"

using namespace engine;
using engine::testing::FullDiskVfs;
using engine::testing::integrity;
using engine::testing::LogCapture;
using engine::testing::TempDir;
namespace fs = std::filesystem;

namespace {

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A store as a player has it: a name, a best score, a start counter.
void writePlayerStore(const std::string& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
                         "INSERT INTO prefs VALUES ('playerNames0', 2, 'Ann'), ('ttBestScore', 0, 5678),"
                         "                         ('startupCounter', 0, 77);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

// Gives the table a column another program added: NOT NULL, no default, so our rows are
// refused.
void addForeignColumn(const std::string& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE other (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value,"
                         "                    owner TEXT NOT NULL);"
                         "INSERT INTO other SELECT key, kind, value, 'x' FROM prefs;"
                         "DROP TABLE prefs; ALTER TABLE other RENAME TO prefs;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
}

class PrefsFullDiskTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(fs::path(file_).parent_path()); }

  // Every file in the data folder but the store itself (set-aside copies, fresh stores
  // left half-made, journals).
  std::vector<std::string> strayFiles() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(fs::path(file_).parent_path()))
      if (e.path() != file_) out.push_back(e.path().filename().string());
    return out;
  }
  std::vector<fs::path> asideFiles() const { return engine::testing::asideFiles(file_); }
  int warningsWith(const std::string& text) const {
    int n = 0;
    for (const auto& e : logs_.entries) n += e.level >= log::Level::Warning && e.text.find(text) != std::string::npos;
    return n;
  }

  LogCapture logs_;
  TempDir dir_{"prefs_full_disk"};
  std::string file_ = dir_.str() + "/data/prefs.sqlite";
  FullDiskVfs disk_;
};

// The disk fills while the game plays: every save fails, the changes stay in memory, the
// file keeps its last saved state, and the failure is told once. With room again the next
// save writes everything.
TEST_F(PrefsFullDiskTest, SavesOnAFullDiskKeepTheChangesAndSaySoOnce) {
  writePlayerStore(file_);
  Prefs p;
  ASSERT_TRUE(p.open(file_));
  const std::string saved = bytesOf(file_);
  disk_.fill();
  for (int i = 1; i <= 10; ++i) {
    p.setInt("ttBestScore", 6000 + i);
    p.setString("playerNames1", "Bob");
    EXPECT_FALSE(p.save());
    EXPECT_TRUE(p.dirty());
    EXPECT_TRUE(p.saveFailing());
  }
  EXPECT_GT(disk_.refused, 0);
  EXPECT_EQ(warningsWith("cannot save"), 1) << logs_.text();
  EXPECT_EQ(logs_.count(log::Level::Warning), 1) << logs_.text();
  EXPECT_TRUE(bytesOf(file_) == saved) << "the file changed";
  EXPECT_TRUE(strayFiles().empty());

  disk_.makeRoom();
  ASSERT_TRUE(p.save());
  EXPECT_FALSE(p.dirty());
  EXPECT_FALSE(p.saveFailing());
  EXPECT_TRUE(logs_.contains("saved again")) << logs_.text();
  Prefs again;
  ASSERT_TRUE(again.open(file_));
  EXPECT_EQ(again.getInt("ttBestScore"), 6010);
  EXPECT_EQ(again.getString("playerNames0"), "Ann");
  EXPECT_EQ(again.getString("playerNames1"), "Bob");
  EXPECT_TRUE(strayFiles().empty());

  // A new failure after one got through is news again.
  disk_.fill();
  p.setInt("ttBestScore", 7000);
  EXPECT_FALSE(p.save());
  EXPECT_EQ(warningsWith("cannot save"), 2);
}

// A file that must be replaced, on a full disk: it stays in place, whole, until its
// replacement has been written; nothing is set aside and no half-made store is left. A start
// on the still-full disk reads the player's values from it, and once there is room the
// replacement holds all of them.
TEST_F(PrefsFullDiskTest, AWrongFileStaysInPlaceUntilItsReplacementIsWritten) {
  struct Case {
    const char* name;
    void (*spoil)(const std::string& file);
    bool foundOnOpening;  // else by the first save
  };
  const Case cases[] = {
      // The header's write version (byte 18) asks for a newer SQLite: read, never written.
      {"written by a newer SQLite",
       [](const std::string& f) {
         std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
         io.seekp(18);
         io.put('\x03');
       },
       false},
      {"an extra NOT NULL column", addForeignColumn, false},
      // The last page (the key index) cut short by a byte: damaged, every row still readable.
      {"one byte short", [](const std::string& f) { fs::resize_file(f, fs::file_size(f) - 1); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(fs::path(file_).parent_path());
    fs::create_directories(fs::path(file_).parent_path());
    disk_.makeRoom();
    writePlayerStore(file_);
    c.spoil(file_);
    const std::string spoiled = bytesOf(file_);
    logs_.clear();

    disk_.fill();
    {
      Prefs p;
      EXPECT_EQ(p.open(file_), !c.foundOnOpening);
      EXPECT_EQ(p.getString("playerNames0"), "Ann");
      p.setInt("startupCounter", p.getInt("startupCounter") + 1);
      for (int i = 0; i < 5; ++i) EXPECT_FALSE(p.save());
      EXPECT_TRUE(p.dirty());
      EXPECT_EQ(logs_.count(log::Level::Warning), 1) << logs_.text();
      EXPECT_TRUE(logs_.contains("no fresh store can be written")) << logs_.text();
      EXPECT_TRUE(bytesOf(file_) == spoiled) << "the file changed";
      EXPECT_TRUE(strayFiles().empty()) << strayFiles().front();
    }
    // The next start, the disk still full: the name and the best score are there.
    Prefs p;
    p.open(file_);
    EXPECT_EQ(p.getString("playerNames0"), "Ann");
    EXPECT_EQ(p.getInt("ttBestScore"), 5678);
    EXPECT_EQ(p.getInt("startupCounter"), 77);
    p.setInt("startupCounter", 78);
    EXPECT_FALSE(p.save());
    EXPECT_TRUE(strayFiles().empty());

    disk_.makeRoom();
    ASSERT_TRUE(p.save());
    EXPECT_TRUE(logs_.contains("set aside as " + file_ + ".damaged-")) << logs_.text();
    const auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(bytesOf(aside[0]) == spoiled) << "the copy set aside is not the file as it was";
    EXPECT_EQ(strayFiles().size(), 1u);
    EXPECT_EQ(integrity(file_), "ok");
    Prefs again;
    ASSERT_TRUE(again.open(file_));
    EXPECT_EQ(again.getString("playerNames0"), "Ann");
    EXPECT_EQ(again.getInt("ttBestScore"), 5678);
    EXPECT_EQ(again.getInt("startupCounter"), 78);
  }
}

// A first start on a full disk: no store can be made. Nothing is left in the folder (no
// empty store, no empty set-aside copy, however many starts), and the first save with room
// makes the store with everything.
TEST_F(PrefsFullDiskTest, AFirstStartOnAFullDiskLeavesNothingBehindAndSavesLater) {
  disk_.fill();
  for (int start = 1; start <= 3; ++start) {
    Prefs p;
    EXPECT_FALSE(p.open(file_));
    p.setInt("startupCounter", 1);
    EXPECT_FALSE(p.save());
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_TRUE(strayFiles().empty()) << strayFiles().front();
  }
  EXPECT_EQ(logs_.count(log::Level::Warning), 3) << logs_.text();  // one a start

  Prefs p;
  EXPECT_FALSE(p.open(file_));
  p.setString("playerNames0", "Ann");
  EXPECT_FALSE(p.save());
  disk_.makeRoom();
  ASSERT_TRUE(p.save());
  p.setInt("ttBestScore", 5);
  ASSERT_TRUE(p.save());
  Prefs again;
  ASSERT_TRUE(again.open(file_));
  EXPECT_EQ(again.getString("playerNames0"), "Ann");
  EXPECT_EQ(again.getInt("ttBestScore"), 5);
  EXPECT_TRUE(strayFiles().empty());
}

// The disk fills at every moment of a save, and of the replacement of a wrong file: after
// each, the file is sound and holds either what it held or the whole save, never a part,
// and with room again everything gets written.
TEST_F(PrefsFullDiskTest, TheDiskFillingAtAnyMomentOfASaveLeavesTheOldOrTheNew) {
  for (bool foreign : {false, true}) {
    for (int writes = 0;; ++writes) {
      SCOPED_TRACE(std::string(foreign ? "foreign schema" : "our store") + ", full after " + std::to_string(writes) +
                   " writes");
      fs::remove_all(fs::path(file_).parent_path());
      fs::create_directories(fs::path(file_).parent_path());
      disk_.makeRoom();
      writePlayerStore(file_);
      if (foreign) addForeignColumn(file_);
      Prefs p;
      p.open(file_);
      for (int k = 0; k < 40; ++k) p.setString("key" + std::to_string(k), std::string(200, 'a' + k % 26));
      p.setInt("ttBestScore", 9999);
      disk_.writesLeft = writes;
      const bool landed = p.save();
      disk_.makeRoom();
      if (!landed) {
        EXPECT_TRUE(asideFiles().empty());
        EXPECT_FALSE(fs::exists(file_ + ".new"));
      }

      // What the disk holds now, read by a fresh store as at the next start.
      {
        Prefs now;
        ASSERT_TRUE(now.open(file_));
        EXPECT_EQ(now.getString("playerNames0"), "Ann");
        const int best = now.getInt("ttBestScore");
        EXPECT_TRUE(best == 5678 || best == 9999) << best;
        const bool whole = best == 9999;
        EXPECT_EQ(whole, landed);
        for (int k = 0; k < 40; ++k) ASSERT_EQ(now.hasKey("key" + std::to_string(k)), whole) << k;
      }
      EXPECT_EQ(integrity(file_), "ok");
      if (landed) {  // the save had all the writes it needed
        EXPECT_GT(writes, 3);
        break;
      }
      ASSERT_LT(writes, 200);

      // With room again the view reaches the disk.
      ASSERT_TRUE(p.save());
      Prefs after;
      ASSERT_TRUE(after.open(file_));
      EXPECT_EQ(after.getInt("ttBestScore"), 9999);
      EXPECT_EQ(after.getString("key39"), std::string(200, 'a' + 39 % 26));
      EXPECT_EQ(asideFiles().size(), foreign ? 1u : 0u);
    }
  }
}

// The frame loop on a full disk: it tries to save less and less often (not once a second)
// and says so once; with room again its next try writes everything and the loop saves once
// a second again. Headless frames, game-time clock: no waiting on the wall clock.
struct EveryFrame : Behaviour {
  int frames = 0;
  void update() override { world().prefs().setInt("frames", ++frames); }
};

TEST_F(PrefsFullDiskTest, TheSaveLoopOnAFullDiskBacksOffAndWarnsOnce) {
  dir_.write("scenes/a.json", R"({"objects": [{"name": "counter", "components": [{"type": "EveryFrame"}]}]})");
  AppOptions options;
  options.headless = true;
  options.assetDir = dir_.str();
  options.dataDir = fs::path(file_).parent_path().string();
  options.scenes = {"scenes/a.json"};
  int tries = 0;  // saves begun; outlives the app, whose close saves once more
  App app(options, [](Registry& r) { r.add<EveryFrame>("EveryFrame"); });
  ASSERT_TRUE(app.start(std::make_unique<HeadlessBackend>())) << logs_.text();
  app.world().prefs().saveWatcher = [&](const Prefs&, bool written) { tries += !written; };
  auto runSeconds = [&](int seconds) {
    for (int i = 0; i < seconds * 60; ++i) ASSERT_TRUE(app.frame());
  };
  runSeconds(2);
  EXPECT_GE(tries, 1);
  EXPECT_LE(tries, 2);

  disk_.fill();
  tries = 0;
  runSeconds(60);
  EXPECT_EQ(warningsWith("cannot save"), 1) << logs_.text();
  // Tries 1, 3, 7, 15 and 31 s after the disk filled: five, where once a second made sixty.
  EXPECT_GE(tries, 4);
  EXPECT_LE(tries, 6);

  disk_.makeRoom();
  runSeconds(33);  // the longest wait between tries is 32 s
  EXPECT_FALSE(app.world().prefs().saveFailing());
  EXPECT_TRUE(logs_.contains("saved again")) << logs_.text();
  {
    Prefs onDisk;
    ASSERT_TRUE(onDisk.open(file_));
    EXPECT_GE(onDisk.getInt("frames"), 94 * 60);
  }
  tries = 0;
  runSeconds(10);
  EXPECT_GE(tries, 9);
  EXPECT_LE(tries, 11);
  EXPECT_EQ(warningsWith("cannot save"), 1);
}

}  // namespace
