// The preference store: typed values (int, float, string) by key, kept in SQLite.
//
// Reads and writes go to an in-memory view; save() writes every change since the last save
// in one transaction, so a crash loses at most the unsaved changes and never leaves a
// half-written file. Reading a key as a different type than it was written returns the
// default. A row that cannot be read as it was written (a kind that is not one of ours or
// not a number, an integer beyond the int range, a value of another type) is left out with a
// warning naming its key, so the key reads as absent and takes its default.
//
// A value once in the view is not given up until it is on disk:
// - A save that fails for a passing reason (the disk full, the file locked by another
//   program, an I/O error, a folder the system will not let us write) keeps the changes in
//   memory and says so once; each later save tries again, and says when one gets through.
// - A file that is wrong (damaged, a `prefs` that is a view or a table whose columns,
//   triggers or key type are not ours, a format this SQLite only reads), found on opening or
//   by a save it refuses, is replaced: the whole view, with every row still readable from
//   the file, is written to a fresh store beside it, and only once that is on disk is the
//   file moved aside (its name kept, a suffix added) and the fresh one put in its place, with
//   a warning. When the fresh store cannot be written (a full disk) the file stays where it
//   is, untouched, and the next save tries again.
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
  // memory only. Returns false when the file cannot be opened, or a wrong one replaced, now:
  // the store then keeps in memory what it could read, and each save tries again.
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

  // Writes the changes since the last save in one transaction (or, when the file is wrong,
  // the whole view to a fresh store). True when they are on disk (or there was nothing to
  // write).
  bool save();
  // Something in memory is not yet on disk: changes, or a wrong file still to be replaced.
  bool dirty() const { return !changed_.empty() || replaceFile_; }
  // The last save did not reach the disk (and has said why); cleared by the next that does.
  bool saveFailing() const { return failing_; }

  // Every value of the in-memory view by key; after a save, what the file holds.
  const std::map<std::string, Value, std::less<>>& values() const { return values_; }
  // Told as a write begins (written = false; values() is what it writes) and again once its
  // transaction is on disk (written = true). A write that fails is told only once; a save
  // that finds the file wrong and replaces it is told as two writes, the one refused and the
  // fresh store. The crash trials keep their journal with it.
  std::function<void(const Prefs&, bool written)> saveWatcher;

 private:
  using Rows = std::map<std::string, Value, std::less<>>;
  bool connect();
  void takeRows(Rows rows, bool fileIsNew);
  bool writeFresh();
  bool failed(const std::string& warning);
  void landed();
  struct Db;
  std::unique_ptr<Db> db_;  // a connection to file_, a store of ours; none until one opens
  std::string file_;        // "" while the store lives in memory only
  Rows values_;
  std::map<std::string, bool, std::less<>> changed_;  // key -> still present (false = deleted)
  bool replaceFile_ = false;  // file_ is wrong: the next save writes the whole view afresh
  std::string wrongWhy_;      // what is wrong with it, for the warning when it is replaced
  bool failing_ = false;      // a save failed and said so; quiet until one lands
};

// The folder the game keeps its data in: $BAIZE_DATA_DIR if set, else $XDG_DATA_HOME/baize,
// else $HOME/.local/share/baize.
std::string defaultDataDir();

}  // namespace engine
