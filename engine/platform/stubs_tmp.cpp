// Temporary stand-ins until the platform services land.
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/platform/plugin_bridge.h"
#include "engine/platform/prefs.h"
#include "engine/platform/resources.h"
#include "engine/platform/scene_manager.h"

namespace engine {



// Defined ahead of the constructor and destructor because unique_ptr needs the complete type to
// delete it.
struct SceneManager::Impl {};
SceneManager::SceneManager(World&) : impl_(std::make_unique<Impl>()) {}
SceneManager::~SceneManager() = default;

// The call reaches no plugin: its two names go to the debug log.
void NullPluginBridge::callStatic(std::string_view c, std::string_view o) {
  log::debug("plugin call " + std::string(c) + "." + std::string(o));
}

}  // namespace engine
