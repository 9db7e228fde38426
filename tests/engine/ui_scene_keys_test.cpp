// The interface components as scene files name them: every key the loader accepts is in the
// scene-format document (the people writing the interface files work from it), the keys put
// their values where they belong, and bad values are load errors at their JSON path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "engine/core/registry.h"
#include "engine/platform/world.h"
#include "engine/platform/scene_file.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

using namespace engine;

namespace {

// Drives the documentation test below. A component type left out of this list is not compared,
// even if the document has a heading for it.
const char* const kInterfaceTypes[] = {"Canvas", "RectTransform", "CanvasGroup",   "Image",
                                       "Text",   "Button",        "Toggle",        "Slider",
                                       "InputField", "LayoutElement", "VerticalLayoutGroup"};

// Keys per component from the "Interface components" section: "### `Type`" headings, then
// the backticked names in the first column of the table below each.
std::map<std::string, std::set<std::string>> documentedKeys(const std::string& file) {
  // A file that cannot be opened yields an empty map rather than an error, so the caller checks
  // that it exists first.
  std::ifstream in(file);
  std::map<std::string, std::set<std::string>> out;
  bool inSection = false;
  std::string current;
  const std::regex heading(R"(^### `(\w+)`)");
  const std::regex name("`(\\w+)`");
  for (std::string line; std::getline(in, line);) {
    // Each second-level heading switches the section on or off, and only an exact match switches
    // it on. Third-level headings do not get here as matches, because their third character is
    // another # and not a space.
    if (line.starts_with("## ")) inSection = line == "## Interface components";
    if (!inSection) continue;
    std::smatch m;
    if (line.starts_with("### ")) {
      // A heading without a backticked type clears the current one, so a table below it is not
      // credited to the previous component.
      current = std::regex_search(line, m, heading) ? m[1].str() : "";
      // Indexing creates an empty entry, so a component with a heading but no keys still counts as
      // documented.
      if (!current.empty()) out[current];
      continue;
    }
    // Table header and separator rows do not start with a backticked name and are passed over
    // here.
    if (current.empty() || !line.starts_with("| `")) continue;
    // Takes the text between the first and second bar, so backticked words in the later columns
    // are not mistaken for keys. A row starting "| `minValue`, `maxValue` |" yields both names.
    std::string firstCell = line.substr(1, line.find('|', 1) - 1);
    for (auto it = std::sregex_iterator(firstCell.begin(), firstCell.end(), name); it != std::sregex_iterator(); ++it)
      out[current].insert((*it)[1].str());
  }
  return out;
}

}  // namespace

TEST(UiSceneKeys, EveryInterfaceComponentAndKeyIsDocumented) {
  // Found from this source file: up from tests/engine to the project root, then into docs. If the
  // compiler was given a relative path, the test has to run from a directory where that path
  // resolves.
  const std::string doc =
      (std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "docs" / "scene-format.md").string();
  ASSERT_TRUE(std::filesystem::exists(doc)) << doc;
  auto documented = documentedKeys(doc);
  World world(WorldConfig{});
  for (const char* type : kInterfaceTypes) {
    SCOPED_TRACE(type);
    const TypeInfo* info = world.registry().find(type);
    ASSERT_NE(info, nullptr);
    // A missing heading ends the test here, before the lookups below could create an empty entry
    // and report every key instead.
    ASSERT_TRUE(documented.count(type)) << "no \"### `" << type << "`\" heading";
    std::vector<std::string> names = info->settingNames();
    std::set<std::string> accepted(names.begin(), names.end());
    // Compared in both directions: a key the loader accepts must be documented, and a documented
    // key must be accepted. These checks do not stop the test, so one run lists every mismatch of
    // a type.
    for (const std::string& key : accepted) EXPECT_TRUE(documented[type].count(key)) << "undocumented key " << key;
    for (const std::string& key : documented[type]) EXPECT_TRUE(accepted.count(key)) << "documented key " << key
                                                                                      << " is not accepted";
  }
}

namespace {

class UiSceneKeysTest : public ::testing::Test {
 protected:
  UiSceneKeysTest() : world_(WorldConfig{"", 1, 1708, 960}) {}
  // Takes the canvas's children as comma-separated JSON objects without the surrounding brackets.
  // Paths given to get() then start with "Canvas/".
  SceneLoadResult load(const std::string& children) {
    return loadSceneText(world_,
                         R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas", "sortingOrder": 2},
                             {"type": "RectTransform"}], "children": [)" +
                             children + "]}]}",
                         "keys.json");
  }
  template <class T>
  T& get(const std::string& path) {
    GameObject* o = world_.find(path);
    EXPECT_NE(o, nullptr) << path;
    T* c = o ? o->getComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << path;
    return *c;
  }
  World world_;
};

}  // namespace

TEST_F(UiSceneKeysTest, KeysSetWhatTheyName) {
  // The raw literal passes the \n in the InputField's text on as two characters, and the JSON
  // parser turns them into a line break. Lookups below use the object names, so renaming one here
  // means changing its path there.
  SceneLoadResult r = load(R"(
    {"name": "Panel", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 1], "sizeDelta": [-20, -10]},
      {"type": "CanvasGroup", "alpha": 0.5, "interactable": false, "blocksRaycasts": false},
      {"type": "VerticalLayoutGroup", "spacing": 4, "padding": [1, 2, 3, 4], "childControlWidth": false,
       "childControlHeight": false, "fitHeight": true}],
     "children": [
      {"name": "Title", "components": [{"type": "RectTransform"}, {"type": "LayoutElement", "preferredHeight": 30,
        "ignoreLayout": true},
        {"type": "Text", "text": "<color=#f90>NEW</color>", "fontSize": 22, "alignment": "LowerRight",
         "font": "DejaVuSans-Bold", "wrap": false, "richText": false, "lineSpacing": 1.2, "color": "#ff000080",
         "raycastTarget": false}]},
      {"name": "Ring", "components": [{"type": "RectTransform"},
        {"type": "Image", "imageType": "Filled", "fillMethod": 0, "fillOrigin": 1, "fillAmount": 0.25,
         "fillClockwise": false, "preserveAspect": true, "color": [0, 1, 0]}]}]},
    {"name": "Sound", "components": [{"type": "RectTransform"}, {"type": "Image"},
      {"type": "Toggle", "isOn": true, "graphic": "./Check", "interactable": false}],
     "children": [{"name": "Check", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
    {"name": "Sensitivity", "components": [{"type": "RectTransform"}, {"type": "Image"},
      {"type": "Slider", "value": 7.6, "minValue": 2, "maxValue": 5, "wholeNumbers": true, "direction": "TopToBottom"}]},
    {"name": "Name", "components": [{"type": "RectTransform"}, {"type": "Image"},
      {"type": "InputField", "text": "Ann\nBo", "characterLimit": 4}]})");
  // Stops on a failed load, since the checks below need the objects; the message shows the first
  // error if there is one.
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);

  EXPECT_EQ(get<Canvas>("Canvas").sortingOrder, 2);
  auto& panel = get<RectTransform>("Canvas/Panel");
  EXPECT_EQ(panel.pivot, Vec2(0, 1));
  EXPECT_EQ(panel.sizeDelta, Vec2(-20, -10));
  auto& group = get<CanvasGroup>("Canvas/Panel");
  EXPECT_FLOAT_EQ(group.alpha, 0.5f);
  EXPECT_FALSE(group.interactable);
  EXPECT_FALSE(group.blocksRaycasts);
  auto& stack = get<VerticalLayoutGroup>("Canvas/Panel");
  EXPECT_FLOAT_EQ(stack.spacing, 4);
  // The four padding numbers run left, right, top, bottom.
  EXPECT_FLOAT_EQ(stack.paddingLeft, 1);
  EXPECT_FLOAT_EQ(stack.paddingRight, 2);
  EXPECT_FLOAT_EQ(stack.paddingTop, 3);
  EXPECT_FLOAT_EQ(stack.paddingBottom, 4);
  EXPECT_FALSE(stack.childControlWidth);
  EXPECT_FALSE(stack.childControlHeight);
  EXPECT_TRUE(stack.fitHeight);

  auto& title = get<Text>("Canvas/Panel/Title");
  EXPECT_EQ(title.text, "<color=#f90>NEW</color>");
  EXPECT_FLOAT_EQ(title.fontSize, 22);
  EXPECT_EQ(title.alignment, Text::Alignment::LowerRight);
  // Boldness comes from the font name, "DejaVuSans-Bold"; the scene sets no key of its own for it.
  EXPECT_TRUE(title.bold);
  EXPECT_FALSE(title.wrap);
  EXPECT_FALSE(title.richText);
  EXPECT_FLOAT_EQ(title.lineSpacing, 1.2f);
  // The last two of the eight hex digits are the alpha: 0x80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(title.color.a, 0x80 / 255.0f, 1e-6);
  EXPECT_FALSE(title.raycastTarget);
  auto& element = get<LayoutElement>("Canvas/Panel/Title");
  EXPECT_FLOAT_EQ(element.preferredHeight, 30);
  EXPECT_TRUE(element.ignoreLayout);

  auto& ring = get<Image>("Canvas/Panel/Ring");
  EXPECT_EQ(ring.type, Image::Type::Filled);
  EXPECT_EQ(ring.fillMethod, Image::FillMethod::Horizontal);  // by number
  EXPECT_EQ(ring.fillOrigin, 1);
  EXPECT_FLOAT_EQ(ring.fillAmount, 0.25f);
  EXPECT_FALSE(ring.fillClockwise);
  EXPECT_TRUE(ring.preserveAspect);
  EXPECT_FLOAT_EQ(ring.color.a, 1);  // [r, g, b] is opaque

  auto& toggle = get<Toggle>("Canvas/Sound");
  EXPECT_TRUE(toggle.isOn());
  EXPECT_FALSE(toggle.interactable);
  // "./Check" is relative to the toggle's own object and names a child that the file lists after
  // the component, so the reference has to resolve once the children exist.
  EXPECT_TRUE(get<Image>("Canvas/Sound/Check").enabled());  // shown because it starts on

  // Settings arrive in any order; the value is brought into the range once all are in.
  auto& slider = get<Slider>("Canvas/Sensitivity");
  EXPECT_FLOAT_EQ(slider.minValue(), 2);
  EXPECT_FLOAT_EQ(slider.maxValue(), 5);
  // 7.6 is above the maximum and ends at 5. Rounding to a whole number first would give 8 and the
  // same result, so this check does not fix the order of the two steps.
  EXPECT_FLOAT_EQ(slider.value(), 5);
  EXPECT_EQ(slider.direction, Slider::Direction::TopToBottom);

  auto& field = get<InputField>("Canvas/Name");
  EXPECT_EQ(field.characterLimit, 4);
  // The line break goes before the cut: "Ann\nBo" becomes "AnnBo" and then "AnnB". Cutting to four
  // characters first would leave only "Ann".
  EXPECT_EQ(field.text(), "AnnB");  // one line, cut to the limit
  field.setText("Annabel");  // later sets are cut too
  EXPECT_EQ(field.text(), "Anna");
}

TEST_F(UiSceneKeysTest, BadValuesAreLoadErrorsAtTheirJsonPath) {
  // One broken component per row: the JSON to load, the path suffix of the offending key, and a
  // fragment the message must contain. Matching a fragment leaves the rest of the wording free to
  // change.
  struct Fault {
    const char* name;
    std::string component;
    const char* path;
    const char* expected;
  };
  const Fault faults[] = {
      {"UnknownAlignment", R"({"type": "Text", "alignment": "Centre"})", "/alignment",
       "unknown value \"Centre\"; expected one of UpperLeft"},
      {"EnumNumberOutOfRange", R"({"type": "Image", "fillMethod": 3})", "/fillMethod", "out of range 0..2"},
      {"UnknownFont", R"({"type": "Text", "font": "Arial"})", "/font", "unknown font \"Arial\""},
      {"UnknownKey", R"({"type": "Slider", "maximum": 3})", "/maximum", "maximum"},
      {"PaddingOfThree", R"({"type": "VerticalLayoutGroup", "padding": [1, 2, 3]})", "/padding", ""},
      {"MissingGraphic", R"({"type": "Toggle", "graphic": "./Nowhere"})", "/graphic", "no object at path './Nowhere'"},
      {"BadColour", R"({"type": "Image", "color": "#12345"})", "/color", "colour"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    // Each fault gets a world of its own, so objects left by one failed load cannot affect the
    // next.
    World w(WorldConfig{"", 1, 1708, 960});
    SceneLoadResult r = loadSceneText(
        w,
        R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
          {"name": "E", "components": [{"type": "RectTransform"}, )" +
            f.component + "]}]}]}",
        "keys.json");
    EXPECT_FALSE(r.ok);
    // Guards the reads of errors[0] below.
    ASSERT_FALSE(r.errors.empty());
    // The faulty component has index 1 because a RectTransform comes before it. A bad fillMethod
    // is thus expected at /objects/0/children/0/components/1/fillMethod.
    std::string path = std::string("keys.json /objects/0/children/0/components/1") + f.path;
    // Only the first error is examined, so each row should contain a single fault; an earlier
    // error from another key would hide the one being tested.
    EXPECT_NE(r.errors[0].find(path), std::string::npos) << r.errors[0];
    EXPECT_NE(r.errors[0].find(f.expected), std::string::npos) << r.errors[0];
  }
}
