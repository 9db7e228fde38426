// The demo scene drawn in a real window: the cloth, lit balls, text, blur and the top view.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/resources.h"
#include "engine/platform/scene_file.h"
#include "engine/render/camera.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particles.h"
#include "engine/render/render_scene.h"
#include "engine/render/renderers.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "window_fixture.h"

using namespace engine;
using namespace baize_test;

namespace {

class DemoRender : public DemoFixture {};

}  // namespace

TEST_F(DemoRender, ClothShowsItsColourWhereTheClothIs) {
  open();
  Frame f = renderFrames(2);
  dumpFrame(f, "demo");
  ASSERT_EQ(f.width, 1280);
  ASSERT_EQ(f.height, 720);
  // A point of the cloth between the cue ball and the rack.
  Vec3 s = demo.camera->worldToScreenPoint({5, DemoScene::kClothTop, 0});
  Color c = f.pixel(Vec2{s.x, s.y});
  EXPECT_GT(c.g, c.r + 0.15f) << c.r << " " << c.g << " " << c.b;
  EXPECT_GT(c.g, c.b + 0.1f);
}

TEST_F(DemoRender, BallIsLitWithAHighlight) {
  open();
  // Close up on a plain red ball standing alone on the cloth.
  MeshRenderer* red = demo.balls[3];
  red->sharedMaterial->setTexture(Material::kMainSlot, nullptr);
  red->sharedMaterial->setColor(Color{0.8f, 0.05f, 0.05f});
  red->transform().setPosition({6, DemoScene::kBallY, -6});
  Vec3 p = red->transform().position();
  Transform& cam = demo.camera->transform();
  cam.setPosition(p + Vec3{0, 1.6f, -3.2f});
  cam.lookAt(p);
  Frame f = renderFrames(1);
  dumpFrame(f, "ball");
  Vec3 c = demo.camera->worldToScreenPoint(p);
  Vec3 rim = demo.camera->worldToScreenPoint(p + cam.up() * 0.5f);
  float radius = std::fabs(rim.y - c.y);
  ASSERT_GT(radius, 40) << "the ball should fill a good part of the frame";
  // The highlight: near-white pixels on the ball's lit upper half.
  float brightest = 0;
  Vec2 at;
  for (int y = static_cast<int>(c.y); y < static_cast<int>(c.y + radius * 0.9f); ++y)
    for (int x = static_cast<int>(c.x - radius * 0.9f); x < static_cast<int>(c.x + radius * 0.9f); ++x)
      if (float l = luma(f.pixel(x, y)); l > brightest) {
        brightest = l;
        at = {static_cast<float>(x), static_cast<float>(y)};
      }
  EXPECT_GT(brightest, 0.8f);
  // The body is red, and its underside, turned away from the light, is darker than its top.
  Color body = f.pixel(Vec2{c.x - radius * 0.45f, c.y + radius * 0.2f});
  EXPECT_GT(body.r, body.g + 0.25f) << body.r << " " << body.g << " " << body.b;
  float top = luma(f.pixel(Vec2{c.x, c.y + radius * 0.6f}));
  float bottom = luma(f.pixel(Vec2{c.x, c.y - radius * 0.75f}));
  EXPECT_GT(top, bottom + 0.05f);
}

TEST_F(DemoRender, TitleTextPixelsLieInsideTheTextRectangle) {
  open();
  Frame f = renderFrames(1);
  Rect r = demo.textRect;
  ASSERT_GT(r.width, 100);
  ASSERT_GT(r.height, 20);
  // The title is light cream on the dark room: count bright pixels inside and just outside.
  int inside = 0, outside = 0;
  for (int y = static_cast<int>(r.y) - 12; y < static_cast<int>(r.yMax()) + 12; ++y)
    for (int x = static_cast<int>(r.x) - 12; x < static_cast<int>(r.xMax()) + 12; ++x) {
      Color c = f.pixel(x, y);
      bool bright = c.r > 0.8f && c.g > 0.75f && c.b > 0.6f;
      if (!bright) continue;
      if (r.contains({x + 0.5f, y + 0.5f}))
        ++inside;
      else
        ++outside;
    }
  EXPECT_GT(inside, 300);
  EXPECT_EQ(outside, 0);
  // The glyphs are drawn at screen resolution: fully covered glyph stems exist (not only
  // the smeared grey of a stretched small picture).
  EXPECT_GT(f.maxLuma(static_cast<int>(r.center().x), static_cast<int>(r.center().y), static_cast<int>(r.height / 2)),
            0.9f);
}

// Strength of the sharpest step (over three pixels, the width of an antialiased edge) along
// a row crossing the cue ball's silhouette.
float edgeStep(const Frame& f, Vec3 centre, float radius) {
  float best = 0;
  int y = static_cast<int>(centre.y);
  for (int x = static_cast<int>(centre.x - radius * 1.5f); x < static_cast<int>(centre.x + radius * 1.5f); ++x)
    best = std::max(best, std::fabs(luma(f.pixel(x + 3, y)) - luma(f.pixel(x, y))));
  return best;
}

TEST_F(DemoRender, BlurSoftensTheSceneButNotTheInterface) {
  open();
  Vec3 cue = demo.balls[0]->transform().position();
  Vec3 c = demo.camera->worldToScreenPoint(cue);
  float radius = demo.camera->worldToScreenPoint(cue + demo.camera->transform().right() * 0.5f).x - c.x;
  ASSERT_GT(radius, 10);
  Frame sharp = renderFrames(1);
  demo.blur->setEnabled(true);
  Frame blurred = renderFrames(1);
  dumpFrame(blurred, "blurred");
  float before = edgeStep(sharp, c, radius), after = edgeStep(blurred, c, radius);
  EXPECT_GT(before, 0.15f);
  EXPECT_LT(after, before * 0.5f) << before << " -> " << after;
  // The interface is drawn over the blurred table and stays crisp.
  Rect r = demo.textRect;
  EXPECT_GT(
      blurred.maxLuma(static_cast<int>(r.center().x), static_cast<int>(r.center().y), static_cast<int>(r.height / 2)),
      0.9f);
  demo.blur->setEnabled(false);
  Frame again = renderFrames(1);
  EXPECT_NEAR(edgeStep(again, c, radius), before, 0.02f);
}

TEST_F(DemoRender, OrthographicProjectionSetThroughTheCameraShowsTheTableFromAbove) {
  open();
  Camera& cam = *demo.camera;
  // Straight down with the table's length along the screen's width, as the top view does.
  cam.transform().setPosition({0, 60, 0});
  cam.transform().setEulerAngles({90, 90, 0});
  float aspect = cam.aspect();
  cam.setProjectionMatrix(Mat4::ortho(-20 * aspect, 20 * aspect, -20, 20, 5, 1000));
  Frame f = renderFrames(1);
  dumpFrame(f, "top");
  // The centre of the screen is cloth.
  Color centre = f.pixel(f.width / 2, f.height / 2);
  EXPECT_GT(centre.g, centre.r + 0.15f);
  // Orthographic: both ends of the cloth are equally wide on screen (no perspective).
  auto clothHeightAt = [&](int x) {
    int n = 0;
    for (int y = 0; y < f.height; ++y) {
      Color c = f.pixel(x, y);
      if (c.g > c.r + 0.15f && c.g > c.b + 0.1f) ++n;
    }
    return n;
  };
  float halfZ = DemoScene::kClothHalfZ - 1;
  int nearEnd = static_cast<int>(cam.worldToScreenPoint({0, DemoScene::kClothTop, -halfZ}).x);
  int farEnd = static_cast<int>(cam.worldToScreenPoint({0, DemoScene::kClothTop, halfZ}).x);
  ASSERT_GT(std::abs(nearEnd - farEnd), f.width / 2);
  int a = clothHeightAt(nearEnd), b = clothHeightAt(farEnd);
  // The cloth board is 24 units wide, at 18 pixels a unit.
  EXPECT_NEAR(a, 24 * f.height / 40, 6);
  EXPECT_NEAR(a, b, 3);
  // Every ball is where the camera's conversion puts it: taking the balls away changes
  // the picture there.
  for (MeshRenderer* ball : demo.balls) ball->setEnabled(false);
  Frame empty = renderFrames(1);
  for (MeshRenderer* ball : demo.balls) {
    Vec3 s = cam.worldToScreenPoint(ball->transform().position());
    Color with = f.pixel(Vec2{s.x, s.y}), without = empty.pixel(Vec2{s.x, s.y});
    float diff = std::fabs(with.r - without.r) + std::fabs(with.g - without.g) + std::fabs(with.b - without.b);
    EXPECT_GT(diff, 0.15f) << ball->gameObject().name();
  }
}

TEST_F(DemoRender, ParticlesDrawStarsInTheSceneAndOverTheInterface) {
  open();
  Frame before = renderFrames(1);
  // A looping star burst on the cloth in view and a touch burst at a screen point.
  GameObject& stars = world->createObject("stars");
  Vec3 at{5, DemoScene::kClothTop + 1, 0};
  stars.transform().setPosition(at);
  auto& loop = stars.addComponent<ParticleSystem>();
  loop.size = 0.8f;
  loop.speed = 0.5f;
  loop.play();
  GameObject& touch = world->createObject("touch");
  auto& burst = touch.addComponent<ParticleSystem>();
  burst.kind = ParticleKind::TouchBurst;
  burst.looping = false;
  burst.screenSpace = true;
  burst.screenPosition = {300, 300};
  burst.size = 30;
  burst.speed = 120;
  burst.lifetime = 30.0f;
  burst.play();
  Frame after = renderFrames(2);
  dumpFrame(after, "particles");
  EXPECT_GT(backend->renderer().stats().particles, 10);
  Vec3 s = demo.camera->worldToScreenPoint(at);
  int r = 40;
  EXPECT_GT(after.maxLuma(static_cast<int>(s.x), static_cast<int>(s.y), r),
            before.maxLuma(static_cast<int>(s.x), static_cast<int>(s.y), r) + 0.2f);
  EXPECT_GT(after.maxLuma(300, 300, 70), before.maxLuma(300, 300, 70) + 0.2f);
}

TEST_F(DemoRender, TransparentMaterialBlendsWithWhatIsBehind) {
  open();
  Vec3 s = demo.camera->worldToScreenPoint({5, DemoScene::kClothTop, 0});
  Frame plain = renderFrames(1);
  // A white pane half way between the camera and the cloth point, half transparent.
  GameObject& pane = world->createObject("pane");
  Vec3 clothPoint{5, DemoScene::kClothTop, 0};
  pane.transform().setPosition((clothPoint + demo.camera->transform().position()) * 0.5f);
  pane.transform().setRotation(Quat::lookRotation(demo.camera->transform().up(), -demo.camera->transform().forward()));
  auto mat = world->render().material("pane");
  mat->unlit = true;
  mat->transparent = true;
  mat->setColor(Color{1, 1, 1, 0.5f});
  auto& r = pane.addComponent<MeshRenderer>();
  r.mesh = std::make_shared<const Mesh>(Mesh::quad(2, 2));
  r.sharedMaterial = mat;
  mat->doubleSided = true;
  Frame seen = renderFrames(1);
  Color a = plain.pixel(Vec2{s.x, s.y}), b = seen.pixel(Vec2{s.x, s.y});
  EXPECT_NEAR(b.r, (a.r + 1) / 2, 0.03f);
  EXPECT_NEAR(b.g, (a.g + 1) / 2, 0.03f);
}

// What the settings and the top view change while the game runs: the cloth's main picture,
// the pattern in the "_Detail2" slot, and the ambient equator colour.
TEST_F(DemoRender, ClothPicturePatternAndAmbientColourChangeTheTableAtOnce) {
  open();
  Vec3 s = demo.camera->worldToScreenPoint({5, DemoScene::kClothTop, 0});
  auto sample = [&](const Frame& f) { return f.pixel(Vec2{s.x, s.y}); };
  Material& cloth = *demo.cloth->sharedMaterial;

  // A red cloth picture replaces the green one.
  cloth.setTexture(Material::kMainSlot, makeClothTexture(Color{0.7f, 0.1f, 0.1f}));
  Color red = sample(renderFrames(1));
  EXPECT_GT(red.r, red.g + 0.15f) << red.r << " " << red.g << " " << red.b;

  // A pattern of dark stripes multiplied over it darkens part of the cloth, and clearing
  // the slot brings the plain cloth back.
  std::vector<std::uint8_t> px(64 * 64 * 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      std::uint8_t* p = &px[static_cast<std::size_t>((y * 64 + x) * 4)];
      bool dark = (x / 8) % 2 == 0;
      p[0] = p[1] = p[2] = dark ? 40 : 255;
      p[3] = 255;
    }
  ASSERT_TRUE(cloth.setTexture(Material::kDetailSlot, std::make_shared<Texture>(64, 64, std::move(px), "stripes")));
  cloth.detailUvScale = {6, 6};
  Frame patterned = renderFrames(1);
  cloth.setTexture(Material::kDetailSlot, nullptr);
  Frame plain = renderFrames(1);
  // Along a row across the cloth, the pattern makes a much wider spread of brightness.
  auto spread = [&](const Frame& f) {
    float lo = 1, hi = 0;
    for (int x = static_cast<int>(s.x) - 80; x < static_cast<int>(s.x) + 80; ++x) {
      float l = luma(f.pixel(x, static_cast<int>(s.y)));
      lo = std::min(lo, l);
      hi = std::max(hi, l);
    }
    return hi - lo;
  };
  EXPECT_GT(spread(patterned), spread(plain) + 0.1f);
  EXPECT_NEAR(luma(sample(plain)), luma(red), 0.02f);

  // A darker ambient equator colour (the top view's) darkens the lit table.
  world->render().ambientEquatorColor = Color{0.2f, 0.2f, 0.2f, 1};
  Color dim = sample(renderFrames(1));
  EXPECT_LT(luma(dim), luma(red) - 0.05f) << luma(dim) << " vs " << luma(red);
}

// A second camera that draws the table from above into a picture shown by an interface
// image (the table preview of the settings screen); the screen keeps the main camera.
TEST_F(DemoRender, CameraViewDrawnIntoAPictureShowsOnTheInterface) {
  open();
  Vec3 cloth = demo.camera->worldToScreenPoint({5, DemoScene::kClothTop, 0});
  Frame before = renderFrames(1);

  GameObject& canvas = world->createObject("Canvas");
  canvas.addComponent<Canvas>();
  canvas.addComponent<RectTransform>();
  GameObject& preview = world->createObject("TablePreview", &canvas);
  auto& rt = preview.addComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
  rt.anchoredPosition = {10, 10};
  rt.sizeDelta = {256, 144};
  preview.addComponent<Image>();

  GameObject& viewObject = world->createObject("cameraRenderTextureUI");
  viewObject.setActive(false);
  auto& view = viewObject.addComponent<Camera>();
  view.targetSize = {256, 144};
  view.targetImage = &preview;
  viewObject.transform().setPosition({0, 60, 0});
  viewObject.transform().setEulerAngles({90, 90, 0});
  viewObject.setActive(true);
  ASSERT_TRUE(view.targetTexture());
  EXPECT_EQ(preview.getComponent<Image>()->texture, view.targetTexture());
  EXPECT_EQ(world->render().mainCamera(), demo.camera);
  EXPECT_FLOAT_EQ(view.aspect(), 256.0f / 144.0f);

  Frame f = renderFrames(1);
  dumpFrame(f, "preview");
  // The preview (canvas units × 1.5 on a 720-pixel screen) shows the table from above: the
  // cloth in its middle, the floor beyond the table's end, and the cue ball where the view
  // camera puts it in its own picture.
  auto inPreview = [&](Vec3 world) {
    Vec3 p = view.worldToScreenPoint(world);
    return Vec2{(10 + p.x) * 1.5f, (10 + p.y) * 1.5f};
  };
  Color mid = f.pixel(inPreview({0, DemoScene::kClothTop, 0}));
  EXPECT_GT(mid.g, mid.r + 0.15f) << mid.r << " " << mid.g << " " << mid.b;
  Color floor = f.pixel(inPreview({0, DemoScene::kClothTop, DemoScene::kClothHalfZ + 12}));
  EXPECT_GT(floor.r, floor.g + 0.05f) << floor.r << " " << floor.g << " " << floor.b;
  Vec2 cue = inPreview(demo.balls[0]->transform().position());
  EXPECT_GT(f.maxLuma(static_cast<int>(cue.x), static_cast<int>(cue.y), 3), 0.75f);
  EXPECT_LT(f.maxLuma(static_cast<int>(cue.x), static_cast<int>(cue.y) + 30, 3), 0.7f) << "no ball beside it";
  Color outside = f.pixel(Vec2{(10 + 256 + 8) * 1.5f, (10 + 72) * 1.5f});
  Color outsideBefore = before.pixel(Vec2{(10 + 256 + 8) * 1.5f, (10 + 72) * 1.5f});
  EXPECT_NEAR(luma(outside), luma(outsideBefore), 0.02f);
  // The screen itself is still the main camera's view.
  EXPECT_NEAR(luma(f.pixel(Vec2{cloth.x, cloth.y})), luma(before.pixel(Vec2{cloth.x, cloth.y})), 0.02f);
}

TEST(CameraPicture, SizeFromASceneFileIsChecked) {
  struct Case {
    const char* size;
    bool ok;
  };
  const Case cases[] = {
      {"[256, 144]", true}, {"[0, 0]", true}, {"[100000, 5]", false}, {"[0, 64]", false}, {"[-5, 64]", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.size);
    World world;
    std::string text =
        std::string(R"({"objects": [{"name": "view", "components": [{"type": "Camera", "targetSize": )") + k.size +
        "}]}]}";
    SceneLoadResult r = loadSceneText(world, text, "view.json");
    EXPECT_EQ(r.ok, k.ok);
    if (!k.ok) {
      ASSERT_FALSE(r.errors.empty());
      EXPECT_NE(r.errors[0].find("/objects/0/components/0/targetSize"), std::string::npos) << r.errors[0];
    }
  }
}

// The frame drawn straight into the window's buffer (as the game plays) is the frame the
// kept picture holds (as screenshots take it), in every smoothing mode, blurred or not.
class DirectRender : public DemoFixture, public ::testing::WithParamInterface<AntiAliasing> {};

TEST_P(DirectRender, WindowBufferHoldsTheKeptFrame) {
  settings.antiAliasing = GetParam();
  settings.keepFrame = false;
  open(Display::Xvfb, 16, 640, 360);
  ASSERT_TRUE(ready);
  BlurEffect* blur = demo.blur;
  for (bool blurred : {false, true}) {
    SCOPED_TRACE(blurred ? "blurred" : "sharp");
    if (blur)
      blur->setEnabled(blurred);
    else if (blurred)
      continue;
    Frame frames[2];
    for (bool keep : {false, true}) {
      backend->renderer().setKeepFrame(keep);
      std::vector<InputEvent> events;
      bool quit = false;
      backend->pollEvents(events, quit);
      backend->render(*world);
      // Read before the swap: without the kept frame the window's buffer is all there is.
      Frame& f = frames[keep ? 1 : 0];
      ASSERT_TRUE(backend->renderer().readFrame(f.width, f.height, f.rgba));
      backend->present();
    }
    ASSERT_EQ(frames[0].rgba.size(), frames[1].rgba.size());
    long differing = 0;
    for (std::size_t i = 0; i < frames[0].rgba.size(); ++i)
      if (std::abs(frames[0].rgba[i] - frames[1].rgba[i]) > 2) ++differing;
    EXPECT_EQ(differing, 0);
    // Something was drawn: the cloth is green in the middle.
    Color c = frames[0].pixel(320, 150);
    EXPECT_GT(c.g, c.r) << c.r << " " << c.g << " " << c.b;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, DirectRender,
                         ::testing::Values(AntiAliasing::None, AntiAliasing::Fxaa, AntiAliasing::Msaa),
                         [](const auto& info) { return std::string(antiAliasingName(info.param)); });

TEST_F(DemoRender, MeshesOutsideTheViewAreNotDrawn) {
  open();
  renderFrames(1);
  const RenderStats before = backend->renderer().stats();
  EXPECT_GT(before.meshes, 16);
  // A ball taken far behind the camera is skipped, a ball just inside the frame's edge is not.
  Transform& cam = demo.camera->transform();
  demo.balls[0]->transform().setPosition(cam.position() - cam.forward() * 50.0f);
  renderFrames(1);
  EXPECT_EQ(backend->renderer().stats().culled, before.culled + 1);
  EXPECT_EQ(backend->renderer().stats().meshes, before.meshes - 1);
  Vec3 edge = demo.camera->viewportToWorldPoint({1.0f, 0.5f, 30.0f});
  demo.balls[0]->transform().setPosition(edge + cam.right() * 0.3f);  // centre outside, edge inside
  renderFrames(1);
  EXPECT_EQ(backend->renderer().stats().culled, before.culled);
  EXPECT_EQ(backend->renderer().stats().meshes, before.meshes);
}

TEST(SoftwareRenderer, KnownCpuRenderersAreTold) {
  EXPECT_TRUE(isSoftwareRenderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
  EXPECT_TRUE(isSoftwareRenderer("softpipe"));
  EXPECT_TRUE(isSoftwareRenderer("Google SwiftShader"));
  EXPECT_FALSE(isSoftwareRenderer("Mali-G78"));
  EXPECT_FALSE(isSoftwareRenderer("Adreno (TM) 650"));
  EXPECT_FALSE(isSoftwareRenderer("AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)"));
}

// A picture read from a file lets go of its pixels once on the GPU and is drawn as before;
// a picture built in code (it may change) keeps them.
TEST_F(DemoRender, PicturesFromFilesDropTheirPixelsOnceUploaded) {
  open();
  MeshRenderer* red = demo.balls[3];
  red->transform().setPosition({6, DemoScene::kBallY, -6});
  Vec3 p = red->transform().position();
  Transform& cam = demo.camera->transform();
  cam.setPosition(p + Vec3{0, 1.6f, -3.2f});
  cam.lookAt(p);
  auto blue = [] { return std::vector<std::uint8_t>(4 * 4 * 4, 0); };
  auto fromFile = std::make_shared<Texture>(4, 4, blue(), "blue");
  for (std::size_t i = 2; i < 64; i += 4) const_cast<std::uint8_t&>(fromFile->pixels()[i]) = 255;
  for (std::size_t i = 3; i < 64; i += 4) const_cast<std::uint8_t&>(fromFile->pixels()[i]) = 255;
  fromFile->setReleasesPixelsAfterUpload(true);
  auto built = std::make_shared<Texture>(4, 4, fromFile->pixels(), "built");
  red->sharedMaterial->setColor(Color::white());
  for (auto& [texture, keeps] : {std::pair{fromFile, false}, std::pair{built, true}}) {
    SCOPED_TRACE(texture->name());
    red->sharedMaterial->setTexture(Material::kMainSlot, texture);
    for (int frame = 0; frame < 2; ++frame) {
      Frame f = renderFrames(1);
      EXPECT_EQ(texture->hasPixels(), keeps);
      EXPECT_NE(texture->gpuHandle, 0u);
      Vec3 c = demo.camera->worldToScreenPoint(p);
      Color body = f.pixel(Vec2{c.x, c.y});
      EXPECT_GT(body.b, body.r + 0.2f) << "frame " << frame << ": " << body.r << " " << body.g << " " << body.b;
    }
  }
}

// A picture only measured at load is read from its file when it is first drawn, and drawn
// as the decoded picture is; left undrawn for a while it gives its GPU copy back, and drawn
// again it is read again.
TEST_F(DemoRender, PicturesReadWhenFirstDrawnAndDroppedWhenLongUnused) {
  open(Display::Offscreen, 16, 160, 90);
  ASSERT_TRUE(ready);
  // A picture file: red above, blue below.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("baize-ondemand-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "Faces");
  struct Cleanup {
    std::filesystem::path dir;
    ~Cleanup() { std::filesystem::remove_all(dir); }
  } cleanup{dir};
  std::vector<std::uint8_t> px(32 * 32 * 4, 255);
  for (int i = 0; i < 32 * 32; ++i) {
    px[static_cast<std::size_t>(i) * 4 + 1] = 0;
    px[static_cast<std::size_t>(i) * 4 + (i < 32 * 16 ? 2 : 0)] = 0;
  }
  ASSERT_TRUE(writePng((dir / "Faces/red.png").string(), 32, 32, px));
  Resources& res = world->resources();
  res.setAssetDir(dir.string());
  res.setMeasuredOnly({"Faces"});
  std::shared_ptr<Texture> onDemand = res.loadTexture("Faces/red");
  ASSERT_TRUE(onDemand);
  ASSERT_FALSE(onDemand->hasPixels());
  std::shared_ptr<Texture> decoded = decodePng((dir / "Faces/red.png").string(), "decoded");
  ASSERT_TRUE(decoded);
  decoded->buildMipChain();

  MeshRenderer* ball = demo.balls[3];
  Vec3 p = ball->transform().position();
  Transform& cam = demo.camera->transform();
  cam.setPosition(p + Vec3{0, 1.0f, -1.6f});
  cam.lookAt(p);
  ball->sharedMaterial->setColor(Color::white());
  auto drawnWith = [&](const std::shared_ptr<Texture>& picture) {
    ball->sharedMaterial->setTexture(Material::kMainSlot, picture);
    return renderFrames(1);
  };
  Frame reference = drawnWith(decoded);
  Frame first = drawnWith(onDemand);
  EXPECT_NE(onDemand->gpuHandle, 0u);
  EXPECT_FALSE(onDemand->hasPixels());  // read, uploaded, let go
  EXPECT_EQ(first.rgba, reference.rgba);

  // Past the idle time (shortened here) with the other picture on the ball.
  backend->renderer().setIdleFrames(20);
  ball->sharedMaterial->setTexture(Material::kMainSlot, decoded);
  renderFrames(10);
  EXPECT_NE(onDemand->gpuHandle, 0u);  // not idle long enough yet
  renderFrames(40);
  EXPECT_EQ(onDemand->gpuHandle, 0u);
  EXPECT_NE(decoded->gpuHandle, 0u);  // built in code, not read from a file: kept

  Frame again = drawnWith(onDemand);
  EXPECT_NE(onDemand->gpuHandle, 0u);
  EXPECT_EQ(again.rgba, reference.rgba);
}

// Drawn offscreen (an EGL pixel buffer, whose swap does nothing), the frames must still be
// handed to the driver as they end: a software renderer that is never told kept every
// frame's commands queued, and a test that visited every screen held gigabytes.
TEST_F(DemoRender, FramesDrawnOffscreenDoNotPileUpInTheDriver) {
  settings.keepFrame = false;  // as the game draws: straight into the pixel buffer
  open(Display::Offscreen, 16, 320, 180);
  ASSERT_TRUE(ready);
  auto residentMiB = [] {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0.0;
  };
  renderFrames(60);  // programs built, pictures up, the driver's pools grown
  const double before = residentMiB();
  renderFrames(600);
  EXPECT_LT(residentMiB() - before, 32.0) << "MiB more after 600 frames";
}
