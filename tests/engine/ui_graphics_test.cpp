// What the interface hands the renderer for pictures: opacity through nested groups, the
// part of a filled image that is drawn, and mirroring by negative scale. The tests read the
// draw list (screen-pixel triangles with texture coordinates and colours), not pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/world.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_system.h"

using namespace engine;

namespace {

// The triangles of a draw list, measured in canvas units (the screen has two pixels a unit).
struct Shape {
  float area = 0;         // total, canvas units²
  float minSigned = 1e9;  // smallest signed area of one triangle (negative: wound clockwise)
  Vec4 box{1e9, 1e9, -1e9, -1e9};  // xMin, yMin, xMax, yMax
  int triangles = 0;
};

Shape measure(const UiDrawList& list) {
  Shape s;
  for (std::size_t i = 0; i + 2 < list.indices.size(); i += 3) {
    Vec2 p[3];
    for (int k = 0; k < 3; ++k) p[k] = list.vertices[list.indices[i + k]].position * 0.5f;
    float signedArea = 0.5f * ((p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y));
    s.area += std::fabs(signedArea);
    s.minSigned = std::min(s.minSigned, signedArea);
    for (Vec2 q : p) {
      s.box.x = std::min(s.box.x, q.x), s.box.y = std::min(s.box.y, q.y);
      s.box.z = std::max(s.box.z, q.x), s.box.w = std::max(s.box.w, q.y);
    }
    ++s.triangles;
  }
  return s;
}

class UiGraphicsTest : public ::testing::Test {
 protected:
  UiGraphicsTest() : world_(WorldConfig{"", 1, 1708, 960}) {
    canvas_ = &world_.createObject("Canvas");
    canvas_->addComponent<Canvas>();
    canvas_->addComponent<RectTransform>();
  }
  // An element with its lower-left corner at `pos` (canvas units) inside `parent`.
  GameObject& element(const std::string& name, GameObject& parent, Vec2 pos, Vec2 size, Vec2 pivot = {0, 0}) {
    GameObject& o = world_.createObject(name, &parent);
    auto& rt = o.addComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.pivot = pivot;
    rt.anchoredPosition = {pos.x + pivot.x * size.x, pos.y + pivot.y * size.y};
    rt.sizeDelta = size;
    return o;
  }
  UiDrawList draw() {
    UiDrawList list;
    world_.ui().buildDrawList(list);
    return list;
  }

  World world_;
  GameObject* canvas_;
};

struct GroupCase {
  const char* name;
  float outer, inner;
  bool innerEnabled;
  float imageAlpha;
  float expected;  // the vertices' alpha; 0: nothing drawn
};

const GroupCase kGroupCases[] = {
    {"Opaque", 1, 1, true, 1, 1},
    {"OuterHalf", 0.5f, 1, true, 1, 0.5f},
    {"BothHalfMultiply", 0.5f, 0.5f, true, 1, 0.25f},
    {"WithTheImagesOwnAlpha", 0.5f, 0.4f, true, 0.8f, 0.16f},
    {"DisabledGroupDoesNotCount", 0.5f, 0.1f, false, 1, 0.5f},
    {"AboveOneCountsAsOne", 2, 0.5f, true, 1, 0.5f},
    {"OuterZeroHidesEverything", 0, 1, true, 1, 0},
    {"InnerZeroHidesEverything", 0.7f, 0, true, 1, 0},
};

}  // namespace

TEST_F(UiGraphicsTest, OpacityGroupsMultiplyDownTheTree) {
  for (const GroupCase& k : kGroupCases) {
    SCOPED_TRACE(k.name);
    GameObject& outer = element(std::string(k.name) + "Outer", *canvas_, {0, 0}, {400, 400});
    outer.addComponent<CanvasGroup>().alpha = k.outer;
    GameObject& inner = element("Inner", outer, {10, 10}, {300, 300});
    auto& group = inner.addComponent<CanvasGroup>();
    group.alpha = k.inner;
    group.setEnabled(k.innerEnabled);
    GameObject& leaf = element("Leaf", inner, {10, 10}, {50, 50});
    leaf.addComponent<Image>().color = Color{1, 0.5f, 0.25f, k.imageAlpha};

    EXPECT_NEAR(groupAlpha(leaf) * k.imageAlpha, k.expected, 1e-6);
    UiDrawList list = draw();
    if (k.expected == 0) {
      EXPECT_TRUE(list.vertices.empty());
    } else {
      ASSERT_EQ(list.vertices.size(), 6u);
      for (const UiVertex& v : list.vertices) {
        EXPECT_NEAR(v.color.a, k.expected, 1e-6);
        EXPECT_NEAR(v.color.g, 0.5f, 1e-6);  // groups fade, they do not tint
      }
    }
    world_.destroy(outer);
    world_.endFrame();
  }
}

TEST_F(UiGraphicsTest, NonInteractableGroupReachesEveryDescendant) {
  GameObject& panel = element("Panel", *canvas_, {0, 0}, {400, 400});
  GameObject& row = element("Row", panel, {0, 0}, {400, 50});
  GameObject& leaf = element("Leaf", row, {0, 0}, {50, 50});
  auto& group = panel.addComponent<CanvasGroup>();
  EXPECT_TRUE(groupsAllowInteraction(leaf));
  group.interactable = false;
  EXPECT_FALSE(groupsAllowInteraction(leaf));
  group.setEnabled(false);
  EXPECT_TRUE(groupsAllowInteraction(leaf));
}

namespace {

struct FillCase {
  const char* name;
  Image::FillMethod method;
  int origin;
  bool clockwise;
  float amount;
  float areaFraction;  // of the 200 × 100 rectangle; 0: nothing drawn
  Vec4 box;            // xMin, yMin, xMax, yMax in canvas units
};

using F = Image::FillMethod;
// The image spans canvas x 100..300, y 100..200; its centre is (200, 150).
const FillCase kFillCases[] = {
    {"HorizontalFromLeft", F::Horizontal, 0, true, 0.3f, 0.3f, {100, 100, 160, 200}},
    {"HorizontalFromRight", F::Horizontal, 1, true, 0.3f, 0.3f, {240, 100, 300, 200}},
    {"VerticalFromBottom", F::Vertical, 0, true, 0.25f, 0.25f, {100, 100, 300, 125}},
    {"VerticalFromTop", F::Vertical, 1, true, 0.25f, 0.25f, {100, 175, 300, 200}},
    {"RadialBottomClockwiseQuarter", F::Radial360, 0, true, 0.25f, 0.25f, {100, 100, 200, 150}},
    {"RadialBottomAnticlockwiseQuarter", F::Radial360, 0, false, 0.25f, 0.25f, {200, 100, 300, 150}},
    {"RadialLeftClockwiseQuarter", F::Radial360, 3, true, 0.25f, 0.25f, {100, 150, 200, 200}},
    {"RadialTopClockwiseHalf", F::Radial360, 2, true, 0.5f, 0.5f, {200, 100, 300, 200}},
    {"RadialRightClockwiseThreeQuarters", F::Radial360, 1, true, 0.75f, 0.75f, {100, 100, 300, 200}},
    {"RadialFull", F::Radial360, 0, true, 1, 1, {100, 100, 300, 200}},
    {"EmptyDrawsNothing", F::Radial360, 0, true, 0, 0, {}},
    {"HorizontalEmptyDrawsNothing", F::Horizontal, 0, true, 0, 0, {}},
    {"AboveOneIsFull", F::Horizontal, 0, true, 1.5f, 1, {100, 100, 300, 200}},
};

}  // namespace

TEST_F(UiGraphicsTest, FilledImagesDrawTheirFillAmountFromTheirOrigin) {
  GameObject& o = element("Ring", *canvas_, {100, 100}, {200, 100});
  auto& image = o.addComponent<Image>();
  image.type = Image::Type::Filled;
  for (const FillCase& k : kFillCases) {
    SCOPED_TRACE(k.name);
    image.fillMethod = k.method;
    image.fillOrigin = k.origin;
    image.fillClockwise = k.clockwise;
    image.fillAmount = k.amount;
    Shape s = measure(draw());
    EXPECT_NEAR(s.area, k.areaFraction * 200 * 100, 1e-2);
    if (k.areaFraction == 0) {
      EXPECT_EQ(s.triangles, 0);
      continue;
    }
    EXPECT_GT(s.minSigned, 0);  // every triangle wound counter-clockwise on the screen
    EXPECT_NEAR(s.box.x, k.box.x, 1e-3);
    EXPECT_NEAR(s.box.y, k.box.y, 1e-3);
    EXPECT_NEAR(s.box.z, k.box.z, 1e-3);
    EXPECT_NEAR(s.box.w, k.box.w, 1e-3);
  }
}

TEST_F(UiGraphicsTest, FillCutsThePictureInsteadOfSquashingIt) {
  GameObject& o = element("Bar", *canvas_, {100, 100}, {200, 20});
  auto& image = o.addComponent<Image>();
  image.type = Image::Type::Filled;
  image.fillMethod = Image::FillMethod::Horizontal;
  image.fillAmount = 0.4f;
  UiDrawList list = draw();
  ASSERT_FALSE(list.vertices.empty());
  for (const UiVertex& v : list.vertices) {
    float x = v.position.x / 2;
    EXPECT_NEAR(v.uv.x, (x - 100) / 200, 1e-5);  // the left 40 % of the picture, at its own scale
  }
  // Radial fills sample the picture where they cover it: the centre vertex is the middle.
  image.fillMethod = Image::FillMethod::Radial360;
  image.fillAmount = 0.6f;
  list = draw();
  for (const UiVertex& v : list.vertices) {
    Vec2 p = v.position * 0.5f;
    EXPECT_NEAR(v.uv.x, (p.x - 100) / 200, 1e-5);
    EXPECT_NEAR(v.uv.y, 1 - (p.y - 100) / 20, 1e-5);
  }
}

TEST_F(UiGraphicsTest, NegativeScaleMirrorsThePictureAboutThePivot) {
  // Centre pivot: the mirrored element covers the same place; its picture runs the other way.
  GameObject& o = element("Avatar", *canvas_, {100, 100}, {200, 100}, {0.5f, 0.5f});
  auto& image = o.addComponent<Image>();
  struct Case {
    const char* name;
    Vec3 scale;
    bool flipU, flipV;
  };
  const Case cases[] = {
      {"Plain", {1, 1, 1}, false, false},
      {"MirroredX", {-1, 1, 1}, true, false},
      {"MirroredY", {1, -1, 1}, false, true},
      {"Both", {-1, -1, 1}, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    o.transform().setLocalScale(k.scale);
    UiDrawList list = draw();
    Shape s = measure(list);
    EXPECT_NEAR(s.box.x, 100, 1e-3);
    EXPECT_NEAR(s.box.z, 300, 1e-3);
    EXPECT_NEAR(s.box.y, 100, 1e-3);
    EXPECT_NEAR(s.box.w, 200, 1e-3);
    EXPECT_GT(s.minSigned, 0);  // still front-facing
    for (const UiVertex& v : list.vertices) {
      Vec2 p = v.position * 0.5f;
      float u = (p.x - 100) / 200, vv = 1 - (p.y - 100) / 100;
      EXPECT_NEAR(v.uv.x, k.flipU ? 1 - u : u, 1e-5);
      EXPECT_NEAR(v.uv.y, k.flipV ? 1 - vv : vv, 1e-5);
    }
    // The pointer still finds it where it is drawn.
    EXPECT_EQ(world_.ui().raycast(Vec2{120, 110} * 2), &o);
  }

  // A horizontal fill from the left of a mirrored bar grows from the screen's right.
  o.transform().setLocalScale({-1, 1, 1});
  image.type = Image::Type::Filled;
  image.fillMethod = Image::FillMethod::Horizontal;
  image.fillOrigin = 0;
  image.fillAmount = 0.25f;
  Shape s = measure(draw());
  EXPECT_NEAR(s.box.x, 250, 1e-3);
  EXPECT_NEAR(s.box.z, 300, 1e-3);

  // A left pivot mirrors the element onto the other side of its position.
  auto* rt = o.getComponent<RectTransform>();
  rt->pivot = {0, 0.5f};
  rt->anchoredPosition = {100, 150};
  image.type = Image::Type::Simple;
  s = measure(draw());
  EXPECT_NEAR(s.box.x, -100, 1e-3);
  EXPECT_NEAR(s.box.z, 100, 1e-3);
}

TEST_F(UiGraphicsTest, CanvasesDrawBySortingOrderThenHierarchyOrder) {
  // Each canvas draws one rectangle whose red channel names it.
  auto canvasAt = [&](const char* name, GameObject* parent, int order) -> GameObject& {
    GameObject& o = world_.createObject(name, parent);
    o.addComponent<Canvas>().sortingOrder = order;
    o.addComponent<RectTransform>();
    return o;
  };
  auto mark = [&](GameObject& canvas, float red) {
    element("Mark", canvas, {0, 0}, {10, 10}).addComponent<Image>().color = Color{red, 0, 0, 1};
  };
  mark(*canvas_, 0.1f);
  GameObject& top = canvasAt("Top", nullptr, 1);
  mark(top, 0.6f);
  GameObject& late = canvasAt("Late", nullptr, 0);
  mark(late, 0.3f);
  GameObject& back = canvasAt("Back", nullptr, -1);
  mark(back, 0.05f);
  GameObject& far = world_.createObject("Far");
  GameObject& deepest = canvasAt("Deepest", &world_.createObject("Mid", &far), 0);
  mark(deepest, 0.4f);
  // Activated last, placed first among the roots: drawn before the canvases after it.
  GameObject& holder = world_.createObject("Holder");
  holder.transform().setAsFirstSibling();
  GameObject& deep = canvasAt("Deep", &holder, 0);
  mark(deep, 0.08f);
  // A canvas inside another draws as part of it, and an inactive one not at all.
  mark(canvasAt("Nested", &late, 5), 0.35f);
  canvasAt("Off", nullptr, 0).setActive(false);

  std::vector<GameObject*> order;
  for (Canvas* c : world_.ui().canvases()) order.push_back(&c->gameObject());
  EXPECT_EQ(order, (std::vector<GameObject*>{&back, &deep, canvas_, &late, &deepest, &top}));

  std::vector<float> reds;
  UiDrawList list = draw();
  for (const UiVertex& v : list.vertices)
    if (reds.empty() || reds.back() != v.color.r) reds.push_back(v.color.r);
  EXPECT_EQ(reds, (std::vector<float>{0.05f, 0.08f, 0.1f, 0.3f, 0.35f, 0.4f, 0.6f}));

  // Moving a root moves its canvas; the sorting order still comes first.
  far.transform().setAsFirstSibling();
  order.clear();
  for (Canvas* c : world_.ui().canvases()) order.push_back(&c->gameObject());
  EXPECT_EQ(order, (std::vector<GameObject*>{&back, &deepest, &deep, canvas_, &late, &top}));
}
