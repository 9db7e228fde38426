// One shot played in a real window with the mouse alone: a drag over the table aims, a drag
// of the cue draws it back and fires, the camera button goes to the top view, the spin button
// opens the spin control. The game runs whole (the real scene, physics and interface) on
// Xvfb; the frames are written as PNGs into $BAIZE_SCREENSHOT_DIR (or the test's temporary
// folder): play-normal.png, play-top.png, play-spin.png.
#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/platform/app.h"
#include "engine/platform/sdl_backend.h"
#include "engine/platform/world.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "game/core/ball_behaviours.h"
#include "game/core/game_manager.h"
#include "game/register.h"
#include "window_fixture.h"

using namespace engine;
using namespace baize_test;
using game::GameManager;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

std::string outputDir() {
  if (const char* dir = std::getenv("BAIZE_SCREENSHOT_DIR")) return dir;
  return ::testing::TempDir();
}

class PlayWithMouse : public ::testing::Test {
 protected:
  void SetUp() override {
    xvfb = std::make_unique<Xvfb>(kWidth, kHeight);
    ASSERT_TRUE(xvfb->running());
    unsetenv("SDL_VIDEODRIVER");
    AppOptions o;
    o.assetDir = BAIZE_ASSET_DIR;
    o.dataDir = ::testing::TempDir() + "/baize-play-with-mouse";
    o.scenes = {"scenes/game.json"};
    o.width = kWidth;
    o.height = kHeight;
    GameManager::resetClassState();
    app = std::make_unique<App>(o, game::registerGameTypes);
    auto b = std::make_unique<SdlBackend>(SdlSettings{.vsync = false, .samples = 4, .keepFrame = true, .sound = false, .fixedStep = true});
    backend = b.get();
    ASSERT_TRUE(app->start(std::move(b)));
    app->frame();
    gm = game::findController(app->world());
    ASSERT_NE(gm, nullptr);
  }
  void TearDown() override {
    app.reset();
    xvfb.reset();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) app->frame();
  }
  template <class Pred>
  bool framesUntil(Pred done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) app->frame();
    return done();
  }

  // Mouse events in window coordinates (y from the top); the backend turns them into touch 0.
  void mouse(Uint32 type, Vec2 at) {
    int x = static_cast<int>(at.x), y = kHeight - 1 - static_cast<int>(at.y);
    ASSERT_TRUE(pushLeftMouse(backend->window(), type, x, y, /*held=*/true)) << SDL_GetError();
    app->frame();
  }
  void drag(Vec2 from, Vec2 to, int steps) {
    mouse(SDL_MOUSEBUTTONDOWN, from);
    for (int i = 1; i <= steps; ++i) mouse(SDL_MOUSEMOTION, from + (to - from) * (static_cast<float>(i) / steps));
    mouse(SDL_MOUSEBUTTONUP, to);
  }
  void click(Vec2 at) {
    mouse(SDL_MOUSEMOTION, at);
    mouse(SDL_MOUSEBUTTONDOWN, at);
    mouse(SDL_MOUSEBUTTONUP, at);
  }
  Vec2 centreOf(const std::string& path) {
    auto c = app->world().find(path)->getComponent<RectTransform>()->worldCorners();
    return (c[0] + c[2]) * 0.5f;
  }
  Vec2 screenOf(Vec3 p) {
    Vec3 s = gm->cameraObjCamera->worldToScreenPoint(p);
    return {s.x, s.y};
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

TEST_F(PlayWithMouse, AShotIsAimedAndStruckWithTheMouseAndTheViewsAreDrawn) {
  // The table as the turn flow hands it to a human player (set through the controller).
  gm->setGameMode(static_cast<int>(GameManager::GAME_MODE::EIGHT_BALL));
  gm->setModeType(static_cast<int>(GameManager::MODE_TYPE::TWO_PLAYER));
  gm->activateBalls(true);
  gm->applyBallAppearance();
  gm->resetCueBallToStart();
  gm->cueBallParentObj->setActive(true);
  gm->cameraMode = gm->cameraPrevMode = GameManager::CAMERA_MODE::NORMAL;
  gm->switchScreen("InGame");
  ASSERT_TRUE(framesUntil([&] { return GameManager::curScreen == "InGame" && gm->ballIsStanding; }, 600));
  gm->bTossDone = true;
  gm->spinBtnObj->setActive(true);
  gm->switchControls();
  gm->resetCueAndCamDirection(-1);
  gm->toggleSelectedCue(true);
  gm->showGuideWithType(GameManager::GUIDE_TYPE::FULL);
  gm->showPowerMeter(true);
  frames(90);

  // A drag across the table turns the aim.
  float yaw = gm->inputToRotValue.x;
  drag({900, 420}, {780, 420}, 8);
  frames(20);
  EXPECT_LT(gm->inputToRotValue.x, yaw - 1.0f) << "dragging left turns the aim left";
  Frame normal = shot("play-normal");
  EXPECT_GT(normal.width, 0);
  // The cue lies on the screen where the rig puts it, drawn light on the cloth.
  Vec2 cue = screenOf(gm->cueObjectTransform->transformPoint({0, 0, -6}));
  EXPECT_GT(normal.maxLuma(static_cast<int>(cue.x), static_cast<int>(cue.y), 6), 0.35f);

  // Drawing the cue back and pushing it forward fires.
  ASSERT_EQ(gm->strikeCount, 0);
  Vec2 start = screenOf(gm->cueObjectTransform->transformPoint({0, 0, -4}));
  mouse(SDL_MOUSEMOTION, start);
  mouse(SDL_MOUSEBUTTONDOWN, start);
  ASSERT_TRUE(gm->settingPowerNow) << "the press missed the cue";
  for (int i = 1; i <= 6; ++i) mouse(SDL_MOUSEMOTION, start - Vec2{0, 10.0f * static_cast<float>(i) * gm->screenMul});
  EXPECT_GT(gm->cueDistance, 0.8f);
  mouse(SDL_MOUSEMOTION, start);
  EXPECT_EQ(gm->strikeCount, 1);
  mouse(SDL_MOUSEBUTTONUP, start);
  EXPECT_GT(gm->cueBody()->speed(), 1.0f);
  ASSERT_TRUE(framesUntil([&] { return gm->ballIsStanding; }, 3000)) << "the balls never came to rest";

  // The camera button, clicked: the top view. (The table is handed over again as after a turn.)
  gm->spinBtnObj->setActive(true);
  gm->toggleSelectedCue(true);
  gm->showGuideWithType(GameManager::GUIDE_TYPE::FULL);
  gm->showPowerMeter(true);
  click(centreOf("Canvas/AllParent/InGame/CameraBtn"));
  EXPECT_EQ(gm->cameraMode, GameManager::CAMERA_MODE::TOP);
  frames(60);
  Frame top = shot("play-top");
  // Seen from above the cloth fills the middle of the screen.
  Color mid = top.pixel(kWidth / 2, kHeight / 2);
  EXPECT_GT(mid.g, mid.r);

  // Back to the normal view, then the spin control opens from its button.
  click(centreOf("Canvas/AllParent/InGame/CameraBtn"));
  frames(30);
  click(centreOf("Canvas/AllParent/InGame/LeftSideBtnsParent/SpinBtn/Btn"));
  EXPECT_TRUE(gm->spinSetOn);
  frames(40);
  // A drag moves the thumb up: follow.
  drag({640, 300}, {640, 340}, 4);
  frames(10);
  EXPECT_GT(gm->spinValues.y, 0.0f);
  shot("play-spin");
  click(centreOf("Canvas/AllParent/InGame/SpinControl/SpinOkBtn/Btn"));
  EXPECT_FALSE(gm->spinSetOn);
}

}  // namespace
