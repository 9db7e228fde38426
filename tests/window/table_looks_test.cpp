// The table's looks, measured on frames of the game's own table scene in a real window: the
// lamp's light falling off across the cloth into a darker room, the cloth darkened where it
// meets the cushions, the nap that shows up close and stays calm far off, a shadow under
// every ball that follows it and fades as it sinks, the lamp and the room mirrored in the
// balls (the cube map drawn a face a frame at start and again when the cloth changes), and
// the settings' cloth and pattern still laid over it all.
// BAIZE_DUMP_FRAMES=<dir> writes the frames it looks at.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/platform/resources.h"
#include "engine/platform/scene_file.h"
#include "engine/render/camera.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/material.h"
#include "engine/render/render_scene.h"
#include "engine/render/renderers.h"
#include "window_fixture.h"

using namespace engine;
using namespace baize_test;

namespace {

constexpr float kClothY = 13.45f;
constexpr float kBallY = 13.95f;

class TableLooks : public GameTableFixture {
 protected:
  void topView() {
    Transform& p = world->find("cameraTopParent")->transform();
    camera->transform().setPosition(p.position());
    camera->transform().setRotation(p.rotation());
    camera->orthographic = true;
    camera->orthographicSize = 20;
    world->render().ambientEquatorColor = Color{0, 0, 0, 1};  // the top view's ambient
  }
  // 2 above and 22.5 behind the cue ball, pitched 30 degrees down.
  void playerView() {
    Transform& parent = world->find("cameraInGameParent")->transform();
    Vec3 cue = world->find("cueBall")->transform().position();
    parent.setPosition(cue);
    camera->transform().setPosition(parent.transformPoint({0, 2, -22.5f}));
    camera->transform().setRotation(parent.rotation());
  }
  void menuView() {
    Transform& p = world->find("cameraMainMenuParent")->transform();
    camera->transform().setPosition(p.position());
    camera->transform().setRotation(p.rotation());
  }

  // Enough frames for the reflection's six faces, the first time.
  Frame render(const char* name = nullptr, int frames = 8) {
    Frame f = renderFrames(frames);
    if (name) dumpFrame(f, name);
    return f;
  }

  Vec3 screen(Vec3 p) { return camera->worldToScreenPoint(p); }
  float lumaAt(const Frame& f, Vec3 p) {
    Vec3 s = screen(p);
    return luma(f.pixel(Vec2{s.x, s.y}));
  }
  // Mean and spread of the luminance in a square of half-size r round a point.
  void patch(const Frame& f, Vec3 p, int r, float& mean, float& spread) {
    Vec3 s = screen(p);
    double sum = 0, sum2 = 0;
    int n = 0;
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        float l = luma(f.pixel(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy));
        sum += l;
        sum2 += l * l;
        ++n;
      }
    mean = static_cast<float>(sum / n);
    spread = static_cast<float>(std::sqrt(std::max(sum2 / n - (sum / n) * (sum / n), 0.0)));
  }
  float meanAt(const Frame& f, Vec3 p, int r = 2) {
    float m, s;
    patch(f, p, r, m, s);
    return m;
  }
  Transform& ball(const std::string& path) { return world->find("ballsParent/" + path)->transform(); }

};

TEST_F(TableLooks, TheLampLightsTheMiddleOfTheClothAndTheRoomFallsDark) {
  topView();
  Frame top = render("looks-top");
  // Along the middle of the table, away from the balls: the middle brightest, the ends darker.
  float middle = meanAt(top, {5, kClothY, -3});
  float nearEnd = meanAt(top, {5, kClothY, -21});
  float farEnd = meanAt(top, {-5, kClothY, 21});
  EXPECT_GT(middle, 1.25f * nearEnd) << middle << " " << nearEnd;
  EXPECT_GT(middle, 1.25f * farEnd) << middle << " " << farEnd;
  // The floor in the corner of the view lies far outside the lamp's pool of light.
  EXPECT_LT(meanAt(top, {18.5f, 0, -33}), 0.5f * middle);

  menuView();
  world->render().ambientEquatorColor = Color{0.655f, 0.655f, 0.655f, 1};  // the game's usual ambient
  camera->orthographic = false;
  Frame menu = render("looks-menu", 2);
  float cloth = meanAt(menu, {-3, kClothY, 5});
  // The wall behind the table sits in the dark, the floor by the wall darker than under the table.
  float wallPaper = meanAt(menu, {-54.9f, 30, 40});
  float floorNear = meanAt(menu, {-17, 0, 20}), floorFar = meanAt(menu, {-45, 0, 55});
  EXPECT_LT(wallPaper, 0.5f * cloth) << wallPaper << " " << cloth;
  EXPECT_LT(floorFar, 0.8f * floorNear) << floorFar << " " << floorNear;
}

TEST_F(TableLooks, TheClothDarkensWhereItMeetsTheCushions) {
  topView();
  auto ratio = [&](const Frame& f) { return meanAt(f, {11.8f, kClothY, 10}, 1) / meanAt(f, {9, kClothY, 10}, 1); };
  float shaded = ratio(render("looks-edge"));
  RenderEffects e = renderer().effects();
  e.edgeShade = false;
  renderer().setEffects(e);
  float plain = ratio(render(nullptr, 2));
  // The lamp's falloff alone darkens the edge a little; the shade darkens it much more.
  EXPECT_GT(plain, 0.88f);
  EXPECT_LT(shaded, 0.8f);
  EXPECT_LT(shaded, plain - 0.12f);
}

TEST_F(TableLooks, TheNapShowsCloseUpAndStaysCalmFarOff) {
  playerView();
  Vec3 cue = world->find("cueBall")->transform().position();
  // Close: the cloth a few units in front of the camera, beside the cue; far: near the rack.
  Vec3 close{cue.x - 3, kClothY, cue.z - 1};
  Vec3 far{cue.x - 8, kClothY, 21};
  float closeMean, closeNap, farMean, farNap;
  Frame withNap = render("looks-nap");
  patch(withNap, close, 6, closeMean, closeNap);
  patch(withNap, far, 6, farMean, farNap);
  RenderEffects e = renderer().effects();
  e.nap = false;
  renderer().setEffects(e);
  float closeMean0, closePlain, farMean0, farPlain;
  Frame plain = render(nullptr, 2);
  patch(plain, close, 6, closeMean0, closePlain);
  patch(plain, far, 6, farMean0, farPlain);
  // The nap adds grain close up and leaves the colour where it was.
  EXPECT_GT(closeNap, closePlain * 1.15f) << closeNap << " " << closePlain;
  EXPECT_NEAR(closeMean, closeMean0, 0.05f);
  // Far off the mipmaps average it away: hardly more grain than the cloth has without it.
  EXPECT_LT(farNap, farPlain * 1.15f + 0.004f) << farNap << " " << farPlain;
  EXPECT_NEAR(farMean, farMean0, 0.05f);
}

TEST_F(TableLooks, EveryBallSitsOnAShadowThatFollowsItAndFadesAsItSinks) {
  playerView();
  Transform& blue = ball("pool/19");
  // The ball drawn clear, so the cloth right under it can be seen; it still casts its shadow.
  MeshRenderer* body = world->find("ballsParent/pool/19/ballMesh")->getComponent<MeshRenderer>();
  ASSERT_NE(body, nullptr);
  ASSERT_TRUE(body->castShadow);
  auto clear = world->render().material("clearBall");
  clear->setColor(Color{1, 1, 1, 0});
  clear->transparent = true;
  clear->unlit = true;
  body->sharedMaterial = clear;
  const Vec3 here{-4, kBallY, -6}, there{4, kBallY, 4}, away{-8, kBallY, 12};
  auto under = [&](Vec3 at) { return meanAt(render(nullptr, 2), {at.x, kClothY, at.z}, 1); };
  blue.setPosition(away);
  render(nullptr, 8);
  const float bareHere = under(here), bareThere = under(there);
  blue.setPosition(here);
  float shadowHere = under(here);
  dumpFrame(readFrame(), "looks-shadow");
  EXPECT_LT(shadowHere, 0.5f * bareHere) << shadowHere << " " << bareHere;
  // Moved, the shadow goes with it and the cloth it left is bare again.
  blue.setPosition(there);
  EXPECT_LT(under(there), 0.5f * bareThere);
  EXPECT_NEAR(under(here), bareHere, 0.01f);

  // Sinking into a pocket: half way down the shadow is fainter; below the cloth it is gone.
  float last = shadowHere;
  for (float drop : {0.3f, 0.6f}) {
    blue.setPosition(here + Vec3{0, -drop, 0});
    float d = under(here);
    EXPECT_GT(d, last + 0.02f) << "dropped " << drop;
    last = d;
  }
  EXPECT_NEAR(last, bareHere, 0.02f);
}

TEST_F(TableLooks, TheBallsMirrorTheLampAndTheRoom) {
  topView();
  // The map is drawn a face a frame over the first six frames, then left alone.
  int faces = 0;
  for (int i = 0; i < 6; ++i) {
    renderFrames(1);
    faces += renderer().stats().probeFaces;
  }
  EXPECT_EQ(faces, 6);
  ASSERT_TRUE(renderer().hasReflection());
  renderFrames(1);
  EXPECT_EQ(renderer().stats().probeFaces, 0);

  // Seen from above, the lamp shines off the top of the blue: near white in its middle, blue
  // round it.
  Vec3 blue = ball("pool/19").position();
  Frame f = render("looks-reflection", 1);
  Vec3 s = screen(blue + Vec3{0, 0.5f, 0});
  EXPECT_GT(f.maxLuma(static_cast<int>(s.x), static_cast<int>(s.y), 1), 0.85f);
  Vec3 sideAt = screen(blue + Vec3{0.3f, 0.3f, 0});
  Color side = f.pixel(Vec2{sideAt.x, sideAt.y});
  EXPECT_GT(side.b, side.r + 0.15f) << side.r << " " << side.g << " " << side.b;

  // From the player's view the room it mirrors lies over its whole face, the rim most.
  camera->orthographic = false;
  world->render().ambientEquatorColor = Color{0.655f, 0.655f, 0.655f, 1};
  playerView();
  auto face = [&](const Frame& frame, std::vector<float>& out) {
    Vec3 c = screen(blue), rim = screen(blue + Vec3{0.48f, 0, 0});
    float r = std::hypot(rim.x - c.x, rim.y - c.y);  // the ball's radius on the screen
    out.clear();
    for (int dy = -static_cast<int>(r); dy <= r; ++dy)
      for (int dx = -static_cast<int>(r); dx <= r; ++dx)
        if (dx * dx + dy * dy <= r * r)
          out.push_back(luma(frame.pixel(static_cast<int>(c.x) + dx, static_cast<int>(c.y) + dy)));
  };
  std::vector<float> mirrored, plain;
  face(render("looks-mirrored", 1), mirrored);
  RenderEffects e = renderer().effects();
  e.reflections = false;
  renderer().setEffects(e);
  face(render("looks-unmirrored", 1), plain);
  ASSERT_EQ(mirrored.size(), plain.size());
  ASSERT_GT(mirrored.size(), 100u);
  double change = 0, most = 0;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    change += std::fabs(mirrored[i] - plain[i]);
    most = std::max(most, static_cast<double>(std::fabs(mirrored[i] - plain[i])));
  }
  // Against the made-up room a renderer without the map reflects: the whole face differs,
  // and some of it (the lamp, the lit wall) a great deal.
  EXPECT_GT(change / static_cast<double>(plain.size()), 0.02);
  EXPECT_GT(most, 0.12);
  e.reflections = true;
  renderer().setEffects(e);
  topView();

  // The settings change the cloth: the room in the balls is drawn again, a face a frame.
  auto cloth = world->render().findMaterial("tableCloth");
  cloth->setTexture(Material::kMainSlot, world->resources().loadTexture("TableTextures/1"));
  faces = 0;
  for (int i = 0; i < 8; ++i) {
    renderFrames(1);
    faces += renderer().stats().probeFaces;
  }
  EXPECT_EQ(faces, 6);
}

TEST_F(TableLooks, TheSettingsClothAndPatternStillLieOverTheNap) {
  topView();
  auto cloth = world->render().findMaterial("tableCloth");
  ASSERT_NE(cloth, nullptr);
  ASSERT_NE(cloth->napTexture(), nullptr);
  // The settings screen's two picture slots: RED, then pattern 3 (polka dots).
  cloth->setTexture(Material::kMainSlot, world->resources().loadTexture("TableTextures/1"));
  Frame red = render("looks-red");
  Color c = red.pixel(Vec2{screen({5, kClothY, -3}).x, screen({5, kClothY, -3}).y});
  EXPECT_GT(c.r, c.g + 0.15f) << c.r << " " << c.g << " " << c.b;
  EXPECT_GT(c.r, c.b + 0.15f);
  cloth->setTexture(Material::kDetailSlot, world->resources().loadTexture("TablePatterns/3"));
  Frame dotted = render("looks-pattern", 2);
  float plainMean, plainSpread, dotMean, dotSpread;
  patch(red, {5, kClothY, -3}, 14, plainMean, plainSpread);
  patch(dotted, {5, kClothY, -3}, 14, dotMean, dotSpread);
  EXPECT_GT(dotSpread, plainSpread + 0.005f) << dotSpread << " " << plainSpread;
  // The nap is still there under both.
  EXPECT_EQ(cloth->napTexture(), world->resources().loadTexture("Table/nap"));
}

TEST_F(TableLooks, ABallNearTheCueShowsItsNumberUnderTheLampsHighlight) {
  playerView();
  // The 11 (a red stripe) a little ahead of the cue ball, its number towards the camera.
  Vec3 cue = world->find("cueBall")->transform().position();
  Transform& eleven = ball("pool/11");
  eleven.setPosition(cue + Vec3{-1.6f, 0, 3.5f});
  Frame f = render("looks-closeup");
  Vec3 c = screen(eleven.position());
  Vec3 rim = screen(eleven.position() + Vec3{0.5f, 0, 0});
  int r = static_cast<int>(std::hypot(rim.x - c.x, rim.y - c.y));
  ASSERT_GT(r, 12) << "the ball is " << 2 * r << " pixels across";
  // Inside the number circle: the ivory disc and the dark digits, far apart in brightness.
  float ink = 1, paper = 0;
  for (int dy = -r / 3; dy <= r / 3; ++dy)
    for (int dx = -r / 3; dx <= r / 3; ++dx) {
      float l = luma(f.pixel(static_cast<int>(c.x) + dx, static_cast<int>(c.y) + dy));
      ink = std::min(ink, l);
      paper = std::max(paper, l);
    }
  EXPECT_GT(paper - ink, 0.4f) << paper << " " << ink;
  // The lamp's highlight near the top of the ball, brighter than the number's ivory.
  Vec3 top = screen(eleven.position() + Vec3{0, 0.4f, 0.1f});
  EXPECT_GT(f.maxLuma(static_cast<int>(top.x), static_cast<int>(top.y), r / 3), 0.9f);
}

}  // namespace
