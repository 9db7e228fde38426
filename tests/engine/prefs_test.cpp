#include "engine/platform/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/log.h"
#include "prefs_fixture.h"

using namespace engine;
using engine::testing::integrity;
namespace fs = std::filesystem;

namespace {

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("baize_prefs_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    file_ = (dir_ / "data/prefs.sqlite").string();
    warnings_.clear();
    oldSink_ = log::setSink([this](log::Level l, std::string_view m) {
      if (l >= log::Level::Warning) warnings_.emplace_back(m);
    });
  }
  void TearDown() override {
    log::setSink(oldSink_);
    fs::remove_all(dir_);
  }
  std::vector<fs::path> asideFiles() const { return engine::testing::asideFiles(file_); }

  fs::path dir_;
  std::string file_;
  std::vector<std::string> warnings_;
  log::Sink oldSink_;
};

TEST_F(PrefsTest, TypedValuesSurviveAReopen) {
  {
    Prefs p;
    ASSERT_TRUE(p.open(file_));
    p.setInt("coins", -42);
    p.setInt("big", 2147483647);
    p.setFloat("volume", 0.25f);
    p.setFloat("tiny", 1e-30f);
    p.setString("name", "Ada \xE2\x9C\x93 'quoted' \"too\"");
    p.setString("empty", "");
    p.setString("withNul", std::string_view("a\0b", 3));
    p.setInt("gone", 1);
    ASSERT_TRUE(p.save());
    p.deleteKey("gone");
    ASSERT_TRUE(p.save());
    EXPECT_FALSE(p.dirty());
  }
  Prefs p;
  ASSERT_TRUE(p.open(file_));
  EXPECT_EQ(p.getInt("coins"), -42);
  EXPECT_EQ(p.getInt("big"), 2147483647);
  EXPECT_EQ(p.getFloat("volume"), 0.25f);
  EXPECT_EQ(p.getFloat("tiny"), 1e-30f);
  EXPECT_EQ(p.getString("name"), "Ada \xE2\x9C\x93 'quoted' \"too\"");
  EXPECT_TRUE(p.hasKey("empty"));
  EXPECT_EQ(p.getString("empty", "default"), "");
  EXPECT_EQ(p.getString("withNul"), std::string("a\0b", 3));
  EXPECT_FALSE(p.hasKey("gone"));
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(PrefsTest, ReadingAsAnotherKindGivesTheDefault) {
  Prefs p;
  p.setInt("i", 3);
  p.setFloat("f", 1.5f);
  p.setString("s", "7");
  struct Case {
    const char* key;
    int asInt;
    float asFloat;
    std::string asString;
  };
  const Case cases[] = {
      {"i", 3, -1.0f, "d"},
      {"f", -1, 1.5f, "d"},
      {"s", -1, -1.0f, "7"},
      {"missing", -1, -1.0f, "d"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(p.getInt(c.key, -1), c.asInt) << c.key;
    EXPECT_EQ(p.getFloat(c.key, -1.0f), c.asFloat) << c.key;
    EXPECT_EQ(p.getString(c.key, "d"), c.asString) << c.key;
  }
  // Re-writing a key with another kind replaces it.
  p.setString("i", "now text");
  EXPECT_EQ(p.getInt("i", -1), -1);
  EXPECT_EQ(p.getString("i"), "now text");
}

TEST_F(PrefsTest, UnsavedChangesAreLostAndOnlyThey) {
  {
    Prefs p;
    ASSERT_TRUE(p.open(file_));
    p.setInt("kept", 1);
    ASSERT_TRUE(p.save());
    p.setInt("kept", 2);
    p.setInt("never", 3);
    EXPECT_TRUE(p.dirty());
  }  // closed without saving
  Prefs p;
  ASSERT_TRUE(p.open(file_));
  EXPECT_EQ(p.getInt("kept"), 1);
  EXPECT_FALSE(p.hasKey("never"));
}

TEST_F(PrefsTest, DeleteAllEmptiesTheFileOnSave) {
  {
    Prefs p;
    ASSERT_TRUE(p.open(file_));
    for (int i = 0; i < 20; ++i) p.setInt("k" + std::to_string(i), i);
    ASSERT_TRUE(p.save());
    p.deleteAll();
    p.setInt("after", 1);
    ASSERT_TRUE(p.save());
  }
  Prefs p;
  ASSERT_TRUE(p.open(file_));
  EXPECT_FALSE(p.hasKey("k0"));
  EXPECT_FALSE(p.hasKey("k19"));
  EXPECT_EQ(p.getInt("after"), 1);
}

// The watcher sees each save twice, first with the view it is about to write and then once
// it is on disk; a save with nothing to write is not told, and one that fails is told only
// as it begins.
TEST_F(PrefsTest, TheSaveWatcherSeesEachSaveBeginAndLand) {
  Prefs p;
  ASSERT_TRUE(p.open(file_));
  std::vector<std::pair<bool, std::map<std::string, Prefs::Value, std::less<>>>> told;
  p.saveWatcher = [&](const Prefs& prefs, bool written) { told.emplace_back(written, prefs.values()); };
  p.setInt("a", 1);
  p.setString("b", "x");
  ASSERT_TRUE(p.save());
  ASSERT_TRUE(p.save());  // nothing changed
  ASSERT_EQ(told.size(), 2u);
  EXPECT_FALSE(told[0].first);
  EXPECT_TRUE(told[1].first);
  const std::map<std::string, Prefs::Value, std::less<>> both{{"a", 1}, {"b", std::string("x")}};
  EXPECT_EQ(told[0].second, both);
  EXPECT_EQ(told[1].second, both);

  // Another connection holds the write lock past the busy time-out: the save fails.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  p.deleteKey("a");
  EXPECT_FALSE(p.save());
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ASSERT_EQ(told.size(), 3u);
  EXPECT_FALSE(told[2].first);
  EXPECT_EQ(told[2].second.count("a"), 0u);
}

TEST_F(PrefsTest, ValuesSetBeforeOpeningWinOverTheFile) {
  {
    Prefs p;
    ASSERT_TRUE(p.open(file_));
    p.setInt("a", 1);
    p.setInt("b", 1);
    p.setInt("c", 1);
    ASSERT_TRUE(p.save());
  }
  Prefs p;
  p.setInt("a", 2);
  p.setInt("b", 1);
  p.setInt("b", 5);
  p.deleteKey("b");
  ASSERT_TRUE(p.open(file_));
  EXPECT_EQ(p.getInt("a"), 2);
  EXPECT_FALSE(p.hasKey("b"));
  EXPECT_EQ(p.getInt("c"), 1);  // untouched keys come from the file
}

struct DamageCase {
  const char* name;
  std::function<void(const std::string&)> damage;
};

TEST_F(PrefsTest, ADamagedFileIsSetAsideAndReplaced) {
  const DamageCase cases[] = {
      {"garbage", [](const std::string& f) { std::ofstream(f, std::ios::binary) << std::string(5000, 'x'); }},
      {"truncated header",
       [](const std::string& f) {
         std::string head;
         {
           std::ifstream in(f, std::ios::binary);
           head.resize(60);
           in.read(head.data(), 60);
         }
         std::ofstream(f, std::ios::binary | std::ios::trunc) << head;
       }},
      {"pages overwritten",
       [](const std::string& f) {
         std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
         io.seekp(4096);  // the whole of the table's root page
         std::string junk(4096, '\x7f');
         io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
       }},
      // Found by the store's fuzz target: the table reads well, but its key index is out of
      // step with it, so every save failed ("malformed") and nothing was ever kept again.
      {"index out of step",
       [](const std::string& f) {
         fs::copy_file(std::string(BAIZE_FUZZ_CORPUS) + "/prefs_store/index_out_of_step.sqlite", f,
                       fs::copy_options::overwrite_existing);
       }},
      {"foreign table",
       [](const std::string& f) {
         fs::remove(f);
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE prefs (x INTEGER)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    {
      Prefs p;
      ASSERT_TRUE(p.open(file_));
      for (int i = 0; i < 300; ++i) p.setString("key" + std::to_string(i), std::string(40, 'a' + i % 26));
      ASSERT_TRUE(p.save());
    }
    c.damage(file_);
    std::string damagedBytes;
    {
      std::ifstream in(file_, std::ios::binary);
      damagedBytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    warnings_.clear();
    {
      Prefs p;
      ASSERT_TRUE(p.open(file_));
      EXPECT_FALSE(p.hasKey("key1"));
      ASSERT_EQ(warnings_.size(), 1u);
      EXPECT_NE(warnings_[0].find("set aside as " + file_ + ".damaged-"), std::string::npos) << warnings_[0];
      auto aside = asideFiles();
      ASSERT_EQ(aside.size(), 1u);
      std::ifstream in(aside[0], std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damagedBytes);
      p.setInt("fresh", 1);
      ASSERT_TRUE(p.save());
    }
    Prefs again;
    ASSERT_TRUE(again.open(file_));
    EXPECT_EQ(again.getInt("fresh"), 1);
    EXPECT_EQ(integrity(file_), "ok");
  }
}

// Found by the store's fuzz target: files that pass the open's check but cannot be written
// (a header asking for a newer writer, an index out of step that only a write trips over).
// The save sets the file aside and writes everything it held and the new value afresh, so
// nothing is lost and the next save works.
TEST_F(PrefsTest, AFileThatCannotBeWrittenIsSetAsideAtTheSaveWithNothingLost) {
  fs::create_directories(fs::path(file_).parent_path());
  fs::copy_file(std::string(BAIZE_FUZZ_CORPUS) + "/prefs_store/settings.sqlite", file_);
  {
    // The header's write version (byte 18) as the fuzzer left it: too new for this SQLite.
    std::fstream io(file_, std::ios::binary | std::ios::in | std::ios::out);
    io.seekp(18);
    io.put('\x3c');
  }
  {
    Prefs p;
    ASSERT_TRUE(p.open(file_));
    EXPECT_TRUE(warnings_.empty());
    ASSERT_EQ(p.getString("playerNames0"), "Ann");
    p.setInt("added", 7);
    ASSERT_TRUE(p.save());
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find("set aside as " + file_ + ".damaged-"), std::string::npos) << warnings_[0];
    EXPECT_EQ(asideFiles().size(), 1u);
    p.setInt("later", 8);
    EXPECT_TRUE(p.save());
    EXPECT_EQ(warnings_.size(), 1u);
  }
  Prefs again;
  ASSERT_TRUE(again.open(file_));
  EXPECT_EQ(again.getString("playerNames0"), "Ann");
  EXPECT_EQ(again.getInt("startupCounter"), 3);
  EXPECT_EQ(again.getInt("added"), 7);
  EXPECT_EQ(again.getInt("later"), 8);
  EXPECT_EQ(integrity(file_), "ok");
}

// A table called prefs that another program made or changed, so that our writes are refused
// (an extra NOT NULL column, a trigger that raises, a key that is not text) or silently
// dropped (a trigger that ignores them). The file is set aside and everything read from it,
// with the new values, written to a fresh store of ours; the saves after that just work.
TEST_F(PrefsTest, AStoreWithASchemaNotOursIsReplacedWithEverythingKept) {
  struct Case {
    const char* name;
    const char* schema;
    const char* rows;      // (key, kind, value) rows to insert
    const char* intKey;    // a key holding 77
    const char* textKey;   // a key holding "Ann", or nullptr
  };
  const char* const ours = "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";
  const std::string trigger = std::string(ours) + "; CREATE TRIGGER guard BEFORE INSERT ON prefs BEGIN ";
  const std::string raises = trigger + "SELECT RAISE(ABORT, 'no writes here'); END";
  const std::string ignores = trigger + "SELECT RAISE(IGNORE); END";
  const Case cases[] = {
      {"extra NOT NULL column",
       "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value, owner TEXT NOT NULL)",
       "INSERT INTO prefs VALUES ('startupCounter', 0, 77, 'x'), ('playerNames0', 2, 'Ann', 'x')", "startupCounter",
       "playerNames0"},
      {"trigger that raises", raises.c_str(),
       "INSERT INTO prefs VALUES ('startupCounter', 0, 77), ('playerNames0', 2, 'Ann')", "startupCounter",
       "playerNames0"},
      {"trigger that ignores", ignores.c_str(),
       "INSERT INTO prefs VALUES ('startupCounter', 0, 77), ('playerNames0', 2, 'Ann')", "startupCounter",
       "playerNames0"},
      {"integer key", "CREATE TABLE prefs (key INTEGER PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
       "INSERT INTO prefs VALUES (7, 0, 77)", "7", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(fs::path(file_).parent_path());
    {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
      // The rows go in before the trigger does.
      const std::string schema = c.schema;
      const std::size_t cut = schema.find("; CREATE TRIGGER");
      ASSERT_EQ(sqlite3_exec(db, schema.substr(0, cut).c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(db, c.rows, nullptr, nullptr, nullptr), SQLITE_OK);
      if (cut != std::string::npos) {
        ASSERT_EQ(sqlite3_exec(db, schema.substr(cut + 2).c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
      }
      sqlite3_close(db);
    }
    std::string foreignBytes;
    {
      std::ifstream in(file_, std::ios::binary);
      foreignBytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    warnings_.clear();
    {
      Prefs p;
      p.open(file_);
      EXPECT_EQ(p.getInt(c.intKey), 77);
      if (c.textKey) {
        EXPECT_EQ(p.getString(c.textKey), "Ann");
      }
      p.setInt("added", 1);
      ASSERT_TRUE(p.save());
      EXPECT_FALSE(p.dirty());
      ASSERT_EQ(warnings_.size(), 1u);
      EXPECT_NE(warnings_[0].find("set aside as " + file_ + ".damaged-"), std::string::npos) << warnings_[0];
      auto aside = asideFiles();
      ASSERT_EQ(aside.size(), 1u);
      std::ifstream in(aside[0], std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), foreignBytes);
      p.setInt("later", 2);
      EXPECT_TRUE(p.save());
      EXPECT_EQ(warnings_.size(), 1u);
    }
    Prefs again;
    ASSERT_TRUE(again.open(file_));
    EXPECT_EQ(again.getInt(c.intKey), 77);
    if (c.textKey) {
      EXPECT_EQ(again.getString(c.textKey), "Ann");
    }
    EXPECT_EQ(again.getInt("added"), 1);
    EXPECT_EQ(again.getInt("later"), 2);
    EXPECT_EQ(integrity(file_), "ok");
    EXPECT_EQ(asideFiles().size(), 1u);
    EXPECT_EQ(warnings_.size(), 1u);
  }
}

// A store whose file lost its last byte: the key index on the last page is damaged, but
// every row of the table still reads. The file is set aside and every row kept.
TEST_F(PrefsTest, AStoreOneByteShortKeepsEveryRow) {
  std::map<std::string, Prefs::Value, std::less<>> written;
  {
    Prefs p;
    ASSERT_TRUE(p.open(file_));
    for (int i = 0; i < 30; ++i) p.setInt("count" + std::to_string(i), i * 11);
    p.setString("playerNames0", "Zo\xC3\xAB");
    p.setFloat("sensitivityValue", 0.75f);
    ASSERT_TRUE(p.save());
    written = p.values();
  }
  fs::resize_file(file_, fs::file_size(file_) - 1);
  // The fixture is what it says: damaged, with every row readable by SQLite itself.
  ASSERT_NE(integrity(file_), "ok");
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs NOT INDEXED", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    ASSERT_EQ(sqlite3_column_int(st, 0), static_cast<int>(written.size()));
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  {
    Prefs p;
    ASSERT_TRUE(p.open(file_));
    EXPECT_EQ(p.values(), written);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find("set aside as " + file_ + ".damaged-"), std::string::npos) << warnings_[0];
    EXPECT_EQ(asideFiles().size(), 1u);
  }
  EXPECT_EQ(integrity(file_), "ok");
  Prefs again;
  ASSERT_TRUE(again.open(file_));
  EXPECT_EQ(again.values(), written);
  EXPECT_EQ(warnings_.size(), 1u);
}

// A damaged page in the middle of the table: the rows on the pages before and after it are
// kept (the scan in table order stops at the page, the key index reaches past it); only the
// rows on the damaged page take their defaults.
TEST_F(PrefsTest, ADamagedPageLosesOnlyTheRowsOnIt) {
  constexpr int kKeys = 300;
  {
    Prefs p;
    ASSERT_TRUE(p.open(file_));
    for (int i = 0; i < kKeys; ++i) p.setString("key" + std::to_string(i), std::string(40, 'a' + i % 26));
    ASSERT_TRUE(p.save());
  }
  // The middle one of the table's leaf pages (page type 13), zeroed. The rows went in in key
  // order (key0, key1, key10, ..., key99), so the first and the last leaves hold key0 and
  // key99.
  {
    std::fstream io(file_, std::ios::binary | std::ios::in | std::ios::out);
    const std::size_t pageSize = 4096, pages = fs::file_size(file_) / pageSize;
    std::vector<std::size_t> leaves;
    for (std::size_t page = 1; page < pages; ++page) {
      io.seekg(static_cast<std::streamoff>(page * pageSize));
      if (io.get() == 13) leaves.push_back(page);
    }
    ASSERT_GE(leaves.size(), 3u);
    const std::string zeros(pageSize, '\0');
    io.seekp(static_cast<std::streamoff>(leaves[leaves.size() / 2] * pageSize));
    io.write(zeros.data(), static_cast<std::streamsize>(pageSize));
  }
  Prefs p;
  ASSERT_TRUE(p.open(file_));
  EXPECT_EQ(asideFiles().size(), 1u);
  int kept = 0;
  for (int i = 0; i < kKeys; ++i) {
    const std::string key = "key" + std::to_string(i);
    if (!p.hasKey(key)) continue;
    ++kept;
    EXPECT_EQ(p.getString(key), std::string(40, 'a' + i % 26)) << key;
  }
  EXPECT_TRUE(p.hasKey("key0"));
  EXPECT_TRUE(p.hasKey("key99"));
  EXPECT_GT(kept, kKeys / 2);
  EXPECT_LT(kept, kKeys);
}

// Rows written by something other than this store: each one that cannot be read as it was
// written is named in a warning and its key reads as absent (the caller's default); the
// rows beside it are read as usual.
TEST_F(PrefsTest, RowsThatCannotBeReadAsWrittenTakeTheDefaultWithAWarning) {
  {
    Prefs p;
    ASSERT_TRUE(p.open(file_));
    p.setInt("good", 7);
    ASSERT_TRUE(p.save());
  }
  struct Case {
    const char* key;
    const char* row;      // kind, value
    const char* warning;  // what the warning says, or "" when the row is read
    int read;             // getInt(key, -1)
  };
  const Case cases[] = {
      {"textKind", "'abc', 5", "its kind 'abc' is not a number", -1},
      {"blankKind", "'', 5", "its kind '' is not a number", -1},
      {"fractionKind", "0.5, 5", "its kind '0.5' is not a number", -1},
      {"aboveInt", "0, 2147483648", "the integer 2147483648 is outside the int range", -1},
      {"belowInt", "0, -2147483649", "the integer -2147483649 is outside the int range", -1},
      {"unknownKind", "9, 5", "an unreadable value", -1},
      {"textAsInt", "0, '12abc'", "an unreadable value", -1},
      {"lowestInt", "0, -2147483648", "", -2147483647 - 1},
  };
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    for (const Case& c : cases) {
      std::string sql = std::string("INSERT INTO prefs (key, kind, value) VALUES ('") + c.key + "', " + c.row + ")";
      ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    sqlite3_close(db);
  }
  Prefs p;
  ASSERT_TRUE(p.open(file_));
  EXPECT_EQ(p.getInt("good"), 7);
  EXPECT_TRUE(asideFiles().empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(p.getInt(c.key, -1), c.read);
    EXPECT_EQ(p.hasKey(c.key), c.warning[0] == '\0');
    std::string expected = std::string("ignoring key '") + c.key + "': " + c.warning;
    int seen = 0;
    for (const std::string& w : warnings_) seen += w.find(expected) != std::string::npos;
    EXPECT_EQ(seen, c.warning[0] ? 1 : 0) << expected;
  }
  EXPECT_EQ(warnings_.size(), std::size(cases) - 1);
  // A dropped key is written afresh by the next save.
  p.setInt("textKind", 3);
  ASSERT_TRUE(p.save());
  Prefs again;
  ASSERT_TRUE(again.open(file_));
  EXPECT_EQ(again.getInt("textKind", -1), 3);
}

// A view called prefs reads like the table but can never be saved to: the file is set aside
// like a damaged one and the keys take their defaults.
TEST_F(PrefsTest, AViewCalledPrefsIsSetAsideAndReplaced) {
  for (const char* name : {"prefs", "PREFS"}) {
    SCOPED_TRACE(name);
    fs::remove_all(dir_);
    fs::create_directories(fs::path(file_).parent_path());
    {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
      std::string sql = std::string("CREATE VIEW ") + name + " AS SELECT 'soundEnabled' AS key, 0 AS kind, 0 AS value";
      ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    }
    warnings_.clear();
    {
      Prefs p;
      ASSERT_TRUE(p.open(file_));
      EXPECT_FALSE(p.hasKey("soundEnabled"));
      EXPECT_EQ(p.getInt("soundEnabled", 1), 1);
      ASSERT_EQ(warnings_.size(), 1u);
      EXPECT_NE(warnings_[0].find("is a view, not a table"), std::string::npos) << warnings_[0];
      EXPECT_EQ(asideFiles().size(), 1u);
      p.setInt("soundEnabled", 0);
      ASSERT_TRUE(p.save());
    }
    Prefs again;
    ASSERT_TRUE(again.open(file_));
    EXPECT_EQ(again.getInt("soundEnabled", 1), 0);
    EXPECT_EQ(warnings_.size(), 1u);
  }
}

// The store's folder removed while the game runs (by the player, a clean-up tool): the save
// that finds it gone fails and says so, the next makes the folder and the store again, with
// everything the view holds, the values saved before among them.
TEST_F(PrefsTest, AStoreRemovedWhileRunningIsWrittenAgainWithEverything) {
  Prefs p;
  ASSERT_TRUE(p.open(file_));
  p.setString("playerNames0", "Ann");
  ASSERT_TRUE(p.save());
  fs::remove_all(fs::path(file_).parent_path());
  p.setInt("ttBestScore", 5678);
  if (!p.save()) {
    EXPECT_EQ(warnings_.size(), 1u);
    EXPECT_TRUE(p.save());
  }
  EXPECT_FALSE(p.dirty());
  Prefs again;
  ASSERT_TRUE(again.open(file_));
  EXPECT_EQ(again.getString("playerNames0"), "Ann");
  EXPECT_EQ(again.getInt("ttBestScore"), 5678);
}

TEST_F(PrefsTest, AnUnwritableFolderKeepsPreferencesInMemory) {
  fs::create_directories(dir_);
  std::ofstream(dir_ / "plainfile") << "x";
  Prefs p;
  EXPECT_FALSE(p.open((dir_ / "plainfile/prefs.sqlite").string()));
  EXPECT_FALSE(p.isOpen());
  EXPECT_FALSE(warnings_.empty());
  p.setInt("a", 5);
  EXPECT_EQ(p.getInt("a"), 5);
  EXPECT_FALSE(p.save());
  EXPECT_TRUE(p.dirty());
}

TEST_F(PrefsTest, DataFolderFollowsTheEnvironment) {
  struct Env {
    const char* baize;
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Env cases[] = {
      {"/d/baize", "/x", "/h", "/d/baize"},
      {nullptr, "/x", "/h", "/x/baize"},
      {nullptr, "relative", "/h", "/h/.local/share/baize"},
      {"", nullptr, "/h", "/h/.local/share/baize"},
  };
  auto save = [](const char* n) {
    const char* v = std::getenv(n);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto oldB = save("BAIZE_DATA_DIR"), oldX = save("XDG_DATA_HOME"), oldH = save("HOME");
  auto set = [](const char* n, const char* v) { v ? ::setenv(n, v, 1) : ::unsetenv(n); };
  for (const Env& e : cases) {
    set("BAIZE_DATA_DIR", e.baize);
    set("XDG_DATA_HOME", e.xdg);
    set("HOME", e.home);
    EXPECT_EQ(defaultDataDir(), e.expected);
  }
  set("BAIZE_DATA_DIR", oldB ? oldB->c_str() : nullptr);
  set("XDG_DATA_HOME", oldX ? oldX->c_str() : nullptr);
  set("HOME", oldH ? oldH->c_str() : nullptr);
}

// A child process rewrites a block of keys and saves, over and over, reporting each save
// through a pipe; the parent kills it with SIGKILL at an arbitrary moment. Afterwards the
// file must be sound, every reported save must be on disk, and no save may be half there.
TEST_F(PrefsTest, KillingTheProcessMidSessionLosesOnlyUnsavedValues) {
  constexpr int kKeys = 150;
  const int delaysMicros[] = {0, 300, 1500, 4000, 9000, 20000};
  int expectedBase = 0;  // values written by earlier rounds are still there
  for (int round = 0; round < static_cast<int>(std::size(delaysMicros)); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      log::setSink([](log::Level, std::string_view) {});
      Prefs p;
      if (!p.open(file_)) ::_exit(3);
      for (int i = round * 1000000 + 1;; ++i) {
        for (int k = 0; k < kKeys; ++k) p.setInt("block" + std::to_string(k), i);
        p.setString("tag", "save " + std::to_string(i));
        if (!p.save()) ::_exit(4);
        p.setInt("unsaved", i);  // never saved: the next save overwrites the block first
        if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(5);
      }
    }
    ::close(fds[1]);
    // Wait for a few saves, then kill at a moment that varies from round to round.
    int last = 0, got = 0, value;
    while (got < 3 && ::read(fds[0], &value, sizeof value) == sizeof value) {
      last = value;
      ++got;
    }
    ASSERT_EQ(got, 3) << "the child stopped early";
    std::this_thread::sleep_for(std::chrono::microseconds(delaysMicros[round]));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exit code " << WEXITSTATUS(status);
    // Saves reported before death are still in the pipe.
    while (::read(fds[0], &value, sizeof value) == sizeof value) last = value;
    ::close(fds[0]);

    EXPECT_EQ(integrity(file_), "ok");
    Prefs p;
    ASSERT_TRUE(p.open(file_));
    EXPECT_TRUE(asideFiles().empty());
    // The last save may have reached the disk without being reported.
    int v = p.getInt("block0", -1);
    EXPECT_TRUE(v == last || v == last + 1) << "block0 " << v << ", last reported save " << last;
    for (int k = 1; k < kKeys; ++k) ASSERT_EQ(p.getInt("block" + std::to_string(k), -1), v) << "key " << k;
    EXPECT_EQ(p.getString("tag"), "save " + std::to_string(v));
    // "unsaved" = i is set after save i and reaches the disk only with save i + 1.
    int unsaved = p.getInt("unsaved", -1);
    EXPECT_LT(unsaved, v);
    if (v > round * 1000000 + 1) {
      EXPECT_EQ(unsaved, v - 1);
    }
    expectedBase = v;
  }
  EXPECT_GT(expectedBase, 0);
}

}  // namespace
