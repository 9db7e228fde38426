#include "game/register.h"

#include "engine/core/registry.h"

namespace game {

void registerGameTypes(engine::Registry& registry) {
  (void)registry;
}

}  // namespace game
