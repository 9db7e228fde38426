// The end-to-end run in a real window on Xvfb: the program starts in the loading scene and is
// played through touches on the screen alone (SDL's finger events, the autoplay's driver): a
// snooker table against the computer set up in the menus and left from the pause menu, then
// a matrix game set up, aimed in the normal and the top view and ended with its last life,
// and back to the main menu. The frames on the way are written as PNGs into
// $BAIZE_SCREENSHOT_DIR (or the test's temporary folder): e2e-menu, e2e-snooker, e2e-pool,
// e2e-pool-top, e2e-result.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/app.h"
#include "engine/platform/scene_manager.h"
#include "engine/platform/sdl_backend.h"
#include "engine/platform/world.h"
#include "game/core/game_manager.h"
#include "game/platform/autoplay.h"
#include "game/register.h"
#include "game/ui/notification.h"
#include "touch_window_host.h"
#include "window_fixture.h"

using namespace engine;
using namespace baize_test;
using GM = game::GameManager;

namespace {

constexpr int kWidth = 960;  // small enough to draw quickly, large enough to read
constexpr int kHeight = 540;

class EndToEndWindow : public GameWindowTest {
 protected:
  EndToEndWindow() : GameWindowTest(kWidth, kHeight, 5, "baize-e2e-window") {}
  void SetUp() override {
    GameWindowTest::SetUp();
    if (HasFatalFailure()) return;
    app->frame();
    ASSERT_EQ(app->world().scenes().activeSceneIndex(), 0) << "the program starts in the loading scene";
  }
  void readyToStrike(GM& gm) { GameWindowTest::readyToStrike(gm, 10); }
};

TEST_F(EndToEndWindow, TheMenusASnookerTableAndAMatrixGameAreTouchedThroughToTheirEnd) {
  GM& gm = player->controller();
  ASSERT_EQ(player->settle(), "MainMenu");
  player->frames(30);
  Frame menu = shot("e2e-menu");
  EXPECT_GT(menu.width, 0);

  // Snooker with the fewest reds against the computer, and the quit from the pause menu.
  player->startMatch(GM::GAME_MODE::SNOOKER, GM::AI_DIFFICULTY::MEDIUM, 1, 3);
  ASSERT_EQ(gm.snookerRedsSelected, 3);
  readyToStrike(gm);
  EXPECT_TRUE(gm.guideColRingTransform->gameObject().activeInHierarchy()) << "the guide shows the aim";
  Frame snooker = shot("e2e-snooker");
  // The cloth lies under the cue ball.
  Color below = snooker.pixel(player->screenOf(gm.thisTransform->position()) - Vec2{0, 40});
  EXPECT_GT(below.g, below.r);
  player->quitFromPause();
  ASSERT_EQ(GM::curScreen, "MainMenu");

  // The matrix: aimed in both views, then the cue ball sent into a pocket on its one life.
  player->startMatch(GM::GAME_MODE::MATRIX, GM::AI_DIFFICULTY::MEDIUM, 1);
  readyToStrike(gm);
  shot("e2e-pool");
  player->pressButton("Canvas/AllParent/InGame/CameraBtn");
  EXPECT_EQ(gm.cameraMode, GM::CAMERA_MODE::TOP);
  player->frames(45);
  Frame top = shot("e2e-pool-top");
  Color centre = top.pixel(kWidth / 2, kHeight / 2);
  EXPECT_GT(centre.g, centre.r) << "seen from above the cloth fills the middle";
  player->pressButton("Canvas/AllParent/InGame/CameraBtn");
  EXPECT_EQ(gm.cameraMode, GM::CAMERA_MODE::NORMAL);
  player->frames(30);
  ASSERT_TRUE(player->aimIntoPocket());
  player->strike(0.35f);
  player->waitFor([] { return GM::curScreen == "GameOverSolo"; }, 60 * 30, "the result");
  player->settle();
  player->frames(30);
  shot("e2e-result");
  EXPECT_EQ(gm.matrixLivesLeft, 0);
  EXPECT_EQ(player->press("GameOverSolo/MainMenuBtn"), "MainMenu");
}

}  // namespace
