/*
 * Drives the interface through a headless-style fixture: each test puts a small scene under a
 * canvas, feeds pointer, key and text events one frame at a time, and compares the handler calls
 * that come out. A frame first hands its events to the world's input and then lets the UI system
 * process them, so the order of those two steps matters. Handlers named in the scene land in a
 * recorder component, whose list of strings is taken and emptied between checks, so each
 * expectation covers just the gestures since the last take. Expected values follow from canvas
 * coordinates, which are half the screen pixels that events carry. The tests cover hit testing,
 * handler binding, sliders, text fields, toggles and keyboard or controller focus.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "engine/core/log.h"
#include "engine/platform/world.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/scene_file.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

using namespace engine;

namespace {

// Receives interface handlers and writes down what reached it.
struct Recorder : Behaviour {
  // One list for all handlers, so a comparison checks the order between different events as well
  // as their values, such as pointer up before click.
  std::vector<std::string> calls;
  void hit(std::string s) { calls.push_back("hit " + s); }
  void down() { calls.push_back("down"); }
  void up() { calls.push_back("up"); }
  void number(int v) { calls.push_back("int " + std::to_string(v)); }
  void amount(float v) {
    // A stream prints 0.5 as "0.5" and 2 as "2", where std::to_string would pad both with zeros;
    // the expected strings rely on the short form.
    std::ostringstream s;
    s << "float " << v;
    calls.push_back(s.str());
  }
  void flag(bool v) { calls.push_back(v ? "bool true" : "bool false"); }
  void name(std::string v) { calls.push_back("string " + v); }
  void ended(std::string v) { calls.push_back("ended " + v); }
  void submitted(std::string v) { calls.push_back("submitted " + v); }

  // As the settings screen treats its sensitivity slider: values near 1 snap to exactly 1,
  // and the slider is set to 1 from inside its own change handler.
  Slider* snapped = nullptr;
  // Logs before it sets, so the value that arrived stands ahead of the snapped one. With 0.95 it
  // logs 0.95, then setValue(1) calls it again with 1; that inner call also sets 1, but the slider
  // already holds it and sends no event, which ends the recursion. The snapped pointer must be set
  // before the first event in the range.
  void snap(float v) {
    amount(v);
    if (v > 0.92f && v < 1.08f) snapped->setValue(1.0f);
  }
};

// A 1708 × 960 screen: a canvas point (x, y) is the screen pixel (2x, 2y).
class UiEventsTest : public ::testing::Test {
 protected:
  UiEventsTest() : world_(WorldConfig{"", 1, 1708, 960}) {
    // The class and its operations must be registered before a scene is loaded, because handlers
    // in the JSON refer to both by these strings.
    world_.registry()
        .add<Recorder>("Recorder")
        .op("hit", &Recorder::hit)
        .op("down", &Recorder::down)
        .op("up", &Recorder::up)
        .op("number", &Recorder::number)
        .op("amount", &Recorder::amount)
        .op("flag", &Recorder::flag)
        .op("name", &Recorder::name)
        .op("ended", &Recorder::ended)
        .op("submitted", &Recorder::submitted)
        .op("snap", &Recorder::snap);
    // Keeps error messages only, so a test can count refusals without other log output getting in.
    // The lambda captures the fixture, so it must not outlive it.
    oldSink_ = log::setSink([this](log::Level level, std::string_view m) {
      if (level == log::Level::Error) logged_.emplace_back(m);
    });
  }
  // Runs before the members are destroyed, so nothing logged while the world is torn down can
  // reach logged_ after it is gone.
  ~UiEventsTest() override { log::setSink(oldSink_); }

  // Loads `children` under a canvas, beside a "Receiver" object with a Recorder.
  void load(const std::string& children) {
    // The receiver comes first and the canvas second. Children are pasted in as raw JSON, so
    // several of them need commas between them but no brackets around them.
    std::string scene = R"({"objects": [{"name": "Receiver", "components": [{"type": "Recorder"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [)" +
                        children + "]}]}";
    SceneLoadResult r = loadSceneText(world_, scene, "ui.json");
    // ASSERT_TRUE returns from the enclosing function on failure, which is why this helper returns
    // void and hands its result over through recorder_.
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    recorder_ = world_.find("Receiver")->getComponent<Recorder>();
  }
  // Returns the calls since the last take and leaves the list empty. The explicit clear is needed
  // because a moved-from vector has no guaranteed contents.
  std::vector<std::string> takeCalls() {
    auto c = std::move(recorder_->calls);
    recorder_->calls.clear();
    return c;
  }

  static InputEvent pointer(InputEvent::Kind kind, Vec2 canvasPoint) {
    InputEvent e;
    e.kind = kind;
    // Events carry screen pixels, so canvas point (150, 150) is sent as (300, 300).
    e.position = canvasPoint * 2;
    return e;
  }
  static InputEvent key(Key k) {
    InputEvent e;
    e.kind = InputEvent::Kind::KeyDown;
    e.key = k;
    return e;
  }
  // Typed characters travel as their own event kind, apart from key presses, so a field can get
  // text and editing keys in the same frame.
  static InputEvent typed(std::string s) {
    InputEvent e;
    e.kind = InputEvent::Kind::Text;
    e.text = std::move(s);
    return e;
  }
  // Advances the clock by a sixtieth of a second and runs one input and interface step. Called
  // without events it still runs that step, which lets the UI react to objects that were shown or
  // hidden since the last one.
  void frame(std::vector<InputEvent> events = {}) {
    time_ += 1.0 / 60;
    world_.input().beginFrame(events, time_);
    world_.ui().processEvents();
  }
  void press(Vec2 p) { frame({pointer(InputEvent::Kind::PointerDown, p)}); }
  void moveTo(Vec2 p) { frame({pointer(InputEvent::Kind::PointerMove, p)}); }
  void release(Vec2 p) { frame({pointer(InputEvent::Kind::PointerUp, p)}); }
  // Runs a script from the scripted input source to its end, one frame per step.
  void play(ScriptedInput script, const std::function<void()>& afterEachFrame = {}) {
    // The script is this function's own copy, so consuming it leaves the caller's script as it
    // was. The callback runs after the interface has handled the frame, so it sees the values that
    // frame produced.
    while (!script.empty()) {
      frame(script.next());
      if (afterEachFrame) afterEachFrame();
    }
  }
  // For scripted gestures, which take screen pixels; press, moveTo and release take canvas points
  // and scale them in pointer().
  static Vec2 px(Vec2 canvasPoint) { return canvasPoint * 2; }
  // Down in one frame, up in the next.
  void tap(Vec2 p) { play(ScriptedInput().tap(px(p))); }

  World world_;
  // Owned by the world. It is null until load() or the test itself sets it, and takeCalls() needs
  // it set.
  Recorder* recorder_ = nullptr;
  double time_ = 0;
  std::vector<std::string> logged_;
  log::Sink oldSink_;
};

using Calls = std::vector<std::string>;

// Builds one handler entry aimed at the receiver. The argument is pasted in as JSON, so a string
// must bring its own quotes: "\"A\"" gives "arg": "A", while "3" gives a number. Without an
// argument the key is left out, and the operation has to take the event's own value or none.
std::string handler(const std::string& op, const std::string& arg = "") {
  return R"({"target": "Receiver", "component": "Recorder", "op": ")" + op + "\"" +
         (arg.empty() ? "" : ", \"arg\": " + arg) + "}";
}

// Anchors and pivot all sit at the parent's lower left corner, so pos is the box's own lower left
// corner and size its real size: {100, 100} with {200, 100} covers x 100..300 and y 100..200. The
// text in more must begin with a comma because it continues the component list, while children is
// a bare comma-separated list.
std::string box(const std::string& name, Vec2 pos, Vec2 size, const std::string& more = "",
                const std::string& children = "") {
  std::ostringstream s;
  s << R"({"name": ")" << name << R"(", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],)"
    << R"( "pivot": [0, 0], "anchoredPosition": [)" << pos.x << ", " << pos.y << R"(], "sizeDelta": [)" << size.x
    << ", " << size.y << "]}" << more << "]" << (children.empty() ? "" : ", \"children\": [" + children + "]")
    << "}";
  return s.str();
}

// Two overlapping buttons (B drawn over A), a label on A and a decoration over B that
// takes no hits. A spans x 100..300, B x 200..400, both y 100..200.
const std::string kTwoButtons =
    box("A", {100, 100}, {200, 100},
        R"(, {"type": "Image"}, {"type": "Button", "onClick": [)" + handler("hit", "\"A\"") +
            R"(], "onPointerUp": [)" + handler("up") + "]}",
        R"({"name": "Label", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
            "sizeDelta": [0, 0]}, {"type": "Text", "text": "A"}]})") +
    ",\n" +
    box("B", {200, 100}, {200, 100},
        R"(, {"type": "Image"}, {"type": "Button", "onClick": [)" + handler("hit", "\"B\"") + "]}") +
    ",\n" + box("Decoration", {250, 100}, {50, 100}, R"(, {"type": "Image", "raycastTarget": false})");

}  // namespace

TEST_F(UiEventsTest, ClickGoesToTheFrontMostTargetUnderThePointer) {
  load(kTwoButtons);
  struct Case {
    Vec2 at;
    Calls calls;
  };
  const Case cases[] = {
      {{150, 150}, {"hit A"}},  // on A's label: the hit reaches the button above it
      {{260, 150}, {"hit B"}},  // overlap, under the decoration: B is drawn over A
      {{350, 150}, {"hit B"}},
      {{500, 300}, {}},  // nothing there
  };
  for (const Case& k : cases) {
    tap(k.at);
    Calls got = takeCalls();
    // Only A has a pointer-up handler, so its "up" is dropped to compare clicks alone.
    std::erase(got, "up");
    EXPECT_EQ(got, k.calls) << k.at.x << ", " << k.at.y;
  }
  // The raycast takes screen pixels and returns the object that was hit, here the label itself and
  // not the button above it. Passing the hit on to the button is a separate step, which the taps
  // above show.
  EXPECT_EQ(world_.ui().raycast(Vec2{150, 150} * 2), world_.find("Canvas/A/Label"));
  EXPECT_EQ(world_.ui().raycast(Vec2{260, 150} * 2), world_.find("Canvas/B"));
}

TEST_F(UiEventsTest, InactiveNonBlockingAndNonInteractableElements) {
  load(kTwoButtons);
  GameObject& b = *world_.find("Canvas/B");
  const Vec2 overlap{260, 150};

  b.setActive(false);  // gone: the hit falls through to A
  tap(overlap);
  EXPECT_EQ(takeCalls(), (Calls{"up", "hit A"}));  // pointer up comes before the click
  b.setActive(true);

  // The group's two flags do different things: blocksRaycasts decides whether B is hit at all,
  // interactable whether it answers once hit. In the first case A gets the click, in the second
  // nobody does.
  auto& group = b.addComponent<CanvasGroup>();
  group.blocksRaycasts = false;  // see-through for the pointer
  tap(overlap);
  EXPECT_EQ(takeCalls(), (Calls{"up", "hit A"}));

  group.blocksRaycasts = true;
  group.interactable = false;  // B takes the hit but does nothing, and A is covered
  tap(overlap);
  EXPECT_EQ(takeCalls(), Calls{});

  group.interactable = true;
  // With the group interactable again, only the button's own flag is left to stop the click. As
  // with the group, B still covers A.
  b.getComponent<Button>()->interactable = false;
  tap(overlap);
  EXPECT_EQ(takeCalls(), Calls{});
}

TEST_F(UiEventsTest, ReleaseElsewhereIsNoClickAndTheRawInputStaysForTheGame) {
  load(kTwoButtons);
  press({150, 150});
  EXPECT_TRUE(world_.input().pointerDown());  // the game still sees the press
  EXPECT_EQ(world_.input().touchCount(), 1);
  EXPECT_EQ(world_.ui().pressedControl(), world_.find("Canvas/A")->getComponent<Button>());
  // The control that took the press keeps it until the release, wherever the pointer goes. That is
  // why A hears the pointer up although the release lies over B.
  moveTo({350, 150});
  release({350, 150});  // released over B: pointer up for A, no click anywhere
  EXPECT_EQ(takeCalls(), Calls{"up"});
  EXPECT_TRUE(world_.input().pointerUp());

  press({150, 150});
  world_.find("Canvas/A")->setActive(false);  // a control that goes away is released
  EXPECT_EQ(world_.ui().pressedControl(), nullptr);
  // The press was forgotten when A went inactive, so this release brings neither a pointer up nor
  // a click.
  release({150, 150});
  EXPECT_EQ(takeCalls(), Calls{});
}

TEST_F(UiEventsTest, HandlersPassTheirArgumentOfEveryKind) {
  // One tap runs six handlers in the order they are listed. 0.5 and 2 both go to the float
  // operation, so a whole JSON number must be accepted as a float too.
  load(box("Btn", {0, 0}, {100, 100},
           R"(, {"type": "Image"}, {"type": "Button", "onClick": [)" + handler("number", "3") + ", " +
               handler("amount", "0.5") + ", " + handler("amount", "2") + ", " + handler("flag", "true") + ", " +
               handler("name", "\"Settings\"") + ", " + handler("down") + "]}"));
  auto* button = world_.find("Canvas/Btn")->getComponent<Button>();
  EXPECT_EQ(button->onClick.persistentCalls().size(), 6u);
  EXPECT_EQ(button->onClick.persistentCalls()[0].targetPath, "Receiver");
  tap({50, 50});
  EXPECT_EQ(takeCalls(), (Calls{"int 3", "float 0.5", "float 2", "bool true", "string Settings", "down"}));

  // Code adds handlers the same way; a wrong one is refused with an error.
  GameObject& receiver = *world_.find("Receiver");
  EXPECT_TRUE(button->onClick.addPersistent(receiver, "Recorder", "number", Arg(7)));
  // Each refusal returns false and logs one error, so logged_[0] belongs to the mismatched
  // argument and logged_[1] to the missing operation. The count of two also shows that loading the
  // scene logged no error.
  EXPECT_FALSE(button->onClick.addPersistent(receiver, "Recorder", "number", Arg(std::string("x"))));
  EXPECT_FALSE(button->onClick.addPersistent(receiver, "Recorder", "missing"));
  ASSERT_EQ(logged_.size(), 2u);
  EXPECT_NE(logged_[1].find("Recorder has no operation \"missing\""), std::string::npos) << logged_[1];
  int listened = 0;
  button->onClick.addListener([&] { ++listened; });
  // Clicks from code, with no pointer involved. The handler added above runs after the six from
  // the scene, so "int 7" is the last call.
  button->click();
  EXPECT_EQ(takeCalls().back(), "int 7");
  EXPECT_EQ(listened, 1);
}

namespace {
// One broken handler and a piece of the message it must cause. The event name serves twice: as the
// JSON key that holds the handler and as the end of the path in the error.
struct HandlerFault {
  const char* name;
  const char* component;  // Button or Slider
  const char* event;
  std::string handlerJson;
  const char* expected;
};
}  // namespace

TEST_F(UiEventsTest, BadHandlersAreLoadErrorsWithTheirJsonPath) {
  // The cases differ in where the value would come from. A click carries none, so an int operation
  // needs an "arg", while a slider passes its float along, which does not fit a string operation.
  // 1.5 is refused for an int and not cut to 1.
  const HandlerFault faults[] = {
      {"UnknownOperation", "Button", "onClick", handler("nope"), "Recorder has no operation \"nope\""},
      {"UnknownClass", "Button", "onClick", R"({"target": "Receiver", "component": "Nobody", "op": "up"})",
       "unknown component class \"Nobody\""},
      {"TargetWithoutClass", "Button", "onClick",
       R"({"target": "Canvas", "component": "Recorder", "op": "up"})", "has no Recorder component"},
      {"MissingTarget", "Button", "onClick",
       R"({"target": "Nowhere", "component": "Recorder", "op": "up"})", "Nowhere"},
      {"StringForInt", "Button", "onClick", handler("number", "\"x\""), "takes an int but the handler gives a string"},
      {"FractionForInt", "Button", "onClick", handler("number", "1.5"), "integer"},
      {"ArgumentForNothing", "Button", "onClick", handler("up", "3"), "takes no argument"},
      {"ClickCannotFeedAnInt", "Button", "onClick", handler("number"), "give an \"arg\""},
      {"SliderFloatToString", "Slider", "onValueChanged", handler("name"), "the event passes a float"},
      {"UnknownKey", "Button", "onClick",
       R"({"target": "Receiver", "component": "Recorder", "op": "up", "argument": 1})", "unknown handler key"},
  };
  for (const HandlerFault& f : faults) {
    SCOPED_TRACE(f.name);
    // Every fault gets its own world, so objects or errors from one case cannot affect the next,
    // and the check that no canvas remains means something each time.
    World w(WorldConfig{"", 1, 1708, 960});
    w.registry().add<Recorder>("Recorder").op("up", &Recorder::up).op("number", &Recorder::number).op(
        "name", &Recorder::name);
    std::string scene = std::string(R"({"objects": [{"name": "Receiver", "components": [{"type": "Recorder"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"name": "Control", "components": [{"type": "RectTransform"}, {"type": ")") +
                        f.component + R"(", ")" + f.event + R"(": [)" + f.handlerJson + "]}]}]}]}";
    SceneLoadResult r = loadSceneText(w, scene, "ui.json");
    EXPECT_FALSE(r.ok);
    ASSERT_FALSE(r.errors.empty());
    // The numbers are zero-based positions: the canvas is the second object, the control its first
    // child, the control component comes second after the RectTransform, and the handler is first
    // in its event's list. For a click this gives /objects/1/children/0/components/1/onClick/0.
    std::string path = std::string("ui.json /objects/1/children/0/components/1/") + f.event + "/0";
    EXPECT_NE(r.errors[0].find(path), std::string::npos) << r.errors[0];
    EXPECT_NE(r.errors[0].find(f.expected), std::string::npos) << r.errors[0];
    EXPECT_EQ(w.find("Canvas"), nullptr);  // nothing is left half-built
  }
}

// ---- slider -------------------------------------------------------------------------------

namespace {
// A slider over x 100..300, y 100..120, with a fill and a 20-unit handle.
const std::string kSlider = box(
    "Slider", {100, 100}, {200, 20},
    R"(, {"type": "Image"}, {"type": "Slider", "fillRect": "./FillArea/Fill", "handleRect": "./HandleArea/Handle",
        "value": 0, "onValueChanged": [)" +
        handler("amount") + R"(], "onPointerDown": [)" + handler("down") + R"(], "onPointerUp": [)" + handler("up") +
        "]}",
    R"({"name": "FillArea", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
        "children": [{"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "sizeDelta": [0, 0]}, {"type": "Image"}]}]},
       {"name": "HandleArea", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
        "children": [{"name": "Handle", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "sizeDelta": [20, 0]}, {"type": "Image"}]}]})");
}  // namespace

TEST_F(UiEventsTest, SliderFollowsThePointerAndReportsEveryChange) {
  load(kSlider);
  auto* slider = world_.find("Canvas/Slider")->getComponent<Slider>();
  auto* fill = world_.find("Canvas/Slider/FillArea/Fill")->getComponent<RectTransform>();
  auto* handle = world_.find("Canvas/Slider/HandleArea/Handle")->getComponent<RectTransform>();

  press({150, 110});  // a quarter along the track: the value jumps there
  // The track starts at x 100 and is 200 wide, so a press at 150 gives (150 - 100) / 200 = 0.25.
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.25f);
  EXPECT_FLOAT_EQ(handle->anchorMin.x, 0.25f);
  moveTo({250, 300});  // dragging: only the position along the track counts
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
  moveTo({400, 110});
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  moveTo({450, 110});  // held beyond the end: no change, no event
  release({450, 110});
  EXPECT_EQ(takeCalls(), (Calls{"down", "float 0.25", "float 0.75", "float 1", "up"}));

  // Grabbing the handle off its centre does not make it jump.
  press({305, 110});
  // At value 1 the handle is centred on x 300 and spans 290..310, so the press at 305 lands on it,
  // 5 units off centre, and leaves the value alone.
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  moveTo({285, 110});
  // The 5-unit offset from the grab is kept during the drag: 285 - 5 = 280, and (280 - 100) / 200
  // = 0.9. Without it the result would be 0.925.
  EXPECT_NEAR(slider->value(), 0.9f, 1e-5);
  release({285, 110});
  // Pointer down, one value change and pointer up; the grab itself reports no value.
  EXPECT_EQ(takeCalls().size(), 3u);

  // From code: an event when the value changes, none when it stays.
  slider->setValue(0.4f);
  slider->setValue(0.4f);
  // Out of range, so it is clamped to 1 and reported as 1. The repeated 0.4 above reports nothing.
  slider->setValue(7);
  EXPECT_EQ(takeCalls(), (Calls{"float 0.4", "float 1"}));
  slider->interactable = false;
  press({150, 110});
  // An interactive slider would have jumped to 0.25 here.
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
}

// Builds the slider in code, without fill or handle, so the value is read from the pointer alone.
TEST_F(UiEventsTest, SliderWholeNumbersAndVerticalDirection) {
  GameObject& canvas = world_.createObject("Canvas");
  canvas.addComponent<Canvas>();
  canvas.addComponent<RectTransform>();
  GameObject& o = world_.createObject("Power", &canvas);
  auto& rt = o.addComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = {0, 0};
  rt.pivot = {0, 0};
  rt.anchoredPosition = {100, 100};
  rt.sizeDelta = {20, 200};
  o.addComponent<Image>();
  auto& s = o.addComponent<Slider>();
  s.direction = Slider::Direction::BottomToTop;
  s.setRange(0, 10);
  // Rounding applies to the value and not to the 0..1 position: on the range 0..10, a position of
  // 0.95 becomes 9.5 and then 10.
  s.setWholeNumbers(true);
  std::vector<float> seen;
  s.onValueChanged.addListener([&](float v) { seen.push_back(v); });

  press({110, 154});  // 27 % up the track: 2.7 rounds to 3
  EXPECT_FLOAT_EQ(s.value(), 3);
  moveTo({110, 156});  // 2.8 still rounds to 3: no event
  // (290 - 100) / 200 = 0.95, which is 9.5 on this range and rounds up to 10.
  moveTo({110, 290});
  release({110, 290});
  EXPECT_EQ(seen, (std::vector<float>{3, 10}));

  s.direction = Slider::Direction::TopToBottom;
  press({110, 280});
  // Now measured from the top edge at y 300: (300 - 280) / 200 = 0.1, so 1 of 10.
  EXPECT_FLOAT_EQ(s.value(), 1);
  release({110, 280});

  // A new range keeps the value inside it and reports the move; whole numbers round it.
  seen.clear();
  s.setRange(0, 20);  // 1 still fits: nothing to report
  s.setWholeNumbers(false);
  s.setValue(0.6f);
  // The current 0.6 lies below the new minimum, so it moves to 2 and reports that.
  s.setRange(2, 5);
  s.setValue(3.4f);
  // Switching rounding on takes the current 3.4 to 3 at once, with an event, without waiting for
  // the next change.
  s.setWholeNumbers(true);
  EXPECT_EQ(seen, (std::vector<float>{0.6f, 2, 3.4f, 3}));
}

TEST_F(UiEventsTest, SliderDragUnderScriptedInputTracksThePointerFrameByFrame) {
  load(kSlider);
  auto* slider = world_.find("Canvas/Slider")->getComponent<Slider>();
  auto* handle = world_.find("Canvas/Slider/HandleArea/Handle")->getComponent<RectTransform>();
  // Out along the track, back past its start and off its end, wandering up and down: only
  // the position along the track counts, clamped to the range.
  ScriptedInput drag;
  drag.drag({px({150, 110}), px({280, 140}), px({60, 90}), px({200, 112})}, 24);
  int frames = 0, changes = 0;
  float last = slider->value();
  play(drag, [&] {
    ++frames;
    float x = world_.input().pointerPosition().x / 2;
    // Works out the expected value afresh from the pointer: at x 60 the position is (60 - 100) /
    // 200 = -0.2, which clamps to 0.
    float want = clamp01((x - 100) / 200);
    EXPECT_NEAR(slider->value(), want, 1e-5) << "frame " << frames << " at x " << x;
    EXPECT_NEAR(handle->anchorMin.x, want, 1e-5);
    // The exact comparison is intended, since an event is due whenever the stored value differs.
    // The press counts too, because it moves the slider from 0 to 0.25.
    if (slider->value() != last) ++changes;
    last = slider->value();
  });
  EXPECT_EQ(frames, 26);  // down, 24 moves, up
  EXPECT_NEAR(slider->value(), 0.5f, 1e-5);
  Calls calls = takeCalls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls.front(), "down");
  EXPECT_EQ(calls.back(), "up");
  // The two taken off are the pointer down and pointer up calls; what remains are value reports.
  EXPECT_EQ(static_cast<int>(calls.size()) - 2, changes);  // one event per change, none while pinned at 0
  EXPECT_EQ(world_.ui().pressedControl(), nullptr);
}

TEST_F(UiEventsTest, SliderSetFromItsOwnChangeHandlerSettlesThere) {
  GameObject& canvas = world_.createObject("Canvas");
  canvas.addComponent<Canvas>();
  canvas.addComponent<RectTransform>();
  GameObject& receiver = world_.createObject("Receiver");
  recorder_ = &receiver.addComponent<Recorder>();
  GameObject& o = world_.createObject("Sensitivity", &canvas);
  auto& rt = o.addComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
  rt.anchoredPosition = {100, 100};
  rt.sizeDelta = {200, 20};
  o.addComponent<Image>();
  auto& s = o.addComponent<Slider>();
  s.setRange(0, 2);
  // The handler writes through this pointer, so it has to be set before the first value change.
  recorder_->snapped = &s;
  ASSERT_TRUE(s.onValueChanged.addPersistent(receiver, "Recorder", "snap"));

  // (195 - 100) / 200 = 0.475 of the range 0..2, which is 0.95 and inside the snapping band.
  press({195, 110});  // 0.95: the handler puts the slider at 1, which it hears once more
  EXPECT_FLOAT_EQ(s.value(), 1.0f);
  EXPECT_FLOAT_EQ(s.normalizedValue(), 0.5f);
  EXPECT_EQ(takeCalls(), (Calls{"float 0.95", "float 1"}));
  // The drag reads the value from the pointer again and does not build on the snapped 1: (250 -
  // 100) / 200 = 0.75 of 2 is 1.5.
  moveTo({250, 110});  // well away from 1: no snapping
  release({250, 110});
  EXPECT_FLOAT_EQ(s.value(), 1.5f);
  EXPECT_EQ(takeCalls(), Calls{"float 1.5"});
}

// ---- text input ---------------------------------------------------------------------------

namespace {
// The limit of 8 is small enough for the typing test to run into it. All three events pass the
// field's text to a different operation, so the log shows which one fired.
const std::string kInput = box(
    "Name", {100, 100}, {200, 40},
    R"(, {"type": "Image"}, {"type": "InputField", "textComponent": "./Text", "placeholder": "./Placeholder",
        "characterLimit": 8, "onValueChanged": [)" +
        handler("name") + R"(], "onEndEdit": [)" + handler("ended") + R"(], "onSubmit": [)" + handler("submitted") +
        "]}",
    R"({"name": "Text", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Text"}]},
       {"name": "Placeholder", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Text", "text": "Enter name..."}]})");
}  // namespace

TEST_F(UiEventsTest, InputFieldEditsUnderScriptedTyping) {
  load(kInput);
  auto* field = world_.find("Canvas/Name")->getComponent<InputField>();
  auto* shown = world_.find("Canvas/Name/Text")->getComponent<Text>();
  auto* placeholder = world_.find("Canvas/Name/Placeholder")->getComponent<Text>();
  EXPECT_TRUE(placeholder->enabled());

  play(ScriptedInput().text("x"));  // not focused yet: typing goes nowhere
  EXPECT_EQ(field->text(), "");
  tap({150, 120});
  ASSERT_TRUE(field->isFocused());
  EXPECT_EQ(world_.ui().focusedInput(), field);

  // The word arrives as one text event and is inserted whole, hence a single "string Hello" in the
  // log and not one call per letter.
  play(ScriptedInput().text("Hello"));
  EXPECT_EQ(field->text(), "Hello");
  EXPECT_EQ(shown->text, "Hello");
  EXPECT_FALSE(placeholder->enabled());
  // The caret goes from 5 to 3, and Backspace removes the letter before it, the second l, leaving
  // the caret at 2.
  play(ScriptedInput().key(Key::Left).key(Key::Left).key(Key::Backspace));
  EXPECT_EQ(field->text(), "Helo");
  EXPECT_EQ(field->caretPosition(), 2);
  play(ScriptedInput().key(Key::Home).key(Key::Delete));
  EXPECT_EQ(field->text(), "elo");
  EXPECT_EQ(field->caretPosition(), 0);
  // Although Right is listed first, "_" goes in at caret 0 and moves it to 1, and only then does
  // Right move it to 2. With the other order the text would be "e_lo".
  frame({key(Key::Right), typed("_")});  // in one frame, typed text goes in first, then the keys
  EXPECT_EQ(field->text(), "_elo");
  EXPECT_EQ(field->caretPosition(), 2);
  // "_elo" leaves room for four characters, so "Wörl" fits and "d!" is dropped. The result is 8
  // characters but 9 bytes in UTF-8.
  play(ScriptedInput().key(Key::End).text("Wörld!"));  // cut at 8 characters, not 8 bytes
  EXPECT_EQ(field->text(), "_eloWörl");
  ScriptedInput erase;
  for (int i = 0; i < 9; ++i) erase.key(Key::Backspace);  // one more than there is
  // Eight of the presses each remove one character and report it, with the ö going as a whole; the
  // ninth finds the field empty and reports nothing.
  play(erase);
  EXPECT_EQ(field->text(), "");
  EXPECT_TRUE(placeholder->enabled());
  play(ScriptedInput().text("Ann").key(Key::Return));
  EXPECT_FALSE(field->isFocused());
  play(ScriptedInput().text("more"));
  EXPECT_EQ(field->text(), "Ann");
  // Moving the caret causes no call, only a changed text does. Return ends the editing before it
  // submits, so "ended" comes ahead of "submitted".
  EXPECT_EQ(takeCalls(), (Calls{"string Hello", "string Helo", "string elo", "string _elo", "string _eloWörl",
                                "string _eloWör", "string _eloWö", "string _eloW", "string _elo", "string _el",
                                "string _e", "string _", "string ", "string Ann", "ended Ann", "submitted Ann"}));

  tap({150, 120});  // focus again, then press elsewhere: editing ends
  tap({600, 400});
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(takeCalls(), Calls{"ended Ann"});
  tap({150, 120});  // Escape ends editing without submitting
  // The text typed before Escape is kept and not rolled back. The "x" after it finds no focused
  // field and is lost.
  play(ScriptedInput().text("e").key(Key::Escape).text("x"));
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(takeCalls(), (Calls{"string Anne", "ended Anne"}));

  // The line break is removed, which already gives "Bob", so the second call changes nothing and
  // just one event is logged.
  field->setText("Bo\nb");  // from code: one line, an event only on change
  field->setText("Bob");
  EXPECT_EQ(field->text(), "Bob");
  EXPECT_EQ(takeCalls(), Calls{"string Bob"});
}

// ---- toggle -------------------------------------------------------------------------------

TEST_F(UiEventsTest, ToggleFlipsOnClickAndShowsItsGraphic) {
  // The second handler has an argument of its own, which is used in place of the event's bool;
  // that is how a string operation can be bound to a toggle.
  load(box("Sound", {0, 0}, {50, 50},
           R"(, {"type": "Image"}, {"type": "Toggle", "isOn": false, "graphic": "./Check", "onValueChanged": [)" +
               handler("flag") + ", " + handler("name", "\"fixed\"") + "]}",
           R"({"name": "Check", "components": [{"type": "RectTransform"}, {"type": "Image", "raycastTarget": false}]})"));
  auto* toggle = world_.find("Canvas/Sound")->getComponent<Toggle>();
  auto* check = world_.find("Canvas/Sound/Check")->getComponent<Image>();
  EXPECT_FALSE(check->enabled());
  tap({25, 25});
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(check->enabled());
  toggle->setIsOn(true);  // unchanged: no event
  toggle->setIsOn(false);
  EXPECT_FALSE(check->enabled());
  // Two changes with two handlers each. Both the tap and the change from code report, the
  // unchanged set does not.
  EXPECT_EQ(takeCalls(), (Calls{"bool true", "string fixed", "bool false", "string fixed"}));
}

// ---- keyboard and controller navigation ---------------------------------------------------

// A grid of three buttons, a toggle under them and a question (a dimmed panel with Yes and No)
// that can be shown over them:
//   Left (100, 300)   Middle (300, 300)   Right (500, 300)
//                     Check (300, 100)
const std::string kNavigable =
    box("Left", {50, 275}, {100, 50}, R"(, {"type": "Image"}, {"type": "Button", "onClick": [)" + handler("hit", "\"Left\"") + "]}") +
    ",\n" +
    box("Middle", {250, 275}, {100, 50}, R"(, {"type": "Image"}, {"type": "Button", "onClick": [)" + handler("hit", "\"Middle\"") + "]}") +
    ",\n" +
    box("Right", {450, 275}, {100, 50}, R"(, {"type": "Image"}, {"type": "Button", "onClick": [)" + handler("hit", "\"Right\"") + "]}") +
    ",\n" +
    box("Check", {250, 75}, {100, 50}, R"(, {"type": "Image"}, {"type": "Toggle", "onValueChanged": [)" + handler("flag") + "]}") +
    ",\n" +
    box("Question", {0, 0}, {854, 480}, R"(, {"type": "Image", "color": [0, 0, 0, 0.5]})",
        box("Yes", {200, 150}, {100, 50}, R"(, {"type": "Image"}, {"type": "Button", "onClick": [)" + handler("hit", "\"Yes\"") + "]}") +
            ",\n" +
            box("No", {400, 150}, {100, 50}, R"(, {"type": "Image"}, {"type": "Button", "onClick": [)" + handler("hit", "\"No\"") + "]}"));

TEST_F(UiEventsTest, TabAndTheArrowsWalkTheControlsAndReturnPressesTheFocusedOne) {
  load(kNavigable);
  world_.find("Canvas/Question")->setActive(false);
  UiSystem& ui = world_.ui();
  auto focused = [&] { return ui.keyFocus() ? ui.keyFocus()->gameObject().name() : std::string("none"); };
  // Presses all the given keys in one frame and releases them in the next. Shift and Tab therefore
  // count as held together, and Shift does not stay down for the following steps.
  auto keys = [&](std::vector<Key> ks) {
    std::vector<InputEvent> events;
    for (Key k : ks) events.push_back(key(k));
    frame(events);
    // Keys are held until released.
    std::vector<InputEvent> ups;
    for (Key k : ks) {
      InputEvent e = key(k);
      e.kind = InputEvent::Kind::KeyUp;
      ups.push_back(e);
    }
    frame(ups);
  };

  EXPECT_EQ(focused(), "none");
  keys({Key::Tab});
  EXPECT_EQ(focused(), "Left") << "Tab starts at the first control";
  EXPECT_TRUE(ui.keyFocusShown());
  struct Step {
    std::vector<Key> keys;
    const char* then;
  };
  // The steps run in order, each from where the one before ended. Tab follows the order of the
  // controls in the scene, the arrows go by position: Down from Left reaches Check although it
  // lies to the right as well as below.
  const Step steps[] = {
      {{Key::Tab}, "Middle"},       {{Key::Tab}, "Right"},       {{Key::Tab}, "Check"},
      {{Key::Tab}, "Left"},  // round again
      {{Key::LeftShift, Key::Tab}, "Check"},  // Shift+Tab goes back
      {{Key::Up}, "Middle"},        {{Key::Right}, "Right"},     {{Key::Right}, "Right"},  // nothing further right
      {{Key::DpadLeft}, "Middle"},  {{Key::DpadLeft}, "Left"},   {{Key::Down}, "Check"},
  };
  for (const Step& s : steps) {
    keys(s.keys);
    EXPECT_EQ(focused(), s.then);
  }
  takeCalls();
  // The last step left the focus on Check, so Return acts on the toggle, which starts out off.
  keys({Key::Return});
  EXPECT_EQ(takeCalls(), Calls{"bool true"}) << "Return flips a toggle";
  keys({Key::Up});
  keys({Key::GamepadA});
  EXPECT_EQ(takeCalls(), Calls{"hit Middle"}) << "the controller's A clicks";

  // A pointer press hides the outline but keeps the place.
  tap({700, 450});
  // The point is over no control, so nothing is clicked and Middle keeps its place.
  EXPECT_FALSE(ui.keyFocusShown());
  EXPECT_EQ(focused(), "Middle");

  // Off while the keys play the game.
  ui.setKeyNavigation(false);
  keys({Key::Tab});
  EXPECT_EQ(focused(), "none");
  keys({Key::Return});
  EXPECT_EQ(takeCalls(), Calls{});
}

TEST_F(UiEventsTest, AQuestionOverTheControlsTakesTheFocusAndTheControlsBehindAreOutOfReach) {
  load(kNavigable);
  UiSystem& ui = world_.ui();
  world_.find("Canvas/Question")->setActive(false);
  frame({key(Key::Tab)});
  ASSERT_EQ(ui.keyFocus()->gameObject().name(), "Left");

  world_.find("Canvas/Question")->setActive(true);
  // The focus is only checked when the interface runs, so a frame without events is needed after
  // the panel is shown.
  frame();
  EXPECT_EQ(ui.keyFocus(), nullptr) << "the focus under the question is dropped";
  std::vector<std::string> reached;
  for (Selectable* s : ui.focusableControls()) reached.push_back(s->gameObject().name());
  // The panel's image spans the whole 854 × 480 canvas and takes hits, which covers the four
  // controls drawn before it. Yes and No are its children, drawn over it, and stay reachable.
  EXPECT_EQ(reached, (std::vector<std::string>{"Yes", "No"}));
  // With the focus dropped, Tab starts over at the first control that can be reached, Yes, and
  // Right then moves to No.
  frame({key(Key::Tab)});
  frame({key(Key::Right)});
  EXPECT_EQ(ui.keyFocus()->gameObject().name(), "No");
  takeCalls();
  frame({key(Key::Space)});
  EXPECT_EQ(takeCalls(), Calls{"hit No"});
}

TEST_F(UiEventsTest, ReturnOnAFocusedNameFieldStartsTypingAndTabLeavesIt) {
  load(kInput);
  auto* field = world_.find("Canvas/Name")->getComponent<InputField>();
  frame({key(Key::Tab)});
  // Having the key focus is not yet editing: the field is only marked here, and Return opens it
  // for typing.
  ASSERT_EQ(world_.ui().keyFocus(), field);
  frame({key(Key::Return)});
  ASSERT_TRUE(field->isFocused()) << "the Return that starts the editing does not end it";
  play(ScriptedInput().text("Ann"));
  EXPECT_EQ(field->text(), "Ann");
  // Drops the report of the typed text, so the next check sees only what Tab causes: the editing
  // ends without a submit.
  takeCalls();
  frame({key(Key::Tab)});
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(takeCalls(), Calls{"ended Ann"});
}
