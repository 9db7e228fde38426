// The receiver of the platform plug-in's answers: a behaviour on an object of the loading
// scene that survives the change to the game scene. It tells the bridge its object's name
// and the answers it accepts, and passes the rewarded video's outcome to the ad bridge.
#pragma once

#include "engine/core/object.h"

namespace engine {
class Registry;
}

namespace game {

class ExternalMessage : public engine::Behaviour {
 public:
  static void registerType(engine::Registry& registry);
  void awake() override;

  // The answers (AdsManager::kAnswers).
  void videoCallBack();
  void videoCallBackFail();
  void interstitialAdCallBack() {}
  void interstitialAdBackFail() {}
};

}  // namespace game
