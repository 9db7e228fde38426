// The ad bridge: at most one interstitial per 30 s of game time from the screen changes, the
// rewarded video's answer to its latest asker, and the platform's answers reaching the
// receiver object that came over from the loading scene, and nothing else.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/plugin_bridge.h"
#include "engine/platform/prefs.h"
#include "game/platform/ads_manager.h"
#include "game/platform/desktop_plugin.h"
#include "game_fixture.h"

namespace gametest {

using game::AdsManager;

namespace {

// Captures the log while it lives.
struct Logs {
  Logs() {
    old = engine::log::setSink([this](engine::log::Level l, std::string_view m) {
      if (l >= engine::log::Level::Warning) text += std::string(m) + "\n";
    });
  }
  ~Logs() { engine::log::setSink(old); }
  std::string text;
  engine::log::Sink old;
};

class Ads : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    auto bridge = std::make_unique<engine::RecordingPluginBridge>();
    bridge_ = bridge.get();
    world().setPlugin(std::move(bridge));
  }
  int calls(const std::string& operation) const {
    return static_cast<int>(
        std::count(bridge_->calls.begin(), bridge_->calls.end(),
                   std::pair<std::string, std::string>(std::string(AdsManager::kPluginClass), operation)));
  }
  double gameTime() { return world().clock().gameTime(); }
  // Frames until `seconds` more of game time have passed.
  void playFor(double seconds) {
    double until = gameTime() + seconds;
    ASSERT_TRUE(framesUntil([&] { return gameTime() >= until; }, static_cast<int>(seconds * 70) + 10));
  }

  engine::RecordingPluginBridge* bridge_ = nullptr;
};

TEST_F(Ads, ScreenChangesAskForOneInterstitialPerThirtySecondsOfGameTime) {
  // A change request at this moment of game time; the menu animation carries on by itself.
  auto change = [&](const char* screen) {
    gm->switchScreen(screen);
    frames(1);
  };
  // The bridge was made by the start-up's first screen change; nothing is asked for in the
  // 30 s of game time after it.
  const double due = AdsManager::instance(world()).lastIntAdTime;
  EXPECT_NEAR(due, 30.0, 0.5);
  change("Stats");
  playFor(due - 0.5 - gameTime());
  change("MainMenu");
  change("Settings");
  EXPECT_EQ(calls("ShowAdInt"), 0);

  playFor(due + 0.1 - gameTime());
  change("MainMenu");
  EXPECT_EQ(calls("ShowAdInt"), 1);
  const double asked = gameTime();
  // Two changes within 30 s: one request.
  change("Stats");
  playFor(asked + 29.5 - gameTime());
  change("MainMenu");
  EXPECT_EQ(calls("ShowAdInt"), 1);
  playFor(asked + 30.1 - gameTime());
  change("Stats");
  EXPECT_EQ(calls("ShowAdInt"), 2);
  EXPECT_EQ(bridge_->calls.size(), 2u) << "nothing but interstitials was asked for";
}

TEST_F(Ads, ThePauseDoesNotCountTowardsTheThirtySeconds) {
  gm->bTossDone = true;
  showScreen("InGame");
  AdsManager::instance(world()).Init();
  playFor(20);
  pressButton("Canvas/AllParent/InGame/PauseBtn");
  ASSERT_TRUE(framesUntil([&] { return GM::curScreen == "Pause" && !GM::bAnimateGui; }, 600));
  ASSERT_EQ(world().clock().timeScale(), 0.0f);
  // A minute of real time in the pause.
  frames(3600);
  gm->pauseUnpauseGame();
  ASSERT_EQ(world().clock().timeScale(), 1.0f);
  showScreen("InGame");
  EXPECT_EQ(calls("ShowAdInt"), 0) << "only 20 s of game time have passed";
  playFor(10.1);
  showScreen("Stats");
  EXPECT_EQ(calls("ShowAdInt"), 1);
}

TEST_F(Ads, TheRewardedVideosAnswerGoesOnceToItsLatestAsker) {
  AdsManager& ads = AdsManager::instance(world());
  std::vector<std::string> heard;
  // An answer with nobody waiting does nothing.
  ads.RewardedVideoCallBackSucc();
  ads.RewardedVideoCallBackFail();
  ads.ShowRewardedVideo([&](bool ok) { heard.push_back(ok ? "first watched" : "first not watched"); });
  ads.ShowRewardedVideo([&](bool ok) { heard.push_back(ok ? "second watched" : "second not watched"); });
  EXPECT_EQ(calls("ShowAdVideo"), 2);
  ads.RewardedVideoCallBackSucc();
  ads.RewardedVideoCallBackSucc();
  ads.RewardedVideoCallBackFail();
  EXPECT_EQ(heard, std::vector<std::string>{"second watched"});

  // An asker may ask again from inside its answer.
  ads.ShowRewardedVideo([&](bool ok) {
    heard.push_back(ok ? "third watched" : "third not watched");
    ads.ShowRewardedVideo([&](bool again) { heard.push_back(again ? "fourth watched" : "fourth not watched"); });
  });
  ads.RewardedVideoCallBackFail();
  ads.RewardedVideoCallBackFail();
  ads.RewardedVideoCallBackFail();
  EXPECT_EQ(heard, (std::vector<std::string>{"second watched", "third not watched", "fourth not watched"}));
}

TEST_F(Ads, TheExitAndRatingPromptsAreCallsOfThePluginClass) {
  AdsManager& ads = AdsManager::instance(world());
  ads.showExitPopUp();
  ads.Rate();
  EXPECT_EQ(bridge_->calls,
            (std::vector<std::pair<std::string, std::string>>{{"com.quorvel.playbridge.AdManager", "showExitPopUp"},
                                                              {"com.quorvel.playbridge.AdManager", "ShowRate"}}));
}

// The program's own start: the loading scene with the receiver, then the game scene, on the
// desktop plug-in.
class DesktopBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir_ = std::filesystem::temp_directory_path() / ("baize-desktop-bridge-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir_);
    game::HeadlessGameOptions o;
    o.dataDir = dataDir_.string();
    o.throughLoadingScene = true;
    o.plugin = [] { return std::make_unique<game::DesktopPlugin>(); };
    ASSERT_TRUE(game_.start(o));
    ASSERT_TRUE(game_.framesUntil([] { return GM::curScreen == "MainMenu" && !GM::bAnimateGui; }, 600));
  }
  void TearDown() override {
    game_.app().shutdown();
    std::filesystem::remove_all(dataDir_);
  }
  engine::World& world() { return game_.world(); }

  std::filesystem::path dataDir_;
  game::HeadlessGame game_;
};

TEST_F(DesktopBridge, TheReceiverCameOverFromTheLoadingSceneAndHearsThePlugin) {
  engine::GameObject* receiver = world().find("ExternalMessage");
  ASSERT_NE(receiver, nullptr);
  EXPECT_TRUE(receiver->survivesSceneChange());
  EXPECT_EQ(world().plugin().receiverName(), "ExternalMessage");

  // No video on a desktop: the asker hears at the next frame that it was not watched.
  std::vector<bool> heard;
  AdsManager::instance(world()).ShowRewardedVideo([&](bool ok) { heard.push_back(ok); });
  EXPECT_TRUE(heard.empty());
  game_.frames(1);
  EXPECT_EQ(heard, std::vector<bool>{false});

  // A plug-in that does show videos answers the same receiver by the same road.
  world().setPlugin(std::make_unique<engine::RecordingPluginBridge>());
  AdsManager::instance(world()).ShowRewardedVideo([&](bool ok) { heard.push_back(ok); });
  world().plugin().answer("videoCallBack");
  game_.frames(1);
  world().plugin().answer("videoCallBack");
  game_.frames(1);
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(DesktopBridge, AnAnswerNamingAnyOtherOperationIsDroppedAndRunsNothing) {
  Logs logs;
  const int racks = game_.controller().racksPlayed;
  // Operations that exist on objects of the game, and one of the receiver's class reached
  // through a name it does not accept.
  for (const char* name : {"startNewGame", "quitToMainMenu", "onApplicationQuit", "resetAllStats", "awake"})
    world().plugin().answer(name);
  game_.frames(2);
  for (const char* name : {"startNewGame", "quitToMainMenu", "onApplicationQuit", "resetAllStats", "awake"})
    EXPECT_NE(logs.text.find("plug-in answer '" + std::string(name) + "' dropped"), std::string::npos) << name << "\n"
                                                                                                       << logs.text;
  EXPECT_EQ(GM::curScreen, "MainMenu");
  EXPECT_FALSE(GM::bAnimateGui);
  EXPECT_EQ(game_.controller().racksPlayed, racks);
  EXPECT_FALSE(world().quitRequested());
}

TEST_F(DesktopBridge, TheExitPromptClosesTheGameAndTheStoreIsSaved) {
  const std::string file = (dataDir_ / "prefs.sqlite").string();
  world().prefs().setInt("exitCheck", 41);
  AdsManager::instance(world()).showExitPopUp();
  EXPECT_FALSE(game_.app().frame()) << "the loop ends after the frame";
  game_.app().shutdown();
  engine::Prefs onDisk;
  ASSERT_TRUE(onDisk.open(file));
  EXPECT_EQ(onDisk.getInt("exitCheck", -1), 41);
}

TEST_F(DesktopBridge, TheInterstitialIsAnsweredQuietlyAndTheRatingPromptDoesNothing) {
  Logs logs;
  const int errors = engine::log::errorCount();
  AdsManager::instance(world()).lastIntAdTime = 0;
  AdsManager::instance(world()).OnShowInterstitial();
  AdsManager::instance(world()).Rate();
  game_.frames(3);
  // The interstitial's failure answer is one the receiver accepts and ignores.
  EXPECT_EQ(logs.text, "");
  EXPECT_EQ(engine::log::errorCount(), errors);
  EXPECT_FALSE(world().quitRequested());
  EXPECT_EQ(GM::curScreen, "MainMenu");
}

}  // namespace
}  // namespace gametest
