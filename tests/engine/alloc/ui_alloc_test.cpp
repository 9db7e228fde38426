// The interface's draw list is built every frame: once warm it must not touch the heap.
// This program links the counting operator new (tools/alloc_count), which is why it is an
// executable of its own and not part of engine_tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/world.h"
#include "tools/alloc_count/alloc_count.h"
#include "engine/platform/resources.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_system.h"

using namespace engine;

namespace {

constexpr int kWarmFrames = 3;
constexpr int kCountedFrames = 50;

// An in-game interface with one of everything the builder draws: plain and textured
// panels, fills of every method, a mirrored picture, an opacity group, plain, coloured,
// wrapped and bold texts, a stacked list, a focused input with its caret and a second
// canvas over the first.
class UiAllocTest : public ::testing::Test {
 protected:
  UiAllocTest() : world_(WorldConfig{"", 1, 1708, 960}) {
    GameObject& canvas = rootCanvas("Canvas", 0);
    GameObject& panel = element("Panel", canvas, {10, 380}, {400, 90});
    Image& back = panel.addComponent<Image>();
    back.color = {0, 0, 0, 0.5f};
    back.texture = std::make_shared<Texture>(2, 2, std::vector<std::uint8_t>(16, 255), "Panel");
    panel.addComponent<CanvasGroup>().alpha = 0.8f;
    score_ = &text("Score", panel, {10, 10}, {380, 40}, "PLAYER 1  <color=#f90>3</color> - 2  PLAYER 2");
    Text& best = text("Best", panel, {10, 50}, {380, 30}, "<color=#ff0000>NEW <color=#0f0>BEST</color></color> 12");
    best.bold = true;
    best.alignment = Text::Alignment::MiddleCenter;

    power_ = &filled("Power", canvas, {20, 40}, {30, 300}, Image::FillMethod::Vertical);
    filled("Spin", canvas, {60, 40}, {100, 100}, Image::FillMethod::Radial360).fillAmount = 0.3f;
    filled("Time", canvas, {60, 150}, {200, 20}, Image::FillMethod::Horizontal).fillOrigin = 1;
    GameObject& avatar = element("Avatar", canvas, {300, 40}, {80, 80});
    avatar.addComponent<Image>().texture = back.texture;
    avatar.transform().setLocalScale({-1, 1, 1});  // the opponent's avatar faces the other way

    text("Help", canvas, {400, 100}, {150, 200},
         "Pot every red, then a colour, until the reds are gone; then the colours in order.");

    GameObject& list = element("List", canvas, {600, 60}, {200, 300});
    auto& stack = list.addComponent<VerticalLayoutGroup>();
    stack.spacing = 4;
    for (const char* line : {"8 BALL", "9 BALL", "<color=#0f0>SNOOKER</color>"}) text(line, list, {}, {}, line);
    list.addComponent<CanvasGroup>().alpha = 0.5f;

    GameObject& field = element("Name", canvas, {600, 380}, {200, 30});
    auto& input = field.addComponent<InputField>();
    input.textComponent = &text("NameText", field, {0, 0}, {200, 30}, "").gameObject();
    input.setTextWithoutNotify("Player");
    world_.ui().focus(&input);

    GameObject& top = rootCanvas("Popup", 1);
    text("Message", element("Box", top, {300, 200}, {250, 80}), {10, 10}, {230, 60}, "Do you want to quit?");
  }

  GameObject& rootCanvas(const char* name, int order) {
    GameObject& o = world_.createObject(name);
    o.addComponent<Canvas>().sortingOrder = order;
    o.addComponent<RectTransform>();
    return o;
  }
  GameObject& element(const std::string& name, GameObject& parent, Vec2 pos, Vec2 size) {
    GameObject& o = world_.createObject(name, &parent);
    auto& rt = o.addComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.pivot = {0, 0};
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return o;
  }
  Text& text(const std::string& name, GameObject& parent, Vec2 pos, Vec2 size, const std::string& s) {
    Text& t = element(name, parent, pos, size).addComponent<Text>();
    t.text = s;
    t.fontSize = 18;
    return t;
  }
  Image& filled(const std::string& name, GameObject& parent, Vec2 pos, Vec2 size, Image::FillMethod method) {
    Image& image = element(name, parent, pos, size).addComponent<Image>();
    image.type = Image::Type::Filled;
    image.fillMethod = method;
    image.fillAmount = 0.5f;
    return image;
  }

  // One frame's draw list; the power bar fills and the panel moves, so every frame differs.
  void frame() {
    ++frames_;
    power_->fillAmount = 0.1f + static_cast<float>(frames_ % 9) / 10.0f;
    score_->gameObject().getComponent<RectTransform>()->anchoredPosition.x = static_cast<float>(frames_ % 7);
    world_.ui().buildDrawList(list_);
  }
  long allocationsOver(int frames) {
    long before = alloc_count::allocations();
    for (int i = 0; i < frames; ++i) frame();
    return alloc_count::allocations() - before;
  }
  std::size_t glyphQuads() const {
    std::size_t indices = 0;
    for (const UiBatch& b : list_.batches)
      if (b.texture && b.texture->name() == "GlyphAtlas") indices += b.indexCount;
    return indices / 6;
  }

  World world_;
  UiDrawList list_;
  Text* score_;
  Image* power_;
  long frames_ = 0;
};

}  // namespace

TEST_F(UiAllocTest, WarmFramesBuildTheDrawListWithoutAllocating) {
  long cold = allocationsOver(1);
  EXPECT_GT(cold, 0);  // fonts, glyphs, layouts and buffers: the counter sees them
  allocationsOver(kWarmFrames - 1);
  std::size_t vertices = list_.vertices.size();
  ASSERT_GT(glyphQuads(), 60u);
  EXPECT_EQ(allocationsOver(kCountedFrames), 0);
  EXPECT_EQ(list_.vertices.size(), vertices);  // still everything drawn
}

TEST_F(UiAllocTest, AChangedTextAllocatesInItsFrameOnly) {
  allocationsOver(kWarmFrames);
  std::size_t glyphs = glyphQuads();
  score_->setText("PLAYER 1  <color=#f90>4</color> - 2  PLAYER 2");
  EXPECT_GT(allocationsOver(1), 0);  // laid out anew (the new digit is rasterised too)
  EXPECT_EQ(glyphQuads(), glyphs);
  EXPECT_EQ(allocationsOver(kCountedFrames), 0);

  // A longer score needs a longer layout; once laid out it is quiet again.
  score_->setText("PLAYER 1  <color=#f90>10</color> - 2  PLAYER 2");
  EXPECT_GT(allocationsOver(1), 0);
  EXPECT_EQ(glyphQuads(), glyphs + 1);
  EXPECT_EQ(allocationsOver(kCountedFrames), 0);
}
