// The table as a player sees it, in a real 1280 × 720 window on Xvfb, played through touches
// alone from the loading scene: the main menu's view, the player's view and the top view of
// an 8-ball rack against the computer, a UK 8-ball rack and a snooker table. The frames are
// written as PNGs into $BAIZE_SCREENSHOT_DIR (or the test's temporary folder): looks-menu,
// looks-pool, looks-pool-top, looks-pool-play (the balls spread after the break),
// looks-uk, looks-snooker.
#include <SDL.h>

#include <algorithm>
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

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

class LooksPictures : public GameWindowTest {
 protected:
  LooksPictures() : GameWindowTest(kWidth, kHeight, 3, "baize-looks-pictures") {}
  void readyToStrike(GM& gm) { GameWindowTest::readyToStrike(gm, 30); }

  // Luminance of the cloth `side` units to the cue's right, `back` units behind the cue ball.
  float besideTheCue(const Frame& f, GM& gm, float back, float side) {
    Transform& cue = *gm.cueParentObjTransform;
    Vec3 p = cue.position() - cue.forward() * back + cue.right() * side;
    p.y = 13.46f;
    return luma(f.pixel(player->screenOf(p)));
  }
};

TEST_F(LooksPictures, TheMenuThePlayersViewAndTheTopViewOfEachSet) {
  GM& gm = player->controller();
  ASSERT_EQ(player->settle(), "MainMenu");
  player->frames(60);
  shot("looks-menu");

  player->startMatch(GM::GAME_MODE::EIGHT_BALL, GM::AI_DIFFICULTY::MEDIUM, 1);
  readyToStrike(gm);
  shot("looks-pool");
  player->pressButton("Canvas/AllParent/InGame/CameraBtn");
  ASSERT_EQ(gm.cameraMode, GM::CAMERA_MODE::TOP);
  player->frames(45);
  Frame top = shot("looks-pool-top");
  // The cue's shadow lies on the cloth along the stick, just off its shaft, and fades out
  // a stick's width further over.
  float cloth = besideTheCue(top, gm, 6, 1.5f);
  float shade = std::min({besideTheCue(top, gm, 6, 0.17f), besideTheCue(top, gm, 6, 0.2f)});
  EXPECT_LT(shade, 0.8f * cloth) << shade << " " << cloth;
  EXPECT_GT(besideTheCue(top, gm, 6, 0.6f), 0.9f * cloth);
  player->pressButton("Canvas/AllParent/InGame/CameraBtn");
  player->frames(30);
  player->strike(0.8f);
  readyToStrike(gm);
  shot("looks-pool-play");
  player->quitFromPause();

  player->startMatch(GM::GAME_MODE::UK_EIGHT_BALL, GM::AI_DIFFICULTY::MEDIUM, 1);
  readyToStrike(gm);
  shot("looks-uk");
  player->quitFromPause();

  player->startMatch(GM::GAME_MODE::SNOOKER, GM::AI_DIFFICULTY::MEDIUM, 1, 15);
  readyToStrike(gm);
  shot("looks-snooker");
  player->quitFromPause();
}

}  // namespace
