// Names as data: operations and readable fields reached by name, and the errors for names
// or arguments that do not fit.
#include "engine/core/registry.h"

#include <gtest/gtest.h>

#include "engine/platform/world.h"
#include "test_support.h"

using namespace engine;
using engine::testing::LogCapture;

namespace {

// Registers a sample behaviour's methods and members under text names, then reaches them by those
// names through the registry, the object and the world. The fixture registers the class before it
// creates the object that carries it. Calls hand over one typed argument or none, and the
// behaviour stores what it receives so the tests can see which method ran. Failures are judged
// twice, by the returned value and by the exact message in the captured log.
enum class Mode { Off, Slow, Fast };

// Each setter stores its argument in a member whose starting value differs from what the
// successful calls pass, so an untouched member shows that the setter did not run.
struct Panel : Behaviour {
  static inline bool soundOn = true;
  static inline std::string version = "1.2";
  int clicks = 0;
  int lastInt = -1;
  float lastFloat = -1;
  bool lastBool = false;
  std::string lastText;
  Mode mode = Mode::Off;
  float volume = 0.5f;
  bool visible = true;
  std::string title = "Menu";

  void click() { ++clicks; }
  void setCount(int v) { lastInt = v; }
  void setPower(float v) { lastFloat = v; }
  void setFlag(bool v) { lastBool = v; }
  // This takes its string by value and setTitle by const reference; both have to register as
  // string operations.
  void setName(std::string v) { lastText = std::move(v); }
  void setTitle(const std::string& v) { title = v; }
  void setMode(Mode m) { mode = m; }
};

// Registered under the same name by another part of the program: the class grows.
struct Unlisted : Behaviour {
  // These tests do not add this class to the registry, so a call to hello by name has to fail.
  void hello() {}
};

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world_.registry()
        .add<Panel>("Panel")
        .op("click", &Panel::click)
        .op("setCount", &Panel::setCount)
        .op("setPower", &Panel::setPower)
        .op("setFlag", &Panel::setFlag)
        .op("setName", &Panel::setName)
        .op("setTitle", &Panel::setTitle)
        .op("setMode", &Panel::setMode)
        .field("clicks", &Panel::clicks)
        .field("mode", &Panel::mode)
        .field("volume", &Panel::volume)
        .field("visible", &Panel::visible)
        .field("title", &Panel::title)
        .staticField("soundOn", &Panel::soundOn)
        .staticField("version", &Panel::version);
    // object_ is first the parent and then its child, and stays on the child. Its path,
    // Canvas/Settings, is what the error messages must contain.
    object_ = &world_.createObject("Canvas");
    object_ = &world_.createObject("Settings", object_);
    panel_ = &object_->addComponent<Panel>();
  }

  LogCapture logs_;
  // Declared after logs_, so the world is destroyed while the log capture still exists. The two
  // pointers below are borrowed from it and must not be deleted.
  World world_;
  GameObject* object_ = nullptr;
  Panel* panel_ = nullptr;
};

TEST_F(RegistryTest, OperationsOfEveryArgumentKindAreCalledByName) {
  Registry& r = world_.registry();
  EXPECT_TRUE(r.call(*panel_, "click"));
  EXPECT_TRUE(r.call(*panel_, "setCount", 7));
  EXPECT_TRUE(r.call(*panel_, "setPower", 0.25f));
  EXPECT_TRUE(r.call(*panel_, "setFlag", true));
  EXPECT_TRUE(r.call(*panel_, "setName", std::string("Ann")));
  EXPECT_TRUE(r.call(*panel_, "setTitle", std::string("Pause")));
  // Enumerators count from 0, so 2 is Mode::Fast.
  EXPECT_TRUE(r.call(*panel_, "setMode", 2));  // an enumeration by its integer value
  EXPECT_EQ(panel_->clicks, 1);
  EXPECT_EQ(panel_->lastInt, 7);
  EXPECT_FLOAT_EQ(panel_->lastFloat, 0.25f);
  EXPECT_TRUE(panel_->lastBool);
  EXPECT_EQ(panel_->lastText, "Ann");
  EXPECT_EQ(panel_->title, "Pause");
  EXPECT_EQ(panel_->mode, Mode::Fast);
  EXPECT_EQ(logs_.count(log::Level::Error), 0) << logs_.text();

  const TypeInfo* info = r.find("Panel");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->findOperation("setPower")->kind, ArgKind::Float);
  // An enumeration operation reports the plain integer kind, so a caller that looks up the kind
  // passes an int.
  EXPECT_EQ(info->findOperation("setMode")->kind, ArgKind::Int);
  // The same address is expected, so looking up by object and by name must lead to one shared
  // description.
  EXPECT_EQ(r.typeOf(*panel_), info);
  EXPECT_EQ(object_->getComponent("Panel"), panel_);
  EXPECT_EQ(object_->getComponent("Nope"), nullptr);
}

TEST_F(RegistryTest, FieldsAreReadByNameAndShownAsTheInterfaceShowsThem) {
  Registry& r = world_.registry();
  panel_->clicks = 12;
  panel_->mode = Mode::Slow;
  struct Case {
    const char* field;
    // The value carries its kind: an enumeration arrives as an int and a bool stays a bool, which
    // is why true reads "True" and not "1".
    FieldValue value;
    const char* text;
  };
  const Case cases[] = {
      {"clicks", 12, "12"},
      {"mode", 1, "1"},
      {"volume", 0.5f, "0.5"},
      {"visible", true, "True"},
      {"title", std::string("Menu"), "Menu"},
      {"soundOn", true, "True"},
      {"version", std::string("1.2"), "1.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    auto v = r.readField(*panel_, c.field);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, c.value);
    EXPECT_EQ(fieldValueText(*v), c.text);
  }
  // Static fields are read live, not copied at registration.
  Panel::soundOn = false;
  EXPECT_EQ(fieldValueText(*r.readField(*panel_, "soundOn")), "False");
  // The member is static and outlives the fixture, so it is put back for tests that run later in
  // the same process.
  Panel::soundOn = true;
  EXPECT_EQ(fieldValueText(FieldValue(0.1f)), "0.1");  // shortest form, not 0.100000
  EXPECT_EQ(fieldValueText(FieldValue(-3)), "-3");
}

TEST_F(RegistryTest, UnknownNamesAndWrongArgumentsAreErrorsNamingObjectClassAndName) {
  Registry& r = world_.registry();
  struct Case {
    const char* operation;
    Arg arg;
    const char* message;
  };
  // Kinds must match exactly. C++ would turn the int 1 into a float for setPower, but a call by
  // name refuses it. An empty Arg means no argument, which is wrong for setName just as an
  // argument is wrong for click.
  const Case cases[] = {
      {"clik", {}, "call on Canvas/Settings: class Panel has no operation 'clik'"},
      {"click", 3, "call Panel.click on Canvas/Settings: takes nothing, given an int"},
      {"setCount", 1.5f, "call Panel.setCount on Canvas/Settings: takes an int, given a float"},
      {"setPower", 1, "call Panel.setPower on Canvas/Settings: takes a float, given an int"},
      {"setFlag", std::string("yes"), "call Panel.setFlag on Canvas/Settings: takes a bool, given a string"},
      {"setName", {}, "call Panel.setName on Canvas/Settings: takes a string, given nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    logs_.clear();
    EXPECT_FALSE(r.call(*panel_, c.operation, c.arg));
    EXPECT_EQ(logs_.count(log::Level::Error), 1);
    EXPECT_TRUE(logs_.contains(c.message)) << logs_.text();
  }
  // Nothing was called by any of them.
  EXPECT_EQ(panel_->clicks, 0);
  // These are Panel's starting values, so a refused call must not reach the method even with a
  // converted argument.
  EXPECT_EQ(panel_->lastInt, -1);
  EXPECT_EQ(panel_->lastFloat, -1);
  EXPECT_TRUE(panel_->lastText.empty());

  logs_.clear();
  // A failed read gives an empty optional, so it cannot be mistaken for a field holding 0 or an
  // empty string.
  EXPECT_FALSE(r.readField(*panel_, "clickz").has_value());
  EXPECT_TRUE(logs_.contains("read field on Canvas/Settings: class Panel has no readable field 'clickz'"))
      << logs_.text();

  logs_.clear();
  // Adding a component by its type works without registration; it is the call by name that needs
  // it.
  auto& stranger = object_->addComponent<Unlisted>();
  EXPECT_FALSE(r.call(stranger, "hello"));
  EXPECT_TRUE(logs_.contains("call 'hello' on Canvas/Settings: its class is not registered")) << logs_.text();
}

TEST_F(RegistryTest, ASecondRegistrationUnderTheSameNameExtendsTheClass) {
  Registry& r = world_.registry();
  // The new name leads to the same method as "click", so a total of 2 proves that the old
  // operation survived and the new one was added.
  r.add<Panel>("Panel").op("again", &Panel::click);
  EXPECT_TRUE(r.call(*panel_, "again"));
  EXPECT_TRUE(r.call(*panel_, "click"));
  EXPECT_EQ(panel_->clicks, 2);
}

TEST_F(RegistryTest, MessagesGoToTheFirstObjectOfThatNameWithTheOperation) {
  // Two objects named "Receiver": only the second has a Panel.
  world_.createObject("Receiver");
  // The name is matched first and the operation second, so the search must pass over the root
  // object of that name and go on to this one, deeper in the tree.
  GameObject& second = world_.createObject("Receiver", object_);
  auto& p1 = second.addComponent<Panel>();
  auto& p2 = second.addComponent<Panel>();
  EXPECT_TRUE(world_.sendMessage("Receiver", "setName", std::string("closed")));
  // Every behaviour of that object with the operation hears it.
  EXPECT_EQ(p1.lastText, "closed");
  EXPECT_EQ(p2.lastText, "closed");
  // The parent object also has a Panel with setName, but its name is Settings, so it must stay
  // untouched.
  EXPECT_EQ(panel_->lastText, "");

  logs_.clear();
  // The argument's kind is part of the search: setName exists but takes a string, so with an int
  // no object qualifies and the message says so.
  EXPECT_FALSE(world_.sendMessage("Receiver", "setName", 5));
  EXPECT_TRUE(logs_.contains("sendMessage: no object named 'Receiver' has an operation 'setName' taking an int"))
      << logs_.text();
  EXPECT_FALSE(world_.sendMessage("Nobody", "click"));
}

}  // namespace
