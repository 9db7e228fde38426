// The preference store: typed values (int, float, string) by key, kept in SQLite.
//
// Reads and writes go to an in-memory view; save() writes every change since the last save
// in one transaction, so a crash loses at most the unsaved changes and never leaves a
// half-written file. Reading a key as a different type than it was written returns the
// default. A damaged file, or one whose `prefs` is not a table of ours (a view, other
// columns), is moved aside (its name kept, a suffix added) and replaced by an empty store,
// with a warning. A row that cannot be read as it was written (a kind that is not one of
// ours or not a number, an integer beyond the int range, a value of another type) is left
// out with a warning naming its key, so the key reads as absent and takes its default.
// A file that reads well but turns out damaged or read-only only when a save writes to it is
// set aside the same way, and the whole view (all it held) written to a fresh store.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Prefs {
 public:
  using Value = std::variant<int, float, std::string>;

  Prefs();
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Opens or creates the store file (creating its folder). Until opened, the store lives in
  // memory only. Returns false (and stays in memory) when no file can be made.
  bool open(const std::string& file);
  bool isOpen() const;
  const std::string& file() const { return file_; }

  int getInt(std::string_view key, int defaultValue = 0) const;
  float getFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);
  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);
  void deleteAll();

  // Writes the changes since the last save in one transaction. True when they are on disk
  // (or there was nothing to write).
  bool save();
  bool dirty() const { return !changed_.empty(); }

  // Every value of the in-memory view by key; after a save, what the file holds.
  const std::map<std::string, Value, std::less<>>& values() const { return values_; }
  // Told as a save begins to write (written = false; values() is what it writes) and again
  // once its transaction is on disk (written = true). A save that fails is told only once.
  // The crash trials keep their journal with it.
  std::function<void(const Prefs&, bool written)> saveWatcher;

 private:
  bool replaceUnwritableFile(int sqliteCode, const std::string& why);
  struct Db;
  std::unique_ptr<Db> db_;
  std::string file_;
  std::map<std::string, Value, std::less<>> values_;
  std::map<std::string, bool, std::less<>> changed_;  // key -> still present (false = deleted)
  bool replacing_ = false;                            // the save after a file set aside at saving is under way
};

// The folder the game keeps its data in: $BAIZE_DATA_DIR if set, else $XDG_DATA_HOME/baize,
// else $HOME/.local/share/baize.
std::string defaultDataDir();

}  // namespace engine
