// The table scene drawn in a real window from the menu camera and from the top camera: the
// cloth, the wooden rails, the pockets and the balls are where the scene puts them.
// BAIZE_DUMP_FRAMES=<dir> writes the two frames as table-menu.png and table-top.png.
#include <algorithm>
#include <cstdlib>

#include "engine/platform/scene_file.h"
#include "engine/render/camera.h"
#include "engine/render/render_scene.h"
#include "window_fixture.h"

using namespace engine;
using namespace baize_test;

namespace {

constexpr float kClothY = 13.45f;

class TableScreenshot : public GameTableFixture {
 protected:
  // The camera takes the pose of one of its parents, as it does once it has glided there.
  void viewFrom(const std::string& parent) {
    Transform& p = world->find(parent)->transform();
    camera->transform().setPosition(p.position());
    camera->transform().setRotation(p.rotation());
  }

  Frame render(const char* name) {
    // The reflection cube map is drawn a face a frame over the first six.
    Frame f = renderFrames(8);
    dumpFrame(f, name);
    return f;
  }

  Color at(const Frame& f, Vec3 world) {
    Vec3 s = camera->worldToScreenPoint(world);
    EXPECT_GT(s.z, 0.0f) << "behind the camera";
    EXPECT_TRUE(s.x >= 0 && s.x < f.width && s.y >= 0 && s.y < f.height) << "off the screen: " << s.x << ", " << s.y;
    return f.pixel(Vec2{s.x, s.y});
  }

  Vec3 ballAt(int number) { return world->find("ballsParent/pool/" + std::to_string(number))->transform().position(); }

  // What every view of the table shows: green cloth, brown wood, dark pockets, coloured and
  // white balls.
  void expectTable(const Frame& f) {
    for (Vec3 p : {Vec3{6, kClothY, 6}, Vec3{-6, kClothY, -6}, Vec3{-8, kClothY, 18}}) {
      Color cloth = at(f, p);
      EXPECT_GT(cloth.g, cloth.r + 0.12f) << "cloth at " << p.x << ", " << p.z << ": " << cloth.r << " " << cloth.g;
      EXPECT_GT(cloth.g, cloth.b + 0.08f);
    }
    // The rail tops between the diamonds: warm wood.
    for (Vec3 p : {Vec3{14.2f, 14.3f, 9.3f}, Vec3{-14.2f, 14.3f, -9.3f}, Vec3{3, 14.3f, 26.9f}}) {
      Color wood = at(f, p);
      EXPECT_GT(wood.r, wood.g + 0.04f) << "rail at " << p.x << ", " << p.z << ": " << wood.r << " " << wood.g << " "
                                        << wood.b;
      EXPECT_GT(wood.g, wood.b - 0.02f);
      EXPECT_GT(wood.r, 0.15f);
    }
    // Pockets: dark holes.
    for (int i = 0; i < 6; ++i) {
      GameObject* hole = world->find("pockets/pocket" + std::to_string(i) + "/look/hole");
      ASSERT_NE(hole, nullptr);
      // The hole's middle may hide behind the near rail: look for its darkness around it.
      Vec3 s = camera->worldToScreenPoint(hole->transform().position());
      float darkest = 1;
      for (int dy = -8; dy <= 8; ++dy)
        for (int dx = -8; dx <= 8; ++dx)
          darkest = std::min(darkest, luma(f.pixel(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy)));
      EXPECT_LT(darkest, 0.1f) << "pocket " << i;
    }
    // The cue ball is bright and white where the lamp above lights it; the 1 ball is
    // yellow, the 2 blue, the 8 black (each looked at beside the lamp's reflection on its top).
    Vec3 cue = world->find("cueBall")->transform().position();
    Vec3 s = camera->worldToScreenPoint(cue + Vec3{0, 0.35f, 0});
    EXPECT_GT(f.maxLuma(static_cast<int>(s.x), static_cast<int>(s.y), 3), 0.75f);
    Color one = at(f, ballAt(1) + Vec3{0.25f, 0.25f, 0});
    EXPECT_GT(one.r, one.b + 0.25f) << one.r << " " << one.g << " " << one.b;
    EXPECT_GT(one.g, one.b + 0.2f);
    Color blue = at(f, ballAt(19) + Vec3{0.25f, 0.2f, 0});
    EXPECT_GT(blue.b, blue.r + 0.15f) << blue.r << " " << blue.g << " " << blue.b;
    Color black = at(f, ballAt(21) + Vec3{0.2f, 0.15f, 0});
    EXPECT_LT(luma(black), 0.3f);
  }

};

TEST_F(TableScreenshot, MenuViewShowsTheClothRailsPocketsAndBalls) {
  viewFrom("cameraMainMenuParent");
  Frame f = render("table-menu");
  ASSERT_EQ(f.width, 1280);
  expectTable(f);
  // The room around the table: the floor below it is neither black nor cloth.
  Color floor = at(f, Vec3{30, 0, 10});
  EXPECT_GT(luma(floor), 0.1f);
  EXPECT_GT(floor.r, floor.b);
}

TEST_F(TableScreenshot, TopViewFitsTheWholeTableWithItsLengthAcross) {
  viewFrom("cameraTopParent");
  camera->orthographic = true;
  camera->orthographicSize = 20;                            // the controller's orthographic box
  world->render().ambientEquatorColor = Color{0, 0, 0, 1};  // the top view's ambient
  Frame f = render("table-top");
  expectTable(f);
  // The table's length runs across the screen and its four outer corners are in view.
  Vec3 head = camera->worldToScreenPoint({0, kClothY, 24});
  Vec3 foot = camera->worldToScreenPoint({0, kClothY, -24});
  EXPECT_GT(std::fabs(head.x - foot.x), 500.0f);
  EXPECT_LT(std::fabs(head.y - foot.y), 2.0f);
  for (float x : {-15.0f, 15.0f})
    for (float z : {-27.8f, 27.8f}) {
      Vec3 s = camera->worldToScreenPoint({x, 14.3f, z});
      EXPECT_TRUE(s.x > 0 && s.x < f.width && s.y > 0 && s.y < f.height) << x << ", " << z;
    }
}

}  // namespace

namespace {

TEST_F(TableScreenshot, PlayerViewLooksDownTheCueAtTheRack) {
  // The in-game camera: 2 above and 22.5 behind its parent, which stands on the cue ball
  // and is pitched 30 degrees down.
  Transform& parent = world->find("cameraInGameParent")->transform();
  Vec3 cue = world->find("cueBall")->transform().position();
  parent.setPosition(cue);
  world->find("cueParent")->transform().setPosition(cue);
  camera->transform().setPosition(parent.transformPoint({0, 2, -22.5f}));
  camera->transform().setRotation(parent.rotation());
  Frame f = render("table-player");
  Color cloth = at(f, cue + Vec3{0, -0.5f, 6});
  EXPECT_GT(cloth.g, cloth.r + 0.12f);
  // The cue lies behind the ball: its maple shaft, then its white ferrule at the ball.
  Color shaft = at(f, cue + Vec3{0, 0, -6});
  EXPECT_GT(shaft.r, shaft.g) << shaft.r << " " << shaft.g << " " << shaft.b;
  EXPECT_GT(shaft.g, shaft.b + 0.1f);
  Color ferrule = at(f, cue + Vec3{0, 0.05f, -1.2f});
  EXPECT_GT(luma(ferrule), 0.7f) << ferrule.r << " " << ferrule.g << " " << ferrule.b;
}

}  // namespace
