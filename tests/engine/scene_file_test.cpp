/*
 * Drives the scene loader from JSON to live objects and reads the result back through object
 * paths, component fields and fault texts. A Probe behaviour registered with a fresh World gives
 * the scenes something to set, bind and wake, and its static event list records the order of
 * activation. Tables of faulty scenes require a named path in a fault and a world left empty. The
 * later tests run the scene manager's background load: a worker parses and decodes, update() on
 * the test's own thread builds, and endFrame() frees what the old scene left, so the order of
 * those calls decides what a check sees.
 */
#include "engine/platform/scene_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/resources.h"
#include "engine/platform/scene_manager.h"
#include "engine/platform/world.h"

using namespace engine;

namespace {

// A scene gives this setting as a number, so the order of the enumerators matters: "mood": 2 has
// to arrive as Sleepy.
enum class Mood { Calm, Angry, Sleepy };

// A behaviour with one setting of every kind a scene can give, and a button-like binding
// resolved once every component exists.
struct Probe : Behaviour {
  int count = 0;
  float speed = 0;
  std::string label;
  Vec3 offset;
  Color tint;
  Mood mood = Mood::Calm;
  // Given in the scene as a path. The path may name an object that stands further down or in
  // another included file, so it can only be resolved once the objects are built. It stays null
  // when the scene gives no target.
  GameObject* target = nullptr;
  std::vector<int> list;
  // Shares ownership of the texture. The hand-over test relies on this reference going away with
  // the probe, which is what lets a picture of the old scene expire.
  std::shared_ptr<Texture> picture;
  // Filled by the deferred half of the "onClick" setting, together with boundOperation. Both stay
  // at their defaults for a probe without a binding.
  Probe* boundTo = nullptr;
  std::string boundOperation;
  int pressed = 0;

  // What the probe saw when it woke: settings are applied before awake.
  int countAtAwake = -1;
  // Static, so that the calls of different probes fall into one ordered list and can still be read
  // after a probe has been destroyed. It outlives each test's world for the same reason, and SetUp
  // has to clear it.
  static inline std::vector<std::string> events;
  void awake() override {
    // Copies the setting as it stands at this moment. The field starts at -1 rather than 0, so a
    // probe that never woke differs from one that woke before its count was applied.
    countAtAwake = count;
    events.push_back("awake " + gameObject().path());
  }
  void onEnable() override { events.push_back("enable " + gameObject().path()); }
  // The fault suites expect the event list to be empty after endFrame(), so a probe thrown away
  // with a faulty scene must not bring this call about either.
  void onDestroy() override { events.push_back("destroy " + gameObject().path()); }
  void press() { ++pressed; }
};

// Ties the names used in the scene texts to Probe's members. The names also turn up in the
// expected faults ("class Probe has no setting ..."), so renaming one here means changing those
// texts too. The registry belongs to a world, so each new world needs this call before it can
// build a scene with a Probe in it.
void registerProbe(Registry& r) {
  r.add<Probe>("Probe")
      .op("press", &Probe::press)
      .setting("count", &Probe::count)
      .setting("speed", &Probe::speed)
      .setting("label", &Probe::label)
      .setting("offset", &Probe::offset)
      .setting("tint", &Probe::tint)
      .setting("mood", &Probe::mood)
      .setting("target", &Probe::target)
      .setting("list", &Probe::list)
      .setting("picture", &Probe::picture)
      .setting("onClick", [](Probe& p, const SceneValue& v) {
        // Bindings name their target object and operation; both resolve after every
        // component of the scene exists.
        v.later([&p](const SceneValue& b) {
          // Target and operation are both read before either is tested, so an unresolved target
          // does not stop the operation from being read, and a missing key there is still noticed.
          GameObject* o = b.at("target").asObject();
          std::string op = b.at("operation").asString();
          // A target that gave no object ends the binding here without a further message from this
          // code. The probe simply stays unbound.
          if (!o) return;
          auto* probe = o->getComponent<Probe>();
          if (!probe) {
            // The fault is raised on the target value, not on the whole binding, so that its path
            // ends in /onClick/target and points at the text to correct.
            b.at("target").fail("object " + o->path() + " has no Probe");
            return;
          }
          // The lookup goes through the world that is being built, because type names live in that
          // world's registry. The result is used without a null test: this code runs as a setting
          // of the type registered as "Probe", so the name is known.
          const TypeInfo* info = b.world().registry().find("Probe");
          if (!info->findOperation(op)) {
            // Raised on the operation value, which gives the path ending in /onClick/operation
            // that the BindingUnknownOperation case looks for.
            b.at("operation").fail("class Probe has no operation '" + op + "'");
            return;
          }
          // Assigned only after object, component and operation have all been found, so a probe
          // ends up with the complete pair or with neither half.
          p.boundTo = probe;
          p.boundOperation = op;
        });
      });
  // A section loader that keeps nothing. Reading a value as a colour is enough to raise a fault
  // for a bad one, and going through the keys one at a time puts the key into the path, as in
  // /palette/felt.
  r.addSection("palette", [](Services&, const SceneValue& v) {
    for (const std::string& k : v.keys()) v.at(k).asColor();
  });
}

// Gives each test its own asset folder, its own world and a silent log. The suites for faults,
// hostile files and includes derive from it, so a change to SetUp reaches them as well.
class SceneFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep test processes that run side by side out of each
    // other's folders.
    dir_ = std::filesystem::temp_directory_path() / ("baize_scene_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Parameterised tests have a slash in their name, which makes the folder one level deeper.
    // create_directories makes the levels in between, where create_directory would fail.
    std::filesystem::create_directories(dir_ / "Pics");
    std::filesystem::create_directories(dir_ / "scenes");
    writePng(dir_ / "Pics/dot.png");
    world_ = std::make_unique<World>(WorldConfig{dir_.string()});
    registerProbe(world_->registry());
    // Drops what earlier tests left in the static list. Without this, the suites that expect no
    // events would fail depending on which tests ran before them.
    Probe::events.clear();
    // Faulty scenes are the normal case here, so the log is muted. The previous sink is kept
    // because it is process-wide state that TearDown has to put back for whatever runs next.
    oldSink_ = log::setSink([](log::Level, std::string_view) {});
  }
  void TearDown() override {
    log::setSink(oldSink_);
    // The world goes before the folder it was given for its assets. If its teardown adds to
    // Probe::events, the next SetUp clears that.
    world_.reset();
    std::filesystem::remove_all(dir_);
  }

  // The folder of `file` must exist already, since an output stream creates the file but not the
  // directories above it. This is why tests that use an Icons folder create it first.
  static void writePng(const std::filesystem::path& file) {
    // A 1x1 opaque red PNG.
    static const unsigned char kPng[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00,
        0x0C, 0x49, 0x44, 0x41, 0x54, 0x08, 0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18,
        0xDD, 0x8D, 0xB0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    // Binary mode keeps a platform from translating bytes that look like line ends. sizeof counts
    // the whole array because kPng is an array and not a pointer. The temporary stream is closed
    // at the end of the statement, so the picture is complete on disk when the method returns.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(kPng), sizeof kPng);
  }

  // "t.json" is a label and not a file: it is the name the faults begin with, and the expected
  // texts in the tables rely on it.
  SceneLoadResult load(const std::string& text) { return loadSceneText(*world_, text, "t.json"); }
  // Writes a file under the asset folder ("scenes/a.json").
  void write(const std::string& relative, const std::string& text) { std::ofstream(dir_ / relative) << text; }
  // Names of the root objects in the order the world holds them, which the tests use to check the
  // order of building. Objects already marked as destroyed are left out, because they stay among
  // the roots until endFrame() frees them.
  std::vector<std::string> rootNames() const {
    std::vector<std::string> names;
    for (GameObject* r : world_->roots())
      if (!r->destroyed()) names.push_back(r->name());
    return names;
  }

  // Puts the errors into one text, one to a line, so that a test can look for a fragment without
  // knowing which error holds it and can print the whole list when the fragment is absent.
  static std::string joined(const SceneLoadResult& r) {
    std::string s;
    for (auto& e : r.errors) s += e + "\n";
    return s;
  }

  std::filesystem::path dir_;
  std::unique_ptr<World> world_;
  log::Sink oldSink_;
};

// Gives one probe a value of each registered data setting and reads them back. The kid object
// covers the second spellings: a path relative to itself and a colour written as numbers.
TEST_F(SceneFileTest, BuildsObjectsTransformsAndEverySettingKind) {
  auto r = load(R"({
    "objects": [
      { "name": "table", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
        "tag": "tableTag", "layer": 9,
        "children": [ { "name": "cloth", "position": [1, 0, 0] },
                      { "name": "hidden", "active": false } ] },
      { "name": "probe", "survivesSceneChange": true,
        "components": [ { "type": "Probe", "count": 7, "speed": 2.5, "label": "hi", "offset": [1, 2, 3],
                          "tint": "#ff8000", "mood": 2, "target": "table/cloth", "list": [4, 5, 6],
                          "picture": "Pics/dot" } ],
        "children": [ { "name": "kid", "components": [ { "type": "Probe", "target": "./", "tint": [0, 0, 1] } ] } ] }
    ]})");
  // An ASSERT and not an EXPECT, because the lines below use the results of find() directly and
  // would dereference null if the scene had not been built.
  ASSERT_TRUE(r.ok) << joined(r);
  // Only top-level objects count as roots: table and probe. The cloth, hidden and kid objects hang
  // below them.
  ASSERT_EQ(r.roots.size(), 2u);

  GameObject* table = world_->find("table");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->tag(), "tableTag");
  EXPECT_EQ(table->layer(), 9);
  // The child's local +x becomes world -z under a parent turned 90 degrees and scaled 2.
  Vec3 cloth = world_->find("table/cloth")->transform().position();
  // Worked through: the local (1, 0, 0) scaled by 2 is (2, 0, 0), the quarter turn about y makes
  // it (0, 0, -2), and the table's own position (1, 2, 3) brings it to (1, 2, 1). The tolerance
  // absorbs the rounding of the rotation.
  EXPECT_NEAR(cloth.x, 1, 1e-4);
  EXPECT_NEAR(cloth.y, 2, 1e-4);
  EXPECT_NEAR(cloth.z, 1, 1e-4);
  EXPECT_FALSE(world_->find("table/hidden")->activeInHierarchy());
  EXPECT_TRUE(world_->find("probe")->survivesSceneChange());

  auto* p = world_->find("probe")->getComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->count, 7);
  EXPECT_EQ(p->countAtAwake, 7);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_EQ(p->label, "hi");
  EXPECT_EQ(p->offset, Vec3(1, 2, 3));
  // The middle pair of "#ff8000" is hex 80, which is 128, so green is 128 / 255 or about 0.502.
  // Dividing by 256 instead would give 0.5 and miss the tolerance.
  EXPECT_NEAR(p->tint.g, 128 / 255.0f, 1e-6);
  EXPECT_EQ(p->mood, Mood::Sleepy);
  EXPECT_EQ(p->target, world_->find("table/cloth"));
  EXPECT_EQ(p->list, (std::vector<int>{4, 5, 6}));
  ASSERT_NE(p->picture, nullptr);
  EXPECT_EQ(p->picture->width(), 1);
  EXPECT_EQ(p->picture->pixels()[0], 255);

  auto* kid = world_->find("probe/kid")->getComponent<Probe>();
  // "./" starts from the object that carries the component, so the kid finds itself and not its
  // parent.
  EXPECT_EQ(kid->target, world_->find("probe/kid"));
  // A colour of three numbers gets an alpha of 1, so leaving the fourth out means opaque.
  EXPECT_EQ(kid->tint, Color(0, 0, 1, 1));
}

TEST_F(SceneFileTest, ActivationRunsAfterEveryComponentExistsParentsFirst) {
  auto r = load(R"({"objects": [
      { "name": "a", "components": [ { "type": "Probe" } ],
        "children": [ { "name": "b", "components": [ { "type": "Probe" } ] },
                      { "name": "off", "active": false, "components": [ { "type": "Probe" } ] } ] },
      { "name": "c", "components": [ { "type": "Probe", "enabled": false }, { "type": "Probe" } ] } ]})");
  ASSERT_TRUE(r.ok) << joined(r);
  // Each object's awake is followed at once by its enable, and a parent comes before its children,
  // in file order. The object "off" is inactive and adds nothing. Object c carries two probes with
  // the same path but appears once per call, because the disabled one gets neither.
  EXPECT_EQ(Probe::events,
            (std::vector<std::string>{"awake a", "enable a", "awake a/b", "enable a/b", "awake c", "enable c"}));
  // The components come back in the order the file lists them, so the first is the disabled one
  // and the second the one that woke.
  auto probes = world_->find("c")->getComponents<Probe>();
  ASSERT_EQ(probes.size(), 2u);
  EXPECT_FALSE(probes[0]->enabled());
  EXPECT_TRUE(probes[1]->isActiveAndEnabled());
}

// The button stands before the object it is bound to. Resolving the binding while the button's
// settings are read would find no Canvas yet, which is why "onClick" defers that work.
TEST_F(SceneFileTest, BindingsResolveAgainstObjectsDefinedLater) {
  auto r = load(R"({"objects": [
      { "name": "button", "components": [ { "type": "Probe", "onClick": { "target": "Canvas/handler", "operation": "press" } } ] },
      { "name": "Canvas", "children": [ { "name": "handler", "components": [ { "type": "Probe" } ] } ] } ]})");
  ASSERT_TRUE(r.ok) << joined(r);
  auto* b = world_->find("button")->getComponent<Probe>();
  ASSERT_EQ(b->boundTo, world_->find("Canvas/handler")->getComponent<Probe>());
  EXPECT_EQ(b->boundOperation, "press");
}

TEST_F(SceneFileTest, TemplatesSubstituteTypedValuesTextAndOverrides) {
  // A string that is nothing but a variable takes over the value with its type: count becomes the
  // integer 9 and position the array [1, 2, 3]. Inside longer text the value is written out as
  // text. The "layer" beside "template" is added to what the template gives.
  auto r = load(R"({
    "templates": {
      "ball": { "name": "${n}", "tag": "ball_${n}", "position": "${pos}",
                "components": [ { "type": "Probe", "count": "${n}", "label": "No. ${n} at ${pos}" } ] },
      "rack": { "name": "rack", "children": [
                  { "repeat": { "var": "k", "from": 1, "to": 3 }, "template": "ball",
                    "args": { "n": "${k}", "pos": [0, 0, 0] } } ] }
    },
    "objects": [
      { "template": "ball", "args": { "n": 9, "pos": [1, 2, 3] }, "layer": 4 },
      { "template": "rack" },
      { "repeat": { "var": "c", "values": ["red", "blue"] }, "name": "label_${c}" }
    ]})");
  ASSERT_TRUE(r.ok) << joined(r);
  GameObject* nine = world_->find("9");
  ASSERT_NE(nine, nullptr);
  EXPECT_EQ(nine->tag(), "ball_9");
  EXPECT_EQ(nine->layer(), 4);
  EXPECT_EQ(nine->transform().position(), Vec3(1, 2, 3));
  auto* p = nine->getComponent<Probe>();
  EXPECT_EQ(p->count, 9);
  // An array set into text appears as compact JSON, without spaces after the commas, although the
  // file wrote it with spaces.
  EXPECT_EQ(p->label, "No. 9 at [1,2,3]");
  // Both bounds of a repeat are included: from 1 to 3 makes three balls. They are looked up below
  // "rack" because the repeat stands in that template's children.
  for (int k = 1; k <= 3; ++k) {
    GameObject* ball = world_->find("rack/" + std::to_string(k));
    ASSERT_NE(ball, nullptr) << k;
    EXPECT_EQ(ball->getComponent<Probe>()->count, k);
  }
  EXPECT_NE(world_->find("label_red"), nullptr);
  EXPECT_NE(world_->find("label_blue"), nullptr);
}

// A repeat may walk a table of values, each a record read by "${var.key}" or "${var.0}",
// and a template may be chosen by a variable.
TEST_F(SceneFileTest, RepeatsWalkTablesAndTemplatesMayBeChosenByAVariable) {
  // The path "${s.2.0.0}" goes down one level per number: s.2 is [[3]], its entry 0 is [3], and
  // entry 0 of that is 3, so the position becomes [0, 3, 0]. The mesh templates read "${n}"
  // although the ball passes them no args, so the values of an outer template must stay visible in
  // the templates it uses.
  auto r = load(R"({
    "templates": {
      "ball": { "name": "${n}", "position": "${pos}", "children": [ { "template": "${mesh}" } ] },
      "plain": { "name": "mesh", "components": [ { "type": "Probe", "count": "${n}" } ] },
      "striped": { "name": "mesh", "components": [ { "type": "Probe", "label": "stripe ${n}" } ] }
    },
    "objects": [
      { "repeat": { "var": "b", "values": [ { "n": 1, "pos": [1, 0, 0] }, { "n": 9, "pos": [2, 0, 0] } ] },
        "template": "ball", "args": { "n": "${b.n}", "pos": "${b.pos}", "mesh": "plain" } },
      { "repeat": { "var": "s", "values": [ [10, "striped", [[3]]] ] },
        "template": "ball", "args": { "n": "${s.0}", "pos": [0, "${s.2.0.0}", 0], "mesh": "${s.1}" } }
    ]})");
  ASSERT_TRUE(r.ok) << joined(r);
  EXPECT_EQ(rootNames(), (std::vector<std::string>{"1", "9", "10"}));
  EXPECT_EQ(world_->find("9")->transform().position(), Vec3(2, 0, 0));
  EXPECT_EQ(world_->find("9/mesh")->getComponent<Probe>()->count, 9);
  EXPECT_EQ(world_->find("10")->transform().position(), Vec3(0, 3, 0));
  EXPECT_EQ(world_->find("10/mesh")->getComponent<Probe>()->label, "stripe 10");
}

// The same section is loaded once with a good colour and once with a bad one. "#0a0" shows that
// the short form with one digit per channel is accepted, while a colour's name such as "green" is
// not.
TEST_F(SceneFileTest, SectionsAreHandedToTheirLoaders) {
  EXPECT_TRUE(load(R"({"palette": {"felt": "#0a0"}, "objects": []})").ok);
  auto r = load(R"({"palette": {"felt": "green"}, "objects": []})");
  ASSERT_FALSE(r.ok);
  EXPECT_NE(joined(r).find("t.json /palette/felt: expected a colour"), std::string::npos) << joined(r);
}

// One row of the fault table. The fields point at string literals, which live as long as the
// program, so copying a row into the test framework copies nothing but pointers.
struct FaultCase {
  // Becomes the last part of the test's name, so it has to be unique in the table and may hold
  // only letters, digits and underscores.
  const char* name;
  const char* scene;
  const char* expected;  // must appear in one of the errors
};

class SceneFileFaults : public SceneFileTest, public ::testing::WithParamInterface<FaultCase> {};

// Runs one faulty scene and asks for two things: the expected text among the errors, and no trace
// of the scene in the world, not even of the objects in it that had no fault.
TEST_P(SceneFileFaults, ReportPathAndBuildNothing) {
  const FaultCase& c = GetParam();
  auto r = load(c.scene);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.roots.empty());
  EXPECT_NE(joined(r).find(c.expected), std::string::npos) << "errors were:\n" << joined(r);
  // Nothing of a faulty scene is left standing or was woken.
  world_->endFrame();
  // Tested after endFrame(), since objects marked as destroyed remain in the list of roots until
  // then.
  EXPECT_TRUE(world_->roots().empty());
  EXPECT_TRUE(Probe::events.empty());
}

// Puts a sound object with a Probe in front of the entry under test, so that entry is /objects/1
// in the expected paths. The first object serves as a target called "ok", and its Probe would show
// up in the events if part of a faulty scene were woken. The text is joined from adjacent
// literals, so `body` must be a string literal as well.
#define OBJ(body) "{\"objects\": [ { \"name\": \"ok\", \"components\": [ { \"type\": \"Probe\" } ] }, " body " ]}"

// The expected texts are fragments, and some stop early where the rest varies, such as the folder
// after "cannot read ". In FaultInsideRepeatNamesTheValue, c becomes the text "1x" and then "2x".
// Both fail at the same JSON path, so the bracket with k=2 is the only thing that tells the
// repetitions apart.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneFileFaults,
    ::testing::Values(
        FaultCase{"BadJson", "{\"objects\": [\n  {\"name\": \"a\",,}\n]}", "t.json: invalid JSON at line 2, column"},
        FaultCase{"TopNotObject", "[1, 2]", "expected an object at the top"},
        FaultCase{"NoObjects", "{}", "t.json /objects: missing key 'objects'"},
        FaultCase{"ObjectsNotArray", "{\"objects\": {}}", "t.json /objects: expected an array"},
        FaultCase{"EntryNotObject", OBJ("3"), "t.json /objects/1: expected an object, found an integer"},
        FaultCase{"MissingName", OBJ("{\"tag\": \"x\"}"), "t.json /objects/1: missing key 'name'"},
        FaultCase{"UnknownObjectKey", OBJ("{\"name\": \"b\", \"colour\": 1}"),
                  "t.json /objects/1/colour: unknown key 'colour'"},
        FaultCase{"LayerOutOfRange", OBJ("{\"name\": \"b\", \"layer\": 32}"),
                  "t.json /objects/1/layer: layer must be 0 to 31"},
        FaultCase{"PositionWrongShape", OBJ("{\"name\": \"b\", \"position\": [1, 2]}"),
                  "t.json /objects/1/position: expected an array of 3 numbers"},
        FaultCase{"ActiveNotBool", OBJ("{\"name\": \"b\", \"active\": \"yes\"}"),
                  "t.json /objects/1/active: expected a bool, found a string"},
        FaultCase{"ChildSurvives",
                  OBJ("{\"name\": \"b\", \"children\": [{\"name\": \"c\", \"survivesSceneChange\": true}]}"),
                  "t.json /objects/1/children/0/survivesSceneChange: only a root object"},
        FaultCase{"UnknownType", OBJ("{\"name\": \"b\", \"components\": [{\"type\": \"Nope\"}]}"),
                  "t.json /objects/1/components/0/type: unknown component type 'Nope'"},
        FaultCase{"MissingType", OBJ("{\"name\": \"b\", \"components\": [{\"count\": 1}]}"),
                  "t.json /objects/1/components/0: missing key 'type'"},
        FaultCase{"UnknownSetting", OBJ("{\"name\": \"b\", \"components\": [{\"type\": \"Probe\", \"cuont\": 1}]}"),
                  "t.json /objects/1/components/0/cuont: class Probe has no setting 'cuont'"},
        FaultCase{"IntGivenFloat", OBJ("{\"name\": \"b\", \"components\": [{\"type\": \"Probe\", \"count\": 1.5}]}"),
                  "t.json /objects/1/components/0/count: expected an integer, found a number"},
        FaultCase{"FloatGivenString",
                  OBJ("{\"name\": \"b\", \"components\": [{\"type\": \"Probe\", \"speed\": \"fast\"}]}"),
                  "t.json /objects/1/components/0/speed: expected a number, found a string"},
        FaultCase{"EnabledNotBool", OBJ("{\"name\": \"b\", \"components\": [{\"type\": \"Probe\", \"enabled\": 0}]}"),
                  "t.json /objects/1/components/0/enabled: expected a bool"},
        FaultCase{"BadHexColour", OBJ("{\"name\": \"b\", \"components\": [{\"type\": \"Probe\", \"tint\": \"#12\"}]}"),
                  "t.json /objects/1/components/0/tint: expected a colour"},
        FaultCase{"ListEntryWrongKind",
                  OBJ("{\"name\": \"b\", \"components\": [{\"type\": \"Probe\", \"list\": [1, \"x\"]}]}"),
                  "t.json /objects/1/components/0/list/1: expected an integer, found a string"},
        FaultCase{"UnresolvedPath",
                  OBJ("{\"name\": \"b\", \"components\": [{\"type\": \"Probe\", \"target\": \"ok/missing\"}]}"),
                  "t.json /objects/1/components/0/target: no object at path 'ok/missing'"},
        FaultCase{"UnresolvedRelativePath",
                  OBJ("{\"name\": \"b\", \"components\": [{\"type\": \"Probe\", \"target\": \"./x\"}]}"),
                  "t.json /objects/1/components/0/target: no object at path './x'"},
        FaultCase{"MissingPicture",
                  OBJ("{\"name\": \"b\", \"components\": [{\"type\": \"Probe\", \"picture\": \"Pics/none\"}]}"),
                  "t.json /objects/1/components/0/picture: picture 'Pics/none': cannot read "},
        FaultCase{"BindingUnknownOperation",
                  OBJ("{\"name\": \"b\", \"components\": [{\"type\": \"Probe\", \"onClick\": {\"target\": \"ok\", "
                      "\"operation\": \"prees\"}}]}"),
                  "t.json /objects/1/components/0/onClick/operation: class Probe has no operation 'prees'"},
        FaultCase{"BindingMissingKey",
                  OBJ("{\"name\": \"b\", \"components\": [{\"type\": \"Probe\", \"onClick\": {\"target\": \"ok\"}}]}"),
                  "t.json /objects/1/components/0/onClick: missing key 'operation'"},
        FaultCase{"UnknownTemplate", OBJ("{\"template\": \"nope\"}"),
                  "t.json /objects/1/template: unknown template 'nope'"},
        FaultCase{"MissingTemplateArgument",
                  "{\"templates\": {\"t\": {\"name\": \"${n}\"}}, \"objects\": [{\"template\": \"t\"}]}",
                  "t.json /objects/0/name: no value for ${n} [template t]"},
        FaultCase{"FaultInsideRepeatNamesTheValue",
                  "{\"templates\": {\"t\": {\"name\": \"b${k}\", \"components\": [{\"type\": \"Probe\", \"count\": "
                  "\"${c}\"}]}}, \"objects\": [{\"repeat\": {\"var\": \"k\", \"values\": [1, 2]}, \"template\": \"t\", "
                  "\"args\": {\"c\": \"${k}x\"}}]}",
                  "t.json /objects/0/components/0/count: expected an integer, found a string [k=2, template t]"},
        FaultCase{"TemplateUsesItself",
                  "{\"templates\": {\"t\": {\"template\": \"t\"}}, \"objects\": [{\"template\": \"t\"}]}",
                  "templates nest too deeply"},
        FaultCase{"MissingKeyOfAValue",
                  "{\"objects\": [{\"repeat\": {\"var\": \"b\", \"values\": [{\"n\": 1}]}, \"name\": "
                  "\"${b.m}\"}]}",
                  "t.json /objects/0/name: no value for ${b.m} [b={\"n\":1}]"},
        FaultCase{"IndexBeyondAValue",
                  "{\"objects\": [{\"repeat\": {\"var\": \"b\", \"values\": [[1, 2]]}, \"name\": \"x${b.2}\"}]}",
                  "t.json /objects/0/name: no value for ${b.2} [b=[1,2]]"},
        FaultCase{"TemplateNamedByAVariableThatIsNotAString",
                  "{\"objects\": [{\"repeat\": {\"var\": \"t\", \"values\": [3]}, \"template\": \"${t}\"}]}",
                  "t.json /objects/0/template: expected a template name, found an integer [t=3]"},
        FaultCase{"RepeatWithoutRange", OBJ("{\"repeat\": {\"var\": \"k\"}, \"name\": \"b\"}"),
                  "t.json /objects/1/repeat: \"from\" and \"to\" must be integers"},
        FaultCase{"UnknownSection", "{\"shaders\": {}, \"objects\": []}",
                  "t.json /shaders: unknown section 'shaders'"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// ---- hostile files: every one is a fault with its path, never a crash, a hang or a flood ----

// `count` copies of `open`, then `middle`, then `count` copies of `close`.
std::string nested(const std::string& open, const std::string& middle, const std::string& close, int count) {
  // nested("[", "", "]", 3) gives "[[[]]]". When one copy of `open` begins two things, as an
  // object and its children array do, one copy of `close` has to end them in reverse order: "]}".
  // A count of 0 leaves only `middle`.
  std::string s;
  // The exact final length, reserved once so that building 100,000 levels does not copy the text
  // again and again as it grows.
  s.reserve((open.size() + close.size()) * count + middle.size());
  for (int i = 0; i < count; ++i) s += open;
  s += middle;
  for (int i = 0; i < count; ++i) s += close;
  return s;
}

// An array of `count` zeros.
std::string zeros(int count) {
  // The first zero is written outside the loop so that the commas only ever stand between entries:
  // a count of 3 gives "[0,0,0]". A count below 1 still gives "[0]".
  std::string s = "[0";
  for (int i = 1; i < count; ++i) s += ",0";
  return s + "]";
}

struct HostileCase {
  const char* name;
  // A function and not a finished text, because some of these scenes are very large. Each is built
  // when its own test runs and freed afterwards, instead of them all being held from program
  // start.
  std::function<std::string()> scene;
  const char* expected;  // must appear in one of the errors
};

class SceneFileHostile : public SceneFileTest, public ::testing::WithParamInterface<HostileCase> {};

// Holds the hostile scenes to the same rule as the ordinary faults, and also bounds the number of
// errors, so that a scene which expands without end cannot produce a list to match.
TEST_P(SceneFileHostile, IsAFaultWithItsPathAndBuildsNothing) {
  const HostileCase& c = GetParam();
  auto r = load(c.scene());
  EXPECT_FALSE(r.ok);
  // The printed errors are cut to 1,000 characters, since a path through a very deep scene can be
  // enormous. The last error is added in full because that is where an expansion that stopped says
  // why.
  EXPECT_NE(joined(r).find(c.expected), std::string::npos) << "errors were:\n"
                                                           << joined(r).substr(0, 1000) << "...\n"
                                                           << (r.errors.empty() ? "" : r.errors.back());
  // A limit reached stops the expansion: a few faults (at most 100 and why it stopped), not
  // one for every entry beyond it.
  EXPECT_LE(r.errors.size(), 101u) << joined(r).substr(0, 2000);
  // Frees whatever the failed load had marked as destroyed. Without this step such objects could
  // still be among the roots checked next.
  world_->endFrame();
  EXPECT_TRUE(world_->roots().empty());
  EXPECT_TRUE(Probe::events.empty());
}

// Far deeper than any stack survives when walked recursively (children overflowed at about
// 9,300 levels, arrays in a value at 17,000, in a section at 47,600).
constexpr int kVeryDeep = 100000;

// The first case pads a valid scene with 64 << 20 spaces and one more, which is 67,108,865 of
// them. Spaces after the end are legal JSON, so only the size can be the fault. Other cases stay
// small as text and grow during expansion, which is why the loader needs limits on depth, entries
// and values besides the one on file size.
std::vector<HostileCase> hostileCases() {
  return {
      HostileCase{"FileLargerThanTheCap",
                  [] { return R"({"objects": []})" + std::string((std::size_t{64} << 20) + 1, ' '); },
                  "t.json: the file is larger than 64 MB"},
      HostileCase{"NumberTooLargeForADouble",
                  [] { return std::string(R"({"objects": [{"name": "a", "position": [0, 1e400, 0]}]})"); },
                  "t.json /objects/0/position/1: invalid JSON: number overflow parsing '1e400'"},
      HostileCase{"NegativeNumberTooLargeInASection",
                  [] { return std::string(R"({"palette": {"felt": -1e400}, "objects": []})"); },
                  "t.json /palette/felt: invalid JSON: number overflow parsing '-1e400'"},
      HostileCase{"NumberTooLargeForAFloat",
                  [] { return std::string(R"({"objects": [{"name": "a", "position": [0, 0, 1e300]}]})"); },
                  "t.json /objects/0/position/2: number out of range"},
      HostileCase{
          "IntegerBeyondSixtyFourBits",
          [] {
            // This is the largest unsigned 64-bit value, which the JSON reader still takes as an
            // integer; a later test even uses it as a name. The refusal therefore has to come from
            // the integer setting, with the path of "count".
            return std::string(
                R"({"objects": [{"name": "a", "components": [{"type": "Probe", "count": 18446744073709551615}]}]})");
          },
          "t.json /objects/0/components/0/count: integer out of range"},
      HostileCase{
          "DeepChildren",
          [] { return "{\"objects\": [" + nested("{\"name\": \"a\", \"children\": [", "", "]}", kVeryDeep) + "]}"; },
          "t.json /objects/0/children/0/children/0/children/0/children/0/children/0/children/0/children/0"},
      HostileCase{
          "DeepChildrenSayWhy",
          [] { return "{\"objects\": [" + nested("{\"name\": \"a\", \"children\": [", "", "]}", kVeryDeep) + "]}"; },
          "arrays and objects nest too deeply (more than 128 levels)"},
      HostileCase{"DeepArraysInASetting",
                  [] {
                    // The expected text is only the beginning of the path. The fault lies far
                    // below it, so the test fixes where the nesting starts and not the exact level
                    // that is named.
                    return "{\"objects\": [{\"name\": \"a\", \"components\": [{\"type\": \"Probe\", \"list\": " +
                           nested("[", "", "]", kVeryDeep) + "}]}]}";
                  },
                  "t.json /objects/0/components/0/list/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0"},
      HostileCase{"DeepArraysInASection",
                  [] { return "{\"palette\": " + nested("[", "", "]", kVeryDeep) + ", \"objects\": []}"; },
                  "t.json /palette/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0"},
      HostileCase{"DeepObjectsAtTheTop", [] { return nested("{\"x\": ", "1", "}", kVeryDeep); },
                  "t.json /x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x/x"},
      // Closing brackets in strings and comments close nothing, and a line comment ends at a
      // carriage return as well as at a line feed.
      HostileCase{"DeepArraysAfterClosingBracketsInAStringAndAComment",
                  [] {
                    // The 200 closing brackets in the name and the 200 in the comment must not
                    // count. A depth counter that subtracted them would be at about -400 before
                    // the real 200 levels of "palette" and would never reach the limit of 128.
                    return "{\"objects\": [{\"name\": \"" + std::string(200, ']') + "\"}], /* " +
                           std::string(200, '}') + " */ \"palette\": " + nested("[", "", "]", 200) + "}";
                  },
                  "t.json /palette/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0"},
      HostileCase{"DeepArraysAfterALineCommentEndedByACarriageReturn",
                  [] { return "{\"objects\": [] // ]]]]\r, \"palette\": " + nested("[", "", "]", 200) + "}"; },
                  "t.json /palette/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0"},
      HostileCase{
          "TemplateContainingItselfAsAChild",
          [] {
            // The JSON text itself is only a few levels deep. The depth appears when t is expanded
            // inside its own children, so the limit on nested children has to catch it and not the
            // one on the text.
            return std::string(
                R"({"templates": {"t": {"name": "a", "children": [{"template": "t"}]}}, "objects": [{"template": "t"}]})");
          },
          "/children: objects nest too deeply (more than 64 levels of children"},
      HostileCase{
          "TemplateArgumentsNestingValuesTooDeeply",
          [] {
            // Each instance wraps the value in 100 more arrays.
            return "{\"templates\": {\"t\": {\"template\": \"u\", \"args\": {\"v\": " +
                   nested("[", "\"${v}\"", "]", 100) +
                   "}}, \"u\": {\"name\": \"a\", \"components\": [{\"type\": \"Probe\", \"label\": \"${v}\"}]}}, "
                   "\"objects\": [{\"template\": \"t\", \"args\": {\"v\": " +
                   nested("[", "", "]", 100) + "}}]}";
          },
          "values nest too deeply (more than 128 levels) with ${v}"},
      HostileCase{
          "RepeatAcrossTheWholeIntegerRange",
          [] {
            // From -2^63 to 2^63 - 1 with both ends included is 2^64 repetitions, one more than an
            // unsigned 64-bit number can hold. The difference of the bounds still fits, so the
            // message gives that difference and writes "+ 1" after it.
            return std::string(
                R"({"objects": [{"repeat": {"var": "k", "from": -9223372036854775808, "to": 9223372036854775807}, "name": "b${k}"}]})");
          },
          "t.json /objects/0/repeat: too many repetitions (18446744073709551615 + 1; at most 10001)"},
      HostileCase{
          "RepeatToBeyondSixtyFourBits",
          [] {
            // The upper bound is 2^64 - 1, beyond a signed 64-bit integer. It is refused as a
            // value, before any counting, so the path ends in /repeat/to and not in /repeat.
            return std::string(
                R"({"objects": [{"repeat": {"var": "k", "from": 0, "to": 18446744073709551615}, "name": "b${k}"}]})");
          },
          "t.json /objects/0/repeat/to: integer out of range"},
      HostileCase{"AMeshOfBillionsOfVertices",
                  [] {
                    // The request must be turned down on the number alone, before any geometry is
                    // made from it. MeshRenderer is not registered by these tests, so the world
                    // brings the type with it.
                    return std::string(
                        R"({"objects": [{"name": "a", "components": [{"type": "MeshRenderer",
                            "mesh": {"shape": "roundedBox", "segments": 2000000000}}]}]})");
                  },
                  "t.json /objects/0/components/0/mesh/segments: segments must be at most 256"},
      HostileCase{
          "NestedRepeatsAskingForAHundredMillionObjects",
          [] {
            // Each repeat alone stays within the 10,001 a single one may ask for, but together
            // they make 10,000 times 10,000 objects. Only a total over the whole scene stops this.
            // If each object counts as one entry, a row takes 10,001 of them, and the 100,000 run
            // out in the tenth row.
            return std::string(
                R"({"objects": [{"repeat": {"var": "i", "from": 1, "to": 10000}, "name": "row${i}", "children": [
                                {"repeat": {"var": "j", "from": 1, "to": 10000}, "name": "c${j}"}]}]})");
          },
          "the scene expands to more than 100000 entries"},
      HostileCase{
          "NestedRepeatsOfAFaultyEntry",
          [] {
            // Here the repeated entry is itself at fault. Without a limit on faults, each
            // repetition would add an error until some other limit was reached. A hundred faults
            // and the message about stopping make the 101 that the test allows.
            return std::string(
                R"({"objects": [{"repeat": {"var": "i", "from": 1, "to": 10000}, "name": "row${i}", "children": [
                                {"repeat": {"var": "j", "from": 1, "to": 10000}, "template": "missing"}]}]})");
          },
          "t.json /objects/0/children/0/template: more than 100 faults; expansion stops here"},
      HostileCase{"ALargeArgumentRepeatedTenThousandTimes",
                  [] {
                    // From 0 to 10000 is 10,001 repetitions, exactly what one repeat may have, so
                    // the repeat is not the fault. Each copy carries 100,000 numbers, and 40
                    // copies already make 4,000,000 values, which is why the values are counted
                    // and not just the objects.
                    return R"({"templates": {"t": {"name": "a", "children": [
                                  {"repeat": {"var": "k", "from": 0, "to": 10000}, "name": "c${k}",
                                   "components": [{"type": "Probe", "list": "${big}"}]}]}},
                                 "objects": [{"template": "t", "args": {"big": )" +
                           zeros(100000) + "}}]}";
                  },
                  "the scene expands to more than 4000000 values"},
      HostileCase{"TextDoubledByATemplateUsingItself",
                  [] {
                    // The text begins with 1 << 20 characters and doubles each time the template
                    // uses itself, so ten rounds would give about a thousand million characters.
                    // The expected message shows that the limit on values covers text as well as
                    // numbers.
                    return R"({"templates": {"t": {"template": "t", "args": {"s": "${s}${s}"}}},
                                 "objects": [{"template": "t", "args": {"s": ")" +
                           std::string(1 << 20, 'x') + "\"}}]}";
                  },
                  "the scene expands to more than 4000000 values"}};
}

// hostileCases() runs when the tests are registered, which is cheap because the rows hold
// functions. The large texts come into being only when a test calls its row's scene().
INSTANTIATE_TEST_SUITE_P(Table, SceneFileHostile, ::testing::ValuesIn(hostileCases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                           return std::string(info.param.name);
                         });

// Bounds at the very ends of the integer range still count exactly.
TEST_F(SceneFileTest, RepeatBoundsAtTheIntegerLimitsCountExactly) {
  // The first two repeats end or begin at the edge of a signed 64-bit integer, where a counter
  // that steps once past the last value would overflow. They must give two objects and one. A
  // repeat from 2 to 1 is empty and not a fault. The last entry shows that an integer is accepted
  // as a name, even above the signed range.
  auto r = load(R"({"objects": [
      {"repeat": {"var": "k", "from": 9223372036854775806, "to": 9223372036854775807}, "name": "top${k}"},
      {"repeat": {"var": "k", "from": -9223372036854775808, "to": -9223372036854775808}, "name": "bottom${k}"},
      {"repeat": {"var": "k", "from": 2, "to": 1}, "name": "none${k}"},
      {"name": 18446744073709551615}]})");
  ASSERT_TRUE(r.ok) << joined(r);
  EXPECT_EQ(rootNames(), (std::vector<std::string>{"top9223372036854775806", "top9223372036854775807",
                                                   "bottom-9223372036854775808", "18446744073709551615"}));
}

// The limits leave room: a scene as deep as the limits allow still builds.
TEST_F(SceneFileTest, NestingJustWithinTheLimitsBuilds) {
  // 62 objects with children and a leaf: 127 JSON levels with the top object and the
  // "objects" array.
  std::string deep =
      "{\"objects\": [" + nested("{\"name\": \"a\", \"children\": [", "{\"name\": \"leaf\"}", "]}", 62) + "]}";
  // The count: 62 pairs of object and children array are 124 levels, the leaf is one more, and the
  // top object and its "objects" array make 127, one short of the 128 allowed. The 63 nested
  // objects are likewise one short of the limit of 64 on children.
  auto r = load(deep);
  ASSERT_TRUE(r.ok) << joined(r);
  std::string path = "a";
  // The path starts with the first "a", so the loop begins at 1 and adds the other 61.
  for (int i = 1; i < 62; ++i) path += "/a";
  EXPECT_NE(world_->find(path + "/leaf"), nullptr);
}

// A fault quotes the file's keys and values: what a terminal would act on is shown escaped, in
// the faults of reading the file and in those of building it.
TEST_F(SceneFileTest, FaultsEscapeWhatATerminalWouldActOn) {
  struct Case {
    const char* name;
    std::string scene;
    std::string expected;
  };
  const std::vector<Case> cases{
      {"TemplateName", R"({"templates": {"\u001b]0;x\u0007": 1}, "objects": []})",
       "t.json /templates/\\x1B]0;x\\x07: expected an object"},
      {"SettingName", R"({"objects": [{"name": "a", "components": [{"type": "Probe", "c\u001b[2Jt": 1}]}]})",
       "class Probe has no setting 'c\\x1B[2Jt'"},
      {"TypeName", R"({"objects": [{"name": "a", "components": [{"type": "P\u009b1m\u202e"}]}]})",
       "unknown component type 'P\\u{009B}1m\\u{202E}'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneLoadResult r = load(c.scene);
    ASSERT_FALSE(r.ok);
    EXPECT_NE(joined(r).find(c.expected), std::string::npos) << joined(r);
    // Checks the errors one by one and not the joined text, whose line ends would fail this test.
    // The cast to unsigned matters where char is signed: the bytes of non-ASCII characters would
    // otherwise be negative and pass for control characters.
    for (const std::string& e : r.errors)
      for (char ch : e) EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) << e;
  }
}

TEST_F(SceneFileTest, EveryFaultIsReportedNotJustTheFirst) {
  auto r = load(R"({"objects": [
      { "name": "a", "layer": -1, "components": [ { "type": "Probe", "count": "x", "speed": true } ] },
      { "name": "b", "components": [ { "type": "Ghost" } ] } ]})");
  ASSERT_FALSE(r.ok);
  // The four are the layer of -1, the count given as text, the speed given as a bool, and the
  // unknown type Ghost. A fault in one setting must not hide the next one, nor those of the object
  // after it.
  EXPECT_EQ(r.errors.size(), 4u) << joined(r);
}

TEST_F(SceneFileTest, FileLoadingReadsFromTheAssetFolder) {
  std::ofstream(dir_ / "scenes/one.json") << R"({"objects": [{"name": "solo"}]})";
  // The path is relative to the world's asset folder, not to the directory the tests run in.
  auto r = loadSceneFile(*world_, "scenes/one.json");
  ASSERT_TRUE(r.ok) << joined(r);
  EXPECT_NE(world_->find("solo"), nullptr);

  // A file that cannot be read comes back as an ordinary failed result with an error text, so
  // callers handle it the same way as a faulty scene.
  auto missing = loadSceneFile(*world_, "scenes/none.json");
  ASSERT_FALSE(missing.ok);
  EXPECT_NE(joined(missing).find("cannot read scene scenes/none.json"), std::string::npos) << joined(missing);
}

TEST_F(SceneFileTest, ParsingIsIndependentOfTheWorld) {
  std::vector<std::string> errors;
  auto parsed = parseScene(R"({"objects": [{"name": "x"}]})", "p.json", errors);
  ASSERT_NE(parsed, nullptr);
  // One parse can be built into two worlds.
  World other(WorldConfig{dir_.string()});
  // Building must leave the parsed scene as it was, since the next line builds from it again. The
  // second world never had Probe registered, so the scene has to do without components.
  EXPECT_TRUE(buildScene(*world_, *parsed).ok);
  EXPECT_TRUE(buildScene(other, *parsed).ok);
  EXPECT_NE(other.find("x"), nullptr);
}

// ---- includes ----------------------------------------------------------------------------

TEST_F(SceneFileTest, IncludedFilesLoadFirstIntoOneSceneAndShareTheirTemplates) {
  // The table points at Canvas/label, which stands in the file included after this one. The ball
  // template is used by the including file, so templates have to travel upwards.
  write("scenes/table.json", R"({
    "palette": {"felt": "#0a0"},
    "templates": { "ball": { "name": "${n}", "components": [ { "type": "Probe", "count": "${n}" } ] } },
    "objects": [ { "name": "table", "components": [ { "type": "Probe", "target": "Canvas/label" } ] } ]})");
  // The label refers back to the table from the earlier file and forward to the cueBall, which
  // only the main file defines.
  write("scenes/ui.json", R"({"objects": [
    { "name": "Canvas", "children": [ { "name": "label", "components": [
        { "type": "Probe", "target": "table", "onClick": { "target": "cueBall", "operation": "press" } } ] } ] } ]})");
  write("scenes/game.json", R"({
    "include": ["scenes/table.json", "scenes/ui.json"],
    "objects": [ { "name": "cueBall", "components": [ { "type": "Probe" } ] },
                 { "template": "ball", "args": { "n": 3 } } ]})");
  auto r = loadSceneFile(*world_, "scenes/game.json");
  ASSERT_TRUE(r.ok) << joined(r);
  // Included files first, in include order, then the scene's own objects.
  EXPECT_EQ(rootNames(), (std::vector<std::string>{"table", "Canvas", "cueBall", "3"}));
  EXPECT_EQ(r.roots.size(), 4u);
  // References run across files in both directions, and bindings resolve against them.
  EXPECT_EQ(world_->find("table")->getComponent<Probe>()->target, world_->find("Canvas/label"));
  auto* label = world_->find("Canvas/label")->getComponent<Probe>();
  EXPECT_EQ(label->target, world_->find("table"));
  EXPECT_EQ(label->boundTo, world_->find("cueBall")->getComponent<Probe>());
  EXPECT_EQ(world_->find("3")->getComponent<Probe>()->count, 3);
  // Activation waits until every file is built: the table woke after the interface existed.
  EXPECT_EQ(Probe::events.front(), "awake table");
  // Four probes, on table, label, cueBall and 3, each with one awake and one enable. A file built
  // twice would raise the number.
  EXPECT_EQ(Probe::events.size(), 8u);
}

TEST_F(SceneFileTest, AFileIncludedTwiceIsBuiltOnceAndNestedIncludesComeFirst) {
  // The dot template is used by a.json, which includes this file, and by top.json, which reaches
  // it only through others. Templates are therefore passed on along the chain of includes.
  write("scenes/common.json", R"({"templates": {"dot": {"name": "dot_${k}"}}, "objects": [{"name": "common"}]})");
  write("scenes/a.json",
        R"({"include": ["scenes/common.json"], "objects": [{"template": "dot", "args": {"k": "a"}}]})");
  // A file that is only included may hold just templates; "./" spellings name the same file.
  write("scenes/b.json", R"({"include": ["scenes/./common.json"], "templates": {"bee": {"name": "bee"}}})");
  write("scenes/top.json", R"({"include": ["scenes/a.json", "scenes/b.json"],
                               "objects": [{"template": "bee"}, {"template": "dot", "args": {"k": "top"}}]})");
  auto r = loadSceneFile(*world_, "scenes/top.json");
  ASSERT_TRUE(r.ok) << joined(r);
  // The order follows the includes downwards first: top.json asks for a.json, which asks for
  // common.json, so "common" comes first and "dot_a" second. b.json finds common.json already
  // loaded and adds only a template. The scene's own two objects close the list.
  EXPECT_EQ(rootNames(), (std::vector<std::string>{"common", "dot_a", "bee", "dot_top"}));
}

TEST_F(SceneFileTest, IncludesWorkFromSceneTextThroughTheWorldsAssetFolder) {
  write("scenes/part.json", R"({"objects": [{"name": "part"}]})");
  auto r = load(R"({"include": ["scenes/part.json"], "objects": [{"name": "whole"}]})");
  ASSERT_TRUE(r.ok) << joined(r);
  EXPECT_EQ(rootNames(), (std::vector<std::string>{"part", "whole"}));

  // Without a reader an include cannot be honoured: a fault, not a silent skip.
  std::vector<std::string> errors;
  // parseScene is given no world and no reader here, so it has no way to open the other file. Null
  // together with an entry in `errors` is how it reports failure.
  EXPECT_EQ(parseScene(R"({"include": ["scenes/part.json"], "objects": []})", "p.json", errors), nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("p.json /include/0: cannot include scenes/part.json"), std::string::npos) << errors[0];
}

struct IncludeFaultCase {
  const char* name;
  // The entries are written as they stand. The load starts from scenes/main.json, so each case has
  // to contain that file; the others are reached only through its includes.
  std::vector<std::pair<const char*, const char*>> files;  // written under the asset folder
  const char* expected;                                    // must appear in one of the errors
};

class SceneIncludeFaults : public SceneFileTest, public ::testing::WithParamInterface<IncludeFaultCase> {};

// Loads from real files rather than from text, because the faults must carry the name of the file
// they lie in, which is not always the one that was asked for.
TEST_P(SceneIncludeFaults, AreLoadErrorsWithFileAndPathAndBuildNothing) {
  const IncludeFaultCase& c = GetParam();
  for (auto& [file, text] : c.files) write(file, text);
  auto r = loadSceneFile(*world_, "scenes/main.json");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(joined(r).find(c.expected), std::string::npos) << "errors were:\n" << joined(r);
  world_->endFrame();
  EXPECT_TRUE(world_->roots().empty());
  EXPECT_TRUE(Probe::events.empty());
}

// In the Cycle case main includes a, a includes b, and b includes a again, so the fault belongs to
// b.json, where the circle closes, and the message lists the chain. Sharing goes one way: an
// included file does not see the templates of the file that includes it. Only the file loaded as
// the scene must have "objects". A fault in an expanded template is reported at the object that
// uses it, with the template's file in brackets.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneIncludeFaults,
    ::testing::Values(
        IncludeFaultCase{"Missing",
                         {{"scenes/main.json", R"({"include": ["scenes/gone.json"], "objects": []})"}},
                         "scenes/main.json /include/0: cannot read included scene scenes/gone.json"},
        IncludeFaultCase{"IncludesItself",
                         {{"scenes/main.json", R"({"include": ["scenes/main.json"], "objects": []})"}},
                         "scenes/main.json /include/0: include cycle scenes/main.json -> scenes/main.json"},
        IncludeFaultCase{"Cycle",
                         {{"scenes/main.json", R"({"include": ["scenes/a.json"], "objects": []})"},
                          {"scenes/a.json", R"({"include": ["scenes/b.json"], "objects": []})"},
                          {"scenes/b.json", R"({"include": ["scenes/a.json"], "objects": [{"name": "b"}]})"}},
                         "scenes/b.json /include/0: include cycle scenes/main.json -> scenes/a.json -> scenes/b.json "
                         "-> scenes/a.json"},
        IncludeFaultCase{"NotAnArray",
                         {{"scenes/main.json", R"({"include": "scenes/a.json", "objects": []})"}},
                         "scenes/main.json /include: expected an array of scene file paths, found a string"},
        IncludeFaultCase{"EntryNotAPath",
                         {{"scenes/main.json", R"({"include": [3], "objects": []})"}},
                         "scenes/main.json /include/0: expected a scene file path, found an integer"},
        IncludeFaultCase{"OutsideTheAssetFolder",
                         {{"scenes/main.json", R"({"include": ["../main.json"], "objects": []})"}},
                         "scenes/main.json /include/0: cannot read included scene ../main.json"},
        IncludeFaultCase{"InvalidJsonInAnInclude",
                         {{"scenes/main.json", R"({"include": ["scenes/a.json"], "objects": []})"},
                          {"scenes/a.json", "{\"objects\": [\n  {\"name\": }]}"}},
                         "scenes/a.json: invalid JSON at line 2, column"},
        IncludeFaultCase{
            "FaultInAnIncludedObject",
            {{"scenes/main.json", R"({"include": ["scenes/a.json"], "objects": [{"name": "ok"}]})"},
             {"scenes/a.json", R"({"objects": [{"name": "x", "components": [{"type": "Probe", "speed": "fast"}]}]})"}},
            "scenes/a.json /objects/0/components/0/speed: expected a number, found a string"},
        IncludeFaultCase{"FaultInAnIncludedSection",
                         {{"scenes/main.json", R"({"include": ["scenes/a.json"], "objects": []})"},
                          {"scenes/a.json", R"({"palette": {"felt": "green"}})"}},
                         "scenes/a.json /palette/felt: expected a colour"},
        IncludeFaultCase{
            "FaultFromAnIncludedTemplateNamesItsFile",
            {{"scenes/main.json",
              R"({"include": ["scenes/a.json"], "objects": [{"template": "t", "args": {"c": "x"}}]})"},
             {"scenes/a.json",
              R"({"templates": {"t": {"name": "t", "components": [{"type": "Probe", "count": "${c}"}]}}})"}},
            "scenes/main.json /objects/0/components/0/count: expected an integer, found a string "
            "[template t of scenes/a.json]"},
        IncludeFaultCase{"TemplateDefinedInTwoFiles",
                         {{"scenes/main.json",
                           R"({"include": ["scenes/a.json"], "templates": {"t": {"name": "m"}}, "objects": []})"},
                          {"scenes/a.json", R"({"templates": {"t": {"name": "a"}}})"}},
                         "template 't' is defined in both scenes/a.json and scenes/main.json"},
        IncludeFaultCase{"IncludedTemplatesDoNotFlowIntoTheIncludedFile",
                         {{"scenes/main.json",
                           R"({"include": ["scenes/a.json"], "templates": {"t": {"name": "m"}}, "objects": []})"},
                          {"scenes/a.json", R"({"objects": [{"template": "t"}]})"}},
                         "scenes/a.json /objects/0/template: unknown template 't'"},
        IncludeFaultCase{"MainFileStillNeedsObjects",
                         {{"scenes/main.json", R"({"include": []})"}},
                         "scenes/main.json /objects: missing key 'objects'"}),
    [](const ::testing::TestParamInfo<IncludeFaultCase>& info) { return std::string(info.param.name); });

// The scene manager's background load reads and parses the scene and its includes on its
// worker; building waits for the main thread's update and for activation to be allowed.
TEST_F(SceneFileTest, BackgroundLoadReadsIncludesAndBuildsOnTheMainThread) {
  write("scenes/loading.json", R"({"objects": [{"name": "loader"}]})");
  write("scenes/table.json", R"({"templates": {"ball": {"name": "${n}"}}, "objects": [{"name": "table"}]})");
  write("scenes/ui.json", R"({"objects": [{"name": "Canvas", "components": [{"type": "Probe", "target": "table"}]}]})");
  // The repeat's variable is read straight from inside the included template, so "${n}" needs no
  // args here.
  write("scenes/game.json", R"({"include": ["scenes/table.json", "scenes/ui.json"],
                                "objects": [{"repeat": {"var": "n", "from": 1, "to": 2}, "template": "ball"}]})");
  SceneManager& scenes = world_->scenes();
  scenes.setSceneList({"scenes/loading.json", "scenes/game.json"});
  ASSERT_TRUE(scenes.loadScene(0));

  auto load = scenes.loadSceneAsync(1);
  // Set before the first update(), because that call may build the scene as soon as the worker has
  // finished.
  load->allowSceneActivation = false;
  // Waits for the worker without calling update(), so reaching 0.9 needs no help from the main
  // thread. 500 rounds of 2 ms bound the wait to roughly a second, or somewhat more where sleeping
  // is coarse, and the next line turns a timeout into a failure.
  for (int i = 0; i < 500 && load->progress() < 0.9f; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_FLOAT_EQ(load->progress(), 0.9f);
  // An update with the parsed scene ready but activation forbidden. It has to leave the old scene
  // alone.
  scenes.update();
  // Parsed but held back: nothing of the new scene exists yet, the old one still stands.
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(rootNames(), (std::vector<std::string>{"loader"}));

  load->allowSceneActivation = true;
  scenes.update();
  ASSERT_TRUE(load->isDone());
  EXPECT_FALSE(load->failed());
  EXPECT_EQ(scenes.activeSceneIndex(), 1);
  // Frees the loader, which the scene change had only marked as destroyed.
  world_->endFrame();
  EXPECT_EQ(rootNames(), (std::vector<std::string>{"table", "Canvas", "1", "2"}));
  EXPECT_EQ(world_->find("Canvas")->getComponent<Probe>()->target, world_->find("table"));
}

// Headless runs wait at the hand-over: the first update after activation is allowed takes the
// new scene, however far the worker has got; before that nothing waits.
TEST_F(SceneFileTest, AWaitingSceneManagerHandsOverAtTheFirstUpdateActivationIsAllowed) {
  write("scenes/loading.json", R"({"objects": [{"name": "loader"}]})");
  write("scenes/game.json", R"({"objects": [{"repeat": {"var": "n", "from": 1, "to": 300}, "name": "${n}"}]})");
  SceneManager& scenes = world_->scenes();
  scenes.setSceneList({"scenes/loading.json", "scenes/game.json"});
  // With this set there is no need to poll as in the test above: the update that is allowed to
  // activate waits for the worker itself. The 300 objects give the worker something to do, so that
  // it need not be finished by then.
  scenes.setWaitForBackgroundLoads(true);
  ASSERT_TRUE(scenes.loadScene(0));
  auto load = scenes.loadSceneAsync(1);
  load->allowSceneActivation = false;
  // Activation is still forbidden, so this call has to return with the load unfinished and must
  // not block on the worker.
  scenes.update();
  EXPECT_FALSE(load->isDone());
  load->allowSceneActivation = true;
  scenes.update();
  ASSERT_TRUE(load->isDone());
  EXPECT_FALSE(load->failed());
  EXPECT_EQ(scenes.activeSceneIndex(), 1);
  world_->endFrame();
  EXPECT_EQ(rootNames().size(), 300u);
}

TEST_F(SceneFileTest, BackgroundLoadWithAMissingIncludeFailsAndKeepsTheCurrentScene) {
  write("scenes/loading.json", R"({"objects": [{"name": "loader"}]})");
  write("scenes/game.json", R"({"include": ["scenes/table.json"], "objects": [{"name": "cueBall"}]})");
  std::vector<std::string> logged;
  // Replaces the silent sink for this test, since a failed background load gives its reason
  // through the log. The scene manager returns only flags, with no list of errors.
  log::setSink([&](log::Level, std::string_view m) { logged.emplace_back(m); });
  SceneManager& scenes = world_->scenes();
  scenes.setSceneList({"scenes/loading.json", "scenes/game.json"});
  ASSERT_TRUE(scenes.loadScene(0));
  auto load = scenes.loadSceneAsync(1);
  // Here update() is called on each round, because the load has to be taken to its end and not
  // just to the point where parsing is done. The loop stops after 500 rounds if that never
  // happens.
  for (int i = 0; i < 500 && !load->isDone(); ++i) {
    scenes.update();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(load->isDone());
  EXPECT_TRUE(load->failed());
  // A failed load changes neither the active index nor the objects, so the loading scene goes on
  // as if nothing had been asked for.
  EXPECT_EQ(scenes.activeSceneIndex(), 0);
  EXPECT_EQ(rootNames(), (std::vector<std::string>{"loader"}));
  std::string all;
  for (auto& m : logged) all += m + "\n";
  EXPECT_NE(all.find("scenes/game.json /include/0: cannot read included scene scenes/table.json"), std::string::npos)
      << all;
  // The synchronous load says the same.
  logged.clear();
  EXPECT_FALSE(scenes.loadScene(1));
  EXPECT_EQ(rootNames(), (std::vector<std::string>{"loader"}));
  // The sink above refers to the local `logged`, so a plain one takes its place before that vector
  // goes out of scope.
  log::setSink([](log::Level, std::string_view) {});
}

TEST_F(SceneFileTest, ASceneChangeKeepsOnlyTheObjectsMarkedToSurvive) {
  write("scenes/loading.json", R"({"objects": [
      {"name": "loader", "components": [{"type": "Probe"}]},
      {"name": "AdBridge", "survivesSceneChange": true, "children": [{"name": "receiver"}]}]})");
  write("scenes/game.json",
        R"({"objects": [{"name": "cueBall", "components": [{"type": "Probe", "target": "AdBridge/receiver"}]}]})");
  SceneManager& scenes = world_->scenes();
  scenes.setSceneList({"scenes/loading.json", "scenes/game.json"});
  ASSERT_TRUE(scenes.loadScene(0));
  // Kept so that the check after the change can compare addresses. Finding an object of the same
  // name would not show that it is the same one and not a new copy.
  GameObject* bridge = world_->find("AdBridge");
  ASSERT_TRUE(scenes.loadScene(1));
  world_->endFrame();
  EXPECT_EQ(rootNames(), (std::vector<std::string>{"AdBridge", "cueBall"}));
  EXPECT_EQ(world_->find("AdBridge"), bridge);
  // The new scene's objects can refer to the survivors.
  EXPECT_EQ(world_->find("cueBall")->getComponent<Probe>()->target, world_->find("AdBridge/receiver"));
  // Exactly one: the loader was destroyed, and was not told so twice. It is counted after
  // endFrame(), when the old scene has been cleared away.
  EXPECT_EQ(std::count(Probe::events.begin(), Probe::events.end(), "destroy loader"), 1);
}

}  // namespace

// Settings are applied in the order the file writes them, whatever their names, so a later
// key may build on an earlier one.
struct OrderProbe : Behaviour {
  // Collects the names of the settings in the order they were applied; the values play no part.
  std::vector<std::string> applied;
};

TEST_F(SceneFileTest, SettingsApplyInTheOrderTheFileWritesThem) {
  // The type is registered in this test's world only, and the returned handle is kept so that the
  // loop can add settings to it one by one.
  auto t = world_->registry().add<OrderProbe>("OrderProbe");
  // The names are deliberately out of alphabetical order: a loader that kept its keys sorted would
  // apply alpha, mid, zeta and fail. Each function captures the pointer to a literal, which
  // remains valid after the loop.
  for (const char* key : {"zeta", "alpha", "mid"})
    t.setting(key, [key](OrderProbe& p, const SceneValue&) { p.applied.push_back(key); });
  SceneLoadResult r = load(R"({"objects": [{"name": "o", "components": [
      {"type": "OrderProbe", "zeta": 1, "alpha": 2, "mid": 3}]}]})");
  ASSERT_TRUE(r.ok) << joined(r);
  auto* p = world_->find("o")->getComponent<OrderProbe>();
  EXPECT_EQ(p->applied, (std::vector<std::string>{"zeta", "alpha", "mid"}));
}

// A background load decodes the pictures its scene names (and those of its "preload"
// folders) on the worker and hands them to the world's resources once parsed, before
// activation, queued for the renderer; the build then finds them there.
TEST_F(SceneFileTest, ABackgroundLoadDecodesItsPicturesOnTheWorkerAndHandsThemOverBeforeActivation) {
  std::filesystem::create_directories(dir_ / "Icons");
  writePng(dir_ / "Icons/a.png");
  writePng(dir_ / "Icons/b.png");
  write("scenes/loading.json", R"({"objects": [{"name": "loader"}]})");
  write("scenes/game.json", R"({"preload": ["Icons"],
      "objects": [{"name": "p", "components": [{"type": "Probe", "picture": "Pics/dot"}]}]})");
  SceneManager& scenes = world_->scenes();
  scenes.setSceneList({"scenes/loading.json", "scenes/game.json"});
  ASSERT_TRUE(scenes.loadScene(0));
  auto load = scenes.loadSceneAsync(1);
  load->allowSceneActivation = false;
  for (int i = 0; i < 500 && load->progress() < 0.9f; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // This update takes over the decoded pictures but builds nothing, since activation is still off.
  // It must come before the look at the queue, which belongs to the world's resources and not to
  // the worker.
  scenes.update();
  ASSERT_FALSE(load->isDone());
  std::vector<std::string> queued;
  std::shared_ptr<const Texture> dot;
  // The queue holds weak references, so a picture stays alive only if something else owns it. No
  // object uses them yet, so a successful lock() shows that they are kept for the coming scene.
  for (auto& w : world_->resources().uploadQueue()) {
    auto t = w.lock();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->hasPixels()) << t->name();
    EXPECT_TRUE(t->releasesPixelsAfterUpload()) << t->name();
    queued.push_back(t->name());
    if (t->name() == "Pics/dot") dot = t;
  }
  // Sorted because the test is about which pictures are queued and not about their order.
  std::sort(queued.begin(), queued.end());
  EXPECT_EQ(queued, (std::vector<std::string>{"Icons/a", "Icons/b", "Pics/dot"}));

  load->allowSceneActivation = true;
  scenes.update();
  ASSERT_TRUE(load->isDone());
  ASSERT_FALSE(load->failed());
  // Compares pointers: the build has to find the texture the worker decoded, not load an equal one
  // from the file a second time.
  EXPECT_EQ(world_->find("p")->getComponent<Probe>()->picture, dot);
}

// Once the game scene has taken over, the pictures only the loading screen used are let go
// (their GPU copies with them); the new scene's, its preloaded folders' among them, stay.
TEST_F(SceneFileTest, PicturesOnlyTheOldSceneUsedAreLetGoAfterTheHandOver) {
  std::filesystem::create_directories(dir_ / "Icons");
  writePng(dir_ / "Icons/a.png");
  writePng(dir_ / "Icons/b.png");
  write("scenes/loading.json",
        R"({"objects": [{"name": "loader", "components": [{"type": "Probe", "picture": "Pics/dot"}]}]})");
  write("scenes/game.json", R"({"preload": ["Icons"],
      "objects": [{"name": "p", "components": [{"type": "Probe", "picture": "Icons/a"}]}]})");
  SceneManager& scenes = world_->scenes();
  scenes.setSceneList({"scenes/loading.json", "scenes/game.json"});
  ASSERT_TRUE(scenes.loadScene(0));
  // A weak reference, so that the test itself does not keep the picture alive and spoil the check
  // for its release.
  std::weak_ptr<const Texture> loadingPicture = world_->find("loader")->getComponent<Probe>()->picture;
  ASSERT_FALSE(loadingPicture.expired());

  auto load = scenes.loadSceneAsync(1);
  for (int i = 0; i < 500 && load->progress() < 0.9f; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // Activation was not forbidden in this test, so once the worker is done a single update
  // completes the change.
  scenes.update();
  ASSERT_TRUE(load->isDone());
  ASSERT_FALSE(load->failed());
  std::weak_ptr<const Texture> preloaded;  // asked for by no object yet
  for (auto& w : world_->resources().uploadQueue())
    if (auto t = w.lock(); t && t->name() == "Icons/b") preloaded = t;
  // Nothing in the scene uses Icons/b. It lives only because the scene named its folder under
  // "preload".
  ASSERT_FALSE(preloaded.expired());

  world_->endFrame();  // the loading scene's objects are freed
  // Has to follow endFrame(): until the loader is freed, its probe still holds the picture. This
  // update is the one that lets go of pictures without a user, while the preloaded ones stay.
  scenes.update();
  EXPECT_TRUE(loadingPicture.expired());
  EXPECT_FALSE(preloaded.expired());
  EXPECT_EQ(world_->resources().loadTexture("Icons/b"), preloaded.lock());
  EXPECT_EQ(world_->find("p")->getComponent<Probe>()->picture, world_->resources().loadTexture("Icons/a"));
  // Asked for again, it is read from its file again.
  EXPECT_NE(world_->resources().loadTexture("Pics/dot"), nullptr);
}

// Pictures of the "onDemand" folders are only measured by a background load, and wait for
// no upload; each can still be read from its file when something draws it.
TEST_F(SceneFileTest, OnDemandPicturesAreMeasuredAtLoadAndReadWhenWanted) {
  std::filesystem::create_directories(dir_ / "Icons");
  writePng(dir_ / "Icons/a.png");
  write("scenes/loading.json", R"({"objects": [{"name": "loader"}]})");
  write("scenes/game.json", R"({"onDemand": ["Icons"], "objects": [{"name": "p", "components": [
      {"type": "Probe", "picture": "Pics/dot"}, {"type": "Probe", "picture": "Icons/a"}]}]})");
  SceneManager& scenes = world_->scenes();
  scenes.setSceneList({"scenes/loading.json", "scenes/game.json"});
  ASSERT_TRUE(scenes.loadScene(0));
  // Not called `load`, because a local of that name would hide the fixture's load(), which is used
  // at the end of this test.
  auto background = scenes.loadSceneAsync(1);
  background->allowSceneActivation = false;
  for (int i = 0; i < 500 && background->progress() < 0.9f; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  scenes.update();
  std::vector<std::string> queued;
  for (auto& w : world_->resources().uploadQueue())
    if (auto t = w.lock()) queued.push_back(t->name());
  // Pics/dot lies outside the on-demand folder and is decoded and queued as usual. Icons/a is
  // missing from the queue although an object of the scene names it.
  EXPECT_EQ(queued, (std::vector<std::string>{"Pics/dot"}));
  background->allowSceneActivation = true;
  scenes.update();
  ASSERT_TRUE(background->isDone());
  ASSERT_FALSE(background->failed());

  std::vector<std::shared_ptr<const Texture>> pictures;
  // The components are visited in file order, which is why index 1 below is the picture from
  // Icons.
  world_->find("p")->forEachComponent<Probe>([&](const Probe& p) { pictures.push_back(p.picture); });
  ASSERT_EQ(pictures.size(), 2u);
  const Texture& icon = *pictures[1];
  EXPECT_EQ(icon.name(), "Icons/a");
  EXPECT_EQ(icon.width(), 1);
  EXPECT_FALSE(icon.hasPixels());
  // Reads the file now, and works through a const reference: having the pixels or not is treated
  // as a cache and not as part of the picture's value.
  ASSERT_TRUE(icon.readPixels());
  ASSERT_TRUE(icon.hasPixels());
  EXPECT_EQ(icon.pixels()[0], 255);  // the file's red
  EXPECT_EQ(icon.pixels()[1], 0);
  // Once released (uploaded), it reads again; a file that has gone gives nothing, and the
  // picture keeps its size.
  icon.releasePixels();
  std::filesystem::remove(dir_ / "Icons/a.png");
  // Reports failure by returning false. The width checked below comes from the measurement made at
  // load, so layout that depends on it survives the loss of the file.
  EXPECT_FALSE(icon.readPixels());
  EXPECT_FALSE(icon.hasPixels());
  EXPECT_EQ(icon.width(), 1);

  // The section's faults.
  for (const char* bad : {R"("Icons")", R"([3])", R"(["Nope"])"}) {
    SCOPED_TRACE(bad);
    // The three values stand for three kinds of mistake: no array, an entry that is not a string,
    // and a folder without pictures. The scene is otherwise empty, so the fault can only come from
    // this section.
    auto r = load(std::string(R"({"onDemand": )") + bad + R"(, "objects": []})");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(joined(r).find("t.json /onDemand"), std::string::npos) << joined(r);
  }
}

// Without pixels wanted (nothing draws), a picture has its size and no pixels, however it
// is loaded; nothing waits for an upload.
TEST_F(SceneFileTest, WithoutPixelsWantedPicturesAreMeasuredNotDecoded) {
  // Has to be set before the first scene is loaded, because it decides how pictures are read from
  // then on.
  world_->resources().setDecodePixels(false);
  write("scenes/loading.json", R"({"objects": [{"name": "loader"}]})");
  write("scenes/game.json",
        R"({"objects": [{"name": "p", "components": [{"type": "Probe", "picture": "Pics/dot"}]}]})");
  SceneManager& scenes = world_->scenes();
  scenes.setSceneList({"scenes/loading.json", "scenes/game.json"});
  ASSERT_TRUE(scenes.loadScene(0));
  auto background = scenes.loadSceneAsync(1);
  for (int i = 0; i < 500 && !background->isDone(); ++i) {
    scenes.update();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(background->isDone());
  ASSERT_FALSE(background->failed());
  auto picture = world_->find("p")->getComponent<Probe>()->picture;
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width(), 1);
  EXPECT_EQ(picture->height(), 1);
  EXPECT_FALSE(picture->hasPixels());
  // A picture without pixels has nothing to send to the GPU, so it must not wait in the queue,
  // where a run that draws nothing would never take it out.
  EXPECT_TRUE(world_->resources().uploadQueue().empty());
  // A synchronous load the same.
  auto r = load(R"({"objects": [{"name": "q", "components": [{"type": "Probe", "picture": "Pics/dot"}]}]})");
  ASSERT_TRUE(r.ok) << joined(r);
  EXPECT_FALSE(world_->find("q")->getComponent<Probe>()->picture->hasPixels());
}

TEST_F(SceneFileTest, PreloadNamesFoldersOfPictures) {
  struct Case {
    // Raw JSON, pasted in as the value of "preload", so a row can give the wrong type as easily as
    // a wrong name.
    const char* preload;
    const char* error;  // nullptr: loads
  };
  // A folder that does not exist and a path leading out of the asset folder get the same message,
  // as neither yields a picture.
  const Case cases[] = {
      {R"(["Pics"])", nullptr},
      {R"("Pics")", "t.json /preload: expected an array of folder names"},
      {R"([3])", "t.json /preload/0: expected a folder name"},
      {R"(["Nope"])", "t.json /preload/0: no pictures in folder 'Nope'"},
      {R"(["../x"])", "t.json /preload/0: no pictures in folder '../x'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preload);
    auto r = load(std::string(R"({"preload": )") + c.preload + R"(, "objects": []})");
    // A null error marks the row that has to load. The rows with a text must fail and contain it.
    if (!c.error) {
      EXPECT_TRUE(r.ok) << joined(r);
    } else {
      EXPECT_FALSE(r.ok);
      EXPECT_NE(joined(r).find(c.error), std::string::npos) << joined(r);
    }
  }
}
