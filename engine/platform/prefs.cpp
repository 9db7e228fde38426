// The preference store on SQLite: one table of typed values, an in-memory view, and save()
// writing every change since the last save in one transaction. The file is opened with a
// rollback journal and full syncs, so a process killed at any moment leaves either the old
// or the new state of a save on disk, never a mixture.
#include "engine/platform/prefs.h"

#include "engine/platform/browser.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <set>
#include <vector>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The kinds stored in the `kind` column. Never renumber: files on players' devices use them.
enum Kind { kInt = 0, kFloat = 1, kString = 2 };

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  kind INTEGER NOT NULL,"
    "  value"
    ")";

using Rows = std::map<std::string, Prefs::Value, std::less<>>;
using DbHandle = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;

std::string sqliteError(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

bool exec(sqlite3* db, const char* sql, std::string* error = nullptr) {
  char* msg = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
  if (rc != SQLITE_OK && error) *error = msg ? msg : sqlite3_errstr(rc);
  sqlite3_free(msg);
  return rc == SQLITE_OK;
}

// What a refusal says about the file, from SQLite's (extended) result code.
//
// Passing: the moment or the machine, not the file. Another program holds the lock (BUSY,
// LOCKED); the disk is full (FULL, and IOERR, which some file systems give for a full disk
// and which a failing disk or driver gives too); memory ran out (NOMEM); the file or its
// journal cannot be created or opened (CANTOPEN: a folder gone, no inodes left); the system
// will not let us write the file or its folder (PERM, and READONLY while the file or its
// folder is not writable for us, a read-only mount among them). The changes wait in memory
// and the next save tries again.
//
// Wrong: the file will refuse the same way forever. CORRUPT and NOTADB (damaged); CONSTRAINT
// (a column, check or trigger of a schema not ours refusing our rows); MISMATCH (a key that
// is not text); ERROR (a table without our columns); READONLY while the file and its folder
// are writable (a format newer than this SQLite writes); and anything else SQLite may say.
// Such a file is replaced by a fresh store holding everything known.
bool isTransient(int code, const std::string& file) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
      return true;
    case SQLITE_READONLY: {
      std::string folder = fs::path(file).parent_path().string();
      if (folder.empty()) folder = ".";
      return ::access(file.c_str(), W_OK) != 0 || ::access(folder.c_str(), W_OK) != 0;
    }
    default:
      return false;
  }
}

// A free name beside `file` for setting a wrong store aside: the name is kept and a suffix
// with the time added ("prefs.sqlite.damaged-20260102-153000", then "-2", ...).
std::string asideName(const std::string& file) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string base = file + ".damaged-" + stamp;
  std::string name = base;
  std::error_code ec;
  for (int i = 2; fs::exists(name, ec); ++i) name = base + "-" + std::to_string(i);
  return name;
}

constexpr const char* kJournalSuffixes[] = {"-journal", "-wal", "-shm"};

// Removes a store file and its journals (a fresh store that did not get written).
void removeStore(const std::string& file) {
  std::error_code ignore;
  fs::remove(file, ignore);
  for (const char* suffix : kJournalSuffixes) fs::remove(file + suffix, ignore);
}

// Moves the journals of `from` to go with `to` (a journal belongs to its file).
void moveJournals(const std::string& from, const std::string& to) {
  for (const char* suffix : kJournalSuffixes) {
    std::error_code ignore;
    if (fs::exists(from + suffix, ignore)) fs::rename(from + suffix, to + suffix, ignore);
  }
}

enum class OpenResult { Ok, Damaged, Unavailable };

struct Opened {
  OpenResult result = OpenResult::Unavailable;
  DbHandle db{nullptr, sqlite3_close_v2};
  Rows rows;  // what the file holds; when damaged, every row that could still be read
  std::string why;
};

// Takes the row `st` stands on (key, kind, value) into `rows`, unless its key is there
// already or the row cannot be read as it was written: such a row is left out, so its key
// reads as absent and takes the caller's default, and named once in a warning (`skipped`).
void takeRow(sqlite3_stmt* st, const std::string& file, Rows& rows, std::set<std::string>& skipped) {
  const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  if (!k || rows.count(k) || skipped.count(k)) return;
  auto skip = [&](const std::string& what) {
    skipped.insert(k);
    log::warn("preferences " + file + ": ignoring key '" + k + "': " + what);
  };
  // The kind must be one of our numbers: text or a fraction there would read as kInt.
  if (sqlite3_column_type(st, 1) != SQLITE_INTEGER) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    skip("its kind '" + std::string(text ? text : "") + "' is not a number");
    return;
  }
  sqlite3_int64 kind = sqlite3_column_int64(st, 1);
  int type = sqlite3_column_type(st, 2);
  if (kind == kInt && type == SQLITE_INTEGER) {
    sqlite3_int64 v = sqlite3_column_int64(st, 2);
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
      rows[k] = static_cast<int>(v);
    else
      skip("the integer " + std::to_string(v) + " is outside the int range");
  } else if (kind == kFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
    rows[k] = static_cast<float>(sqlite3_column_double(st, 2));
  } else if (kind == kFloat && type == SQLITE_NULL) {
    rows[k] = std::numeric_limits<float>::quiet_NaN();  // SQLite keeps NaN as NULL
  } else if (kind == kString && type == SQLITE_TEXT) {
    rows[k] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)),
                          static_cast<std::size_t>(sqlite3_column_bytes(st, 2)));
  } else {
    skip("an unreadable value");
  }
}

// Reads every row of the table in table order. Returns the last step's result:
// SQLITE_DONE when every row was read, else the error that stopped the scan.
int readRows(sqlite3* db, const std::string& file, Rows& rows, std::set<std::string>& skipped) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs NOT INDEXED", -1, &st, nullptr) != SQLITE_OK)
    return sqlite3_extended_errcode(db);
  int step;
  while ((step = sqlite3_step(st)) == SQLITE_ROW) takeRow(st, file, rows, skipped);
  if (step != SQLITE_DONE) step = sqlite3_extended_errcode(db);
  sqlite3_finalize(st);
  return step;
}

// After a damaged page stopped the scan in table order: the keys as the key index lists
// them (it holds the keys alone, so reading it does not touch the table), then each key not
// read yet looked up by itself, so that one damaged page loses only the rows on it.
void readRowsPastDamage(sqlite3* db, const std::string& file, Rows& rows, std::set<std::string>& skipped) {
  std::vector<std::string> keys;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key FROM prefs ORDER BY key", -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW)
      if (const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) keys.emplace_back(k);
  sqlite3_finalize(st);
  st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs WHERE key = ?1", -1, &st, nullptr) != SQLITE_OK) return;
  for (const std::string& key : keys) {
    if (rows.count(key) || skipped.count(key)) continue;
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) takeRow(st, file, rows, skipped);
  }
  sqlite3_finalize(st);
}

// Opens `file` (creating it when absent) and checks that it is a sound store of ours.
// Ok: `db` is open on it and `rows` hold what it holds. Damaged: the file is wrong; `rows`
// hold every row that could still be read from it. Unavailable: it cannot be opened or read
// now, for a passing reason (see isTransient).
Opened openStore(const std::string& file) {
  Opened o;
  sqlite3* raw = nullptr;
  int rc =
      sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  o.db.reset(raw);
  auto refused = [&](int code, const std::string& why) {
    o.why = why;
    o.result = isTransient(code, file) ? OpenResult::Unavailable : OpenResult::Damaged;
    o.db.reset();
    return std::move(o);
  };
  if (rc != SQLITE_OK) return refused(rc, sqliteError(raw));
  sqlite3_busy_timeout(raw, 2000);
  sqlite3_extended_result_codes(raw, 1);
  // Reading the header is the first touch of the file: garbage shows up here.
  std::string err;
  if (!exec(raw, "PRAGMA journal_mode=DELETE", &err) || !exec(raw, "PRAGMA synchronous=FULL", &err))
    return refused(sqlite3_extended_errcode(raw), err);

  // What is wrong with the file; its rows are still read, and the readable ones kept.
  std::string damaged;
  {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK)
      return refused(sqlite3_extended_errcode(raw), sqliteError(raw));
    const int step = sqlite3_step(st);
    const auto* text = step == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : nullptr;
    const std::string result = step == SQLITE_ROW ? (text ? text : "integrity check failed") : sqliteError(raw);
    const int code = sqlite3_extended_errcode(raw);
    sqlite3_finalize(st);
    if (step != SQLITE_ROW && isTransient(code, file)) return refused(code, result);
    if (result != "ok") damaged = result;
  }
  if (damaged.empty() && !exec(raw, kSchema, &err)) {
    const int code = sqlite3_extended_errcode(raw);
    if (isTransient(code, file)) return refused(code, err);
    damaged = err;
  }
  // CREATE TABLE IF NOT EXISTS passes over a view of that name; a view reads like our table
  // but can never be written, so every save would fail. It is not a store of ours, and what
  // it shows is not a row of one.
  {
    sqlite3_stmt* st = nullptr;
    std::string type;
    if (sqlite3_prepare_v2(raw, "SELECT type FROM sqlite_master WHERE name = 'prefs' COLLATE NOCASE", -1, &st,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
      type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    if (type != "table") {
      o.why = damaged.empty() ? "'prefs' is a " + (type.empty() ? std::string("missing table") : type) + ", not a table"
                              : damaged;
      o.result = OpenResult::Damaged;
      o.db.reset();
      return o;
    }
  }
  // Our store has no trigger; one may drop or change a write without an error, so a file
  // with one is not ours. (Other schemas not ours, an extra NOT NULL column, a key that is
  // not text, show themselves when a save is refused.)
  if (damaged.empty()) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(raw,
                           "SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'prefs' COLLATE NOCASE",
                           -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      damaged = "a trigger '" + std::string(name ? name : "") + "' on 'prefs' that is not ours";
    }
    sqlite3_finalize(st);
  }
  std::set<std::string> skipped;
  const int read = readRows(raw, file, o.rows, skipped);
  if (read != SQLITE_DONE) {
    const std::string why = sqliteError(raw);
    if (damaged.empty() && isTransient(read, file)) return refused(read, why);
    if (damaged.empty()) damaged = why;
    readRowsPastDamage(raw, file, o.rows, skipped);
  }
  if (!damaged.empty()) {
    o.why = damaged;
    o.result = OpenResult::Damaged;
    o.db.reset();
    return o;
  }
  o.result = OpenResult::Ok;
  return o;
}

// Writes in one transaction either `changes` (key -> still present) from `values`, or, with
// no changes given, every value. False with `err` and `code` set when it did not commit.
bool writeTransaction(sqlite3* db, const Rows& values, const std::map<std::string, bool, std::less<>>* changes,
                      std::string& err, int& code) {
  if (!exec(db, "BEGIN IMMEDIATE", &err)) {
    code = sqlite3_extended_errcode(db);
    return false;
  }
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* del = nullptr;
  bool ok = sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", -1, &put,
                               nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?1", -1, &del, nullptr) == SQLITE_OK;
  auto write = [&](const std::string& key, const Prefs::Value* v) {
    sqlite3_stmt* st = v ? put : del;
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (v) {
      if (const int* i = std::get_if<int>(v)) {
        sqlite3_bind_int(st, 2, kInt);
        sqlite3_bind_int64(st, 3, *i);
      } else if (const float* f = std::get_if<float>(v)) {
        sqlite3_bind_int(st, 2, kFloat);
        sqlite3_bind_double(st, 3, *f);
      } else {
        const std::string& s = std::get<std::string>(*v);
        sqlite3_bind_int(st, 2, kString);
        sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      }
    }
    return sqlite3_step(st) == SQLITE_DONE;
  };
  if (changes) {
    for (auto it = changes->begin(); ok && it != changes->end(); ++it) {
      auto v = values.find(it->first);
      ok = write(it->first, it->second && v != values.end() ? &v->second : nullptr);
    }
  } else {
    for (auto it = values.begin(); ok && it != values.end(); ++it) ok = write(it->first, &it->second);
  }
  if (!ok) {
    err = sqliteError(db);
    code = sqlite3_extended_errcode(db);
  }
  sqlite3_finalize(put);
  sqlite3_finalize(del);
  if (ok && !exec(db, "COMMIT", &err)) {
    ok = false;
    code = sqlite3_extended_errcode(db);
  }
  if (!ok) exec(db, "ROLLBACK");
  return ok;
}

}  // namespace

struct Prefs::Db {
  sqlite3* handle = nullptr;
  ~Db() {
    if (handle) sqlite3_close_v2(handle);
  }
};

Prefs::Prefs() = default;
Prefs::~Prefs() = default;

bool Prefs::isOpen() const { return db_ && db_->handle; }

bool Prefs::open(const std::string& file) {
  db_.reset();
  file_ = file;
  replaceFile_ = false;
  failing_ = false;
  // What another file gave the view is not this one's; the changes not yet saved stay and win.
  for (auto it = values_.begin(); it != values_.end();) it = changed_.count(it->first) ? std::next(it) : values_.erase(it);
  return connect();
}

// Opens file_ (making its folder, which may have gone since the last try) and takes in what
// it holds; a wrong file is replaced at once (writeFresh).
bool Prefs::connect() {
  std::error_code ec;
  fs::path parent = fs::path(file_).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  const bool existed = fs::exists(file_, ec);
  Opened o = openStore(file_);
  if (o.result == OpenResult::Unavailable) {
    // SQLite made the file and then could not make it a store (a full disk): an empty file
    // is not left behind.
    if (!existed && fs::is_regular_file(file_, ec) && fs::file_size(file_, ec) == 0) removeStore(file_);
    return failed("preferences " + file_ + " cannot be opened (" + o.why +
                  "); keeping preferences in memory and trying again at the next save");
  }
  takeRows(std::move(o.rows), !existed);
  if (o.result == OpenResult::Damaged) {
    replaceFile_ = true;
    wrongWhy_ = "were damaged (" + o.why + ")";
    return writeFresh();
  }
  db_ = std::make_unique<Db>();
  db_->handle = o.db.release();
  return true;
}

// The view's changes not yet saved win over what the file holds; a file made just now is
// given the whole view.
void Prefs::takeRows(Rows rows, bool fileIsNew) {
  if (fileIsNew)
    for (const auto& [key, value] : values_) changed_[key] = true;
  for (const auto& [key, present] : changed_) {
    if (!present) {
      rows.erase(key);
      continue;
    }
    auto it = values_.find(key);
    if (it != values_.end()) rows[key] = it->second;
  }
  values_ = std::move(rows);
}

// Replaces the wrong file_ by a fresh store holding the whole view. The fresh store is
// written beside it first; only once it is on disk is the wrong file linked to its
// set-aside name and the fresh one renamed over it, so at every moment file_ is either the
// old file or the new, and nothing is set aside that was not replaced.
bool Prefs::writeFresh() {
  db_.reset();
  if (saveWatcher) saveWatcher(*this, false);
  const std::string fresh = file_ + ".new";
  removeStore(fresh);  // one left by a process killed while writing it
  std::string err;
  int code = SQLITE_OK;
  {
    Opened o = openStore(fresh);
    bool ok = o.result == OpenResult::Ok && writeTransaction(o.db.get(), values_, nullptr, err, code);
    if (o.result != OpenResult::Ok) err = o.why;
    o.db.reset();
    if (!ok) {
      removeStore(fresh);
      return failed("preferences " + file_ + " " + wrongWhy_ + ", and no fresh store can be written (" + err +
                    "); the file stays as it is and its values in memory, trying again at the next save");
    }
  }
  std::error_code ec;
  std::string aside;
  if (fs::exists(file_, ec)) {
    aside = asideName(file_);
    bool linked = true;
    fs::create_hard_link(file_, aside, ec);
    if (ec) {  // a file system without links: the name is free for a moment
      linked = false;
      ec.clear();
      fs::rename(file_, aside, ec);
    }
    if (ec) {
      removeStore(fresh);
      return failed("preferences " + file_ + " " + wrongWhy_ + ", and it cannot be set aside (" + ec.message() +
                    "); its values are kept in memory, trying again at the next save");
    }
    // A journal left beside the wrong file would be played into the fresh one.
    moveJournals(file_, aside);
    fs::rename(fresh, file_, ec);
    if (ec) {
      moveJournals(aside, file_);
      std::error_code ignore;
      if (linked)
        fs::remove(aside, ignore);
      else
        fs::rename(aside, file_, ignore);
      removeStore(fresh);
      return failed("preferences " + file_ + " " + wrongWhy_ + ", and the fresh store cannot take its place (" +
                    ec.message() + "); its values are kept in memory, trying again at the next save");
    }
  } else {
    fs::rename(fresh, file_, ec);
    if (ec) {
      removeStore(fresh);
      return failed("preferences " + file_ + " cannot be written (" + ec.message() +
                    "); keeping preferences in memory and trying again at the next save");
    }
  }
  replaceFile_ = false;
  log::warn("preferences " + file_ + " " + wrongWhy_ + "; " + (aside.empty() ? "" : "set aside as " + aside + ", and ") +
            "a fresh store written with " + std::to_string(values_.size()) + " values");
  // Should it not open now, the next save connects again.
  if (Opened o = openStore(file_); o.result == OpenResult::Ok) {
    db_ = std::make_unique<Db>();
    db_->handle = o.db.release();
  }
  landed();
  return true;
}

// A failed save says why once; the later ones stay quiet until one lands.
bool Prefs::failed(const std::string& warning) {
  if (!failing_) log::warn(warning);
  failing_ = true;
  return false;
}

void Prefs::landed() {
  changed_.clear();
  browser::storeWritten();
  if (failing_) log::info("preferences " + file_ + ": saved again, nothing lost");
  failing_ = false;
  if (saveWatcher) saveWatcher(*this, true);
}

int Prefs::getInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : defaultValue;
}

float Prefs::getFloat(std::string_view key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

std::string Prefs::getString(std::string_view key, std::string_view defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(defaultValue);
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(defaultValue);
}

namespace {
template <class Map, class V>
void store(Map& values, std::map<std::string, bool, std::less<>>& changed, std::string_view key, V value) {
  auto it = values.find(key);
  if (it != values.end()) {
    // Writing the same value of the same kind is not a change worth a disk write.
    if (const V* old = std::get_if<V>(&it->second); old && *old == value) return;
    it->second = std::move(value);
  } else {
    values.emplace(std::string(key), std::move(value));
  }
  changed[std::string(key)] = true;
}
}  // namespace

void Prefs::setInt(std::string_view key, int value) { store(values_, changed_, key, value); }
void Prefs::setFloat(std::string_view key, float value) { store(values_, changed_, key, value); }
void Prefs::setString(std::string_view key, std::string_view value) {
  store(values_, changed_, key, std::string(value));
}

bool Prefs::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Prefs::deleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  changed_[std::string(key)] = false;
}

void Prefs::deleteAll() {
  for (auto& [k, v] : values_) changed_[k] = false;
  values_.clear();
}

bool Prefs::save() {
  if (!dirty()) return true;
  if (file_.empty()) return false;
  if (replaceFile_) return writeFresh();
  if (!isOpen()) {
    if (!connect()) return false;
    if (!dirty()) return true;  // a wrong file found on connecting was replaced with everything
  }
  if (saveWatcher) saveWatcher(*this, false);
  std::string err;
  int code = SQLITE_OK;
  if (writeTransaction(db_->handle, values_, &changed_, err, code)) {
    landed();
    return true;
  }
  // The next save starts from a fresh connection, which also finds a file moved or made
  // again meanwhile.
  db_.reset();
  if (isTransient(code, file_))
    return failed("preferences " + file_ + ": cannot save (" + err + "); changes kept in memory, trying again");
  replaceFile_ = true;
  wrongWhy_ = "could not be written (" + err + ")";
  return writeFresh();
}

std::string defaultDataDir() {
  if (const char* d = std::getenv("BAIZE_DATA_DIR"); d && *d) return d;
  // XDG says relative paths are to be ignored.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return std::string(x) + "/baize";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/baize";
  return "baize-data";
}

}  // namespace engine
