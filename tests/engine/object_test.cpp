#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.h"
#include "engine/platform/world.h"
#include "test_support.h"

using namespace engine;
using engine::testing::LogCapture;

namespace {

bool approx(Vec3 a, Vec3 b, float eps = 1e-4f) {
  return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps && std::fabs(a.z - b.z) < eps;
}

// Records every hook as "object:hook". Optional actions let a test act from inside a hook.
struct Recorder : Behaviour {
  explicit Recorder(std::vector<std::string>* log) : log(log) {}
  std::vector<std::string>* log;
  std::function<void(Recorder&)> onAwake, onStart, onUpdate;
  void note(const char* hook) { log->push_back(gameObject().name() + ":" + hook); }
  void awake() override {
    note("awake");
    if (onAwake) onAwake(*this);
  }
  void onEnable() override { note("enable"); }
  void start() override {
    note("start");
    if (onStart) onStart(*this);
  }
  void update() override {
    note("update");
    if (onUpdate) onUpdate(*this);
  }
  void fixedUpdate() override { note("fixed"); }
  void lateUpdate() override { note("late"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
};

class ObjectTest : public ::testing::Test {
 protected:
  Recorder& add(GameObject& o) {
    // The log is handed over at construction: awake runs inside addComponent.
    return o.addComponent<Recorder>(&log_);
  }
  // One frame's behaviour phases, in the app loop's order.
  void frame() {
    world_.runStarts();
    world_.update();
    world_.lateUpdate();
    world_.endFrame();
  }
  std::vector<std::string> take() { return std::exchange(log_, {}); }

  // The log outlives the world: the world's destructor destroys the objects, and their
  // behaviours still write their onDestroy into it.
  std::vector<std::string> log_;
  World world_;
};

using Log = std::vector<std::string>;

TEST_F(ObjectTest, LifecycleRunsAwakeEnableThenStartOnceBeforeTheFirstUpdate) {
  GameObject& a = world_.createObject("a");
  add(a);
  EXPECT_EQ(take(), (Log{"a:awake", "a:enable"}));
  frame();
  frame();
  EXPECT_EQ(take(), (Log{"a:start", "a:update", "a:late", "a:update", "a:late"}));

  a.setActive(false);
  frame();
  a.setActive(true);
  frame();
  // Re-enabling calls onEnable again; awake and start never repeat.
  EXPECT_EQ(take(), (Log{"a:disable", "a:enable", "a:update", "a:late"}));
}

TEST_F(ObjectTest, InactiveObjectsWakeWhenFirstActivated) {
  GameObject& a = world_.createObject("a");
  a.setActive(false);
  add(a);
  frame();
  EXPECT_TRUE(take().empty());
  a.setActive(true);
  frame();
  EXPECT_EQ(take(), (Log{"a:awake", "a:enable", "a:start", "a:update", "a:late"}));
}

TEST_F(ObjectTest, DisabledComponentHearsNothingUntilEnabled) {
  GameObject& a = world_.createObject("a");
  Recorder& r = add(a);
  frame();
  take();
  r.setEnabled(false);
  frame();
  EXPECT_EQ(take(), (Log{"a:disable"}));
  EXPECT_FALSE(r.isActiveAndEnabled());
  r.setEnabled(true);
  EXPECT_EQ(take(), (Log{"a:enable"}));
}

TEST_F(ObjectTest, DeactivatingAParentDeactivatesItsSubtreeChildrenFirst) {
  GameObject& p = world_.createObject("p");
  GameObject& c = world_.createObject("c", &p);
  GameObject& g = world_.createObject("g", &c);
  add(p);
  add(c);
  add(g);
  take();
  p.setActive(false);
  EXPECT_EQ(take(), (Log{"g:disable", "c:disable", "p:disable"}));
  EXPECT_TRUE(g.activeSelf());
  EXPECT_FALSE(g.activeInHierarchy());
  // A child switched off on its own stays off when the parent comes back.
  c.setActive(false);
  p.setActive(true);
  EXPECT_EQ(take(), (Log{"p:enable"}));
  EXPECT_FALSE(g.activeInHierarchy());
  c.setActive(true);
  EXPECT_EQ(take(), (Log{"c:enable", "g:enable"}));
}

TEST_F(ObjectTest, AwakeThatDeactivatesItsObjectSkipsOnEnable) {
  // Built without activation (as a scene file is), so the hook is in place before awake runs.
  GameObject& a = world_.constructObject("a");
  Recorder& r = add(a);
  r.onAwake = [](Recorder& self) { self.gameObject().setActive(false); };
  world_.endConstruction(a);
  frame();
  EXPECT_EQ(take(), (Log{"a:awake"}));
  EXPECT_FALSE(r.started());
  a.setActive(true);
  frame();
  EXPECT_EQ(take(), (Log{"a:enable", "a:start", "a:update", "a:late"}));
}

TEST_F(ObjectTest, ReparentingKeepsTheWorldPlacementOrTheLocalValues) {
  GameObject& table = world_.createObject("table");
  table.transform().setPosition({10, 0, 0});
  table.transform().setEulerAngles({0, 90, 0});
  table.transform().setLocalScale({2, 2, 2});
  GameObject& ball = world_.createObject("ball");
  ball.transform().setPosition({10, 1, 4});
  ball.transform().setEulerAngles({0, 30, 0});

  ball.transform().setParent(&table.transform(), /*worldPositionStays=*/true);
  EXPECT_EQ(ball.parent(), &table);
  EXPECT_EQ(ball.path(), "table/ball");
  EXPECT_TRUE(approx(ball.transform().position(), {10, 1, 4}));
  EXPECT_NEAR(ball.transform().eulerAngles().y, 30, 1e-3);
  // Turned 90 degrees and scaled 2, the table sees +4 world z as -2 local x.
  EXPECT_TRUE(approx(ball.transform().localPosition(), {-2, 0.5f, 0}));
  EXPECT_TRUE(approx(ball.transform().localScale(), {0.5f, 0.5f, 0.5f}));

  // Without keeping the world placement the local values stay and the world ones follow.
  GameObject& cue = world_.createObject("cue");
  cue.transform().setLocalPosition({1, 0, 0});
  cue.transform().setParent(&table.transform(), /*worldPositionStays=*/false);
  EXPECT_TRUE(approx(cue.transform().localPosition(), {1, 0, 0}));
  EXPECT_TRUE(approx(cue.transform().position(), {10, 0, -2}));
  // Back to the root keeping the world placement.
  cue.transform().setParent(nullptr);
  EXPECT_EQ(cue.parent(), nullptr);
  EXPECT_TRUE(approx(cue.transform().localPosition(), {10, 0, -2}));
  EXPECT_TRUE(approx(cue.transform().localScale(), {2, 2, 2}));

  // A node cannot go under its own descendant; the tree is left as it was.
  LogCapture logs;
  table.transform().setParent(&ball.transform());
  EXPECT_EQ(table.parent(), nullptr);
  EXPECT_TRUE(logs.contains("setParent: table cannot become a child of its own descendant")) << logs.text();
}

TEST_F(ObjectTest, ReparentingUnderAnInactiveParentDisablesAndBackEnables) {
  GameObject& hidden = world_.createObject("hidden");
  hidden.setActive(false);
  GameObject& label = world_.createObject("label");
  add(label);
  take();
  label.transform().setParent(&hidden.transform());
  EXPECT_TRUE(label.activeSelf());
  EXPECT_FALSE(label.activeInHierarchy());
  EXPECT_EQ(take(), (Log{"label:disable"}));
  label.transform().setParent(nullptr);
  EXPECT_TRUE(label.activeInHierarchy());
  EXPECT_EQ(take(), (Log{"label:enable"}));
}

TEST_F(ObjectTest, SiblingOrderCanPutAChildFirstOrLast) {
  GameObject& canvas = world_.createObject("Canvas");
  GameObject& a = world_.createObject("a", &canvas);
  GameObject& b = world_.createObject("b", &canvas);
  GameObject& c = world_.createObject("c", &canvas);
  auto names = [&] {
    std::string s;
    for (Transform* t : canvas.transform().children()) s += t->gameObject().name();
    return s;
  };
  EXPECT_EQ(names(), "abc");
  c.transform().setAsFirstSibling();
  EXPECT_EQ(names(), "cab");
  EXPECT_EQ(c.transform().siblingIndex(), 0);
  EXPECT_EQ(b.transform().siblingIndex(), 2);
  c.transform().setAsLastSibling();
  EXPECT_EQ(names(), "abc");
  a.transform().setAsFirstSibling();  // already first: nothing moves
  EXPECT_EQ(names(), "abc");
  // Roots have an order too.
  GameObject& other = world_.createObject("other");
  other.transform().setAsFirstSibling();
  EXPECT_EQ(world_.roots().front(), &other);
  EXPECT_EQ(canvas.transform().siblingIndex(), 1);
}

TEST_F(ObjectTest, ForEachComponentVisitsTheComponentsOfATypeInOrder) {
  struct Shape : Component {};
  struct Circle : Shape {};
  struct Marker : Component {};
  struct Absent : Component {};
  GameObject& o = world_.createObject("o");
  Circle& first = o.addComponent<Circle>();
  Marker& marker = o.addComponent<Marker>();
  Shape& second = o.addComponent<Shape>();
  std::vector<Component*> shapes, markers;
  o.forEachComponent<Shape>([&](Shape& s) { shapes.push_back(&s); });
  o.forEachComponent<Marker>([&](Marker& m) { markers.push_back(&m); });
  EXPECT_EQ(shapes, (std::vector<Component*>{&first, &second}));  // derived classes count
  EXPECT_EQ(markers, (std::vector<Component*>{&marker}));
  int absent = 0;
  o.forEachComponent<Absent>([&](Absent&) { ++absent; });
  EXPECT_EQ(absent, 0);
}

TEST_F(ObjectTest, ObjectsAreFoundByAbsolutePathAndByName) {
  GameObject& canvas = world_.createObject("Canvas");
  GameObject& all = world_.createObject("AllParent", &canvas);
  GameObject& inGame = world_.createObject("InGame", &all);
  GameObject& ok = world_.createObject("OkBtn", &inGame);
  // A second root of the same name: paths are searched through every root that fits.
  GameObject& canvas2 = world_.createObject("Canvas");
  GameObject& popup = world_.createObject("Popup", &canvas2);
  struct Case {
    const char* path;
    GameObject* expected;
  };
  const Case cases[] = {
      {"Canvas/AllParent/InGame/OkBtn", &ok},
      {"/Canvas/AllParent/InGame", &inGame},
      {"Canvas", &canvas},
      {"Canvas/Popup", &popup},
      {"Canvas/AllParent/InGame/OkBtn/", &ok},
      {"Canvas/AllParent/OkBtn", nullptr},  // not a direct child
      {"Canvas/AllParent/InGam", nullptr},
      {"AllParent", nullptr},  // a path starts at a root
      {"", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(world_.find(c.path), c.expected) << c.path;
  EXPECT_EQ(canvas.find("AllParent/InGame"), &inGame);
  EXPECT_EQ(world_.findByName("OkBtn"), &ok);
  EXPECT_EQ(world_.findByName("Popup"), &popup);
  EXPECT_EQ(world_.findByName("nothing"), nullptr);

  world_.destroy(inGame);
  EXPECT_EQ(world_.find("Canvas/AllParent/InGame/OkBtn"), nullptr);
  EXPECT_EQ(world_.findByName("OkBtn"), nullptr);
}

TEST_F(ObjectTest, DestroyRunsTheHooksNowAndFreesAtTheFramesEnd) {
  GameObject& a = world_.createObject("a");
  GameObject& b = world_.createObject("b");
  GameObject& child = world_.createObject("child", &b);
  add(a).onUpdate = [&](Recorder&) {
    if (!b.destroyed()) world_.destroy(b);
  };
  add(b);
  add(child);
  take();
  frame();
  // a destroys b in its update: b's subtree hears disable and destroy at once (children
  // first), gets no update later in the same pass, and is out of the tree.
  EXPECT_EQ(take(), (Log{"a:start", "b:start", "child:start", "a:update", "child:disable", "child:destroy", "b:disable",
                         "b:destroy", "a:late"}));
  EXPECT_EQ(world_.roots().size(), 1u);
  EXPECT_EQ(world_.find("b/child"), nullptr);
  world_.destroy(a);
  world_.destroy(a);  // twice is harmless
  EXPECT_EQ(take(), (Log{"a:disable", "a:destroy"}));
  frame();
  EXPECT_TRUE(take().empty());
  EXPECT_TRUE(world_.behaviours().empty());
}

TEST_F(ObjectTest, ObjectsMarkedToSurviveStayWhenTheSceneObjectsGo) {
  GameObject& keeper = world_.createObject("AdBridge");
  keeper.setSurvivesSceneChange(true);
  GameObject& kept = world_.createObject("child", &keeper);
  add(kept);
  GameObject& table = world_.createObject("table");
  add(table);
  frame();
  take();
  world_.destroySceneObjects();
  EXPECT_EQ(take(), (Log{"table:disable", "table:destroy"}));
  world_.endFrame();
  ASSERT_EQ(world_.roots().size(), 1u);
  EXPECT_EQ(world_.find("AdBridge/child"), &kept);
  frame();
  EXPECT_EQ(take(), (Log{"child:update", "child:late"}));
}

}  // namespace
