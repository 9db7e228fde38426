// Helpers shared by the preference store's tests: SQLite's own verdict on a store file and
// the copies the store set aside beside it.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace engine::testing {

// SQLite's own verdict on the file, independent of the store ("ok" when sound).
inline std::string integrity(const std::string& file) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  // Read-write, so that a journal left by a killed writer is rolled back as on any open.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return result;
}

// The damaged stores set aside beside `file` ("prefs.sqlite.damaged-...").
inline std::vector<std::filesystem::path> asideFiles(const std::string& file) {
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path()))
    if (e.path().filename().string().starts_with("prefs.sqlite.damaged-")) out.push_back(e.path());
  return out;
}

}  // namespace engine::testing
