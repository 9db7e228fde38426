// The controller's side of the notification banner.
#include "engine/core/registry.h"
#include "engine/platform/world.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"
#include "game/ui/notification.h"

namespace game {

void GameManager::showNotification(const std::string& msg, float timeout) {
  notificationScript::notifText = alertOptionalTextPrefix + msg;
  notificationScript::timeout = timeout;
  if (notifScriptComp) notifScriptComp->showNotification();
  alertOptionalTextPrefix.clear();
}

void GameManager::onNotificationComplete() {
  if (!scheduledFunctionAfterNotif.empty()) {
    invoke(scheduledFunctionAfterNotif, 0.0f);
    scheduledFunctionAfterNotif.clear();
  }
}

void registerMessageNames(GameManagerNames& names) {
  names.op("onNotificationComplete", &GameManager::onNotificationComplete);
}

}  // namespace game
