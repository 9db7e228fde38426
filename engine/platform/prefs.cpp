// The preference store on SQLite: one table of typed values, an in-memory view, and save()
// writing every change since the last save in one transaction. The file is opened with a
// rollback journal and full syncs, so a process killed at any moment leaves either the old
// or the new state of a save on disk, never a mixture.
#include "engine/platform/prefs.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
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

std::string sqliteError(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

bool exec(sqlite3* db, const char* sql, std::string* error = nullptr) {
  char* msg = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
  if (rc != SQLITE_OK && error) *error = msg ? msg : sqlite3_errstr(rc);
  sqlite3_free(msg);
  return rc == SQLITE_OK;
}

// A free name beside `file` for setting a damaged store aside: the name is kept and a
// suffix with the time added ("prefs.sqlite.damaged-20260102-153000", then "-2", ...).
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

namespace {

enum class OpenResult { Ok, Damaged, Unavailable };

// Opens `file` and checks that it is a sound store of ours; fills `rows`.
OpenResult openStore(const std::string& file, std::unique_ptr<sqlite3, int (*)(sqlite3*)>& out,
                     std::map<std::string, std::variant<int, float, std::string>, std::less<>>& rows,
                     std::string& why) {
  sqlite3* raw = nullptr;
  int rc =
      sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close_v2);
  if (rc != SQLITE_OK) {
    why = sqliteError(raw);
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT ? OpenResult::Damaged : OpenResult::Unavailable;
  }
  sqlite3_busy_timeout(raw, 2000);
  sqlite3_extended_result_codes(raw, 1);
  // Reading the header is the first touch of the file: garbage shows up here.
  std::string err;
  if (!exec(raw, "PRAGMA journal_mode=DELETE", &err) || !exec(raw, "PRAGMA synchronous=FULL", &err)) {
    why = err;
    int code = sqlite3_errcode(raw) & 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? OpenResult::Damaged : OpenResult::Unavailable;
  }
  {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK) {
      why = sqliteError(raw);
      return OpenResult::Damaged;
    }
    bool ok = sqlite3_step(st) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) ?: "") == "ok";
    if (!ok)
      why = sqlite3_column_text(st, 0) ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : sqliteError(raw);
    sqlite3_finalize(st);
    if (!ok) return OpenResult::Damaged;
  }
  if (!exec(raw, kSchema, &err)) {
    why = err;
    int code = sqlite3_errcode(raw) & 0xff;
    return code == SQLITE_READONLY || code == SQLITE_CANTOPEN || code == SQLITE_IOERR || code == SQLITE_BUSY
               ? OpenResult::Unavailable
               : OpenResult::Damaged;
  }
  // CREATE TABLE IF NOT EXISTS passes over a view of that name; a view reads like our table
  // but can never be written, so every save would fail. It is not a store of ours.
  {
    sqlite3_stmt* st = nullptr;
    std::string type;
    if (sqlite3_prepare_v2(raw, "SELECT type FROM sqlite_master WHERE name = 'prefs' COLLATE NOCASE", -1, &st,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
      type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    if (type != "table") {
      why = "'prefs' is a " + (type.empty() ? std::string("missing table") : type) + ", not a table";
      return OpenResult::Damaged;
    }
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(raw, "SELECT key, kind, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) {
    // A table called prefs that is not ours.
    why = sqliteError(raw);
    return OpenResult::Damaged;
  }
  int step;
  while ((step = sqlite3_step(st)) == SQLITE_ROW) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    if (!k) continue;
    // A row that cannot be read as written is left out, so its key reads as absent and
    // takes the caller's default; each such row is named in a warning.
    auto skip = [&](const std::string& what) {
      log::warn("preferences " + file + ": ignoring key '" + k + "': " + what);
    };
    // The kind must be one of our numbers: text or a fraction there would read as kInt.
    if (sqlite3_column_type(st, 1) != SQLITE_INTEGER) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      skip("its kind '" + std::string(text ? text : "") + "' is not a number");
      continue;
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
  sqlite3_finalize(st);
  if (step != SQLITE_DONE) {
    why = sqliteError(raw);
    return OpenResult::Damaged;
  }
  out = std::move(db);
  return OpenResult::Ok;
}

// Moves a damaged store and its journals aside; the name it went to, or "" (with `ec` set).
std::string setAside(const std::string& file, std::error_code& ec) {
  std::string aside = asideName(file);
  fs::rename(file, aside, ec);
  if (ec) return {};
  // A journal belongs to the damaged file; it goes with it.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    std::error_code ignore;
    if (fs::exists(file + suffix, ignore)) fs::rename(file + suffix, aside + suffix, ignore);
  }
  return aside;
}

}  // namespace

bool Prefs::open(const std::string& file) {
  db_.reset();
  file_ = file;
  std::error_code ec;
  fs::path parent = fs::path(file).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);

  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(nullptr, sqlite3_close_v2);
  std::map<std::string, Value, std::less<>> rows;
  std::string why;
  OpenResult r = openStore(file, db, rows, why);
  if (r == OpenResult::Damaged) {
    db.reset();
    const std::string aside = setAside(file, ec);
    if (ec) {
      log::warn("preferences " + file + " are damaged (" + why + ") and cannot be set aside (" + ec.message() +
                "); keeping preferences in memory");
      return false;
    }
    log::warn("preferences " + file + " were damaged (" + why + "); set aside as " + aside +
              " and starting with fresh preferences");
    rows.clear();
    r = openStore(file, db, rows, why);
  }
  if (r != OpenResult::Ok) {
    log::warn("preferences " + file + " cannot be opened (" + why + "); keeping preferences in memory");
    return false;
  }
  db_ = std::make_unique<Db>();
  db_->handle = db.release();
  // Changes made before the store was opened win over what the file holds.
  for (auto& [key, present] : changed_) {
    if (!present) {
      rows.erase(key);
      continue;
    }
    auto it = values_.find(key);
    if (it != values_.end()) rows[key] = it->second;
  }
  values_ = std::move(rows);
  return true;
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
  // The flag lets the save after a replaced file run once; it ends with that save.
  struct EndReplacing {
    bool& flag;
    bool was;
    ~EndReplacing() {
      if (was) flag = false;
    }
  } endReplacing{replacing_, replacing_};
  if (changed_.empty()) return true;
  if (!isOpen()) return false;
  if (saveWatcher) saveWatcher(*this, false);
  sqlite3* db = db_->handle;
  std::string err;
  if (!exec(db, "BEGIN IMMEDIATE", &err)) {
    if (replaceUnwritableFile(sqlite3_errcode(db), err)) return save();
    log::warn("preferences " + file_ + ": cannot save (" + err + ")");
    return false;
  }
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* del = nullptr;
  bool ok = sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", -1, &put,
                               nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?1", -1, &del, nullptr) == SQLITE_OK;
  for (auto it = changed_.begin(); ok && it != changed_.end(); ++it) {
    const std::string& key = it->first;
    auto v = values_.find(key);
    sqlite3_stmt* st = (it->second && v != values_.end()) ? put : del;
    sqlite3_reset(st);
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (st == put) {
      if (const int* i = std::get_if<int>(&v->second)) {
        sqlite3_bind_int(st, 2, kInt);
        sqlite3_bind_int64(st, 3, *i);
      } else if (const float* f = std::get_if<float>(&v->second)) {
        sqlite3_bind_int(st, 2, kFloat);
        sqlite3_bind_double(st, 3, *f);
      } else {
        const std::string& s = std::get<std::string>(v->second);
        sqlite3_bind_int(st, 2, kString);
        sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      }
    }
    ok = sqlite3_step(st) == SQLITE_DONE;
  }
  int code = SQLITE_OK;
  if (!ok) {
    err = sqliteError(db);
    code = sqlite3_errcode(db);
  }
  sqlite3_finalize(put);
  sqlite3_finalize(del);
  if (ok && !exec(db, "COMMIT", &err)) {
    ok = false;
    code = sqlite3_errcode(db);
  }
  if (!ok) {
    exec(db, "ROLLBACK");
    if (replaceUnwritableFile(code, err)) return save();
    log::warn("preferences " + file_ + ": cannot save (" + err + "); changes kept in memory");
    return false;
  }
  changed_.clear();
  if (saveWatcher) saveWatcher(*this, true);
  return true;
}

// A file that read well but turns out damaged or read-only as it is written (its check
// cannot see every fault) is set aside like one found damaged on opening, and the whole
// view, which holds everything read from it, is written to a fresh store. Once a save; a
// fresh file that fails too is left to the caller's warning.
bool Prefs::replaceUnwritableFile(int sqliteCode, const std::string& why) {
  const int primary = sqliteCode & 0xff;
  if (replacing_ || (primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB && primary != SQLITE_READONLY)) return false;
  db_.reset();
  std::error_code ec;
  const std::string aside = setAside(file_, ec);
  if (ec) return false;
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(nullptr, sqlite3_close_v2);
  std::map<std::string, Value, std::less<>> rows;
  std::string openWhy;
  if (openStore(file_, db, rows, openWhy) != OpenResult::Ok) return false;
  db_ = std::make_unique<Db>();
  db_->handle = db.release();
  log::warn("preferences " + file_ + " could not be written (" + why + "); set aside as " + aside +
            " and written afresh");
  for (const auto& [key, value] : values_) changed_[key] = true;
  replacing_ = true;
  return true;
}

std::string defaultDataDir() {
  if (const char* d = std::getenv("BAIZE_DATA_DIR"); d && *d) return d;
  // XDG says relative paths are to be ignored.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return std::string(x) + "/baize";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/baize";
  return "baize-data";
}

}  // namespace engine
