#include "engine/platform/plugin_bridge.h"

#include <string>

#include "engine/core/log.h"

namespace engine {

// The desktop has no platform plug-in: calls are noted for whoever debugs, and never answer.
void NullPluginBridge::callStatic(std::string_view className, std::string_view operation) {
  log::debug("plug-in call " + std::string(className) + "." + std::string(operation) + " (no plug-in on this platform)");
}

}  // namespace engine
