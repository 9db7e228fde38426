// Temporary stand-ins until the platform services land.
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/platform/plugin_bridge.h"
#include "engine/platform/prefs.h"
#include "engine/platform/resources.h"
#include "engine/platform/scene_manager.h"

namespace engine {


struct Prefs::Db {};
Prefs::Prefs() = default;
Prefs::~Prefs() = default;
bool Prefs::open(const std::string&) { return false; }
bool Prefs::isOpen() const { return false; }
int Prefs::getInt(std::string_view, int d) const { return d; }
float Prefs::getFloat(std::string_view, float d) const { return d; }
std::string Prefs::getString(std::string_view, std::string_view d) const { return std::string(d); }
void Prefs::setInt(std::string_view, int) {}
void Prefs::setFloat(std::string_view, float) {}
void Prefs::setString(std::string_view, std::string_view) {}
bool Prefs::hasKey(std::string_view) const { return false; }
void Prefs::deleteKey(std::string_view) {}
void Prefs::deleteAll() {}
bool Prefs::save() { return true; }
std::string defaultDataDir() { return {}; }

struct SceneManager::Impl {};
SceneManager::SceneManager(World&) : impl_(std::make_unique<Impl>()) {}
SceneManager::~SceneManager() = default;

void NullPluginBridge::callStatic(std::string_view c, std::string_view o) {
  log::debug("plugin call " + std::string(c) + "." + std::string(o));
}

}  // namespace engine
