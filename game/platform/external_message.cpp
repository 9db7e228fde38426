/*
 * Connects the plug-in's answers to the game by name: registration ties each answer's name to a
 * method, and on waking the object gives the bridge its own name and the answers it accepts. The
 * rewarded video's two outcomes go on to the world's AdsManager; the interstitial's two end in
 * empty methods.
 */
#include "game/platform/external_message.h"

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/platform/plugin_bridge.h"
#include "engine/platform/world.h"
#include "game/platform/ads_manager.h"

namespace game {

void ExternalMessage::registerType(engine::Registry& registry) {
  registry.add<ExternalMessage>("ExternalMessage")
      .op("videoCallBack", &ExternalMessage::videoCallBack)
      .op("videoCallBackFail", &ExternalMessage::videoCallBackFail)
      .op("interstitialAdCallBack", &ExternalMessage::interstitialAdCallBack)
      .op("interstitialAdBackFail", &ExternalMessage::interstitialAdBackFail);
}

void ExternalMessage::awake() {
  // Only root objects outlive their scene; a receiver further down would go with its parent.
  if (transform().parent())
    engine::log::warn("ExternalMessage on \"" + gameObject().path() +
                      "\" is not a root object; it ends with its scene");
  // Set even after the warning above: a receiver that is not a root object still goes on to
  // register with the bridge.
  gameObject().setSurvivesSceneChange(true);
  AdsManager::instance(world()).Init();
  world().plugin().setReceiver(gameObject().name(),
                               std::vector<std::string>(AdsManager::kAnswers.begin(), AdsManager::kAnswers.end()));
}

void ExternalMessage::videoCallBack() { AdsManager::instance(world()).RewardedVideoCallBackSucc(); }
void ExternalMessage::videoCallBackFail() { AdsManager::instance(world()).RewardedVideoCallBackFail(); }

}  // namespace game
