#include "engine/platform/world.h"

#include "engine/audio/audio_system.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/plugin_bridge.h"
#include "engine/platform/prefs.h"
#include "engine/platform/resources.h"
#include "engine/platform/scene_manager.h"
#include "engine/render/render_scene.h"
#include "engine/ui/ui_system.h"

namespace engine {

World::World(WorldConfig config) : scheduler_(registry_, clock_), random_(config.seed), scene_(*this, this) {
  screen_.width = config.screenWidth;
  screen_.height = config.screenHeight;
  resources_ = std::make_unique<Resources>(config.assetDir);
  prefs_ = std::make_unique<Prefs>();
  physics_ = std::make_unique<PhysicsWorld>(scene_);
  ui_ = std::make_unique<UiSystem>(*this);
  render_ = std::make_unique<RenderScene>();
  audio_ = std::make_unique<AudioSystem>();
  scenes_ = std::make_unique<SceneManager>(*this);
  setPlugin(nullptr);
  registerEngineTypes(registry_);
}

World::~World() {
  // Tear the scene down while the services still exist: components leave physics, the
  // interface and the renderer through their usual hooks.
  scene_.destroyAll();
}

void World::setPlugin(std::unique_ptr<PluginBridge> plugin) {
  if (!plugin) plugin = std::make_unique<NullPluginBridge>();
  plugin->world_ = this;
  // The receiver object told the old bridge who it is; the new one answers to it too.
  if (plugin_ && plugin->receiver_.objectName.empty()) plugin->receiver_ = plugin_->receiver_;
  plugin_ = std::move(plugin);
}

}  // namespace engine
