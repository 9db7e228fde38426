// Scene-file names of the interface components and their settings.
#include <array>
#include <string>

#include "engine/core/registry.h"
#include "engine/core/scene_value.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// An enumeration given by name ("MiddleCenter") or by number.
template <class E, std::size_t N>
void readEnum(const SceneValue& v, const std::array<const char*, N>& names, E& out) {
  // A string is matched exactly, case included, against the table, and its position there becomes
  // the enumerator: "MiddleCenter" in kAlignments is at index 4, so out becomes the enumerator
  // with value 4. Any other value is taken as a number.
  if (v.isString()) {
    std::string s = v.asString();
    for (std::size_t i = 0; i < N; ++i)
      if (s == names[i]) {
        // The cast ties each table to its enumeration: names must stand in the order of the
        // enumerators' values, counted from 0 without gaps. Reordering either one alone gives
        // scenes the wrong value with no error.
        out = static_cast<E>(i);
        return;
      }
    // Only a failed lookup gets here. The names are joined for the message, for example "Simple,
    // Filled", and out keeps the value it had.
    std::string list;
    for (std::size_t i = 0; i < N; ++i) list += (i ? ", " : "") + std::string(names[i]);
    v.fail("unknown value \"" + s + "\"; expected one of " + list);
    return;
  }
  int i = v.asInt();
  // N is cast to int so that both comparisons are signed. With the four directions, 3 is accepted,
  // while 4 and -1 are reported against the range 0..3 and leave out as it was.
  if (i < 0 || i >= static_cast<int>(N)) {
    v.fail("value " + std::to_string(i) + " out of range 0.." + std::to_string(N - 1));
    return;
  }
  out = static_cast<E>(i);
}

// Row by row from the top, left to right within a row, so the index is 3 * row + column:
// "LowerLeft" is 3 * 2 + 0 = 6.
constexpr std::array<const char*, 9> kAlignments = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                    "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                    "LowerLeft",  "LowerCenter",  "LowerRight"};
constexpr std::array<const char*, 2> kImageTypes = {"Simple", "Filled"};
constexpr std::array<const char*, 3> kFillMethods = {"Horizontal", "Vertical", "Radial360"};
constexpr std::array<const char*, 4> kDirections = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};

// Settings of members a class inherits (member pointers of a base do not name T).
template <class T>
void graphicSettings(TypeBuilder<T>& b) {
  // Going through an object of type T finds the field wherever in T's bases it is declared, so one
  // template serves both Image and Text.
  b.setting("color", [](T& g, const SceneValue& v) { v.read(g.color); });
  b.setting("raycastTarget", [](T& g, const SceneValue& v) { v.read(g.raycastTarget); });
}
template <class T>
void interactableSetting(TypeBuilder<T>& b) {
  b.setting("interactable", [](T& s, const SceneValue& v) { v.read(s.interactable); });
}

}  // namespace

// Binds each component class to its scene name and each scene key to a field. A member pointer is
// enough for a field the class declares itself; a lambda steps in where the value needs
// converting, checking or handing to an event's own reader. The strings are the scene format:
// changing one breaks the scenes that use it.
void registerUiTypes(Registry& registry) {
  registry.add<RectTransform>("RectTransform")
      .setting("anchorMin", &RectTransform::anchorMin)
      .setting("anchorMax", &RectTransform::anchorMax)
      .setting("pivot", &RectTransform::pivot)
      .setting("anchoredPosition", &RectTransform::anchoredPosition)
      .setting("sizeDelta", &RectTransform::sizeDelta);

  registry.add<Canvas>("Canvas")
      .setting("referenceResolution", &Canvas::referenceResolution)
      .setting("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .setting("minimumSize", &Canvas::minimumSize)
      .setting("sortingOrder", &Canvas::sortingOrder);

  registry.add<CanvasGroup>("CanvasGroup")
      .setting("alpha", &CanvasGroup::alpha)
      .setting("interactable", &CanvasGroup::interactable)
      .setting("blocksRaycasts", &CanvasGroup::blocksRaycasts);

  // The builder is kept in a variable because graphicSettings takes it by non-const reference,
  // which a temporary cannot bind to. The other types with shared settings do the same.
  auto image = registry.add<Image>("Image");
  graphicSettings(image);
  image.setting("texture", &Image::texture)
      // Not "type": that key names the component class.
      .setting("imageType", [](Image& i, const SceneValue& v) { readEnum(v, kImageTypes, i.type); })
      .setting("fillMethod", [](Image& i, const SceneValue& v) { readEnum(v, kFillMethods, i.fillMethod); })
      .setting("fillOrigin", &Image::fillOrigin)
      .setting("fillAmount", &Image::fillAmount)
      .setting("fillClockwise", &Image::fillClockwise)
      .setting("preserveAspect", &Image::preserveAspect);

  auto text = registry.add<Text>("Text");
  graphicSettings(text);
  text.setting("text", &Text::text)
      .setting("fontSize", &Text::fontSize)
      .setting("alignment", [](Text& t, const SceneValue& v) { readEnum(v, kAlignments, t.alignment); })
      .setting("bold", &Text::bold)
      .setting("font",
               [](Text& t, const SceneValue& v) {
                 // The font name is not stored: it only chooses the value of bold, the same field
                 // the "bold" key writes. When a scene gives both keys, the one applied last
                 // decides. An unknown name is reported and leaves bold alone.
                 std::string f = v.asString();
                 if (f == "DejaVuSans") t.bold = false;
                 else if (f == "DejaVuSans-Bold") t.bold = true;
                 else v.fail("unknown font \"" + f + "\"; expected DejaVuSans or DejaVuSans-Bold");
               })
      .setting("wrap", &Text::wrap)
      .setting("richText", &Text::richText)
      .setting("lineSpacing", &Text::lineSpacing)
      .op("setText", &Text::setText);

  auto button = registry.add<Button>("Button");
  interactableSetting(button);
  button      .setting("onClick", [](Button& b, const SceneValue& v) { b.onClick.readScene(v); })
      .setting("onPointerDown", [](Button& b, const SceneValue& v) { b.onPointerDown.readScene(v); })
      .setting("onPointerUp", [](Button& b, const SceneValue& v) { b.onPointerUp.readScene(v); })
      .op("click", &Button::click);

  auto toggle = registry.add<Toggle>("Toggle");
  interactableSetting(toggle);
  // Writes the field directly instead of calling setIsOn, so reading a scene runs none of that
  // method's code.
  toggle      .setting("isOn", [](Toggle& t, const SceneValue& v) { t.isOn_ = v.asBool(); })
      .setting("graphic", &Toggle::graphic)
      .setting("onValueChanged", [](Toggle& t, const SceneValue& v) { t.onValueChanged.readScene(v); })
      .op("setIsOn", &Toggle::setIsOn);

  auto slider = registry.add<Slider>("Slider");
  interactableSetting(slider);
  // The limits, the value and the whole-number flag are stored as read, without being compared
  // with each other. Their order in a scene therefore does not matter: a value of 5 read before a
  // maxValue of 10 stays 5.
  slider      .setting("minValue", [](Slider& s, const SceneValue& v) { s.min_ = v.asFloat(); })
      .setting("maxValue", [](Slider& s, const SceneValue& v) { s.max_ = v.asFloat(); })
      .setting("value", [](Slider& s, const SceneValue& v) { s.value_ = v.asFloat(); })
      .setting("wholeNumbers", [](Slider& s, const SceneValue& v) { s.whole_ = v.asBool(); })
      .setting("direction", [](Slider& s, const SceneValue& v) { readEnum(v, kDirections, s.direction); })
      .setting("fillRect", &Slider::fillRect)
      .setting("handleRect", &Slider::handleRect)
      .setting("onValueChanged", [](Slider& s, const SceneValue& v) { s.onValueChanged.readScene(v); })
      .setting("onPointerDown", [](Slider& s, const SceneValue& v) { s.onPointerDown.readScene(v); })
      .setting("onPointerUp", [](Slider& s, const SceneValue& v) { s.onPointerUp.readScene(v); })
      .op("setValue", &Slider::setValue);

  auto inputfield = registry.add<InputField>("InputField");
  interactableSetting(inputfield);
  // The text goes through the component's own method instead of straight into a field, unlike the
  // plain members below.
  inputfield      .setting("text", [](InputField& f, const SceneValue& v) { f.setTextWithoutNotify(v.asString()); })
      .setting("characterLimit", &InputField::characterLimit)
      .setting("textComponent", &InputField::textComponent)
      .setting("placeholder", &InputField::placeholder)
      .setting("onValueChanged", [](InputField& f, const SceneValue& v) { f.onValueChanged.readScene(v); })
      .setting("onEndEdit", [](InputField& f, const SceneValue& v) { f.onEndEdit.readScene(v); })
      .setting("onSubmit", [](InputField& f, const SceneValue& v) { f.onSubmit.readScene(v); });

  registry.add<LayoutElement>("LayoutElement")
      .setting("ignoreLayout", &LayoutElement::ignoreLayout)
      .setting("preferredWidth", &LayoutElement::preferredWidth)
      .setting("preferredHeight", &LayoutElement::preferredHeight);

  registry.add<VerticalLayoutGroup>("VerticalLayoutGroup")
      .setting("spacing", &VerticalLayoutGroup::spacing)
      .setting("padding",
               [](VerticalLayoutGroup& g, const SceneValue& v) {
                 // One number for every side, or [left, right, top, bottom].
                 if (v.isNumber()) {
                   // A single 8 gives 8 on all four sides; the return keeps the array form below
                   // from running on a plain number.
                   g.paddingLeft = g.paddingRight = g.paddingTop = g.paddingBottom = v.asFloat();
                   return;
                 }
                 // Zero-initialised, so an element that the read does not fill gives a padding of
                 // 0 instead of an indeterminate value.
                 std::array<float, 4> p{};
                 v.read(p);
                 // The order is left, right, top, bottom, not clockwise: [4, 6, 10, 2] gives left
                 // 4, right 6, top 10 and bottom 2.
                 g.paddingLeft = p[0];
                 g.paddingRight = p[1];
                 g.paddingTop = p[2];
                 g.paddingBottom = p[3];
               })
      .setting("childControlWidth", &VerticalLayoutGroup::childControlWidth)
      .setting("childControlHeight", &VerticalLayoutGroup::childControlHeight)
      .setting("fitHeight", &VerticalLayoutGroup::fitHeight);
}

}  // namespace engine
