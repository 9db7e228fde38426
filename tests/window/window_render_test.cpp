// The demo scene drawn in a real window: the cloth, lit balls, text, blur and the top view.
#include <cstdlib>

#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/renderers.h"
#include "window_fixture.h"

using namespace engine;
using namespace baize_test;

namespace {

void dump(const Frame& f, const char* name) {
  if (const char* dir = std::getenv("BAIZE_DUMP_FRAMES"))
    writePng(std::string(dir) + "/" + name + ".png", f.width, f.height, f.rgba);
}

class DemoRender : public DemoFixture {};

}  // namespace

TEST_F(DemoRender, ClothShowsItsColourWhereTheClothIs) {
  open();
  Frame f = renderFrames(2);
  dump(f, "demo");
  ASSERT_EQ(f.width, 1280);
  ASSERT_EQ(f.height, 720);
  // A point of the cloth between the cue ball and the rack.
  Vec3 s = demo.camera->worldToScreenPoint({5, DemoScene::kClothTop, 0});
  Color c = f.pixel(Vec2{s.x, s.y});
  EXPECT_GT(c.g, c.r + 0.15f) << c.r << " " << c.g << " " << c.b;
  EXPECT_GT(c.g, c.b + 0.1f);
}
