// The camera rig on the real scene: the projection blend to and from the top view on game
// time, a second switch starting from the mixture on screen, the in-game offset, the menu
// camera's drift over the whole table, and both views fitted to every window shape.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "controls_fixture.h"
#include "engine/render/render_scene.h"

namespace gametest {
namespace {

class CameraRig : public ControlsFixture {
 protected:
  engine::Mat4 projection() const { return gm->cameraObjCamera->projectionMatrix(); }
  static void expectMatrix(const engine::Mat4& a, const engine::Mat4& b, float tolerance, const char* what) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], tolerance) << what << ", element " << i;
  }
};

TEST_F(CameraRig, TheTopViewBlendsItsProjectionElementWiseOnGameTime) {
  toTable();
  const engine::Mat4 persp = gm->perspective, ortho = gm->ortho;
  expectMatrix(projection(), persp, 1e-6f, "in the normal view");

  gm->onClickCameraBtn();
  EXPECT_EQ(gm->cameraMode, GM::CAMERA_MODE::TOP);
  EXPECT_EQ(gm->cameraPrevMode, GM::CAMERA_MODE::TOP);
  EXPECT_EQ(world().render().ambientEquatorColor, gm->camTopAmbientColor);
  frames(1);  // the blend's first step takes its start time
  double start = world().clock().gameTime();
  frames(15);  // a quarter of a second: half way
  float t = static_cast<float>(world().clock().gameTime() - start) / 0.5f;
  expectMatrix(projection(), GM::MatrixLerp(persp, ortho, t), 1e-5f, "half way to the top view");

  // A pause freezes the blend.
  engine::Mat4 frozen = projection();
  world().clock().setTimeScale(0);
  frames(20);
  expectMatrix(projection(), frozen, 0, "paused");
  world().clock().setTimeScale(1);

  // A second press within the half second starts the way back from the mixture on screen,
  // and takes five seconds.
  engine::Mat4 mixture = projection();
  gm->onClickCameraBtn();
  EXPECT_EQ(gm->cameraMode, GM::CAMERA_MODE::NORMAL);
  EXPECT_EQ(world().render().ambientEquatorColor, gm->camNormalAmbientColor);
  frames(1);
  start = world().clock().gameTime();
  frames(150);
  t = static_cast<float>(world().clock().gameTime() - start) / 5.0f;
  expectMatrix(projection(), GM::MatrixLerp(mixture, persp, t), 1e-5f, "half way back");
  frames(160);
  expectMatrix(projection(), persp, 0, "back in the normal view");

  // All the way to the top takes half a second and ends on the orthographic box.
  gm->onClickCameraBtn();
  frames(32);
  expectMatrix(projection(), ortho, 0, "in the top view");
}

TEST_F(CameraRig, TheInGameCameraSitsBehindAndAboveTheBallByPitchAndDistance) {
  toTable();
  gm->camDistance = 10;
  gm->inputToRotValue.y = 40;
  frames(300);
  EXPECT_NEAR(gm->camParentRotValueY, 40.0f, 1e-3f);
  Vec3 local = gm->cameraObjTransform->localPosition();
  EXPECT_NEAR(local.x, 0.0f, 1e-3f);
  EXPECT_NEAR(local.y, 2.0f, 1e-3f);
  EXPECT_NEAR(local.z, -40.0f / 2.4f - 10.0f, 1e-2f);  // about 26.7 behind
  // The parent stands on the cue ball, turned by the aim's yaw and the pitch.
  EXPECT_LT(engine::distance(gm->camParentObjInGameTransform->position(), gm->thisTransform->position()), 1e-3f);
  EXPECT_LT(engine::angleBetween(gm->cameraObjTransform->rotation(), gm->camParentRotation), 0.05f);
}

TEST_F(CameraRig, TheMenuCameraDriftsSlowlyWithTheWholeTableInView) {
  frames(120);  // the camera has glided to the menu parent and the drift has begun
  engine::Transform* parent = gm->camParentObjMainMenuTransform;
  EXPECT_EQ(gm->cameraObjTransform->parent(), parent);
  Vec3 a = parent->position();
  frames(60);
  Vec3 b = parent->position();
  float moved = engine::distance(a, b);
  EXPECT_GT(moved, 0.01f);
  EXPECT_LT(moved, 0.7f) << "a slow drift: at most about 0.6 units a second";
  EXPECT_LT(engine::distance(b, gm->CAM_MENU_PARENT_DEFAULT_POS), 2.5f);
  frames(120);
  EXPECT_LT(engine::distance(gm->cameraObjTransform->position(), parent->position()), 0.1f);
  // Every pocket is on the screen.
  for (const Vec3& pocket : gm->holesTriggerPos) {
    Vec3 v = gm->cameraObjCamera->worldToViewportPoint(pocket);
    EXPECT_GT(v.z, 0.0f);
    EXPECT_TRUE(v.x > 0.02f && v.x < 0.98f && v.y > 0.02f && v.y < 0.98f) << pocket.x << ", " << pocket.z;
  }
}

// Window shapes from portrait 9:16 to 21:9 and down to 640 × 480, reached by resizing the
// window of a game at the table.
struct Shape {
  int width, height;
};
const Shape kShapes[] = {{720, 1280}, {720, 720}, {800, 700}, {900, 700}, {640, 480}, {1280, 720}, {2520, 1080}};

TEST_F(CameraRig, PlayerViewKeepsTheWidthOfA43WindowInNarrowerOnes) {
  toTable();
  const float sceneFov = gm->sceneFieldOfView;
  EXPECT_FLOAT_EQ(sceneFov, 50.0f);
  auto horizontalHalfTan = [&] { return std::tan(gm->cameraObjCamera->fieldOfView * engine::kDeg2Rad / 2) * gm->screenWidth / gm->screenHeight; };
  const float wide = std::tan(sceneFov * engine::kDeg2Rad / 2) * 4.0f / 3.0f;
  for (const Shape& k : kShapes) {
    SCOPED_TRACE(std::to_string(k.width) + "x" + std::to_string(k.height));
    world().screen().width = k.width;
    world().screen().height = k.height;
    frames(2);
    const float aspect = static_cast<float>(k.width) / static_cast<float>(k.height);
    if (aspect >= 4.0f / 3.0f - 1e-4f) {
      EXPECT_FLOAT_EQ(gm->cameraObjCamera->fieldOfView, sceneFov) << "landscape keeps the scene's view";
    } else {
      EXPECT_NEAR(horizontalHalfTan(), wide, 1e-4f) << "as wide as a 4:3 window sees";
    }
    // The projection in use is the one made for this window.
    expectMatrix(projection(), engine::Mat4::perspective(gm->cameraObjCamera->fieldOfView, aspect, 0.5f, 600.0f), 1e-4f,
                 "the player's view");
  }
}

TEST_F(CameraRig, TopViewHoldsTheWholeTableInsideItsAreaAtEveryShape) {
  toTable();
  gm->onClickCameraBtn();
  auto* area = world().find("Canvas/AllParent/InGame/TopViewArea")->getComponent<engine::RectTransform>();
  const char* controls[] = {"PauseBtn", "CameraBtn", "PowerMeters", "LeftSideBtnsParent", "OkBtn/Btn", "Snooker",
                            "GuiBallDisplay", "BottomBlinkingText"};
  for (const Shape& k : kShapes) {
    SCOPED_TRACE(std::to_string(k.width) + "x" + std::to_string(k.height));
    world().screen().width = k.width;
    world().screen().height = k.height;
    frames(60);  // the glide to the top parent
    expectMatrix(projection(), gm->ortho, 0, "the top view's box");
    // Never closer than the 40-unit box; larger only where the table needs it.
    const float boxHeight = 2.0f / gm->ortho.m[5];
    EXPECT_GE(boxHeight, 2 * GM::orthoSize - 1e-3f);
    auto a = area->worldCorners();
    EXPECT_TRUE(a[0].x >= 0 && a[0].y >= 0 && a[2].x <= k.width && a[2].y <= k.height);
    // The area keeps clear of the buttons, meters and displays around it, for either hand.
    for (int hand = 0; hand < 2; ++hand) {
      for (const char* c : controls) {
        auto b = world().find(std::string("Canvas/AllParent/InGame/") + c)->getComponent<engine::RectTransform>()->worldCorners();
        const bool apart =
            b[2].x <= a[0].x + 0.5f || a[2].x <= b[0].x + 0.5f || b[2].y <= a[0].y + 0.5f || a[2].y <= b[0].y + 0.5f;
        EXPECT_TRUE(apart) << c << " reaches into the top view's area" << (hand ? ", left-handed" : "");
      }
      gm->onClickHandModeSelect(0);  // the other hand's layout, mirrored
      gm->switchControls();
      frames(60);  // the meter slides to its new place
    }
    // The rails' corners, and so every pocket, lie inside the area.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (float x : {-15.0f, 15.0f})
      for (float z : {-27.8f, 27.8f}) {
        Vec3 s = gm->cameraObjCamera->worldToScreenPoint({x, 13.95f, z});
        minX = std::min(minX, s.x), maxX = std::max(maxX, s.x), minY = std::min(minY, s.y), maxY = std::max(maxY, s.y);
      }
    EXPECT_GE(minX, a[0].x - 0.5f);
    EXPECT_LE(maxX, a[2].x + 0.5f);
    EXPECT_GE(minY, a[0].y - 0.5f);
    EXPECT_LE(maxY, a[2].y + 0.5f);
    EXPECT_NEAR((minX + maxX) / 2, (a[0].x + a[2].x) / 2, 1.0f) << "the table sits in the middle of its area";
    EXPECT_NEAR((minY + maxY) / 2, (a[0].y + a[2].y) / 2, 1.0f);
    // A tall window stands the table up the screen, the far end at the top; a wide one lays
    // it across as the scene does.
    const bool upright = gm->topViewTurn != 0;
    if (k.height > k.width) {
      EXPECT_TRUE(upright);
    }
    if (k.width > k.height * 1.25f) {
      EXPECT_FALSE(upright);
    }
    EXPECT_EQ(maxY - minY > maxX - minX, upright);
    if (upright) {
      EXPECT_GT(gm->cameraObjCamera->worldToScreenPoint({0, 13.95f, 20}).y,
                gm->cameraObjCamera->worldToScreenPoint({0, 13.95f, -20}).y);
    }
  }
}

// At start-up the top view's box is worked out before the interface is first laid out at the
// window's size; the view still holds the whole table inside its area when it is entered.
TEST_F(CameraRig, TheTopViewFitsTheAreaAsItIsLaidOutWhenItIsEntered) {
  // Start-up may fit the box while the table screen is still shrunk away behind the menu:
  // its area then has no size yet, and the box is fitted to the whole window.
  world().screen().width = 800;
  world().screen().height = 700;
  auto& inGame = world().find("Canvas/AllParent/InGame")->transform();
  const engine::Vec3 scale = inGame.localScale();
  inGame.setLocalScale({0, 0, 0});
  gm->measureScreen();
  gm->cameraMatrixInit();
  inGame.setLocalScale(scale);
  toTable();
  gm->onClickCameraBtn();
  frames(60);  // the glide to the top parent
  auto a = world().find("Canvas/AllParent/InGame/TopViewArea")->getComponent<engine::RectTransform>()->worldCorners();
  for (float x : {-15.0f, 15.0f})
    for (float z : {-27.8f, 27.8f}) {
      Vec3 s = gm->cameraObjCamera->worldToScreenPoint({x, 13.95f, z});
      EXPECT_TRUE(s.x >= a[0].x - 0.5f && s.x <= a[2].x + 0.5f && s.y >= a[0].y - 0.5f && s.y <= a[2].y + 0.5f)
          << "the rail's corner (" << x << ", " << z << ") at (" << s.x << ", " << s.y << ") is outside the area ("
          << a[0].x << ", " << a[0].y << ") - (" << a[2].x << ", " << a[2].y << ")";
    }
}

// Seen from above, a drag along the cue loads the same power whichever way the top view
// is turned: the pull follows the cue as it lies on the screen.
TEST_F(CameraRig, TheDragCuePullFollowsTheCueOnAnUprightTopView) {
  toTable();
  gm->onClickCameraBtn();
  auto pull = [&](float yaw, float along) {
    aimYaw(yaw);
    frames(30);
    Vec2 at = screenOf(gm->cueObjectTransform->transformPoint({0, 0, -4}));
    Vec2 axis = screenOf(gm->cueObjectTransform->transformPoint({0, 0, 1})) - screenOf(gm->cueObjectTransform->position());
    axis = axis * (1.0f / axis.length());
    down(at);
    EXPECT_TRUE(gm->settingPowerNow) << "the press missed the cue at yaw " << yaw;
    move(at + axis * (along * 35 * screenMul()));
    float loaded = gm->controlDragSliderVal;
    // Back to the start and a second finger's cancel are not wanted: lift where the pull began.
    move(at + axis * (along * 34 * screenMul()));
    pushInput({engine::InputEvent::Kind::PointerDown, 1, at, engine::Key::Unknown, {}});
    frames(1);
    up(at);
    pushInput({engine::InputEvent::Kind::PointerUp, 1, at, engine::Key::Unknown, {}});
    frames(30);
    gm->thisTransform->setPosition({0, 13.95f, -13.25f});
    gm->cueBody()->setVelocity({});
    return loaded;
  };
  const float yaws[] = {20, 110, 200, 290};
  std::vector<float> across, upright;
  for (float yaw : yaws)
    for (float along : {1.0f, -1.0f}) across.push_back(pull(yaw, along));
  world().screen().width = 720;
  world().screen().height = 1280;
  frames(60);
  ASSERT_NE(gm->topViewTurn, 0.0f) << "a portrait window stands the top view up";
  for (float yaw : yaws)
    for (float along : {1.0f, -1.0f}) upright.push_back(pull(yaw, along));
  for (std::size_t i = 0; i < across.size(); ++i) {
    SCOPED_TRACE("yaw " + std::to_string(yaws[i / 2]) + (i % 2 ? ", against the cue" : ", along the cue"));
    EXPECT_NEAR(upright[i], across[i], 0.02f);
  }
  // One way along the cue loads power at every yaw, so the comparison is not of nothing.
  for (std::size_t i = 0; i < across.size(); i += 2) EXPECT_GT(std::max(across[i], across[i + 1]), 0.3f);
}

}  // namespace
}  // namespace gametest
