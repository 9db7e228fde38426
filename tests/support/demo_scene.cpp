/*
 * Builds a small pool-table world in code and draws a title and a button over it. Each picture
 * comes from a per-pixel shading function that is run over a byte buffer and wrapped in a Texture,
 * which then goes into a material looked up by name in the render scene. Objects are placed from
 * the DemoScene constants, so table, rails and balls move together when those change. The overlay
 * is filled last, and the returned DemoScene holds plain pointers to components that belong to the
 * world's objects, so it is usable only while those objects exist.
 */
#include "tests/support/demo_scene.h"

#include <cmath>

#include "engine/core/texture.h"
#include "engine/platform/world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_scene.h"
#include "engine/render/renderers.h"
#include "tests/support/demo_glyph_atlas.h"

namespace engine {

namespace {

// Adding 0.5 before the cast rounds to nearest: 0.5 becomes 128, and 1 becomes 255.5, which
// truncates to 255.
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(clamp01(v) * 255.0f + 0.5f); }

// Hashes the pixel position and seed into 0 to 1, both ends included. It keeps no state, so the
// same arguments give the same picture on every run. The arithmetic is unsigned because the
// products are meant to wrap.
float noise(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Calls `shade(x, y)` for each pixel, row by row from y = 0, and stores four bytes per pixel in r,
// g, b, a order. Shades may exceed 1, since byte() clamps them.
template <class Shade>
std::shared_ptr<Texture> paint(int w, int h, const char* name, Shade shade) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Color c = shade(x, y);
      std::uint8_t* p = &px[static_cast<std::size_t>((y * w + x) * 4)];
      p[0] = byte(c.r);
      p[1] = byte(c.g);
      p[2] = byte(c.b);
      p[3] = byte(c.a);
    }
  return std::make_shared<Texture>(w, h, std::move(px), name);
}

MeshRenderer& addRenderer(World& world, GameObject& o, std::shared_ptr<const Mesh> mesh,
                          std::shared_ptr<Material> material) {
  auto& r = o.addComponent<MeshRenderer>();
  r.mesh = std::move(mesh);
  r.sharedMaterial = std::move(material);
  return r;
}

}  // namespace

std::shared_ptr<Texture> makeBallTexture(Color color, bool stripe, int size) {
  int w = size, h = size / 2;
  return paint(w, h, "demo ball", [&](int x, int y) {
    float u = (x + 0.5f) / w, v = (y + 0.5f) / h;
    // Angular distance from the face centres at u = 0.25 and 0.75 on the equator.
    float lon = (u - 0.25f) * 2 * kPi, lat = (0.5f - v) * kPi;
    // Rounding can push the product just past 1, where acos would return NaN, hence the clamp. The
    // two faces are opposite points of the sphere, so the distance to the second is kPi minus the
    // first.
    float d1 = std::acos(clamp(std::cos(lat) * std::cos(lon), -1.0f, 1.0f));
    float d2 = kPi - d1;
    float d = std::min(d1, d2);
    bool band = !stripe || std::fabs(lat) < 0.5f;
    Color c = band ? color : Color{0.96f, 0.95f, 0.9f, 1};
    // Applied after the band so that the disc covers it. Its radius of 0.42 radians stays inside
    // the stripe's half width of 0.5.
    if (d < 0.42f) c = Color{0.97f, 0.96f, 0.92f, 1};
    return c;
  });
}

std::shared_ptr<Texture> makeClothTexture(Color color, int size) {
  return paint(size, size, "demo cloth", [&](int x, int y) {
    // The factor runs from 0.91 to 1.03: noise adds up to 0.06, and the checkerboard of odd and
    // even pixels adds or takes 0.03.
    float weave = 0.94f + 0.06f * noise(x, y, 7) + 0.03f * (((x + y) & 1) ? 1.0f : -1.0f);
    return Color{color.r * weave, color.g * weave, color.b * weave, 1};
  });
}

std::shared_ptr<Texture> makeWoodTexture(int size) {
  return paint(size, size, "demo wood", [&](int x, int y) {
    float u = static_cast<float>(x) / size, v = static_cast<float>(y) / size;
    // Nine rings cross the width, bent along v by up to 0.6 of a ring. Dividing x by 4 gives four
    // neighbouring columns the same jitter.
    float ring = 0.5f + 0.5f * std::sin((u * 9 + 0.6f * std::sin(v * 7.0f) + 0.15f * noise(x / 4, y, 3)) * 2 * kPi);
    float k = 0.75f + 0.25f * ring + 0.05f * noise(x, y, 11);
    return Color{0.42f * k, 0.2f * k, 0.09f * k, 1};
  });
}

void addQuad(UiDrawList& list, Rect r, Color c) {
  // Taken before the corners are pushed, so the indices refer to this quad: with 4 vertices
  // already in the list they are 4, 5, 6 and 4, 6, 7.
  auto base = static_cast<std::uint32_t>(list.vertices.size());
  list.vertices.push_back({{r.x, r.yMax()}, {0, 0}, c});
  list.vertices.push_back({{r.xMax(), r.yMax()}, {1, 0}, c});
  list.vertices.push_back({{r.xMax(), r.y}, {1, 1}, c});
  list.vertices.push_back({{r.x, r.y}, {0, 1}, c});
  list.indices.insert(list.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void drawDemoOverlay(World& world, DemoGlyphAtlas& atlas, DemoScene& scene) {
  UiDrawList& list = world.render().overlay;
  list.clear();
  float w = static_cast<float>(world.screen().width), h = static_cast<float>(world.screen().height);
  // On a screen 960 pixels high the scale is 2, so the button becomes 340 by 96 pixels.
  float scale = h / 480.0f;  // the interface's reference height

  // Button: a rounded-looking plate (two quads) with its label.
  Rect b{w - 190 * scale, 20 * scale, 170 * scale, 48 * scale};
  scene.buttonRect = b;
  auto quad = [&](Rect r, Color c) { addQuad(list, r, c); };
  std::uint32_t first = 0;
  quad(b, Color{0.1f, 0.3f, 0.65f, 0.9f});
  quad(Rect{b.x + 3 * scale, b.y + b.height * 0.5f, b.width - 6 * scale, b.height * 0.5f - 3 * scale},
       Color{1, 1, 1, 0.15f});
  // Recorded before any text is appended, so the size read here covers just the 12 indices of the
  // two plates.
  list.batches.push_back({nullptr, 0, first, static_cast<std::uint32_t>(list.indices.size())});
  int labelPx = static_cast<int>(std::round(22 * scale));
  float labelW = atlas.measure("PLAY", labelPx);
  atlas.appendText(list, "PLAY", {b.x + (b.width - labelW) * 0.5f, b.y + b.height * 0.5f - labelPx * 0.35f}, labelPx,
                   Color::white());

  // Title text at the top left.
  int titlePx = static_cast<int>(std::round(32 * scale));
  Vec2 pen{20 * scale, h - 20 * scale - atlas.ascent(titlePx)};
  float end = atlas.appendText(list, "Baize 8 Ball", pen, titlePx, Color{1, 0.95f, 0.8f, 1});
  // The descent is negative, so adding it lowers the bottom edge below the baseline and
  // subtracting it makes the height span both parts.
  scene.textRect = Rect{pen.x, pen.y + atlas.descent(titlePx), end - pen.x, atlas.ascent(titlePx) - atlas.descent(titlePx)};
}

DemoScene buildDemoScene(World& world, DemoGlyphAtlas& atlas, int ballCount) {
  DemoScene d;
  RenderScene& rs = world.render();
  rs.ambientEquatorColor = Color{0.42f, 0.42f, 0.42f, 1};

  // Materials, shared by name as a scene file would.
  auto cloth = rs.material("cloth");
  cloth->setTexture(Material::kMainSlot, makeClothTexture(Color{0.16f, 0.55f, 0.24f}));
  cloth->uvScale = {4, 8};
  auto wood = rs.material("wood");
  wood->setTexture(Material::kMainSlot, makeWoodTexture());
  wood->specular = 0.25f;
  wood->shininess = 24;
  wood->reflection = 0.1f;
  auto floor = rs.material("floor");
  floor->setColor(Color{0.35f, 0.24f, 0.16f});

  // Camera behind the cue ball looking down the table.
  GameObject& camObj = world.createObject("camera");
  camObj.setTag("MainCamera");
  camObj.transform().setPosition({0, 19.5f, -21});
  camObj.transform().lookAt(Vec3{0, DemoScene::kClothTop, 1});
  d.camera = &camObj.addComponent<Camera>();
  d.camera->fieldOfView = 50;
  d.camera->nearClip = 1;
  d.camera->farClip = 400;
  d.camera->backgroundColor = Color{0.12f, 0.1f, 0.09f, 1};
  d.blur = &camObj.addComponent<BlurEffect>();
  d.blur->setEnabled(false);

  GameObject& lightObj = world.createObject("keyLight");
  lightObj.transform().setEulerAngles({62, 20, 0});
  d.light = &lightObj.addComponent<Light>();
  d.light->intensity = 0.85f;
  d.light->color = Color{1, 0.97f, 0.92f};
  d.light->shadowPlaneHeight = DemoScene::kClothTop;

  // Table: the cloth top, four rails and the floor far below.
  GameObject& table = world.createObject("table");
  GameObject& top = world.createObject("topBoard", &table);
  // The board is 1 thick, so its centre lies half a unit below the cloth's surface.
  top.transform().setPosition({0, DemoScene::kClothTop - 0.5f, 0});
  d.cloth = &addRenderer(world, top,
                         std::make_shared<const Mesh>(Mesh::box({2 * DemoScene::kClothHalfX + 1, 1,
                                                                 2 * DemoScene::kClothHalfZ + 1})),
                         cloth);
  auto sideRail = std::make_shared<const Mesh>(Mesh::roundedBox({2.5f, 2.2f, 2 * DemoScene::kClothHalfZ + 6}, 0.5f));
  auto endRail = std::make_shared<const Mesh>(Mesh::roundedBox({2 * DemoScene::kClothHalfX + 1, 2.2f, 2.5f}, 0.5f));
  // The rails' inner faces meet the board's edges: across, 11.5 + 1.75 - 1.25 = 12, half the
  // board's width of 24. The side rails are 54.6 long and so reach past the end rails' outer faces
  // at 27.3.
  for (int s = -1; s <= 1; s += 2) {
    GameObject& side = world.createObject(s < 0 ? "railLeft" : "railRight", &table);
    side.transform().setPosition({s * (DemoScene::kClothHalfX + 1.75f), DemoScene::kClothTop - 0.3f, 0});
    addRenderer(world, side, sideRail, wood);
    GameObject& end = world.createObject(s < 0 ? "railNear" : "railFar", &table);
    end.transform().setPosition({0, DemoScene::kClothTop - 0.3f, s * (DemoScene::kClothHalfZ + 1.75f)});
    addRenderer(world, end, endRail, wood);
  }
  GameObject& floorObj = world.createObject("floor");
  floorObj.transform().setPosition({0, 0, 0});
  addRenderer(world, floorObj, std::make_shared<const Mesh>(Mesh::quad(400, 400)), floor);

  // Balls: the cue ball in front, a triangle rack behind the centre.
  auto ballMesh = std::make_shared<const Mesh>(Mesh::sphere(0.5f, 24, 48));
  const Color palette[8] = {{0.95f, 0.8f, 0.1f}, {0.1f, 0.2f, 0.75f}, {0.85f, 0.1f, 0.1f}, {0.45f, 0.1f, 0.55f},
                            {0.95f, 0.45f, 0.05f}, {0.05f, 0.5f, 0.2f}, {0.55f, 0.12f, 0.1f}, {0.05f, 0.05f, 0.05f}};
  ballCount = clamp(ballCount, 1, 22);
  for (int i = 0; i < ballCount; ++i) {
    Vec3 pos;
    auto mat = rs.material(i == 0 ? "ballCue" : "ball" + std::to_string(i));
    if (i == 0) {
      pos = {0, DemoScene::kBallY, -12};
      mat->setColor(Color{0.97f, 0.96f, 0.92f});
    } else {
      // Row r of the rack holds r + 1 balls.
      int k = i - 1, row = 0;
      while (k > row) k -= ++row;
      // Ball 5 starts with k = 4 and ends with row 2, k = 1, the middle of the third row, at x = 0
      // and z = 13.78. Balls are 1 across, so the 1.02 and 0.89 spacings leave a small gap between
      // neighbours.
      pos = {(k - row * 0.5f) * 1.02f, DemoScene::kBallY, 12 + row * 0.89f};
      // Balls 16 to 21 don't fit the 15-ball triangle and replace that position with a line across
      // the table, from x = -8 to 7.
      if (i > 15) pos = {-8 + (i - 16) * 3.0f, DemoScene::kBallY, 2};
      // The colours repeat after eight, so ball 9 is a stripe in the colour of ball 1.
      mat->setTexture(Material::kMainSlot, makeBallTexture(palette[(i - 1) % 8], i > 8 && i <= 15));
    }
    mat->specular = 0.9f;
    mat->shininess = 90;
    mat->reflection = 0.35f;
    GameObject& ball = world.createObject(i == 0 ? "cueBall" : std::to_string(i));
    ball.setTag("ballTag");
    ball.transform().setPosition(pos);
    // Turn the number disc towards the camera.
    ball.transform().setEulerAngles({0, 90, 0});
    MeshRenderer& r = addRenderer(world, ball, ballMesh, mat);
    r.castShadow = true;
    d.balls.push_back(&r);
  }

  // Needs `d` by reference, because it also fills in the two screen rectangles that are returned.
  drawDemoOverlay(world, atlas, d);
  return d;
}

}  // namespace engine
