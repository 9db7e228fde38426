// `baize --screenshot FILE --frames N`: the real game binary draws N frames of a scene on an
// X server, in a shown window and in a hidden one (--headless), and writes the last as PNG.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "window_fixture.h"

using namespace engine;
using namespace baize_test;

namespace {

// A cloth seen from straight above with a red ball in the middle, a key light, an interface
// bar across the top and, in the bottom-left corner, the same view drawn small by a second
// camera into a picture.
const char* kScene = R"({
  "materials": {
    "cloth": { "color": [0.1, 0.55, 0.2] },
    "red": { "color": [0.85, 0.05, 0.05], "specular": 0.2, "shininess": 40 }
  },
  "objects": [
    { "name": "cameraRenderTextureUI", "position": [0, 40, 0], "rotation": [90, 0, 0],
      "components": [ { "type": "Camera", "targetSize": [128, 72], "targetImage": "Canvas/Preview" } ] },
    { "name": "Main Camera", "position": [0, 40, 0], "rotation": [90, 0, 0],
      "components": [ { "type": "Camera", "fieldOfView": 60, "backgroundColor": [0.1, 0.1, 0.1] } ] },
    { "name": "Light", "rotation": [60, 30, 0],
      "components": [ { "type": "Light", "intensity": 1.0, "shadowPlaneHeight": 13.45 } ] },
    { "name": "Cloth", "position": [0, 13.2, 0],
      "components": [ { "type": "MeshRenderer", "mesh": { "shape": "box", "size": [40, 0.5, 60] }, "material": "cloth" } ] },
    { "name": "Ball", "position": [0, 15.45, 0],
      "components": [ { "type": "MeshRenderer", "mesh": { "shape": "sphere", "radius": 2 }, "material": "red", "castShadow": true } ] },
    { "name": "Canvas",
      "components": [ { "type": "Canvas" }, { "type": "RectTransform" } ],
      "children": [
        { "name": "Bar",
          "components": [
            { "type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
              "anchoredPosition": [0, 0], "sizeDelta": [0, 40] },
            { "type": "Image", "color": [1, 1, 1, 1] } ] },
        { "name": "Preview",
          "components": [
            { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
              "anchoredPosition": [0, 0], "sizeDelta": [128, 72] },
            { "type": "Image" } ] } ] }
  ]
})";

struct Png {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  // y from the top, as the file stores rows.
  Color at(int x, int y) const {
    const std::uint8_t* p = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
  }
};

bool readPng(const std::string& file, Png& out) {
  int channels = 0;
  unsigned char* data = stbi_load(file.c_str(), &out.width, &out.height, &channels, 4);
  if (!data) return false;
  out.rgba.assign(data, data + static_cast<std::size_t>(out.width * out.height * 4));
  stbi_image_free(data);
  return true;
}

class Screenshot : public ::testing::Test, protected WindowSession {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("baize-shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "shot.json") << kScene;
    // The game binary opens its own window on this X server.
    openDisplay(Display::Xvfb, 1280, 720);
  }
  void TearDown() override {
    close();
    std::filesystem::remove_all(dir);
  }
  // Runs the game; returns its exit code.
  int run(const std::string& png, int frames, bool headless) {
    std::string cmd = std::string("'") + BAIZE_BINARY + "' --assets '" + dir.string() +
                      "' --scene scenes/shot.json --data-dir '" + (dir / "data").string() +
                      "' --width 640 --height 360 --frames " + std::to_string(frames) + " --screenshot '" + png +
                      "'" + (headless ? " --headless" : "") + " 2>'" + (dir / "log.txt").string() + "'";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string log() const {
    std::ifstream in(dir / "log.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::filesystem::path dir;
};

}  // namespace

TEST_F(Screenshot, GameBinaryWritesThePictureOfTheLastFrameShownOrHidden) {
  for (bool headless : {false, true}) {
    SCOPED_TRACE(headless ? "hidden window (--headless)" : "shown window");
    std::string png = (dir / (headless ? "hidden.png" : "shown.png")).string();
    ASSERT_EQ(run(png, 5, headless), 0) << log();
    Png p;
    ASSERT_TRUE(readPng(png, p)) << stbi_failure_reason();
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 360);
    // The ball in the middle, cloth around it, the interface bar over the top rows.
    Color ball = p.at(320, 180), cloth = p.at(120, 200), bar = p.at(320, 10);
    EXPECT_GT(ball.r, ball.g + 0.3f) << ball.r << " " << ball.g << " " << ball.b;
    EXPECT_GT(cloth.g, cloth.r + 0.15f) << cloth.r << " " << cloth.g << " " << cloth.b;
    EXPECT_GT(luma(bar), 0.95f);
    EXPECT_LT(luma(p.at(320, 40)), 0.9f) << "the bar is 40 canvas units, 30 pixels, high";
    EXPECT_EQ(p.at(5, 300).a, 1.0f) << "screenshots are opaque";
    // The preview: 128 × 72 canvas units at 0.75 pixels a unit, the ball in its middle.
    Color small = p.at(48, 360 - 27), smallCloth = p.at(20, 360 - 27);
    EXPECT_GT(small.r, small.g + 0.3f) << small.r << " " << small.g << " " << small.b;
    EXPECT_GT(smallCloth.g, smallCloth.r + 0.15f);
    Color right = p.at(110, 360 - 27);
    EXPECT_GT(right.g, right.r + 0.15f) << "the main view beside the preview shows cloth";
  }
}

TEST_F(Screenshot, NoFrameDrawnIsAFailureWithAMessage) {
  std::string png = (dir / "none.png").string();
  EXPECT_EQ(run(png, 0, true), 1);
  EXPECT_FALSE(std::filesystem::exists(png));
  EXPECT_NE(log().find("screenshot"), std::string::npos) << log();
}
