// A game scene that cannot be loaded, in a real window: the loading scene stays up with the
// fault and a Quit button, the mouse presses it, and the program ends with exit code 1.
// The frame goes as load-failed.png into $BAIZE_SCREENSHOT_DIR (or the test's temporary folder).
#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/app.h"
#include "engine/platform/scene_manager.h"
#include "engine/platform/sdl_backend.h"
#include "engine/platform/world.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/platform/ads_manager.h"
#include "game/platform/desktop_plugin.h"
#include "game/platform/loading_handler.h"
#include "game/register.h"
#include "game/ui/message_box.h"
#include "game/ui/notification.h"
#include "window_fixture.h"

using namespace engine;
using namespace baize_test;

namespace {

namespace fs = std::filesystem;

class LoadFailureWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("baize-load-failure-window-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(BAIZE_ASSET_DIR, dir / "assets", fs::copy_options::recursive);
    // The eight ball's face is gone: the table scene cannot be built.
    fs::remove(dir / "assets/BallFaces/pool/8.png");
    xvfb = std::make_unique<Xvfb>(1280, 720);
    ASSERT_TRUE(xvfb->running());
    unsetenv("SDL_VIDEODRIVER");
    game::GameManager::resetClassState();
    game::notificationScript::resetClassState();
    game::messageBoxScript::resetClassState();
    game::AdsManager::resetClassState();
    AppOptions o;
    o.assetDir = (dir / "assets").string();
    o.dataDir = (dir / "data").string();
    o.width = 1280;
    o.height = 720;
    o.plugin = [] { return std::make_unique<game::DesktopPlugin>(); };
    app = std::make_unique<App>(o, game::registerGameTypes);
    auto b = std::make_unique<SdlBackend>(SdlSettings{.vsync = false, .keepFrame = true, .sound = false, .fixedStep = true});
    backend = b.get();
    ASSERT_TRUE(app->start(std::move(b)));
  }
  void TearDown() override {
    app.reset();
    xvfb.reset();
    fs::remove_all(dir);
  }
  GameObject* at(const std::string& path) { return app->world().find(path); }
  // A left click at a point of the drawable (pixels from the bottom-left), as the mouse gives it.
  void click(Vec2 p) {
    const int x = static_cast<int>(p.x), y = backend->height() - 1 - static_cast<int>(p.y);
    for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      ASSERT_TRUE(pushLeftMouse(backend->window(), type, x, y)) << SDL_GetError();
      if (!app->frame()) return;
    }
  }

  fs::path dir;
  std::unique_ptr<Xvfb> xvfb;
  std::unique_ptr<App> app;
  SdlBackend* backend = nullptr;
};

TEST_F(LoadFailureWindow, TheFaultShowsOnTheLoadingScreenAndItsQuitButtonEndsTheProgramWithOne) {
  GameObject* panel = at("Canvas/LoadingScreen/LoadFailed");
  ASSERT_NE(panel, nullptr);
  for (int i = 0; i < 600 && !panel->activeInHierarchy(); ++i) ASSERT_TRUE(app->frame());
  ASSERT_TRUE(panel->activeInHierarchy()) << "the loading screen never said the load failed";
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(app->frame());  // it waits for the player
  EXPECT_EQ(app->world().scenes().activeSceneIndex(), 0);

  Frame f;
  ASSERT_TRUE(backend->renderer().readFrame(f.width, f.height, f.rgba));
  const char* out = std::getenv("BAIZE_SCREENSHOT_DIR");
  writePng((out ? std::string(out) : ::testing::TempDir()) + "/load-failed.png", f.width, f.height, f.rgba);

  // The window is not black: the loading screen's picture, and the panel with its words.
  const auto& message = *at("Canvas/LoadingScreen/LoadFailed/Message")->getComponent<Text>();
  EXPECT_NE(message.text.find("picture 'BallFaces/pool/8': cannot read"), std::string::npos) << message.text;
  auto corners = at("Canvas/LoadingScreen/LoadFailed/Message")->getComponent<RectTransform>()->worldCorners();
  int lit = 0, dark = 0;
  for (int y = static_cast<int>(corners[0].y); y < static_cast<int>(corners[2].y); y += 2)
    for (int x = static_cast<int>(corners[0].x); x < static_cast<int>(corners[2].x); x += 2)
      (luma(f.pixel(x, y)) > 0.6f ? lit : dark)++;
  EXPECT_GT(lit, 200) << "the fault's words are drawn";
  EXPECT_GT(dark, lit * 3) << "on the panel's dark ground";
  EXPECT_GT(f.maxLuma(60, 60, 40), 0.05f) << "the loading screen's background, not a black window";

  auto button = at("Canvas/LoadingScreen/LoadFailed/QuitBtn")->getComponent<RectTransform>()->worldCorners();
  click((button[0] + button[2]) * 0.5f);
  EXPECT_TRUE(app->world().quitRequested());
  EXPECT_FALSE(app->frame());
  EXPECT_EQ(app->world().exitCode(), game::LoadingHandler::kLoadFailedExitCode);
}

}  // namespace
