#include "game/platform/ads_manager.h"

#include <memory>
#include <utility>

#include "engine/platform/plugin_bridge.h"
#include "engine/platform/world.h"

namespace game {

namespace {
std::unique_ptr<AdsManager>& theInstance() {
  static std::unique_ptr<AdsManager> instance;
  return instance;
}
}  // namespace

AdsManager& AdsManager::instance(engine::World& world) {
  auto& instance = theInstance();
  if (!instance) instance.reset(new AdsManager(world));
  instance->world_ = &world;
  return *instance;
}

void AdsManager::resetClassState() { theInstance().reset(); }

AdsManager::AdsManager(engine::World& world) : world_(&world) { Init(); }

float AdsManager::gameTime() const { return static_cast<float>(world_->clock().gameTime()); }

void AdsManager::Init() { lastIntAdTime = gameTime() + kInterstitialGap; }

void AdsManager::OnShowInterstitial() {
  // Game time stands still in the pause, so a paused match does not count towards the gap.
  if (lastIntAdTime > gameTime()) return;
  lastIntAdTime = gameTime() + kInterstitialGap;
  callPlugin("ShowAdInt");
}

void AdsManager::ShowRewardedVideo(std::function<void(bool)> success) {
  _success = std::move(success);
  callPlugin("ShowAdVideo");
}

void AdsManager::RewardedVideoCallBackSucc() { answerVideo(true); }
void AdsManager::RewardedVideoCallBackFail() { answerVideo(false); }

void AdsManager::answerVideo(bool watched) {
  // Cleared before the call: the receiver may ask for the next video at once.
  auto success = std::exchange(_success, nullptr);
  if (success) success(watched);
}

void AdsManager::showExitPopUp() { callPlugin("showExitPopUp"); }
void AdsManager::Rate() { callPlugin("ShowRate"); }

void AdsManager::callPlugin(std::string_view operation) { world_->plugin().callStatic(kPluginClass, operation); }

}  // namespace game
