/*
 * Makes a uniquely named folder from a path pattern.
 */
#include "engine/platform/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace engine {

std::string makeTempDir(std::string_view prefix) {
  std::error_code ec;
  auto base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / (std::string(prefix) + "XXXXXX")).string();
  // mkdtemp replaces the X's in place, so on success pattern holds the new folder's path.
  if (!::mkdtemp(pattern.data())) return {};
  return pattern;
}

}  // namespace engine
