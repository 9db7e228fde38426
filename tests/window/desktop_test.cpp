// The game as a desktop program: the real binary on Xvfb says in one line that there is no
// sound device or no display, and nothing more; the real game, started from the loading
// scene in a window, carries its title and icon, answers the mouse, the wheel and Escape,
// and fills a window of any aspect without stretching. Frames go as PNGs into
// $BAIZE_SCREENSHOT_DIR (or the test's temporary folder): desktop-*.png.
#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/texture.h"
#include "engine/platform/app.h"
#include "engine/platform/prefs.h"
#include "engine/platform/resources.h"
#include "engine/platform/scene_manager.h"
#include "engine/platform/sdl_backend.h"
#include "engine/platform/world.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "game/core/ball_behaviours.h"
#include "game/core/game_manager.h"
#include "game/platform/ads_manager.h"
#include "game/platform/desktop_plugin.h"
#include "game/register.h"
#include "game/ui/message_box.h"
#include "game/ui/notification.h"
#include "window_fixture.h"
#include "x11_icon.h"

using namespace engine;
using namespace baize_test;
using game::GameManager;
using GM = game::GameManager;

namespace {

std::string outputDir() {
  if (const char* dir = std::getenv("BAIZE_SCREENSHOT_DIR")) return dir;
  return ::testing::TempDir();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// ---- the binary's terminal -------------------------------------------------------------

class DesktopTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("baize-desktop-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Runs the game for a few frames (`frames`) with `env` before it; returns what it wrote to
  // the terminal (both streams) and sets `code`.
  std::string run(const std::string& env, int& code, const std::string& args = "",
                  const std::string& frames = "--frames 5", int seconds = 60) {
    std::string logFile = (dir / "log.txt").string();
    std::string cmd = env + " timeout " + std::to_string(seconds) + " '" + BAIZE_BINARY + "' " + frames + " --width 320 --height 180 --data-dir '" +
                      (dir / "data").string() + "' " + args + " >'" + logFile + "' 2>&1";
    int status = std::system(cmd.c_str());
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(logFile);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path dir;
};

TEST_F(DesktopTerminal, NoSoundDeviceIsOneLineAndTheSoundLibrarysNoiseStaysOff) {
  Xvfb x(640, 360);
  ASSERT_TRUE(x.running());
  int code = -1;
  // ALSA asked for a card that is not there writes its own lines before SDL gives up.
  std::string said = run("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=alsa AUDIODEV=hw:97", code);
  EXPECT_EQ(code, 0) << said;
  auto lines = linesOf(said);
  ASSERT_EQ(lines.size(), 1u) << said;
  EXPECT_EQ(lines[0].rfind("baize warning: no sound device, playing without sound (", 0), 0u) << said;
  EXPECT_EQ(said.find("ALSA lib"), std::string::npos) << said;
}

TEST_F(DesktopTerminal, NoDisplayIsOneLineSayingTheGameDrawsOffscreen) {
  int code = -1;
  for (const char* display : {"-u DISPLAY", "DISPLAY=:1999"}) {
    SCOPED_TRACE(display);
    std::string said =
        run(std::string("env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY ") + display + " SDL_AUDIODRIVER=dummy", code);
    EXPECT_EQ(code, 0) << said;
    auto lines = linesOf(said);
    ASSERT_EQ(lines.size(), 1u) << said;
    EXPECT_NE(lines[0].find("drawing offscreen, no window is shown"), std::string::npos) << said;
    EXPECT_EQ(lines[0].rfind("baize warning: ", 0), 0u) << said;
  }
  // Asked to run hidden, it says nothing, with or without a picture to write.
  for (std::string args :
       {std::string("--headless"), "--headless --screenshot '" + (dir / "shot.png").string() + "'"}) {
    std::string said = run("env -u DISPLAY -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY", code, args);
    EXPECT_EQ(code, 0) << args << "\n" << said;
    EXPECT_EQ(said, "") << args;
  }
}

TEST_F(DesktopTerminal, NoDisplayForAGameToPlayIsOneLineSayingHowToPlayHeadlessAndItEnds) {
  for (const char* display : {"-u DISPLAY", "DISPLAY=:1999"}) {
    SCOPED_TRACE(display);
    int code = -1;
    std::string said = run(std::string("env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY ") + display + " SDL_AUDIODRIVER=dummy",
                           code, "", "");
    EXPECT_EQ(code, 1) << "124: it went on drawing offscreen\n" << said;
    auto lines = linesOf(said);
    ASSERT_EQ(lines.size(), 1u) << said;
    EXPECT_EQ(lines[0].rfind("baize: no display (", 0), 0u) << said;
    EXPECT_NE(lines[0].find("--headless"), std::string::npos) << said;
  }
  // With a display it plays (until the time-out here).
  Xvfb x(640, 360);
  ASSERT_TRUE(x.running());
  int code = -1;
  std::string said = run("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy", code, "", "", 3);
  EXPECT_EQ(code, 124) << said;
  EXPECT_EQ(said.find("no display"), std::string::npos) << said;
}

// ---- the real game in a window ------------------------------------------------------------

class DesktopWindow : public ::testing::Test {
 protected:
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 720;

  void SetUp() override {
    xvfb = std::make_unique<Xvfb>(1600, 1000);
    ASSERT_TRUE(xvfb->running());
    unsetenv("SDL_VIDEODRIVER");
    GameManager::resetClassState();
    game::notificationScript::resetClassState();
    game::messageBoxScript::resetClassState();
    game::AdsManager::resetClassState();
    AppOptions o;
    o.assetDir = BAIZE_ASSET_DIR;
    o.dataDir = ::testing::TempDir() + "/baize-desktop-window";
    o.width = kWidth;
    o.height = kHeight;
    o.plugin = [] { return std::make_unique<game::DesktopPlugin>(); };
    app = std::make_unique<App>(o, game::registerGameTypes);
    // Real frame times, but the pictures at full scale whatever the machine's load.
    auto b = std::make_unique<SdlBackend>(
        SdlSettings{.vsync = false, .samples = 4, .sound = false, .renderScale = engine::RenderScaleSetting::fixed(1)});
    backend = b.get();
    ASSERT_TRUE(app->start(std::move(b)));
    // The loading scene first; the game scene once the bar is full.
    app->frame();
    ASSERT_NE(app->world().find("LoadingHandler"), nullptr);
    ASSERT_TRUE(framesUntil([&] { return app->world().scenes().activeSceneIndex() == 1; }, 2000));
    gm = game::findController(app->world());
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(framesUntil([&] { return GM::curScreen == "MainMenu" && !GM::bAnimateGui; }, 2000));
  }
  void TearDown() override {
    app.reset();
    xvfb.reset();
  }

  template <class Pred>
  bool framesUntil(Pred done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) app->frame();
    return done();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) app->frame();
  }
  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // A left click at a point of the drawable (pixels from the bottom-left).
  void click(Vec2 at) {
    int h = backend->height();
    for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      int x = static_cast<int>(at.x), y = h - 1 - static_cast<int>(at.y);
      ASSERT_TRUE(pushLeftMouse(backend->window(), type, x, y)) << SDL_GetError();
      app->frame();
    }
  }
  void key(SDL_Keycode k) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event e{};
      e.type = type;
      e.key.windowID = SDL_GetWindowID(backend->window());
      e.key.keysym.sym = k;
      e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      push(e);
      app->frame();
    }
  }
  void wheel(int notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = SDL_GetWindowID(backend->window());
    e.wheel.y = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    push(e);
    app->frame();
  }
  Vec2 centreOf(const std::string& path) {
    auto c = app->world().find(path)->getComponent<RectTransform>()->worldCorners();
    return (c[0] + c[2]) * 0.5f;
  }
  bool settledOn(const std::string& screen) {
    return framesUntil([&] { return GM::curScreen == screen && !GM::bAnimateGui; }, 2000);
  }
  // The window resized as a window manager would, waited for until the drawable follows.
  bool resize(int w, int h) {
    SDL_SetWindowSize(backend->window(), w, h);
    for (int i = 0; i < 300; ++i) {
      app->frame();
      if (backend->width() == w && backend->height() == h) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  Frame shot(const std::string& name) {
    Frame f;
    backend->renderer().readFrame(f.width, f.height, f.rgba);
    writePng(outputDir() + "/" + name + ".png", f.width, f.height, f.rgba);
    return f;
  }

  std::unique_ptr<Xvfb> xvfb;
  std::unique_ptr<App> app;
  SdlBackend* backend = nullptr;
  GameManager* gm = nullptr;
};

TEST_F(DesktopWindow, TheWindowIsTitledBaizeAndCarriesTheGeneratedIcon) {
  EXPECT_STREQ(SDL_GetWindowTitle(backend->window()), "Baize");
  std::vector<unsigned long> icon = x11WindowIcon(backend->window());
  ASSERT_GE(icon.size(), 2u);
  // Width, height, then one 0xAARRGGBB pixel a value, rows from the top: the picture itself.
  auto png = decodePng(std::string(BAIZE_ASSET_DIR) + "/UI/icon.png", "UI/icon");
  ASSERT_NE(png, nullptr);
  ASSERT_EQ(icon[0], static_cast<unsigned long>(png->width()));
  ASSERT_EQ(icon[1], static_cast<unsigned long>(png->height()));
  ASSERT_EQ(icon.size(), 2u + icon[0] * icon[1]);
  int differing = 0;
  for (int y = 0; y < png->height(); y += 8)
    for (int x = 0; x < png->width(); x += 8) {
      const std::uint8_t* p = &png->pixels()[static_cast<std::size_t>((y * png->width() + x) * 4)];
      unsigned long v = icon[2 + static_cast<std::size_t>(y * png->width() + x)];
      if (p[3] < 250) continue;  // the window system may premultiply the soft edges
      unsigned long want =
          (0xFFul << 24) | (static_cast<unsigned long>(p[0]) << 16) | (static_cast<unsigned long>(p[1]) << 8) | p[2];
      differing += (v & 0xFFFFFFFFul) != want;
    }
  EXPECT_EQ(differing, 0);
}

TEST_F(DesktopWindow, TheMouseClicksEscapeGoesBackAndTheWheelZooms) {
  shot("desktop-menu");
  // Escape is the back key: from the statistics back to the main menu.
  gm->switchScreen("Stats");
  ASSERT_TRUE(settledOn("Stats"));
  key(SDLK_ESCAPE);
  EXPECT_TRUE(settledOn("MainMenu"));

  // A two-player rack of 8 ball: after the toss the breaker has the cue ball in hand, and a
  // click on OK puts it down. The mode and the players as the set-up screens choose them,
  // with the first control choice and the help behind this player.
  gm->setGameMode(static_cast<int>(GM::GAME_MODE::EIGHT_BALL));
  gm->setModeType(static_cast<int>(GM::MODE_TYPE::TWO_PLAYER));
  gm->setPlayerName(0, "Ann");
  gm->setPlayerName(1, "Bob");
  gm->markControlChoiceDone();
  gm->markFirstMatchPlayed();
  gm->startNewGame();
  ASSERT_TRUE(settledOn("InGame"));
  ASSERT_TRUE(framesUntil([&] { return gm->bTossDone; }, 3000)) << "play never opened";
  ASSERT_TRUE(gm->bBallInHand);
  click(centreOf("Canvas/AllParent/InGame/OkBtn/Btn"));
  ASSERT_FALSE(gm->bBallInHand);
  shot("desktop-table");

  // A click on the pause button pauses, Escape resumes.
  click(centreOf("Canvas/AllParent/InGame/PauseBtn"));
  ASSERT_TRUE(settledOn("Pause"));
  EXPECT_TRUE(gm->bGamePaused);
  frames(60);
  shot("desktop-pause");
  key(SDLK_ESCAPE);
  ASSERT_TRUE(settledOn("InGame"));
  EXPECT_FALSE(gm->bGamePaused);

  // The wheel pinches: down takes the camera away, up brings it closer.
  ASSERT_TRUE(framesUntil([&] { return gm->ballIsStanding; }, 600));
  const float start = gm->camDistance;
  for (int i = 0; i < 6; ++i) wheel(-1);
  frames(30);
  const float away = gm->camDistance;
  EXPECT_GT(away, start + 0.5f);
  shot("desktop-zoomed-out");
  for (int i = 0; i < 3; ++i) wheel(1);
  frames(30);
  EXPECT_LT(gm->camDistance, away - 0.5f);
}

TEST_F(DesktopWindow, AWindowDestroyedByAnotherProgramClosesTheGameAsAQuitDoesWithTheStoreWritten) {
  // Something to store that only the close would write: changed just before the window goes.
  app->world().prefs().setInt("destroyedWindowCheck", 7);
  ASSERT_TRUE(x11DestroyFromOutside(backend->window()));
  bool ended = false;
  for (int i = 0; i < 300 && !ended; ++i) {
    ended = !app->frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(ended) << "the game went on without its window";
  app->shutdown();  // as run() does after the last frame
  EXPECT_EQ(app->world().exitCode(), 0);
  Prefs stored;
  ASSERT_TRUE(stored.open(app->options().dataDir + "/prefs.sqlite"));
  EXPECT_EQ(stored.getInt("destroyedWindowCheck"), 7);
}

TEST_F(DesktopWindow, AWindowOfAnyAspectIsFilledWithoutStretching) {
  struct Size {
    int w, h;
    const char* name;
  };
  for (Size s : {Size{600, 900, "portrait"}, Size{1600, 400, "wide"}, Size{kWidth, kHeight, "back"}}) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(resize(s.w, s.h)) << backend->width() << "x" << backend->height();
    frames(5);
    EXPECT_EQ(app->world().screen().width, s.w);
    // The 3D view keeps its proportions: the projection's x scale is its y scale over the
    // window's aspect.
    const Mat4& p = gm->cameraObjCamera->projectionMatrix();
    EXPECT_NEAR(p(0, 0) * static_cast<float>(s.w) / static_cast<float>(s.h), p(1, 1), 1e-3f * p(1, 1));
    // The interface measures it places things by follow the canvas: 480 units high, or 640
    // wide where the window is narrower than 4:3.
    auto* canvas = app->world().find("Canvas")->getComponent<Canvas>();
    const float aspect = static_cast<float>(s.w) / static_cast<float>(s.h);
    EXPECT_NEAR(gm->canvasSize.width, canvas->canvasRect().width, 0.5f);
    EXPECT_NEAR(gm->canvasSize.height, std::max(480.0f, 640.0f / aspect), 0.5f);
    EXPECT_NEAR(gm->canvasSize.width, std::max(640.0f, 480.0f * aspect), 0.5f);
    Frame f = shot(std::string("desktop-") + s.name);
    EXPECT_EQ(f.width, s.w);
    EXPECT_EQ(f.height, s.h);
  }
}

}  // namespace
