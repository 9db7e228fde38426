/*
 * Checks where interface rectangles end up on the screen, from the canvas scale down to nested,
 * turned and mirrored children. The fixture builds a world with a fixed window, rect() sets the
 * placement values of an object, and box() turns the resolved corners back into canvas units for
 * comparison. One table of anchor cases runs twice, through code and through scene text, so both
 * ways of building a tree must give the same boxes. The window tests change the screen size in
 * place and read the canvas again, with no call in between to announce the change.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/log.h"
#include "engine/platform/world.h"
#include "engine/platform/scene_file.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

using namespace engine;

namespace {

// A 1708 × 960 screen: the canvas is 854 × 480 units at two pixels a unit.
class UiRectTest : public ::testing::Test {
 protected:
  UiRectTest() : world_(WorldConfig{"", 1, 1708, 960}) {}

  // Makes a new root on each call, so a test calls it once and passes the result on as the parent.
  // The scene text test leaves it out, because its scene brings its own root of the same name and
  // finds the children by path.
  GameObject& canvas() {
    GameObject& c = world_.createObject("Canvas");
    c.addComponent<Canvas>();
    c.addComponent<RectTransform>();
    return c;
  }
  // Reuses a RectTransform the object already has. The size is added to the span between the
  // anchors: it is the full size where they coincide, while anchors 0 to 1 with -20 in a parent
  // 200 wide give 180.
  static RectTransform& rect(GameObject& o, Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 pos, Vec2 size) {
    auto* rt = o.getComponent<RectTransform>();
    if (!rt) rt = &o.addComponent<RectTransform>();
    rt->anchorMin = aMin;
    rt->anchorMax = aMax;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return *rt;
  }
  // Corners in canvas units (screen pixels / 2): xMin, yMin, xMax, yMax.
  static Vec4 box(const RectTransform& rt) {
    // Takes the extremes of the four corners, since a turn or a mirroring changes which corner
    // lies leftmost or lowest. The result is the upright box around the shape. Halving holds at
    // two pixels a unit, so the test that resizes the window reads the corners directly.
    auto c = rt.worldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (Vec2 p : c) {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0 / 2, y0 / 2, x1 / 2, y1 / 2};
  }

  World world_;
};

// Anchors are fractions of the parent's box, and the position moves the pivot away from the
// matching point between them. PartialSpanShifted: the anchors span x 377..477, so the width is
// 100 + 10 = 110; the middle, 427, moves by 5 to 432, and 55 either side gives 377..487.
struct AnchorCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Vec4 expected;  // xMin, yMin, xMax, yMax in canvas units
};

// The parent panel is 200 × 100 units at the canvas centre: x 327..527, y 190..290.
const AnchorCase kAnchorCases[] = {
    {"CentreOnCentre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 20}, {402, 230, 452, 250}},
    {"BottomLeftCorner", {0, 0}, {0, 0}, {0, 0}, {10, 5}, {50, 20}, {337, 195, 387, 215}},
    {"TopRightCorner", {1, 1}, {1, 1}, {1, 1}, {-10, -5}, {50, 20}, {467, 265, 517, 285}},
    {"StretchedWithMargins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {337, 195, 517, 285}},
    {"TopBand", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 30}, {327, 250, 527, 280}},
    {"RightEdgePivotLeft", {1, 0.5f}, {1, 0.5f}, {0, 0.5f}, {-130, 0}, {60, 80}, {397, 200, 457, 280}},
    {"PartialSpanShifted", {0.25f, 0}, {0.75f, 0.5f}, {0.5f, 0.5f}, {5, 5}, {10, 0}, {377, 195, 487, 245}},
    {"PivotTopLeft", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {40, 40}, {427, 200, 467, 240}},
};

// Writes a vector as a JSON array, such as [0.5, 1], for the scene text below.
std::string vec(Vec2 v) {
  std::ostringstream s;
  s << "[" << v.x << ", " << v.y << "]";
  return s.str();
}

}  // namespace

TEST_F(UiRectTest, AnchorsAndPivotPlaceChildrenInsideTheirParent) {
  GameObject& c = canvas();
  GameObject& panel = world_.createObject("Panel", &c);
  rect(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
  for (const AnchorCase& k : kAnchorCases) {
    SCOPED_TRACE(k.name);
    GameObject& child = world_.createObject(k.name, &panel);
    Vec4 b = box(rect(child, k.anchorMin, k.anchorMax, k.pivot, k.anchoredPosition, k.sizeDelta));
    EXPECT_NEAR(b.x, k.expected.x, 1e-3);
    EXPECT_NEAR(b.y, k.expected.y, 1e-3);
    EXPECT_NEAR(b.z, k.expected.z, 1e-3);
    EXPECT_NEAR(b.w, k.expected.w, 1e-3);
  }
}

TEST_F(UiRectTest, SceneFileRectanglesResolveLikeCodeBuiltOnes) {
  std::string children;
  for (const AnchorCase& k : kAnchorCases) {
    if (!children.empty()) children += ",\n";
    // The case name becomes the object's name, which the lookup by path relies on, so names in the
    // table must stay unique and free of quotes and slashes.
    children += std::string(R"({"name": ")") + k.name + R"(", "components": [{"type": "RectTransform", "anchorMin": )" +
                vec(k.anchorMin) + R"(, "anchorMax": )" + vec(k.anchorMax) + R"(, "pivot": )" + vec(k.pivot) +
                R"(, "anchoredPosition": )" + vec(k.anchoredPosition) + R"(, "sizeDelta": )" + vec(k.sizeDelta) +
                "}]}";
  }
  // The panel gives only its size, so the expected boxes hold only if the values left out put it
  // at the canvas centre.
  std::string scene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
    "children": [{"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [200, 100]}],
                  "children": [)" + children + "]}]}]}";
  SceneLoadResult r = loadSceneText(world_, scene, "rects.json");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  for (const AnchorCase& k : kAnchorCases) {
    SCOPED_TRACE(k.name);
    GameObject* o = world_.find(std::string("Canvas/Panel/") + k.name);
    ASSERT_NE(o, nullptr);
    Vec4 b = box(*o->getComponent<RectTransform>());
    EXPECT_NEAR(b.x, k.expected.x, 1e-3);
    EXPECT_NEAR(b.y, k.expected.y, 1e-3);
    EXPECT_NEAR(b.z, k.expected.z, 1e-3);
    EXPECT_NEAR(b.w, k.expected.w, 1e-3);
  }
}

TEST_F(UiRectTest, CanvasIs480HighAndFollowsTheWindow) {
  GameObject& c = canvas();
  GameObject& full = world_.createObject("Full", &c);
  // Anchors at the canvas corners and no extra size make this rectangle the canvas itself, so its
  // corners show where the canvas ends in pixels.
  RectTransform& rt = rect(full, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  const Canvas& cv = *c.getComponent<Canvas>();
  EXPECT_FLOAT_EQ(cv.scaleFactor(), 2.0f);
  EXPECT_EQ(cv.canvasRect(), Rect(0, 0, 854, 480));

  world_.screen().width = 2400;  // a wider phone: the canvas widens, its height stays
  world_.screen().height = 1080;
  EXPECT_FLOAT_EQ(cv.scaleFactor(), 2.25f);
  EXPECT_NEAR(cv.canvasRect().width, 480.0f * 2400 / 1080, 1e-3);
  EXPECT_FLOAT_EQ(cv.canvasRect().height, 480);
  auto corners = rt.worldCorners();
  EXPECT_NEAR(corners[0].x, 0, 1e-3);
  EXPECT_NEAR(corners[0].y, 0, 1e-3);
  EXPECT_NEAR(corners[2].x, 2400, 1e-2);
  EXPECT_NEAR(corners[2].y, 1080, 1e-2);
}

// A window narrower than the interface's minimum width scales the whole interface by its
// width: a square or portrait window keeps the 640 units the screens need, and grows taller.
TEST_F(UiRectTest, NarrowWindowScalesTheCanvasByItsWidth) {
  GameObject& c = canvas();
  Canvas& cv = *c.getComponent<Canvas>();
  cv.minimumSize = {640, 480};
  // The scale is the smaller of height / 480 and width / 640. For 720 × 720 these are 1.5 and
  // 1.125: at 1.5 the canvas would be just 480 wide, so 1.125 wins and gives 640 × 640.
  struct Case {
    int width, height;
    Vec2 canvas;  // canvas units
  } cases[] = {
      {1280, 720, {480.0f * 1280 / 720, 480}},  // wide enough: 480 high as before
      {2520, 1080, {480.0f * 2520 / 1080, 480}},
      {640, 480, {640, 480}},                    // exactly 4:3
      {720, 720, {640, 640}},                    // square: the width decides
      {720, 1280, {640, 640.0f * 1280 / 720}},   // portrait
      {320, 240, {640, 480}},                    // small 4:3: scaled down, both sides kept
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.width) + "x" + std::to_string(k.height));
    world_.screen().width = k.width;
    world_.screen().height = k.height;
    EXPECT_NEAR(cv.canvasRect().width, k.canvas.x, 1e-2);
    EXPECT_NEAR(cv.canvasRect().height, k.canvas.y, 1e-2);
    // Scale times canvas width must give back the window's width, which ties the two results to
    // each other.
    EXPECT_NEAR(cv.scaleFactor() * cv.canvasRect().width, static_cast<float>(k.width), 1e-2);
  }
}

TEST_F(UiRectTest, ContainsHonoursRotationAndScaleAboutThePivot) {
  GameObject& c = canvas();
  GameObject& bar = world_.createObject("Bar", &c);
  // 100 × 20, pivot at its left end, at the canvas centre (screen 854, 480).
  RectTransform& rt = rect(bar, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {100, 20});
  // Turns an offset from the canvas centre, in canvas units, into the screen pixels that
  // contains() takes.
  auto at = [](float x, float y) { return Vec2{854 + 2 * x, 480 + 2 * y}; };
  EXPECT_TRUE(rt.contains(at(90, 0)));
  EXPECT_FALSE(rt.contains(at(-10, 0)));

  bar.transform().setLocalEulerAngles({0, 0, 90});  // turns counter-clockwise: now points up
  // The bar now covers x -10..10 and y 0..100 around its pivot, so a point just below the pivot is
  // outside.
  EXPECT_TRUE(rt.contains(at(0, 90)));
  EXPECT_FALSE(rt.contains(at(90, 0)));
  EXPECT_FALSE(rt.contains(at(0, -10)));

  bar.transform().setLocalEulerAngles({0, 0, 0});
  bar.transform().setLocalScale({-1, 1, 1});  // mirrored: extends to the left of its pivot
  EXPECT_TRUE(rt.contains(at(-90, 0)));
  EXPECT_FALSE(rt.contains(at(90, 0)));

  bar.transform().setLocalScale({0.5f, 3, 1});
  // Scaled about the pivot, the bar is 50 long and reaches 30 above and below it: (45, 25) falls
  // inside, (55, 0) beyond its end.
  EXPECT_TRUE(rt.contains(at(45, 25)));
  EXPECT_FALSE(rt.contains(at(55, 0)));

  bar.transform().setLocalScale({0, 1, 1});  // collapsed: nothing is inside
  // A zero scale cannot be inverted to bring the point back into the bar, so even the pivot itself
  // must count as outside.
  EXPECT_FALSE(rt.contains(at(0, 0)));
}

TEST_F(UiRectTest, ParentScaleAndRotationCarryToChildren) {
  GameObject& c = canvas();
  GameObject& parent = world_.createObject("Parent", &c);
  rect(parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  parent.transform().setLocalScale({2, 2, 1});
  parent.transform().setLocalEulerAngles({0, 0, 90});
  GameObject& child = world_.createObject("Child", &parent);
  RectTransform& rt = rect(child, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {20, 0}, {10, 10});
  // 20 units right in the parent: ×2 and turned to point up, 40 units above the centre.
  Vec4 b = box(rt);
  EXPECT_NEAR((b.x + b.z) / 2, 427, 1e-3);
  EXPECT_NEAR((b.y + b.w) / 2, 240 + 40, 1e-3);
  // The child is 10 wide and doubled by its parent. A quarter turn keeps a square's upright box at
  // its own size, so the box width can stand for the side.
  EXPECT_NEAR(b.z - b.x, 20, 1e-3);
}

TEST_F(UiRectTest, OneComponentHelpersLeaveTheOthers) {
  GameObject& c = canvas();
  GameObject& o = world_.createObject("O", &c);
  RectTransform& rt = rect(o, {0, 0}, {1, 0}, {0.5f, 0.5f}, {3, 4}, {-10, 50});
  rt.setAnchoredPositionX(-100);
  EXPECT_EQ(rt.anchoredPosition, Vec2(-100, 4));
  rt.setAnchoredPositionY(7);
  EXPECT_EQ(rt.anchoredPosition, Vec2(-100, 7));
  // Brings both x anchors to the right edge and must leave y at 0. The width check below depends
  // on this step: with the anchors still apart, sizeDelta would be a difference from the canvas
  // width.
  rt.setAnchorsX(1, 1);
  EXPECT_EQ(rt.anchorMin, Vec2(1, 0));
  EXPECT_EQ(rt.anchorMax, Vec2(1, 0));
  rt.setPivotX(0);
  EXPECT_EQ(rt.pivot, Vec2(0, 0.5f));
  rt.setWidth(120);  // anchors no longer span the width: the size is the width
  EXPECT_NEAR(rt.rect().width, 120, 1e-4);
  EXPECT_NEAR(rt.rect().height, 50, 1e-4);
}
