// The interface inside the real frame loop: a headless App, a scene file with a button and
// a slider, and gestures from the scripted input source. The interface handles the pointer
// in frame step 4 and the game's behaviours read the same touches in step 5.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/registry.h"
#include "engine/platform/world.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/app.h"
#include "engine/ui/controls.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::vector<std::string>* gLog = nullptr;
std::vector<float>* gPower = nullptr;

// Stands in for the match controller: receives the interface handlers and, like the game's
// touch aiming, reads the raw input every frame.
struct Watcher : Behaviour {
  void hit(std::string what) { gLog->push_back("hit " + what); }
  void power(float v) {
    gLog->push_back("power");
    gPower->push_back(v);
  }
  void powerDown() { gLog->push_back("power down"); }
  void powerUp() { gLog->push_back("power up"); }
  void update() override {
    const Input& in = world().input();
    static const char* const kPhases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    std::string seen;
    for (const Touch& t : in.touches()) seen += std::string(" ") + kPhases[static_cast<int>(t.phase)];
    if (in.pointerDown()) seen += " down";
    if (in.pointerUp()) seen += " up";
    if (!seen.empty()) gLog->push_back("update" + seen);
  }
};

// A 1708 × 960 screen (two pixels a canvas unit). "Play" spans canvas x 100..300,
// y 100..180; the "Power" slider's track spans x 400..600, y 100..120.
const char* const kScene = R"({"objects": [
  {"name": "Game", "components": [{"type": "Watcher"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "Play", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [100, 100], "sizeDelta": [200, 80]},
      {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "Game", "component": "Watcher", "op": "hit", "arg": "Play"}]}]},
    {"name": "Power", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [400, 100], "sizeDelta": [200, 20]},
      {"type": "Image"},
      {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 1,
       "onValueChanged": [{"target": "Game", "component": "Watcher", "op": "power"}],
       "onPointerDown": [{"target": "Game", "component": "Watcher", "op": "powerDown"}],
       "onPointerUp": [{"target": "Game", "component": "Watcher", "op": "powerUp"}]}]}]}]})";

class UiFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gLog = &log_;
    gPower = &power_;
    dir_ = fs::temp_directory_path() / ("baize_ui_frame_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "scenes");
    std::ofstream(dir_ / "scenes" / "ui.json") << kScene;

    AppOptions options;
    options.headless = true;
    options.width = 1708;
    options.height = 960;
    options.assetDir = dir_.string();
    options.dataDir = (dir_ / "data").string();
    options.scenes = {"scenes/ui.json"};
    app_ = std::make_unique<App>(options, [](Registry& r) {
      r.add<Watcher>("Watcher")
          .op("hit", &Watcher::hit)
          .op("power", &Watcher::power)
          .op("powerDown", &Watcher::powerDown)
          .op("powerUp", &Watcher::powerUp);
    });
    auto backend = std::make_unique<HeadlessBackend>();
    backend_ = backend.get();
    ASSERT_TRUE(app_->start(std::move(backend)));
    ASSERT_TRUE(app_->frame());  // the behaviours start
    log_.clear();
  }
  void TearDown() override {
    app_.reset();
    gLog = nullptr;
    gPower = nullptr;
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  void play(ScriptedInput script) {
    while (!script.empty()) {
      backend_->pending = script.next();
      ASSERT_TRUE(app_->frame());
    }
  }
  static Vec2 px(Vec2 canvasPoint) { return canvasPoint * 2; }

  fs::path dir_;
  std::unique_ptr<App> app_;
  HeadlessBackend* backend_ = nullptr;
  std::vector<std::string> log_;
  std::vector<float> power_;
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(UiFrameTest, TapReachesTheButtonAndTheGameSeesTheSameTouch) {
  play(ScriptedInput().tap(px({150, 140})));
  // The click runs in the interface step, before the game's update of that frame, and the
  // game still sees the press and the release.
  EXPECT_EQ(log_, (Log{"update Began down", "hit Play", "update Ended up"}));
  log_.clear();

  play(ScriptedInput().tap(px({700, 400})));  // over no control: only the game hears it
  EXPECT_EQ(log_, (Log{"update Began down", "update Ended up"}));
  log_.clear();

  // A press on the button dragged off it before the release is no click.
  play(ScriptedInput().drag({px({150, 140}), px({150, 300})}, 3));
  EXPECT_EQ(log_, (Log{"update Began down", "update Moved", "update Moved", "update Moved", "update Ended up"}));
  log_.clear();

  app_->world().find("Canvas/Play")->getComponent<Button>()->click();  // pressed by path
  EXPECT_EQ(log_, Log{"hit Play"});
}

TEST_F(UiFrameTest, DraggingThePowerSliderReportsEveryStepWhileTheGameSeesEveryMove) {
  // Press a quarter along the track, then drag to three quarters in ten steps.
  play(ScriptedInput().drag({px({450, 110}), px({550, 110})}, 10));
  Log want{"power down", "power", "update Began down"};
  for (int i = 0; i < 10; ++i) {
    want.push_back("power");
    want.push_back("update Moved");
  }
  want.push_back("power up");
  want.push_back("update Ended up");
  EXPECT_EQ(log_, want);
  ASSERT_EQ(power_.size(), 11u);
  for (std::size_t i = 0; i < power_.size(); ++i) EXPECT_NEAR(power_[i], 0.25f + 0.05f * i, 1e-5) << i;
  auto* slider = app_->world().find("Canvas/Power")->getComponent<Slider>();
  EXPECT_NEAR(slider->value(), 0.75f, 1e-5);
}
