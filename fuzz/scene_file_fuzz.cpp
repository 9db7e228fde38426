// The scene-file loader on any bytes: parsing, template expansion, includes (read from the
// build's asset folder) and building into a world with the game's types registered. A bad
// file must come back as faults with their JSON paths, never as a crash, a hang or a
// half-built scene.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "engine/platform/scene_file.h"
#include "engine/platform/world.h"
#include "game/register.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    engine::log::setMinLevel(engine::log::Level::Error);
    engine::log::setSink([](engine::log::Level, std::string_view) {});
    return true;
  }();
  (void)quiet;
  engine::WorldConfig config;
  config.assetDir = BAIZE_ASSET_DIR;
  engine::World world(config);
  game::registerGameTypes(world.registry());
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::SceneLoadResult result = engine::loadSceneText(world, text, "fuzz.json");
  // A scene with a fault is not left half-built.
  if (!result.ok && !world.roots().empty()) __builtin_trap();
  if (result.ok != result.errors.empty()) __builtin_trap();
  return 0;
}
