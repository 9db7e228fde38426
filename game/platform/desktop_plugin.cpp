#include "game/platform/desktop_plugin.h"

#include <string>

#include "engine/core/log.h"
#include "engine/platform/world.h"
#include "game/platform/ads_manager.h"

namespace game {

void DesktopPlugin::callStatic(std::string_view className, std::string_view operation) {
  engine::log::debug("plug-in call " + std::string(className) + "." + std::string(operation));
  if (className != AdsManager::kPluginClass) return;
  if (operation == "ShowAdInt") {
    answer("interstitialAdBackFail");
  } else if (operation == "ShowAdVideo") {
    // No video to watch: whoever asked hears that it was not watched.
    answer("videoCallBackFail");
  } else if (operation == "showExitPopUp") {
    if (world()) world()->requestQuit();
  }
}

}  // namespace game
