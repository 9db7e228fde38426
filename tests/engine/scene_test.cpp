// The object tree on its own: a Scene over a small set of services that is not a World, so
// what passes here passes through core's Services interface alone.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/core/screen.h"
#include "engine/core/services.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/render_scene.h"
#include "engine/render/renderers.h"
#include "engine/time/clock.h"
#include "engine/time/scheduler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "test_support.h"

using namespace engine;

namespace {

// The real services, held together without a World.
class TableServices final : public Services {
 public:
  // Members are destroyed in reverse order of declaration, so audio_, ui_, render_ and physics_
  // would be gone by the time scene_ is destroyed. Emptying the scene in the destructor body runs
  // while all of them still exist, so components can still leave their services.
  ~TableServices() {
    // The scene leaves the services while they still stand, as the world's does.
    scene_.destroyAll();
  }

  Scene& scene() override { return scene_; }
  Registry& registry() override { return registry_; }
  Clock& clock() override { return clock_; }
  Input& input() override { return input_; }
  Screen& screen() override { return screen_; }
  Scheduler& scheduler() override { return scheduler_; }
  PhysicsWorld& physics() override { return physics_; }
  RenderScene& render() override { return render_; }
  UiSystem& ui() override { return ui_; }
  AudioSystem& audio() override { return audio_; }

 private:
  Registry registry_;
  Clock clock_;
  // Built from registry_ and clock_, so both must stay declared above it.
  Scheduler scheduler_{registry_, clock_};
  Input input_;
  Screen screen_;
  // The scene receives this object while physics_, render_, ui_ and audio_ are not yet
  // constructed, so its constructor must not reach for them. physics_ takes scene_ in turn and has
  // to follow it.
  Scene scene_{*this, nullptr};
  PhysicsWorld physics_{scene_};
  RenderScene render_;
  UiSystem ui_{*this};
  AudioSystem audio_;
};

using Log = std::vector<std::string>;

// Writes "object:what" for its hooks and events; a test can act from inside them.
struct Note : Behaviour {
  explicit Note(Log* log, std::string label = {}) : log(log), label(std::move(label)) {}
  // Not owned. Hooks write through it until the object is destroyed, so the vector must live
  // longer than the scene.
  Log* log;
  std::string label;
  std::function<void(Note&)> onUpdate, onEvent;
  // The label tells apart several notes on one object, which would otherwise all log the same
  // object name.
  std::string who() const { return label.empty() ? gameObject().name() : label; }
  void start() override { log->push_back(who() + ":start"); }
  // The entry goes in before the callback runs, so whatever the callback causes is logged after
  // it, as in "p:update" followed by "q:disable".
  void update() override {
    log->push_back(who() + ":update");
    if (onUpdate) onUpdate(*this);
  }
  // Reached by destruction and by an inactive parent as well as by setEnabled(false), so tests
  // that only care about events filter these lines out.
  void onDisable() override { log->push_back(who() + ":disable"); }
  void onCollisionEnter(const Collision& c) override {
    log->push_back(who() + ":collision " + c.collider->gameObject().name());
    if (onEvent) onEvent(*this);
  }
  void onTriggerEnter(Collider& other) override {
    log->push_back(who() + ":trigger " + other.gameObject().name());
    if (onEvent) onEvent(*this);
  }
  void ping() { log->push_back(who() + ":ping"); }
};

class SceneTest : public ::testing::Test {
 protected:
  Note& note(GameObject& o, std::string label = {}) { return o.addComponent<Note>(&log, std::move(label)); }
  // Starts come first so that a new behaviour starts before its first update. endFrame comes last
  // because it is what closes the holes destroyed behaviours leave in the scene's list.
  void frame() {
    scene.runStarts();
    scene.update();
    scene.lateUpdate();
    scene.endFrame();
  }
  static std::vector<std::string> names(const std::vector<GameObject*>& objects) {
    std::vector<std::string> out;
    for (const GameObject* o : objects) out.push_back(o->name());
    return out;
  }
  // Returns the entries so far and leaves the same vector empty. The notes' pointers stay valid,
  // and each expectation sees only what happened since the last call.
  Log take() { return std::exchange(log, {}); }

  Log log;  // outlives the scene: onDisable still writes into it at the end
  TableServices services;
  // Bound from services, so it must be declared after it.
  Scene& scene = services.scene();
};

// ---- the tree -------------------------------------------------------------------------------

TEST_F(SceneTest, RootsKeepTheirOrderThroughReparentingAndSiblingMoves) {
  GameObject& a = scene.createObject("a");
  GameObject& b = scene.createObject("b");
  GameObject& c = scene.createObject("c");
  using Names = std::vector<std::string>;

  b.transform().setParent(&a.transform());
  EXPECT_EQ(names(scene.roots()), (Names{"a", "c"}));
  EXPECT_EQ(scene.find("a/b"), &b);
  EXPECT_EQ(scene.find("b"), nullptr) << "a child is no longer found as a root";

  b.transform().setParent(nullptr);  // back to the roots, at the end
  EXPECT_EQ(names(scene.roots()), (Names{"a", "c", "b"}));
  EXPECT_EQ(scene.find("b"), &b);
  EXPECT_EQ(a.transform().childCount(), 0u);

  b.transform().setAsFirstSibling();
  EXPECT_EQ(names(scene.roots()), (Names{"b", "a", "c"}));
  a.transform().setAsLastSibling();
  EXPECT_EQ(names(scene.roots()), (Names{"b", "c", "a"}));
  // For an object without a parent the index counts among the roots.
  EXPECT_EQ(b.transform().siblingIndex(), 0);
  EXPECT_EQ(a.transform().siblingIndex(), 2);

  // A root destroyed leaves the list at once; one set as a child of its own descendant stays.
  GameObject& d = scene.createObject("d", &c);
  {
    engine::testing::LogCapture logs;
    // d is a child of c, so this would close a loop. The call is refused with a log message and c
    // stays a root.
    c.transform().setParent(&d.transform());
    EXPECT_TRUE(logs.contains("cannot become a child of its own descendant"));
  }
  EXPECT_EQ(c.parent(), nullptr);
  // Destroying c takes its child d along, which is why "c/d" is no longer found below.
  scene.destroy(c);
  EXPECT_EQ(names(scene.roots()), (Names{"b", "a"}));
  EXPECT_EQ(scene.find("c/d"), nullptr);
}

TEST_F(SceneTest, ObjectsMadeOrDestroyedDuringAPassWaitForTheNextOrHearNoMore) {
  GameObject& p = scene.createObject("p");
  GameObject& q = scene.createObject("q");
  GameObject& r = scene.createObject("r");
  Note& first = note(p);
  note(q);
  note(r);
  frame();
  // Drops the three starts and first updates, so the expectations below begin with a clean log.
  take();

  GameObject* made = nullptr;
  first.onUpdate = [&](Note&) {
    // p updates again in the last frame of the test. Without this guard it would destroy q a
    // second time through a dangling reference and make another object.
    if (made) return;
    scene.destroy(q);  // later in this pass: it does not update
    made = &scene.createObject("n");
    note(*made);  // made during the pass: it starts and updates from the next frame
  };
  // The phases are called one by one here, because frame() would also run endFrame and hide the
  // list as it stands straight after the pass.
  scene.runStarts();
  scene.update();
  EXPECT_EQ(take(), (Log{"p:update", "q:disable", "r:update"}));
  EXPECT_EQ(scene.find("q"), nullptr) << "a destroyed object is gone from the tree at once";
  // Four entries: p, the hole left by q, r and the new n. endFrame removes the hole and leaves
  // three.
  EXPECT_EQ(scene.behaviours().size(), 4u) << "the pass's list keeps its holes until the frame's end";
  scene.endFrame();
  EXPECT_EQ(scene.behaviours().size(), 3u);

  frame();
  // All starts run before any update, so n starts first, yet it updates last because it joined the
  // list last.
  EXPECT_EQ(take(), (Log{"n:start", "p:update", "r:update", "n:update"}));
}

TEST_F(SceneTest, AnObjectMovedUnderAnInactiveParentDuringAPassIsSkipped) {
  GameObject& shelf = scene.createObject("shelf");
  shelf.setActive(false);
  GameObject& p = scene.createObject("p");
  GameObject& r = scene.createObject("r");
  Note& mover = note(p);
  note(r);
  frame();
  take();

  // r comes after p in the pass, so it is already under the inactive shelf when its turn comes.
  // The move itself disables it, which gives "r:disable" and no "r:update".
  mover.onUpdate = [&](Note&) { r.transform().setParent(&shelf.transform()); };
  frame();
  EXPECT_EQ(take(), (Log{"p:update", "r:disable"}));
  EXPECT_EQ(scene.find("shelf/r"), &r);
}

TEST_F(SceneTest, ASceneSetAsideComesBackBeforeTheRootsBuiltSince) {
  GameObject& kept = scene.createObject("kept");
  kept.setSurvivesSceneChange(true);
  scene.createObject("a");
  scene.createObject("b");
  using Names = std::vector<std::string>;

  // Only roots that do not survive a scene change are taken out. They leave the tree without being
  // destroyed, and the caller keeps the pointers for restoreScene.
  std::vector<GameObject*> aside = scene.setSceneAside();
  EXPECT_EQ(names(aside), (Names{"a", "b"}));
  EXPECT_EQ(names(scene.roots()), (Names{"kept"}));
  EXPECT_EQ(scene.find("a"), nullptr);
  scene.createObject("next");
  scene.restoreScene(aside);
  EXPECT_EQ(names(scene.roots()), (Names{"a", "b", "kept", "next"}));

  // Clears the restored roots a and b as well as next; only the surviving object is spared.
  scene.destroySceneObjects();
  EXPECT_EQ(names(scene.roots()), (Names{"kept"}));
}

// ---- contact events ------------------------------------------------------------------------

// A ball (its body, its collider and two behaviours, a sound source between them) with a
// trigger child carrying its own behaviour, and a pocket trigger with one.
class SceneEventTest : public SceneTest {
 protected:
  void SetUp() override {
    ball.transform().setPosition({0, 0, 0});
    auto& rb = ball.addComponent<Rigidbody>();
    // With no gravity, and with height and rotation frozen, the ball can only slide in the
    // horizontal plane, so a velocity along z carries it straight to the pocket.
    rb.setUseGravity(false);
    rb.setConstraints(Rigidbody::FreezePositionY | Rigidbody::FreezeRotation);
    ball.addComponent<SphereCollider>().setRadius(0.5f);
    note(ball, "ball1");
    ball.addComponent<AudioSource>();
    note(ball, "ball2");
    sensor.addComponent<SphereCollider>().setTrigger(true);
    note(sensor, "sensor");
    pocket.transform().setPosition({0, 0, 5});
    pocket.addComponent<SphereCollider>().setTrigger(true);
    note(pocket, "pocket");
  }
  // Finds a note by label, since getComponent could not choose between ball1 and ball2. A wrong
  // label throws and fails the test instead of giving a null reference.
  Note& named(GameObject& o, const std::string& label) {
    for (Behaviour* b : o.behaviours())
      if (auto* n = dynamic_cast<Note*>(b); n && n->label == label) return *n;
    throw std::runtime_error("no note " + label);
  }
  // The object must have a collider, as the result is dereferenced unchecked.
  Collider& collider(GameObject& o) { return *o.getComponent<Collider>(); }
  // What physics hands over for the sensor meeting the pocket.
  ContactHearers sensorMeetsPocket() { return {&sensor, &ball, &collider(pocket)}; }

  // These objects are made after the base fixture's scene exists and before SetUp adds their
  // components. The sensor hangs under the ball, so the ball's body is the one it belongs to.
  GameObject& ball = scene.createObject("ball");
  GameObject& sensor = scene.createObject("sensor", &ball);
  GameObject& pocket = scene.createObject("pocket");
};

TEST_F(SceneEventTest, AContactReachesTheCollidersObjectThenItsBodysInComponentOrder) {
  scene.triggerEnter(sensorMeetsPocket(), collider(pocket));
  EXPECT_EQ(take(), (Log{"sensor:trigger pocket", "ball1:trigger pocket", "ball2:trigger pocket"}));

  // The body's own collider: its object is the body's, heard once.
  Collision hit;
  // Only the collider is filled in, because that is the one field Note reads.
  hit.collider = &collider(pocket);
  scene.collisionEnter({&ball, nullptr, &collider(pocket)}, hit);
  EXPECT_EQ(take(), (Log{"ball1:collision pocket", "ball2:collision pocket"}));
}

// Two conditions decide who hears. A behaviour must be enabled when the event is handed out, and
// still be so when its turn comes. In the last case ball2 is woken by the sensor's handler but was
// off at the start, so only the sensor and ball1 hear.
TEST_F(SceneEventTest, HearersAreChosenWhenTheEventIsHandedOut) {
  struct Case {
    const char* name;
    std::function<void()> setUp;          // before the event
    std::function<void(Note&)> bySensor;  // what the sensor's handler does
    Log heard;
  };
  const std::vector<Case> cases = {
      {"a disabled behaviour hears nothing", [&] { named(ball, "ball1").setEnabled(false); }, nullptr,
       {"sensor:trigger pocket", "ball2:trigger pocket"}},
      {"a handler switching off a hearer still to come silences it", nullptr,
       [&](Note&) { named(ball, "ball1").setEnabled(false); }, {"sensor:trigger pocket", "ball2:trigger pocket"}},
      {"a handler switching off the other collider silences the rest", nullptr,
       [&](Note&) { pocket.setActive(false); }, {"sensor:trigger pocket"}},
      {"a handler waking a hearer does not make it hear this event", [&] { named(ball, "ball2").setEnabled(false); },
       [&](Note&) { named(ball, "ball2").setEnabled(true); }, {"sensor:trigger pocket", "ball1:trigger pocket"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes what the case before switched off, since the cases share one set of objects.
    for (Behaviour* b : ball.behaviours()) b->setEnabled(true);
    pocket.setActive(true);
    if (c.setUp) c.setUp();
    // Set for every case: a null handler also clears the one left by the case before.
    named(sensor, "sensor").onEvent = c.bySensor;
    // Discards the disable lines written by the case's own setup.
    take();
    scene.triggerEnter(sensorMeetsPocket(), collider(pocket));
    Log heard = take();
    // A handler that switches something off logs a disable line between the events; only the
    // events are compared.
    std::erase_if(heard, [](const std::string& line) { return line.ends_with(":disable"); });
    EXPECT_EQ(heard, c.heard);
  }
}

TEST_F(SceneEventTest, PhysicsHandsATriggerToTheTriggerSideThenToTheBodyThatEntered) {
  sensor.setActive(false);  // only the ball's own collider enters
  Rigidbody& rb = *ball.getComponent<Rigidbody>();
  rb.setVelocity({0, 0, 20});
  // At 20 units a second and 0.02 s a step the ball moves 0.4 a step, so 25 steps reach about 10,
  // well past the pocket at 5. The limit keeps a missing event from looping forever.
  for (int i = 0; i < 25 && log.size() < 3; ++i) services.physics().step(Clock::kFixedDeltaTime);
  Log heard = take();
  std::erase_if(heard, [](const std::string& line) { return line.ends_with(":disable"); });
  EXPECT_EQ(heard, (Log{"pocket:trigger ball", "ball1:trigger pocket", "ball2:trigger pocket"}));
}

// ---- registration through the interface ----------------------------------------------------

struct Pinger : Behaviour {
  int pings = 0;
  void ping() { ++pings; }
};

TEST(SceneServices, ComponentsRegisterWithTheServicesOfTheirOwnScene) {
  // The second set stays empty throughout and shows whether anything leaks across.
  TableServices here, there;
  // invoke finds the method by this name, so it must be registered before the call below.
  here.registry().add<Pinger>("Pinger").op("ping", &Pinger::ping);
  GameObject& o = here.scene().createObject("thing");
  o.addComponent<Rigidbody>();
  o.addComponent<SphereCollider>();
  o.addComponent<MeshRenderer>();
  o.addComponent<Camera>();
  GameObject& canvas = here.scene().createObject("Canvas");
  canvas.addComponent<RectTransform>();
  canvas.addComponent<Canvas>();
  Pinger& pinger = o.addComponent<Pinger>();
  here.scene().runStarts();

  // Order of the counts: bodies, colliders, renderers, cameras, canvases.
  auto counts = [](TableServices& s) {
    return std::vector<std::size_t>{s.physics().bodyCount(), s.physics().colliderCount(), s.render().renderers().size(),
                                    s.render().cameras().size(), s.ui().canvases().size()};
  };
  using Counts = std::vector<std::size_t>;
  EXPECT_EQ(counts(here), (Counts{1, 1, 1, 1, 1}));
  EXPECT_EQ(counts(there), (Counts{0, 0, 0, 0, 0})) << "another scene's services hear nothing";

  // Scheduled calls go to the scene's own scheduler.
  pinger.invoke("ping", 0.0f);
  // Even with delay 0 the call stays pending until runDueCalls, so it has not run yet.
  EXPECT_TRUE(pinger.isInvoking("ping"));
  EXPECT_EQ(there.scheduler().pendingCount(), 0u);
  here.scheduler().runDueCalls();
  EXPECT_EQ(pinger.pings, 1);

  o.setActive(false);
  canvas.setActive(false);
  EXPECT_EQ(counts(here), (Counts{0, 0, 0, 0, 0})) << "a component going inactive leaves its service";
  o.setActive(true);
  canvas.setActive(true);
  EXPECT_EQ(counts(here), (Counts{1, 1, 1, 1, 1}));

  // The clock is never advanced here, so this call cannot come due; only the destruction below can
  // remove it.
  pinger.invoke("ping", 5.0f);
  here.scene().destroy(o);
  EXPECT_EQ(here.scheduler().pendingCount(), 0u) << "a destroyed behaviour's calls end with it";
  // The canvas is on another object and stays registered. pinger went with o and must not be used
  // from here on.
  EXPECT_EQ(counts(here), (Counts{0, 0, 0, 0, 1}));
}

}  // namespace
