// The interface canvas as the window draws it: the renderer takes nothing but the toolkit's
// draw list, so what is checked here is the toolkit's elements turned into pixels — order,
// opacity, fills, mirroring and text from the toolkit's own glyph atlas.
#include <cstdlib>

#include "engine/platform/resources.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "window_fixture.h"

using namespace engine;
using namespace baize_test;

namespace {

class CanvasRender : public ::testing::Test, protected WindowSession {
 protected:
  // A window of `width` × `height` pixels on a fresh X server with an empty world.
  void open(int width, int height) {
    WindowSession::open(Display::Xvfb, width, height);
    if (!ready) return;
    canvas = &world->createObject("Canvas");
    canvas->addComponent<Canvas>();
    canvas->addComponent<RectTransform>();
  }
  void TearDown() override { close(); }

  // An element placed by its bottom-left corner in canvas units.
  GameObject& element(const std::string& name, Rect r, GameObject* parent = nullptr) {
    GameObject& o = world->createObject(name, parent ? parent : canvas);
    auto& rt = o.addComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.pivot = {0.5f, 0.5f};
    rt.anchoredPosition = r.center();
    rt.sizeDelta = r.size();
    return o;
  }
  Image& image(const std::string& name, Rect r, Color color) {
    auto& i = element(name, r).addComponent<Image>();
    i.color = color;
    return i;
  }

  Frame render() {
    backend->render(*world);
    backend->present();
    Frame f = readFrame();
    dumpFrame(f, "canvas" + std::to_string(f.height));
    return f;
  }
  float scale() const { return static_cast<float>(backend->height()) / 480.0f; }
  // The frame's colour at a canvas point.
  Color at(const Frame& f, float x, float y) const { return f.pixel(Vec2{x * scale(), y * scale()}); }

  GameObject* canvas = nullptr;
};

// Left half red, right half blue.
std::shared_ptr<Texture> halves() {
  const int w = 64, h = 16;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &px[static_cast<std::size_t>((y * w + x) * 4)];
      bool left = x < w / 2;
      p[0] = left ? 255 : 0;
      p[2] = left ? 0 : 255;
      p[3] = 255;
    }
  return std::make_shared<Texture>(w, h, std::move(px), "halves");
}

void expectColor(Color c, Color want, const char* what) {
  EXPECT_NEAR(c.r, want.r, 0.03f) << what;
  EXPECT_NEAR(c.g, want.g, 0.03f) << what;
  EXPECT_NEAR(c.b, want.b, 0.03f) << what;
}

// Share of the text box's visible pixels that are partly covered (antialiased edges).
float edgeShare(const Frame& f, Rect box) {
  int edge = 0, lit = 0;
  for (int y = static_cast<int>(box.y); y < static_cast<int>(box.yMax()); ++y)
    for (int x = static_cast<int>(box.x); x < static_cast<int>(box.xMax()); ++x) {
      float l = luma(f.pixel(x, y));
      if (l < 0.1f) continue;
      ++lit;
      if (l < 0.9f) ++edge;
    }
  return lit ? static_cast<float>(edge) / static_cast<float>(lit) : 1.0f;
}

}  // namespace

TEST_F(CanvasRender, PanelFillsMirroredImageAndTextDrawInOrderWithOpacity) {
  open(854, 480);
  const Color grey{0.5f, 0.5f, 0.5f}, red{1, 0, 0}, blue{0, 0, 1}, white = Color::white(), black = Color::black();
  // A grey panel at half opacity, and a red bar drawn after it across its right part.
  image("Panel", {20, 260, 200, 150}, grey).gameObject().addComponent<CanvasGroup>().alpha = 0.5f;
  image("Cover", {120, 300, 150, 60}, red);
  // Half a horizontal fill from the left.
  Image& fill = image("Fill", {300, 260, 200, 100}, white);
  fill.type = Image::Type::Filled;
  fill.fillMethod = Image::FillMethod::Horizontal;
  fill.fillOrigin = Image::kOriginLeft;
  fill.fillAmount = 0.5f;
  // A quarter of a radial fill, clockwise from the bottom: the lower-left quadrant.
  Image& radial = image("Radial", {300, 80, 120, 120}, white);
  radial.type = Image::Type::Filled;
  radial.fillMethod = Image::FillMethod::Radial360;
  radial.fillOrigin = Image::kOriginBottom;
  radial.fillClockwise = true;
  radial.fillAmount = 0.25f;
  // The same picture plain and mirrored by a negative scale.
  image("Plain", {560, 120, 200, 100}, white).texture = halves();
  Image& mirrored = image("Mirrored", {560, 260, 200, 100}, white);
  mirrored.texture = halves();
  mirrored.transform().setLocalScale({-1, 1, 1});
  // A text line.
  GameObject& label = element("Title", {20, 40, 400, 80});
  Text& text = label.addComponent<Text>();
  text.text = "BAIZE";
  text.fontSize = 48;
  text.alignment = Text::Alignment::MiddleLeft;
  text.color = white;

  Frame f = render();
  ASSERT_EQ(f.width, 854);
  ASSERT_EQ(f.height, 480);
  expectColor(at(f, 60, 380), Color{0.25f, 0.25f, 0.25f}, "the panel at half opacity over the black room");
  expectColor(at(f, 180, 330), red, "the bar drawn after the panel covers it");
  expectColor(at(f, 250, 330), red, "the bar outside the panel");
  expectColor(at(f, 10, 380), black, "outside the panel");

  expectColor(at(f, 320, 310), white, "the filled left half");
  expectColor(at(f, 390, 310), white, "just inside the fill");
  expectColor(at(f, 410, 310), black, "just past the fill");
  expectColor(at(f, 480, 310), black, "the empty right half");

  expectColor(at(f, 330, 110), white, "the radial fill's lower-left quadrant");
  expectColor(at(f, 390, 110), black, "lower right");
  expectColor(at(f, 330, 170), black, "upper left");
  expectColor(at(f, 390, 170), black, "upper right");

  expectColor(at(f, 600, 170), red, "plain: red on the left");
  expectColor(at(f, 720, 170), blue, "plain: blue on the right");
  // Edge to edge: the outermost columns keep their own colour (no wrap-around blending).
  expectColor(f.pixel(560, 170), red, "plain: the first column");
  expectColor(f.pixel(759, 170), blue, "plain: the last column");
  expectColor(at(f, 600, 310), blue, "mirrored: blue on the left");
  expectColor(at(f, 720, 310), red, "mirrored: red on the right");

  // The text: bright pixels inside its line, none above or below it, fully covered stems.
  int inside = 0, outside = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 300; ++x) {
      if (luma(f.pixel(x, y)) < 0.5f) continue;
      if (y >= 40 && y < 120)
        ++inside;
      else
        ++outside;
    }
  EXPECT_GT(inside, 800);
  EXPECT_EQ(outside, 0);
  EXPECT_GT(f.maxLuma(80, 80, 30), 0.95f);

  // Taking the panel's group to zero hides the panel and nothing else.
  canvas->transform().children()[0]->gameObject().getComponent<CanvasGroup>()->alpha = 0;
  Frame hidden = render();
  expectColor(at(hidden, 60, 380), black, "a panel at zero opacity");
  expectColor(at(hidden, 180, 330), red, "the bar stays");
}

TEST_F(CanvasRender, TextIsRasterisedAtTheCanvasScaleAndStaysSharp) {
  float share[2] = {0, 0};
  float height[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    int k = i + 1;
    open(854 * k, 480 * k);
    GameObject& label = element("Title", {20, 40, 400, 80});
    Text& text = label.addComponent<Text>();
    text.text = "Baize 8";
    text.fontSize = 32;
    text.alignment = Text::Alignment::MiddleLeft;
    Frame f = render();
    ASSERT_EQ(f.height, 480 * k);
    Rect box{20.0f * k, 40.0f * k, 400.0f * k, 80.0f * k};
    share[i] = edgeShare(f, box);
    // The glyphs' height on screen grows with the canvas scale.
    int top = 0, bottom = f.height;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.yMax()); ++y)
      for (int x = static_cast<int>(box.x); x < static_cast<int>(box.xMax()); ++x)
        if (luma(f.pixel(x, y)) > 0.5f) {
          top = std::max(top, y);
          bottom = std::min(bottom, y);
        }
    height[i] = static_cast<float>(top - bottom);
    EXPECT_GT(f.maxLuma(static_cast<int>(box.x) + 40 * k, static_cast<int>(box.center().y), 30 * k), 0.95f);
  }
  EXPECT_NEAR(height[1], height[0] * 2, 3);
  // Glyphs stretched from a small picture would keep the same share of soft edge pixels;
  // glyphs drawn at the larger size have relatively fewer.
  EXPECT_LT(share[1], share[0] * 0.75f) << share[0] << " -> " << share[1];
}

TEST_F(CanvasRender, GlyphsAddedToTheAtlasLaterDrawAsFromAFreshAtlas) {
  // Frame by frame the atlas grows and only its new glyphs go up again; what the window
  // shows must be what one upload of the whole atlas shows. The first frame's glyphs fill
  // more than one shelf of the atlas, so the later ones land away from its corner.
  const char* const first[] = {"ABCDEFGHIJKLM", "NOPQRSTUVWXYZ", "abcdefghijklm", "nopqrstuvwxyz"};
  const char* const later[] = {"0123456789", "?&%#@!$"};
  auto label = [&](const std::string& name, float y, const char* s) {
    Text& t = element(name, {20, y, 800, 60}).addComponent<Text>();
    t.text = s;
    t.fontSize = 40;
    t.alignment = Text::Alignment::MiddleLeft;
  };
  auto addFirst = [&] {
    for (int i = 0; i < 4; ++i) label("First" + std::to_string(i), 400.0f - 60.0f * i, first[i]);
  };
  auto addLater = [&] {
    for (int i = 0; i < 2; ++i) label("Later" + std::to_string(i), 100.0f - 60.0f * i, later[i]);
  };
  open(854, 480);
  addFirst();
  Frame early = render();
  addLater();
  Frame grown = render();
  ASSERT_TRUE(ready);
  EXPECT_GT(world->ui().glyphAtlas().glyphCount(), 60u);

  open(854, 480);
  addFirst();
  addLater();
  Frame fresh = render();
  ASSERT_EQ(grown.rgba.size(), fresh.rgba.size());
  ASSERT_EQ(early.rgba.size(), fresh.rgba.size());
  int differ = 0, lit = 0, firstDiffer = 0;
  for (int y = 0; y < fresh.height; ++y)
    for (int x = 0; x < fresh.width; ++x) {
      float l = luma(fresh.pixel(x, y));
      lit += l > 0.5f;
      differ += std::abs(luma(grown.pixel(x, y)) - l) > 0.01f;
      // The first frame's glyphs are drawn the same before and after the atlas grew.
      if (y >= 240) firstDiffer += std::abs(luma(early.pixel(x, y)) - l) > 0.01f;
    }
  EXPECT_GT(lit, 2000);
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(firstDiffer, 0);
}
