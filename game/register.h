// Adds every behaviour class of the game to the registry (scene files name them, and their
// operations and fields are reached by name).
#pragma once

namespace engine {
class Registry;
}

namespace game {
void registerGameTypes(engine::Registry& registry);
}
