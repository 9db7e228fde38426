#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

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

  World world_;
  std::vector<std::string> log_;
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

}  // namespace
