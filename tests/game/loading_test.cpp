// The loading scene: the bar fills at its speed while the game scene loads in the background,
// and the next scene takes over only once the bar is full.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/world.h"
#include "engine/platform/app.h"
#include "engine/platform/scene_manager.h"
#include "engine/ui/controls.h"
#include "game/core/game_manager.h"
#include "game/platform/ads_manager.h"
#include "game/platform/headless_game.h"
#include "game/platform/loading_handler.h"
#include "game/register.h"

namespace {

namespace fs = std::filesystem;

// A tiny asset folder: a loading scene with a bar of the given range and a second scene
// with one object to recognise it by.
class Loading : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("baize-loading-test-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "scenes");
    std::ofstream(dir_ / "scenes/next.json") << R"({"objects": [{"name": "nextSceneMarker"}]})";
  }
  void TearDown() override {
    releaseSlowLoad();
    app_.reset();
    fs::remove_all(dir_);
  }
  // The next scene's file becomes a pipe: the background load blocks reading it until
  // finishSlowLoad writes the scene into it, however many frames pass.
  void makeTheLoadSlow() {
    fs::remove(dir_ / "scenes/next.json");
    ASSERT_EQ(::mkfifo((dir_ / "scenes/next.json").c_str(), 0600), 0);
    slow_ = true;
  }
  void finishSlowLoad() {
    int fd = ::open((dir_ / "scenes/next.json").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    std::string scene = R"({"objects": [{"name": "nextSceneMarker"}]})";
    ASSERT_EQ(::write(fd, scene.data(), scene.size()), static_cast<ssize_t>(scene.size()));
    ::close(fd);
    slow_ = false;
  }
  // A test that stopped half-way must not leave the worker blocked on the pipe.
  void releaseSlowLoad() {
    if (!slow_) return;
    int fd = ::open((dir_ / "scenes/next.json").c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    slow_ = false;
  }
  void start(float maxValue) {
    std::ofstream(dir_ / "scenes/first.json") << R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "LoadingPanel", "components": [{"type": "RectTransform"}], "children": [
          {"name": "Bar", "components": [{"type": "RectTransform"},
            {"type": "Slider", "minValue": 0, "maxValue": )" + std::to_string(maxValue) + R"(, "value": 0}]}]}]},
      {"name": "loader", "components": [{"type": "LoadingHandler",
        "loadingScreen": "Canvas/LoadingPanel", "slider": "Canvas/LoadingPanel/Bar"}]}]})";
    engine::AppOptions o;
    o.headless = true;
    o.assetDir = dir_.string();
    o.dataDir = (dir_ / "data").string();
    o.frameStep = 0.02;
    o.scenes = {"scenes/first.json", "scenes/next.json"};
    app_ = std::make_unique<engine::App>(o, game::registerGameTypes);
    ASSERT_TRUE(app_->start(std::make_unique<engine::HeadlessBackend>()));
    app_->frame();  // the loader starts the background load
  }
  // Waits (in real time) until the worker has parsed the next scene.
  void waitForParse() {
    engine::GameObject* o = app_->world().find("loader");
    ASSERT_NE(o, nullptr);
    auto* loader = o->getComponent<game::LoadingHandler>();
    ASSERT_NE(loader->operation, nullptr);
    for (int i = 0; i < 5000 && loader->operation->progress() < 0.9f; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(loader->operation->progress(), 0.9f);
  }
  bool nextSceneShown() { return app_->world().find("nextSceneMarker") != nullptr; }
  float bar() {
    engine::GameObject* o = app_->world().find("Canvas/LoadingPanel/Bar");
    return o ? o->getComponent<engine::Slider>()->value() : -1.0f;
  }
  // Frames until the next scene shows; returns how many it took (or -1).
  int framesUntilNextScene(int limit) {
    for (int i = 1; i <= limit; ++i) {
      app_->frame();
      if (nextSceneShown()) return i;
    }
    return -1;
  }

  std::unique_ptr<engine::App> app_;
  fs::path dir_;
  bool slow_ = false;
};

TEST_F(Loading, TheBarFillsForTwoSecondsBeforeTheGameSceneTakesOver) {
  start(1.0f);
  waitForParse();
  // The second scene is ready; it still waits for the bar.
  for (int i = 1; i < 50; ++i) app_->frame();
  EXPECT_FALSE(nextSceneShown());
  EXPECT_GT(bar(), 0.3f);
  EXPECT_LT(bar(), 0.7f);
  int frames = framesUntilNextScene(200);
  ASSERT_GT(frames, 0);
  // 0.5 per second at 0.02 s a frame: the bar is full after 100 frames in all.
  EXPECT_NEAR(50 + frames, 100, 4);
  EXPECT_EQ(app_->world().scenes().activeSceneIndex(), 1);
}

TEST_F(Loading, ABarThatEndsShortOfFullStillLetsTheGameIn) {
  start(0.5f);
  waitForParse();
  EXPECT_GT(framesUntilNextScene(300), 0) << "bar " << bar();
}

TEST_F(Loading, AFullBarWaitsForALoadThatIsSlowerAndTheSceneComesTheFrameAfterItEnds) {
  makeTheLoadSlow();
  start(1.0f);
  // A window's loop polls the load instead of waiting for it.
  app_->world().scenes().setWaitForBackgroundLoads(false);
  for (int i = 0; i < 300; ++i) app_->frame();
  EXPECT_FALSE(nextSceneShown());
  EXPECT_FLOAT_EQ(bar(), 1.0f) << "the bar is full and stays full";
  finishSlowLoad();
  waitForParse();
  EXPECT_EQ(framesUntilNextScene(5), 1);
}

TEST_F(Loading, AHeadlessRunChangesSceneInTheFrameTheBarIsFullWhateverTheLoadsSpeed) {
  // The headless loop waits for the load once the bar lets it in, so a slow machine shows
  // the same frames as a fast one. The load finishes (on another thread) only after the
  // bar is full.
  makeTheLoadSlow();
  start(1.0f);
  int frames = 0;
  while (bar() < 0.99f && frames < 200) {
    app_->frame();
    ++frames;
  }
  std::thread writer([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    finishSlowLoad();
  });
  int more = framesUntilNextScene(5);
  writer.join();
  EXPECT_NEAR(1 + frames + more, 100, 2);
  EXPECT_EQ(more, 2) << "the frame that fills the bar, then the one that lets the scene in";
}

// The program's own scenes: the loading scene, then the game scene two seconds later, with
// the plug-in's receiver carried over and the main menu arriving.
TEST(ProgramStart, TheGameSceneTakesOverAfterTwoSecondsAndKeepsTheReceiver) {
  game::HeadlessGame game;
  game::HeadlessGameOptions o;
  o.throughLoadingScene = true;
  ASSERT_TRUE(game.start(o));
  engine::World& w = game.world();
  EXPECT_EQ(w.scenes().activeSceneIndex(), 1);
  EXPECT_NEAR(w.clock().gameTime(), 2.0, 0.05) << "the bar's two seconds at the fixed frame step";
  EXPECT_EQ(w.find("LoadingHandler"), nullptr);
  EXPECT_EQ(w.find("Canvas/LoadingScreen"), nullptr);
  engine::GameObject* receiver = w.find("ExternalMessage");
  ASSERT_NE(receiver, nullptr);
  EXPECT_NE(w.find("cueBall"), nullptr);
  // The receiver was made with the loading scene: the first interstitial is 30 s from then.
  EXPECT_NEAR(game::AdsManager::instance(w).lastIntAdTime, 30.0, 0.05);
  EXPECT_TRUE(game.framesUntil([] { return game::GameManager::curScreen == "MainMenu" && !game::GameManager::bAnimateGui; }, 300));
}

}  // namespace
