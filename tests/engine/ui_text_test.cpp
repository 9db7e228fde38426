/*
 * Follows interface text from its typed string to the glyphs in the draw list: colour tags become
 * runs, runs become wrapped lines, and lines become textured triangles. The first tests call the
 * tag and colour parsers alone; the others build a world with one canvas, hang texts or whole
 * scenes under it, and measure what comes out. Layout groups are covered too, because a text's
 * height depends on the width its group gives it. The last tests watch two things kept between
 * frames, the glyph atlas and the finished layout, and check when each must change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/platform/resources.h"
#include "engine/platform/scene_file.h"
#include "engine/platform/world.h"
#include "engine/ui/font.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_system.h"

using namespace engine;

namespace {

// Uses EXPECT because a fatal ASSERT compiles only in a function returning void. A bad colour
// fails the test, which then goes on with whatever the colour holds.
Color hex(const char* h) {
  Color c;
  EXPECT_TRUE(parseHexColor(h, c)) << h;
  return c;
}

// Neighbouring pieces of the same colour are expected as one run, so a tag shown as typed joins
// the text around it. A closing tag pairs with the nearest open one: in UnclosedInnerKeepsOuter it
// closes #0f0, which leaves the outer #f00 without a partner and so plain text in the base colour.
struct RichCase {
  const char* name;
  const char* text;
  std::vector<std::pair<std::string, const char*>> runs;  // text, colour ("" = the base colour)
};

// Differs from the tag colours in the table, so a run that wrongly gets or misses a tag's colour
// shows up. Its full alpha leaves a tag's own alpha unchanged.
const Color kBase{0.2f, 0.4f, 0.6f, 1.0f};

const RichCase kRichCases[] = {
    {"Plain", "BEST SCORE: 12", {{"BEST SCORE: 12", ""}}},
    {"ShortColourThenPlain", "<color=#f90>NEW</color> BEST SCORE: ", {{"NEW", "#ff9900"}, {" BEST SCORE: ", ""}}},
    {"LongColourWithAlpha", "a<color=#0000ff80>b</color>", {{"a", ""}, {"b", "#0000ff80"}}},
    {"Nested",
     "<color=#ff0000>r<color=#00ff00>g</color>r</color>",
     {{"r", "#ff0000"}, {"g", "#00ff00"}, {"r", "#ff0000"}}},
    {"UnknownTagShownAsTyped", "<b>bold</b>", {{"<b>bold</b>", ""}}},
    {"BadColourShownAsTyped", "<color=#12>x</color>", {{"<color=#12>x</color>", ""}}},
    {"NamedColourShownAsTyped", "<color=red>x</color>", {{"<color=red>x</color>", ""}}},
    {"UnclosedShownAsTyped", "<color=#fff>x", {{"<color=#fff>x", ""}}},
    {"StrayCloseShownAsTyped", "x</color>", {{"x</color>", ""}}},
    {"CloseBeforeOpen", "</color>a<color=#fff>", {{"</color>a<color=#fff>", ""}}},
    {"LessThanInPlainText", "a < b and c>d <3", {{"a < b and c>d <3", ""}}},
    {"UnclosedInnerKeepsOuter", "<color=#f00>a<color=#0f0>b</color>", {{"<color=#f00>a", ""}, {"b", "#00ff00"}}},
    {"EmptyTagsGiveNothing", "<color=#f90></color>", {}},
};

}  // namespace

TEST(UiRichText, ParsesColourTagsAndShowsEverythingElseAsTyped) {
  for (const RichCase& k : kRichCases) {
    SCOPED_TRACE(k.name);
    std::vector<TextRun> runs = parseRichText(k.text, kBase);
    // Fatal, because the loop below uses one index for both lists.
    ASSERT_EQ(runs.size(), k.runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, k.runs[i].first);
      // The wanted colour comes from the same parser the tags may use, so this table checks which
      // colour applies where; the numbers themselves are checked in HexColoursInEveryForm.
      Color want = std::string(k.runs[i].second).empty() ? kBase : hex(k.runs[i].second);
      EXPECT_NEAR(runs[i].color.r, want.r, 1e-6);
      EXPECT_NEAR(runs[i].color.g, want.g, 1e-6);
      EXPECT_NEAR(runs[i].color.b, want.b, 1e-6);
      EXPECT_NEAR(runs[i].color.a, want.a, 1e-6);
    }
  }
}

TEST(UiRichText, HexColoursInEveryForm) {
  Color c;
  ASSERT_TRUE(parseHexColor("#f90", c));
  // A short form doubles its digits: 9 becomes 0x99, and 153 / 255 = 0.6.
  EXPECT_NEAR(c.g, 0.6f, 1e-6);
  ASSERT_TRUE(parseHexColor("#FF9900", c));
  EXPECT_NEAR(c.g, 0x99 / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(c.a, 1);
  ASSERT_TRUE(parseHexColor("#ff990040", c));
  EXPECT_NEAR(c.a, 0x40 / 255.0f, 1e-6);
  // Three, six or eight digits after the # are accepted. The rejected ones here have no #, a digit
  // outside 0-f, or 0, 2, 4, 7 or 9 digits.
  for (const char* bad : {"f90", "#", "#ff", "#ff99", "#ff9900a", "#gg0000", "#ff9900001"})
    EXPECT_FALSE(parseHexColor(bad, c)) << bad;
}

TEST(UiRichText, FadingATextFadesItsColouredWords) {
  // The tag names no alpha, so the run must take the 0.5 of the text's base colour; otherwise a
  // fading line would leave its coloured words behind.
  auto runs = parseRichText("<color=#f00>a</color>", Color{1, 1, 1, 0.5f});
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_FLOAT_EQ(runs[0].color.a, 0.5f);
}

// ---- text layout with the real font ------------------------------------------------------

namespace {

class UiTextTest : public ::testing::Test {
 protected:
  UiTextTest() : world_(WorldConfig{"", 1, 1708, 960}) {
    GameObject& c = world_.createObject("Canvas");
    c.addComponent<Canvas>();
    c.addComponent<RectTransform>();
    canvas_ = &c;
  }
  // Adds another text under the canvas on each call, named Text1, Text2 and so on in order of
  // creation. Texts stay in the world until the test ends, so a test that counts vertices or
  // batches makes just one.
  Text& text(const std::string& s, float width, float size = 20) {
    GameObject& o = world_.createObject("Text" + std::to_string(++count_), canvas_);
    auto& rt = o.addComponent<RectTransform>();
    rt.sizeDelta = {width, 50};
    auto& t = o.addComponent<Text>();
    t.text = s;
    t.fontSize = size;
    return t;
  }
  World world_;
  GameObject* canvas_;
  int count_ = 0;
};

}  // namespace

TEST_F(UiTextTest, LineHeightComesFromTheDejaVuMetrics) {
  const Font& font = world_.ui().fonts().get(false);
  ASSERT_TRUE(font.loaded());
  // DejaVu Sans: ascent 1901, descent 483, no line gap, 2048 units to the em.
  EXPECT_NEAR(font.lineHeight(2048), 1901 + 483, 0.5);
  // One line at size 20 is 20 × 2384 / 2048, about 23.28 units high.
  EXPECT_NEAR(text("Hello", 400).preferredHeight(), 20.0f * 2384 / 2048, 1e-3);
  // Proportional widths: a narrow letter is narrower than a wide one, bold wider than regular.
  EXPECT_LT(text("iiii", 400).preferredWidth(), 0.5f * text("WWWW", 400).preferredWidth());
  Text& bold = text("Hello", 400);
  bold.bold = true;
  EXPECT_GT(bold.preferredWidth(), text("Hello", 400).preferredWidth());
}

TEST_F(UiTextTest, PreferredHeightGrowsWithWrappedLines) {
  const std::string words = "THIS AVATAR IS ALREADY CHOSEN BY YOUR OPPONENT PLEASE CHOOSE ANOTHER ONE";
  Text& t = text("", 150);
  float line = t.font().lineHeight(20);
  float last = 0;
  std::size_t lastLines = 0;
  // Each step ends at the next space, so the text grows by one word a pass. The last word has no
  // space after it and is never added.
  for (std::size_t end = words.find(' '); end != std::string::npos; end = words.find(' ', end + 1)) {
    t.text = words.substr(0, end);
    TextLayout l = t.layout();
    EXPECT_GE(t.preferredHeight(), last);
    // At the default spacing the height is a whole number of line heights, so it can grow only
    // when a word opens a new line.
    EXPECT_NEAR(t.preferredHeight(), line * static_cast<float>(l.lines.size()), 1e-3);
    for (const TextLine& ln : l.lines) EXPECT_LE(ln.width, 150 + 1e-3) << t.text;
    last = t.preferredHeight();
    lastLines = l.lines.size();
  }
  EXPECT_GE(lastLines, 4u);

  t.wrap = false;  // without wrapping everything stays on one line
  EXPECT_NEAR(t.preferredHeight(), line, 1e-3);
  t.text = "one\ntwo\nthree";  // line breaks always count
  EXPECT_NEAR(t.preferredHeight(), 3 * line, 1e-3);
  t.lineSpacing = 1.5f;
  // The spacing stretches the step from one line to the next and not the first line: 1 + 2 × 1.5 =
  // 4 line heights for three lines.
  EXPECT_NEAR(t.preferredHeight(), line + 2 * 1.5f * line, 1e-3);
}

TEST_F(UiTextTest, WrappingBreaksAtSpacesAndInsideOverlongWords) {
  Text& t = text("ab cd", 1000);
  // Measured on a second text made after t, which keeps t as Text1, the name looked up below. One
  // unit is added to the width as slack for rounding.
  float wordWidth = text("ab", 1000).preferredWidth();
  // Just room for one word a line: the break comes at the space, no word is cut.
  world_.find("Canvas/Text1")->getComponent<RectTransform>()->sizeDelta.x = wordWidth + 1;
  TextLayout l = t.layout();
  ASSERT_EQ(l.lines.size(), 2u);
  EXPECT_EQ(l.lines[0].glyphs.front().character, U'a');
  EXPECT_EQ(l.lines[1].glyphs.front().character, U'c');
  // Two glyphs mean that the space at the break does not open the new line.
  EXPECT_EQ(l.lines[1].glyphs.size(), 2u);

  t.text = "abcdefghij";  // one word wider than the line is cut where it no longer fits
  TextLayout cut = t.layout();
  // About two letters fit on a line, so ten need about five lines; the bound leaves room for
  // narrow letters.
  EXPECT_GE(cut.lines.size(), 4u);
  std::size_t total = 0;
  for (const TextLine& line : cut.lines) {
    EXPECT_LE(line.width, wordWidth + 1 + 1e-3);
    total += line.glyphs.size();
  }
  // Cutting a word must neither lose nor repeat a letter, nor add a hyphen.
  EXPECT_EQ(total, 10u);
}

TEST_F(UiTextTest, TagsTakeNoRoomAndPlainLessThanDoes) {
  Text& tagged = text("<color=#f90>NEW</color> BEST", 400);
  Text& plain = text("NEW BEST", 400);
  // Equal widths also show that the change of colour after NEW adds no gap between the runs.
  EXPECT_NEAR(tagged.preferredWidth(), plain.preferredWidth(), 1e-4);
  tagged.richText = false;  // shown as typed when rich text is off
  EXPECT_GT(tagged.preferredWidth(), plain.preferredWidth() * 1.5f);
}

TEST_F(UiTextTest, LayoutArrangesTheLiveGroupsOfLiveCanvasesOuterFirst) {
  // An outer group gives its child its width; the inner group inside that child places its
  // own child in that width. A group outside any canvas is left alone.
  const char* scene = R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
      {"name": "Outer", "components": [{"type": "RectTransform", "sizeDelta": [300, 200]},
          {"type": "VerticalLayoutGroup", "padding": [10, 10, 0, 0]}], "children": [
        {"name": "Inner", "components": [{"type": "RectTransform", "sizeDelta": [50, 100]},
            {"type": "VerticalLayoutGroup", "padding": [5, 5, 0, 0]}, {"type": "LayoutElement", "preferredHeight": 100}],
          "children": [{"name": "Leaf", "components": [{"type": "RectTransform", "sizeDelta": [7, 7]},
              {"type": "LayoutElement", "preferredHeight": 20}]}]}]}]},
    {"name": "Loose", "components": [{"type": "RectTransform", "sizeDelta": [300, 200]},
        {"type": "VerticalLayoutGroup"}], "children": [
      {"name": "Child", "components": [{"type": "RectTransform", "sizeDelta": [7, 7]}]}]}]})";
  World& w = world_;
  SceneLoadResult r = loadSceneText(w, scene, "groups.json");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  auto width = [&](const char* path) { return w.find(path)->getComponent<RectTransform>()->rect().width; };
  // The outer group comes alive after the inner one: it must still be arranged first.
  auto* outer = w.find("Canvas/Outer")->getComponent<VerticalLayoutGroup>();
  // Switching it off and on makes it the latest to come alive. Were groups arranged in that order,
  // Inner would place Leaf in its old width of 50 and give it 40 instead of 270.
  outer->setEnabled(false);
  outer->setEnabled(true);
  w.ui().layout();
  // Each group takes its side padding off its own width: 300 - 10 - 10 = 280 for Inner, then 280 -
  // 5 - 5 = 270 for Leaf.
  EXPECT_NEAR(width("Canvas/Outer/Inner"), 280, 1e-3);
  EXPECT_NEAR(width("Canvas/Outer/Inner/Leaf"), 270, 1e-3);  // in the width given this frame
  EXPECT_NEAR(width("Loose/Child"), 7, 1e-3);

  // A group that is not live places nothing.
  w.find("Canvas/Outer/Inner")->getComponent<RectTransform>()->sizeDelta.x = 50;
  outer->setEnabled(false);
  w.ui().layout();
  // Inner keeps the 50 set by hand, as nothing above it places it now. It is still live itself and
  // gives its leaf 50 - 5 - 5 = 40.
  EXPECT_NEAR(width("Canvas/Outer/Inner"), 50, 1e-3);
  EXPECT_NEAR(width("Canvas/Outer/Inner/Leaf"), 40, 1e-3);
}

TEST_F(UiTextTest, MessageBoxFitsItsTextThroughTheLayoutElement) {
  // The message box: a panel that stacks a text with a layout element, sized to its content.
  const char* scene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
    "children": [{"name": "Box", "components": [
        {"type": "RectTransform", "sizeDelta": [300, 10]},
        {"type": "VerticalLayoutGroup", "padding": [10, 10, 20, 30], "spacing": 5, "fitHeight": true}],
      "children": [
        {"name": "Message", "components": [{"type": "RectTransform"},
           {"type": "Text", "fontSize": 20, "alignment": "MiddleCenter"}, {"type": "LayoutElement"}]},
        {"name": "Buttons", "components": [{"type": "RectTransform", "sizeDelta": [0, 40]},
           {"type": "LayoutElement", "preferredHeight": 40}]}]}]}]})";
  World& w = world_;
  SceneLoadResult r = loadSceneText(w, scene, "box.json");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  auto* message = w.find("Canvas/Box/Message")->getComponent<Text>();
  auto* element = w.find("Canvas/Box/Message")->getComponent<LayoutElement>();
  auto* box = w.find("Canvas/Box")->getComponent<RectTransform>();

  // Needs two layouts. The first gives the message its width, which decides where it wraps and so
  // how high it is; that height then goes into the layout element, and the second stacks the
  // children and fits the box around them. Measuring before the first would use a stale width.
  auto fit = [&](const std::string& s) {
    message->text = s;
    w.ui().layout();  // the frame lays the text out at the box's inner width
    element->preferredHeight = message->preferredHeight();
    w.ui().layout();
    return box->rect().height;
  };
  float line = message->font().lineHeight(20);
  // From the scene: vertical padding of 20 and 30, one line of text, the spacing of 5 and the
  // buttons' 40.
  EXPECT_NEAR(fit("ARE YOU SURE?"), 20 + line + 5 + 40 + 30, 1e-3);
  float tall =
      fit("ALL YOUR PROGRESS AND SETTINGS WILL BE RESET. ARE YOU SURE YOU WANT TO DO THIS?\n(Requires Restart)");
  EXPECT_NEAR(tall, 20 + message->preferredHeight() + 5 + 40 + 30, 1e-3);
  EXPECT_GE(message->layout().lines.size(), 4u);
  EXPECT_NEAR(message->transform().gameObject().getComponent<RectTransform>()->rect().width, 280, 1e-3);
  // The buttons sit below the text.
  auto msgCorners = w.find("Canvas/Box/Message")->getComponent<RectTransform>()->worldCorners();
  auto btnCorners = w.find("Canvas/Box/Buttons")->getComponent<RectTransform>()->worldCorners();
  // Corner 1 lies on the top edge and corner 0 on the bottom, with y growing upwards. The spacing
  // of 5 units is 10 pixels at this window size.
  EXPECT_NEAR(btnCorners[1].y, msgCorners[0].y - 2 * 5, 1e-2);
}

// ---- glyphs in the draw list ----------------------------------------------------------------

TEST_F(UiTextTest, GlyphsAreRasterisedAtTheirOnScreenSize) {
  Text& t = text("H", 400, 20);
  t.alignment = Text::Alignment::MiddleCenter;
  UiDrawList list;
  world_.ui().buildDrawList(list);
  ASSERT_EQ(list.batches.size(), 1u);
  // One glyph is one rectangle, drawn as two triangles.
  ASSERT_EQ(list.batches[0].indexCount, 6u);
  ASSERT_TRUE(list.batches[0].texture);
  const Texture& atlas = *list.batches[0].texture;
  // One coverage byte a pixel, drawn as alpha in every channel.
  ASSERT_EQ(atlas.channels(), Texture::kCoverage);
  ASSERT_EQ(atlas.pixels().size(), static_cast<std::size_t>(atlas.width()) * atlas.height());
  // A fully covered pixel proves that a glyph was really drawn into the atlas, which a blank
  // picture of the right size would not.
  EXPECT_NE(std::find(atlas.pixels().begin(), atlas.pixels().end(), 255), atlas.pixels().end());

  // Reads the list by reference, so each call measures the latest drawing, in screen pixels.
  auto height = [&] {
    float y0 = 1e9f, y1 = -1e9f;
    for (const UiVertex& v : list.vertices) y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
    return y1 - y0;
  };
  // Cap height of DejaVu Sans is 0.729 em: 20 units at 2 pixels a unit is about 29 pixels.
  float h2 = height();
  EXPECT_NEAR(h2, 0.729f * 40, 2.0f);
  std::uint64_t version = list.batches[0].version;

  world_.ui().buildDrawList(list);  // nothing new: the same picture
  // The version tells whether the picture's contents changed, so an unchanged text must leave it
  // alone.
  EXPECT_EQ(list.batches[0].version, version);

  world_.screen().width = 854 * 3;  // a bigger screen rasterises bigger glyphs
  world_.screen().height = 480 * 3;
  world_.ui().buildDrawList(list);
  // The canvas stays 480 units high, so the scale is now 1440 / 480 = 3 and size 20 becomes 60
  // pixels to the em, with capitals about 44 pixels high.
  EXPECT_NEAR(height(), 0.729f * 60, 2.0f);
  EXPECT_NE(list.batches[0].version, version);
}

TEST_F(UiTextTest, AtlasGrowsInPlaceAndMarksOnlyTheNewGlyphs) {
  Text& t = text("H", 400, 20);
  UiDrawList list;
  world_.ui().buildDrawList(list);
  // Holds its own share of the texture, so the comparison after the next draw is with the same
  // object even though the list has been filled again.
  std::shared_ptr<const Texture> atlas = list.batches[0].texture;
  ASSERT_TRUE(atlas && atlas->changesInPlace());
  // Taking the changed region also clears it, so what is marked later comes from the new text
  // alone.
  atlas->takeChanged();  // as the renderer does when it uploads
  // A copy, since the atlas changes its pixels in place.
  const std::vector<std::uint8_t> before = atlas->pixels();
  std::uint64_t version = list.batches[0].version;

  // The "H" is in the atlas already, so the "I" is the one new glyph.
  t.text = "HIH";
  world_.ui().buildDrawList(list);
  EXPECT_EQ(list.batches[0].texture, atlas);  // the same picture, changed
  EXPECT_NE(list.batches[0].version, version);
  const Texture::Region r = atlas->takeChanged();
  ASSERT_FALSE(r.empty());
  // Every pixel that changed lies in the marked rectangle, and the "I" is in it.
  int changedInside = 0;
  // Indexes the old copy with the present width, which relies on the atlas keeping its dimensions
  // when one glyph is added.
  for (int y = 0; y < atlas->height(); ++y)
    for (int x = 0; x < atlas->width(); ++x) {
      std::size_t i = static_cast<std::size_t>(y) * atlas->width() + x;
      if (atlas->pixels()[i] == before[i]) continue;
      // The region includes x0 and y0 but stops before x1 and y1.
      ASSERT_TRUE(x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) << x << "," << y;
      ++changedInside;
    }
  // Without this the loop above would also pass if no pixel had changed at all.
  EXPECT_GT(changedInside, 0);
  // The "H" already there is not marked again.
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x)
      EXPECT_EQ(before[static_cast<std::size_t>(y) * atlas->width() + x], 0) << x << "," << y;

  world_.ui().buildDrawList(list);  // nothing new: nothing marked, the same version
  EXPECT_TRUE(atlas->takeChanged().empty());
}

TEST_F(UiTextTest, TaggedGlyphsCarryTheirColourTimesGroupOpacity) {
  Text& t = text("<color=#f90>N</color>B", 400, 20);
  t.color = Color{1, 1, 1, 1};
  t.gameObject().addComponent<CanvasGroup>().alpha = 0.5f;
  UiDrawList list;
  world_.ui().buildDrawList(list);
  // Six vertices a glyph: 0 to 5 belong to the "N" and 6 to 11 to the "B".
  ASSERT_EQ(list.vertices.size(), 12u);
  EXPECT_NEAR(list.vertices[0].color.g, 0.6f, 1e-6);
  // The group sits on the text's own object, so an element's own group counts as well as those
  // above it.
  EXPECT_NEAR(list.vertices[0].color.a, 0.5f, 1e-6);
  EXPECT_NEAR(list.vertices[6].color.g, 1.0f, 1e-6);
  EXPECT_NEAR(list.vertices[6].color.a, 0.5f, 1e-6);
}

TEST_F(UiTextTest, KeptLayoutFollowsEverySettingThatShapesIt) {
  Text& t = text("<color=#f90>NEW</color> BEST SCORE: 12", 120, 20);
  RectTransform& rt = *t.gameObject().getComponent<RectTransform>();
  // What a fresh layout of the text as it now stands gives.
  auto fresh = [&] {
    float width = rt.rect().width;
    // Calls the layout function directly, past the copy the text keeps. A width of 0 stands for no
    // wrapping. Text, colour and tags come in through the runs, and bold through the font.
    return layoutText(t.font(), t.runs(), t.fontSize, t.wrap ? width : 0.0f, t.lineSpacing);
  };
  // Compares floats exactly: the same inputs through the same function give the same values, so
  // any difference means an outdated layout.
  auto same = [](const TextLayout& a, const TextLayout& b) {
    if (a.lines.size() != b.lines.size() || a.ascent != b.ascent || a.lineHeight != b.lineHeight ||
        a.lineSpacing != b.lineSpacing)
      return false;
    for (std::size_t i = 0; i < a.lines.size(); ++i) {
      const TextLine &x = a.lines[i], &y = b.lines[i];
      if (x.width != y.width || x.firstIndex != y.firstIndex || x.endIndex != y.endIndex ||
          x.glyphs.size() != y.glyphs.size())
        return false;
      for (std::size_t g = 0; g < x.glyphs.size(); ++g)
        if (x.glyphs[g].character != y.glyphs[g].character || x.glyphs[g].x != y.glyphs[g].x ||
            !(x.glyphs[g].color == y.glyphs[g].color) || x.glyphs[g].index != y.glyphs[g].index)
          return false;
    }
    return true;
  };
  // A std::function lets lambdas with captures, each of its own type, share one array.
  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  // The changes add up, each on top of those before, so the order matters: WrapOn alters something
  // only because WrapOff came first. Apart from setText they are plain assignments, which a kept
  // layout must notice by itself.
  const Change changes[] = {
      {"Text", [&] { t.setText("<color=#f90>NEW</color> BEST SCORE: 13"); }},
      {"Colour",
       [&] {
         // Colour counts as part of the layout because each glyph carries its own; the words
         // outside the tag change here.
         t.color = Color{0.5f, 0.5f, 0.5f, 1};
       }},
      {"Bold", [&] { t.bold = true; }},
      {"FontSize", [&] { t.fontSize = 24; }},
      {"LineSpacing", [&] { t.lineSpacing = 1.5f; }},
      {"RichTextOff", [&] { t.richText = false; }},
      {"Width", [&] { rt.sizeDelta.x = 300; }},
      {"WrapOff", [&] { t.wrap = false; }},
      {"WrapOn", [&] { t.wrap = true; }},
      {"Narrower", [&] { rt.sizeDelta.x = 60; }},
  };
  UiDrawList list;
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    world_.ui().buildDrawList(list);  // lays the text out and keeps it
    TextLayout before = t.layout();
    c.apply();
    TextLayout expected = fresh();
    // A change that altered nothing would let an outdated layout pass the checks below, so each
    // one must first prove that it matters.
    EXPECT_FALSE(same(before, expected)) << "the change should alter the layout";
    // Asked before any drawing, so the kept layout must be replaced on request; the check after
    // the next draw covers the copy that drawing leaves behind.
    EXPECT_TRUE(same(t.layout(), expected));
    world_.ui().buildDrawList(list);
    EXPECT_TRUE(same(t.layout(), expected));
  }
}
