// The preference store opening any file: a damaged or foreign one is set aside and replaced,
// rows it cannot read are left out; whatever it opened must then read, write, save and open
// again with everything it held and what was saved. The input is the file's bytes.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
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
  std::map<std::string, engine::Prefs::Value, std::less<>> held;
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
    held = prefs.values();
  }
  engine::Prefs again;
  if (!again.open(file)) __builtin_trap();
  if (again.getInt("fuzzInt", -1) != keys || again.getString("fuzzString") != "kept") __builtin_trap();
  // Nothing it held is lost (NaN, kept as NULL, equals itself here).
  for (const auto& [key, value] : held) {
    const auto it = again.values().find(key);
    if (it == again.values().end()) __builtin_trap();
    const float* a = std::get_if<float>(&value);
    const float* b = std::get_if<float>(&it->second);
    if (a && b && std::isnan(*a) && std::isnan(*b)) continue;
    if (it->second != value) __builtin_trap();
  }
  fs::remove_all(dir);
  return 0;
}
