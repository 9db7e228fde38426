// The loading scene: the bar fills at its speed while the game scene loads in the background,
// and the next scene takes over only once the bar is full.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <chrono>

#include "engine/platform/world.h"
#include "engine/platform/app.h"
#include "engine/platform/scene_manager.h"
#include "engine/ui/controls.h"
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
    app_.reset();
    fs::remove_all(dir_);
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

}  // namespace
