// The preference store opening any file: a damaged one is set aside and replaced, rows it
// cannot read are left out; whatever it opened must then read, write, save and open again
// with what was saved. The input is the file's bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/platform/prefs.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path dir = [] {
    engine::log::setSink([](engine::log::Level, std::string_view) {});
    return fs::temp_directory_path() / ("baize-fuzz-prefs-" + std::to_string(::getpid()));
  }();
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string file = (dir / "prefs.sqlite").string();
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  int keys = 0;
  {
    engine::Prefs prefs;
    if (!prefs.open(file)) return 0;  // no file could be made at all: nothing to check
    for (const auto& [key, value] : prefs.values()) {
      (void)prefs.getInt(key);
      (void)prefs.getFloat(key);
      (void)prefs.getString(key);
      ++keys;
    }
    prefs.setInt("fuzzInt", keys);
    prefs.setString("fuzzString", "kept");
    if (!prefs.save()) __builtin_trap();
  }
  engine::Prefs again;
  if (!again.open(file)) __builtin_trap();
  if (again.getInt("fuzzInt", -1) != keys || again.getString("fuzzString") != "kept") __builtin_trap();
  fs::remove_all(dir);
  return 0;
}
