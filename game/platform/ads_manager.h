// The ad bridge: one program-wide object that throttles the requests for full-screen
// advertisements and forwards them, with the rewarded video, the rating prompt and the exit
// prompt, as static calls to the platform's plug-in class. Answers come back through the
// receiver object (ExternalMessage).
#pragma once

#include <array>
#include <functional>
#include <string_view>

namespace engine {
class World;
}

namespace game {

class AdsManager {
 public:
  // The plug-in class on the platform side; its static operations are named below.
  static constexpr std::string_view kPluginClass = "com.quorvel.playbridge.AdManager";
  // Game seconds between two interstitial requests, and before the first.
  static constexpr float kInterstitialGap = 30.0f;
  // The answers the plug-in may send to the receiver object; no other name is run.
  static constexpr std::array<std::string_view, 4> kAnswers = {"videoCallBack", "videoCallBackFail",
                                                               "interstitialAdCallBack", "interstitialAdBackFail"};

  // The single instance, created on first use with the first interstitial 30 s of game time
  // away. It works on the given world (there is one per program).
  static AdsManager& instance(engine::World& world);
  // Forgets the instance, as a fresh program has none (tests start many games).
  static void resetClassState();

  // The next interstitial no sooner than 30 s of game time from now.
  void Init();
  // The throttled interstitial request, made at every screen change.
  void OnShowInterstitial();
  // Asks for a rewarded video; `success` hears whether it was watched (a newer request
  // replaces an unanswered one).
  void ShowRewardedVideo(std::function<void(bool)> success);
  void RewardedVideoCallBackSucc();
  void RewardedVideoCallBackFail();
  void showExitPopUp();
  void Rate();

  float lastIntAdTime = 0.0f;          // game time before which no interstitial is requested
  std::function<void(bool)> _success;  // the pending rewarded video's receiver, or empty

 private:
  explicit AdsManager(engine::World& world);
  float gameTime() const;
  void callPlugin(std::string_view operation);
  void answerVideo(bool watched);

  engine::World* world_;
};

}  // namespace game
