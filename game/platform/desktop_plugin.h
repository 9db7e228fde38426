// The ad bridge's plug-in class on a desktop. There are no advertisements here: every
// call is logged at debug level, an advertisement request is answered at once with its
// failure message, the exit prompt closes the game (the store is saved on the way out, as
// at any close) and the rating prompt, with no store to rate in, does nothing more.
#pragma once

#include <string_view>

#include "engine/platform/plugin_bridge.h"

namespace game {

class DesktopPlugin : public engine::PluginBridge {
 public:
  void callStatic(std::string_view className, std::string_view operation) override;
};

}  // namespace game
