// Every screen of the real game, reached the way a player reaches it, drawn in a GL context
// at 854 × 480, 1280 × 720 and a 20:9 phone (1600 × 720) and written as PNGs into
// $BAIZE_SCREENSHOT_DIR (or the test's temporary folder): menus-<screen>-<width>x<height>.png.
// On each, everything the screen shows lies on the screen.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/app.h"
#include "engine/platform/sdl_backend.h"
#include "engine/platform/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/core/ball_behaviours.h"
#include "game/core/game_manager.h"
#include "game/register.h"
#include "game/ui/message_box.h"
#include "game/ui/notification.h"
#include "window_fixture.h"

using namespace engine;
using namespace baize_test;
using game::GameManager;
using GM = game::GameManager;

namespace {

std::string outputDir() {
  // A set BAIZE_SCREENSHOT_DIR wins over the test's temporary folder.
  if (const char* dir = std::getenv("BAIZE_SCREENSHOT_DIR")) return dir;
  return ::testing::TempDir();
}

// Each test calls start with its own window size and then everyScreen, so the setup is a plain
// method with parameters and not SetUp.
class MenusShot : public ::testing::Test {
 protected:
  void start(int width, int height) {
    width_ = width;
    height_ = height;
    // SDL picks its video driver from the environment when video starts, so both variables must be
    // in place before the backend is started below.
    unsetenv("DISPLAY");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    AppOptions o;
    o.assetDir = BAIZE_ASSET_DIR;
    o.dataDir = ::testing::TempDir() + "/baize-menus-shot-" + std::to_string(width);
    // Wiping the folder keeps data saved by an earlier run out of the pictures. The width in its
    // name gives each of the three tests a folder of its own.
    std::filesystem::remove_all(o.dataDir);
    o.scenes = {"scenes/game.json"};
    o.width = width;
    o.height = height;
    // Values such as curScreen and btnAnimValue belong to the class and outlive an App, so a test
    // that ran earlier in this process would hand them on to this one.
    GameManager::resetClassState();
    app = std::make_unique<App>(o, game::registerGameTypes);
    auto b = std::make_unique<SdlBackend>(SdlSettings{.vsync = false, .samples = 4, .sound = false});
    // The plain pointer is taken before the move gives the backend away; it is good only as long
    // as app lives.
    backend = b.get();
    ASSERT_TRUE(app->start(std::move(b)));
    app->frame();
    gm = game::findController(app->world());
    ASSERT_NE(gm, nullptr);
  }
  void TearDown() override {
    app.reset();
    unsetenv("SDL_VIDEODRIVER");
  }

  // The condition is tested before each frame and once more at the end, so one that already holds
  // costs no frame and one met by the last allowed frame still counts.
  template <class Pred>
  bool framesUntil(Pred done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) app->frame();
    return done();
  }
  // Waits until the screen has arrived and nothing else is pending.
  void settle(const std::string& screen) {
    EXPECT_TRUE(framesUntil(
        [&] {
          // The name alone is not enough: the animation must be over, the shared button value
          // exactly on its target, and no further screen queued, for which the string "null"
          // stands.
          return GM::curScreen == screen && !GM::bAnimateGui && GM::btnAnimValue == gm->btnAnimTarget &&
                 gm->screenToGoAfterMenuAnim == "null";
        },
        900))
        << screen;
    for (int i = 0; i < 3; ++i) app->frame();
  }
  GameObject& at(const std::string& path) { return *app->world().find("Canvas/AllParent/" + path); }

  // Writes the frame and checks that every picture and text of the screen lies on it.
  void shoot(const std::string& name) {
    Frame f;
    backend->renderer().readFrame(f.width, f.height, f.rgba);
    // Stops before a picture is saved under a size it does not have.
    ASSERT_EQ(f.width, width_);
    EXPECT_TRUE(
        writePng(outputDir() + "/menus-" + name + "-" + std::to_string(width_) + "x" + std::to_string(height_) + ".png",
                 f.width, f.height, f.rgba));
    app->world().forEachObject([&](GameObject& o) {
      // Limits the check to active objects under the current screen's own object, so shoot relies
      // on curScreen being the screen just visited.
      if (!o.activeInHierarchy() || !o.transform().isChildOf(gm->screenObject(GM::curScreen)->transform())) return;
      auto* rect = o.getComponent<RectTransform>();
      bool drawn = o.getComponent<Image>() || o.getComponent<Text>();
      if (!rect || !drawn || o.name() == "Dim") return;
      auto c = rect->worldCorners();
      const float slack = 2;
      // Corners 0 and 2 are taken as the lowest and highest. With the slack of 2, a right edge at
      // 856 passes on an 854 wide screen and one at 857 fails.
      EXPECT_TRUE(c[0].x >= -slack && c[0].y >= -slack && c[2].x <= width_ + slack && c[2].y <= height_ + slack)
          << name << ": " << GameManager::getGameObjectPath(o) << " reaches off the screen (" << c[0].x << ", "
          << c[0].y << ") - (" << c[2].x << ", " << c[2].y << ")";
    });
  }
  void visit(const std::string& screen, const std::string& name) {
    settle(screen);
    shoot(name);
  }

  // One game runs through the whole tour, so mode, names and screen carry over from step to step
  // and the order matters.
  void everyScreen() {
    visit("MainMenu", "menu");
    gm->setGameMode(0);
    gm->switchScreen("ModeTypeSelect");
    visit("ModeTypeSelect", "modetype");
    gm->switchScreen("SnookerRedSelect");
    visit("SnookerRedSelect", "reds");
    gm->setGameMode(0);
    gm->setModeType(0);
    gm->gameNameOut();
    gm->enterNamePlayerTexts[0]->setText("Ann");
    gm->onRackSelected(1);
    gm->switchScreen("EnterName");
    visit("EnterName", "names");
    gm->goToSelectAvatar(1);
    visit("SelectAvatar", "avatars");
    gm->goToSelectCue(0);
    visit("SelectCue", "cue");
    gm->goToSettings();
    for (int page = 0; page < 4; ++page) {
      gm->switchSettingsGroup(page);
      // All four pages share the screen name Settings, so the page number keeps their pictures
      // apart: settings0 to settings3.
      visit("Settings", "settings" + std::to_string(page));
    }
    gm->switchScreen("Stats");
    visit("Stats", "stats");
    gm->switchScreen("Rules");
    visit("Rules", "rules");
    gm->setGameMode(5);
    gm->setModeType(2);
    gm->switchScreen("EnterNameSolo");
    visit("EnterNameSolo", "solo");

    // A match of 8 ball against the computer, from the start button.
    gm->setGameMode(0);
    // Replaces the type 2 left over from the solo screen.
    gm->setModeType(0);
    gm->switchScreen("EnterName");
    settle("EnterName");
    gm->onClickStartGameBtn();
    visit("SelectControl", "selectcontrol");
    gm->onClickSelControlContinue();
    visit("Help", "help");
    gm->backButtonFunctions();
    ASSERT_TRUE(framesUntil([&] { return GM::curScreen == "InGame" && gm->bTossDone && gm->ballIsStanding; }, 3000));
    gm->showNotification("Ann to Play", 5);
    settle("InGame");
    // The notification moves by a value of its own that settle does not watch, so it needs its own
    // wait.
    EXPECT_TRUE(framesUntil([&] { return gm->notifScriptComp->notifAnimValue < 0.01f; }, 300));
    shoot("ingame");
    gm->pauseGameFunction();
    visit("Pause", "pause");
    gm->askQuitGame();
    visit("MessageBox", "question");
    gm->messageBoxOnCancel();
    settle("Pause");
    gm->switchScreen("InGame");
    gm->doThisAfterAnim("pauseUnpauseGame");
    settle("InGame");
    // The winner is written straight into the controller, which brings up the result without a
    // rack being played.
    gm->gameWinner = GM::TURN::PLAYER_1;
    gm->calculateRacks();
    gm->scheduleGameOverWithNotif("Ann Wins the Rack!");
    // The result arrives some time after it is scheduled, so this allows 3000 frames where settle
    // would give up after 900.
    ASSERT_TRUE(framesUntil([&] { return GM::curScreen == "GameOver"; }, 3000));
    visit("GameOver", "gameover");

    // A time trial's end.
    gm->quitToMainMenu();
    settle("MainMenu");
    gm->setGameMode(3);
    gm->setModeType(2);
    // Starting the game directly skips the name, control and help screens.
    gm->startNewGame();
    ASSERT_TRUE(framesUntil([&] { return GM::curScreen == "InGame" && gm->bTossDone; }, 3000));
    gm->scheduleGameOverWithNotif("Time's Up!");
    ASSERT_TRUE(framesUntil([&] { return GM::curScreen == "GameOverSolo"; }, 3000));
    visit("GameOverSolo", "gameoversolo");
  }

  std::unique_ptr<App> app;
  SdlBackend* backend = nullptr;
  GameManager* gm = nullptr;
  int width_ = 0, height_ = 0;
};

TEST_F(MenusShot, EveryScreenAt854x480) {
  start(854, 480);
  // A failed ASSERT inside start only leaves start; without this check the tour would go on with a
  // null gm.
  ASSERT_FALSE(HasFatalFailure());
  everyScreen();
}

TEST_F(MenusShot, EveryScreenAt1280x720) {
  start(1280, 720);
  ASSERT_FALSE(HasFatalFailure());
  everyScreen();
}

TEST_F(MenusShot, EveryScreenOnA20By9Phone) {
  start(1600, 720);
  ASSERT_FALSE(HasFatalFailure());
  everyScreen();
}

}  // namespace
