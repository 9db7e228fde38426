// The camera rig on the real scene: the projection blend to and from the top view on game
// time, a second switch starting from the mixture on screen, the in-game offset, and the
// menu camera's drift over the whole table.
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

}  // namespace
}  // namespace gametest
