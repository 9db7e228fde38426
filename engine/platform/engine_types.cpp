#include "engine/audio/audio_system.h"
#include "engine/core/registry.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/resources.h"
#include "engine/platform/world.h"
#include "engine/render/render_scene.h"
#include "engine/ui/ui_system.h"

namespace engine {

void registerEngineTypes(Registry& registry) {
  registerPhysicsTypes(registry);
  registerUiTypes(registry);
  registerRenderTypes(registry);
  registerAudioTypes(registry);

  // "preload": folders of pictures that code loads by name. A background scene load
  // decodes them on its worker with the pictures the scene names; here, at the build,
  // they are then already in the cache (a synchronous load decodes them now).
  registry.addSection("preload", [](Services&, const SceneValue& v) {
    World& world = v.world();
    if (!v.isArray()) {
      v.fail("expected an array of folder names");
      return;
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
      const SceneValue& folder = v.at(i);
      if (!folder.isString()) {
        folder.fail("expected a folder name");
        continue;
      }
      std::vector<std::string> pictures = world.resources().picturesIn(folder.asString());
      if (pictures.empty()) folder.fail("no pictures in folder '" + folder.asString() + "'");
      for (const std::string& p : pictures) world.resources().loadTexture(p);
    }
  });

  // "onDemand": folders of pictures that are read only when first drawn (the ball sets of
  // the modes not being played). A background load measures them; so do later loads.
  registry.addSection("onDemand", [](Services&, const SceneValue& v) {
    World& world = v.world();
    if (!v.isArray()) {
      v.fail("expected an array of folder names");
      return;
    }
    std::vector<std::string> folders;
    for (std::size_t i = 0; i < v.size(); ++i) {
      const SceneValue& folder = v.at(i);
      if (!folder.isString()) {
        folder.fail("expected a folder name");
        continue;
      }
      if (world.resources().picturesIn(folder.asString()).empty())
        folder.fail("no pictures in folder '" + folder.asString() + "'");
      folders.push_back(folder.asString());
    }
    world.resources().setMeasuredOnly(std::move(folders));
  });
}

}  // namespace engine
