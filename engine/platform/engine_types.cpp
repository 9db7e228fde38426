#include "engine/audio/audio_system.h"
#include "engine/core/registry.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_scene.h"
#include "engine/ui/ui_system.h"

namespace engine {

void registerEngineTypes(Registry& registry) {
  registerPhysicsTypes(registry);
  registerUiTypes(registry);
  registerRenderTypes(registry);
  registerAudioTypes(registry);
}

}  // namespace engine
