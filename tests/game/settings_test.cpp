// The settings screen through its own buttons, slider and toggles: each choice steps, wraps
// and reaches what it sets (the cloth and pattern on the table's material, the guide, each
// player's controls and hand, the sensitivity with its snap to 1, the five options and the
// sound, stored at once); the tabs show one page each.
#include <string>
#include <vector>

#include "engine/platform/prefs.h"
#include "engine/platform/resources.h"
#include "engine/render/material.h"
#include "engine/render/render_scene.h"
#include "engine/render/renderers.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/core/colour_difference.h"
#include "game/core/table_colours.h"
#include "game_fixture.h"

namespace gametest {
namespace {

// The trailing slash lets the tests append paths such as "Group0/TableBtn" directly.
const std::string kPage = "Canvas/AllParent/Settings/BG/";

// Each test starts with the settings screen open and works through its real objects, found by
// path. Results are then read from the game object, the static settings of GM, the stored
// preferences and the table's material. The page holding a button is opened with tab() before that
// button is pressed.
class Settings : public GameFixture {
 protected:
  // The override replaces the base set-up, so it calls it explicitly, and does so before showing
  // the screen.
  void SetUp() override {
    GameFixture::SetUp();
    showScreen("Settings");
  }
  // Presses a button of the settings screen (path after "Settings/BG/") and lets it act.
  void press(const std::string& path) {
    pressButton(kPage + path);
    frames(1);
  }
  // Pages count from 0, matching the GroupN paths. The wait is limited to 600 frames. A failed
  // ASSERT in here leaves only this helper, so the test that called it still runs on with the
  // failure recorded.
  void tab(int page) {
    press("TabGroup/TabBtn" + std::to_string(page));
    ASSERT_TRUE(framesUntil([] { return !GM::bAnimateGui; }, 600));
    frames(60);  // the page comes in on its own, after the screen's elements
  }
  // The object and its Text are used without a null check, so the path has to name an existing
  // label.
  std::string textOf(const std::string& path) { return world().find(kPage + path)->getComponent<engine::Text>()->text; }
  // Returned by reference from the renderer's shared material, so each call reads the textures the
  // table has at that moment.
  engine::Material& cloth() { return *gm->tableTopBoardRenderer->sharedMaterial; }
  // The textures are compared by pointer, not by pixels. The tests therefore rely on loading the
  // same path twice giving the same texture object.
  std::shared_ptr<engine::Texture> picture(const std::string& path) { return world().resources().loadTexture(path); }
};

// The names list starts at RED because the cloth starts at GREEN, number 0, and the first press
// moves on to 1.
TEST_F(Settings, TheClothStepsThroughEveryColourOnTheTableAndWraps) {
  tab(0);
  ASSERT_EQ(textOf("Group0/TableBtn/Text"), "GREEN");
  ASSERT_EQ(cloth().mainTexture(), picture("TableTextures/0"));
  const std::vector<std::string> names{"RED", "BLUE", "BROWN", "GRAY", "PEACOCK BLUE", "PURPLE", "YELLOW", "GREEN"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    press("Group0/TableBtn");
    // The first press (i = 0) gives cloth 1, RED; the last (i = 7) gives 8 % 8 = 0, which is GREEN
    // again.
    const int n = static_cast<int>((i + 1) % 8);
    EXPECT_EQ(gm->selectedTable, n);
    EXPECT_EQ(textOf("Group0/TableBtn/Text"), names[i]);
    // Two failed loads would both be null and compare equal, so a real texture is required before
    // the comparison.
    ASSERT_NE(cloth().mainTexture(), nullptr);
    EXPECT_EQ(cloth().mainTexture(), picture("TableTextures/" + std::to_string(n)));
  }
}

// There are eleven states, 0 for none and 1 to 10 for the patterns, so the eleventh press wraps
// round. The pattern sits in the material's detail texture, apart from the cloth in the main
// texture.
TEST_F(Settings, ThePatternStepsToTenThenBackToNone) {
  tab(0);
  ASSERT_EQ(textOf("Group0/PatternBtn/Text"), "NO PATTERN");
  ASSERT_EQ(cloth().detailTexture(), nullptr);
  for (int n = 1; n <= 10; ++n) {
    press("Group0/PatternBtn");
    EXPECT_EQ(textOf("Group0/PatternBtn/Text"), "PATTERN " + std::to_string(n));
    ASSERT_NE(cloth().detailTexture(), nullptr);
    EXPECT_EQ(cloth().detailTexture(), picture("TablePatterns/" + std::to_string(n)));
  }
  press("Group0/PatternBtn");
  EXPECT_EQ(gm->selectedPattern, 0);
  EXPECT_EQ(textOf("Group0/PatternBtn/Text"), "NO PATTERN");
  EXPECT_EQ(cloth().detailTexture(), nullptr);
  EXPECT_NE(cloth().mainTexture(), nullptr) << "the cloth stays";
}

// The cycle runs FULL, LONG, NO, MED and back to FULL, which is not a simple climb in length. The
// label differs from the enumerator: FULL is shown as MEDIUM and MED as HARD.
TEST_F(Settings, TheGuideStepsFromEasyToNone) {
  tab(0);
  ASSERT_EQ(gm->guideType, GM::GUIDE_TYPE::FULL);
  const std::vector<std::pair<GM::GUIDE_TYPE, std::string>> steps{{GM::GUIDE_TYPE::LONG, "EASY"},
                                                                  {GM::GUIDE_TYPE::NO, "NO GUIDE"},
                                                                  {GM::GUIDE_TYPE::MED, "HARD"},
                                                                  {GM::GUIDE_TYPE::FULL, "MEDIUM"}};
  for (const auto& [type, name] : steps) {
    press("Group0/GuideBtn");
    EXPECT_EQ(gm->guideType, type);
    EXPECT_EQ(textOf("Group0/GuideBtn/Text"), name);
    // The pictures are indexed by the enumerator's numeric value, so the array's order has to
    // follow GUIDE_TYPE.
    EXPECT_EQ(gm->settingsGuideImg->texture, gm->guideSelectionTex[static_cast<std::size_t>(type)]);
  }
}

// Buttons are numbered from 1 but the arrays from 0, so ControlBtn2 changes controlMode[1] and
// HandModeBtn1 changes handMode[0].
TEST_F(Settings, EachPlayersControlsAndHandAreChosenApartAndMarkTheChoiceMade) {
  tab(1);
  ASSERT_FALSE(gm->userSelControlDone);
  press("Group1/ControlBtn2");
  EXPECT_EQ(gm->controlMode[1], GM::CONTROLS::SET_POWER);
  // The other player's entry still holds its starting value, which shows that the press touched
  // one player only.
  EXPECT_EQ(gm->controlMode[0], GM::CONTROLS::DRAG_CUE);
  EXPECT_EQ(textOf("Group1/ControlBtn2/Text"), "SET POWER");
  EXPECT_EQ(gm->settingsControlImgs[1]->texture, gm->controlsTexArray[0]);
  EXPECT_TRUE(gm->userSelControlDone);
  // The settings screen is still open here, so the key is stored by the press itself and not on
  // leaving.
  EXPECT_TRUE(world().prefs().hasKey("userSelControlDone"));
  press("Group1/ControlBtn2");
  EXPECT_EQ(gm->controlMode[1], GM::CONTROLS::DRAG_CUE);
  EXPECT_EQ(textOf("Group1/ControlBtn2/Text"), "HIT WITH CUE");

  // The left hand mirrors the player's control picture and no one else's.
  press("Group1/HandModeBtn1");
  EXPECT_EQ(gm->handMode[0], GM::HAND_MODE::Left);
  EXPECT_EQ(textOf("Group1/HandModeBtn1/Text"), "Left Handed");
  // Mirroring is a scale of -1 in x on the picture's own object.
  EXPECT_EQ(gm->settingsControlImgs[0]->gameObject().transform().localScale().x, -1.0f);
  EXPECT_EQ(gm->settingsControlImgs[1]->gameObject().transform().localScale().x, 1.0f);
  // Changing the control type updates the same picture, which must not reset its mirrored scale.
  press("Group1/ControlBtn1");
  EXPECT_EQ(gm->settingsControlImgs[0]->gameObject().transform().localScale().x, -1.0f) << "stays mirrored";
  press("Group1/HandModeBtn1");
  EXPECT_EQ(gm->handMode[0], GM::HAND_MODE::Right);
  EXPECT_EQ(textOf("Group1/HandModeBtn1/Text"), "Right Handed");
  EXPECT_EQ(gm->settingsControlImgs[0]->gameObject().transform().localScale().x, 1.0f);
}

TEST_F(Settings, TheSensitivitySnapsToOneCloseToIt) {
  tab(1);
  engine::Slider& slider = *gm->settingsSensitivitySlider;
  struct Case {
    float set, expected;
  };
  for (const Case& c : {Case{1.05f, 1.0f}, Case{0.93f, 1.0f}, Case{1.08f, 1.08f}, Case{0.92f, 0.92f}, Case{1.4f, 1.4f},
                        Case{0.5f, 0.5f}}) {
    SCOPED_TRACE(c.set);
    slider.setValue(c.set);
    EXPECT_FLOAT_EQ(gm->sensitivityValue, c.expected);
    // The snapped value also has to be written back to the slider, or the handle would stand at
    // 1.05 while the game used 1.
    EXPECT_FLOAT_EQ(slider.value(), c.expected);
  }
  // Dragging the handle to the middle of the track lands on exactly 1.
  slider.setValue(0.6f);
  // The slider was first moved to 0.6, so a result of 1 can only come from the tap.
  auto track = world().find(kPage + "Group1/SensitivitySlider/HandleArea")->getComponent<engine::RectTransform>();
  auto corners = track->worldCorners();
  // Averaging two opposite corners gives the centre of the track. The extra 3 in x puts the tap
  // slightly beside it, leaving the snap to bring the value to exactly 1.
  tap((corners[0] + corners[2]) * 0.5f + engine::Vec2{3, 0});
  EXPECT_EQ(gm->sensitivityValue, 1.0f);
}

// Each option is paired with a pointer to its static flag, so one loop can check a toggle's own
// flag and the other four.
TEST_F(Settings, TheFiveOptionsFollowTheirToggles) {
  tab(2);
  struct Option {
    std::string row;
    bool* field;
  };
  const std::vector<Option> options{
      {"RedGuideOption", &GM::redGuideEnabled},         {"PinchZoomOption", &GM::pinchZoomEnabled},
      {"StayInViewOption", &GM::dontGoToTopBallInHand}, {"TapToAimOption", &GM::tapToAimEnabled},
      {"AutoAimOption", &GM::autoAimEnabled},
  };
  for (const Option& o : options) {
    SCOPED_TRACE(o.row);
    auto* toggle = world().find(kPage + "Group2/" + o.row + "/Toggle")->getComponent<engine::Toggle>();
    ASSERT_TRUE(*o.field);
    ASSERT_TRUE(toggle->isOn());
    press("Group2/" + o.row + "/Toggle");
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(*o.field);
    // This check needs the other options to be on, which holds because each pass ends by switching
    // its own option on again.
    for (const Option& other : options)
      if (other.field != o.field) {
        EXPECT_TRUE(*other.field) << other.row;
      }
    press("Group2/" + o.row + "/Toggle");
    EXPECT_TRUE(*o.field);
  }
}

TEST_F(Settings, TheSoundButtonFlipsTheSoundAndStoresItAtOnce) {
  tab(3);
  ASSERT_TRUE(GM::soundEnabled);
  auto* image = world().find(kPage + "Group3/SoundBtn")->getComponent<engine::Image>();
  press("Group3/SoundBtn");
  EXPECT_FALSE(GM::soundEnabled);
  EXPECT_EQ(image->texture, gm->soundOffImage);
  // The default of -1 tells a missing key apart from a stored 0.
  EXPECT_EQ(world().prefs().getInt("soundEnabled", -1), 0);
  EXPECT_FALSE(world().prefs().dirty()) << "written to disk at once";
  press("Group3/SoundBtn");
  EXPECT_TRUE(GM::soundEnabled);
  EXPECT_EQ(image->texture, gm->soundOnImage);
  EXPECT_EQ(world().prefs().getInt("soundEnabled", -1), 1);
}

// Automatic at first; the button steps 100 %, 85 %, 70 %, 50 % and back, the renderer's
// setting following at once, and the choice is stored when the screen is left.
TEST_F(Settings, TheRenderScaleStepsThroughItsChoicesAndIsStoredWhenTheScreenIsLeft) {
  tab(3);
  const std::string button = "Group3/RenderScaleBtn";
  EXPECT_EQ(textOf(button + "/Text"), "AUTO");
  EXPECT_EQ(world().render().renderScale, engine::RenderScaleSetting::autoScale());
  struct Step {
    const char* shown;
    engine::RenderScaleSetting drawn;
  };
  // Seven presses go once round the five choices and two further, ending on 85% so that the value
  // stored later differs from the automatic setting.
  const Step steps[] = {{"100%", engine::RenderScaleSetting::fixed(1)},
                        {"85%", engine::RenderScaleSetting::fixed(0.85f)},
                        {"70%", engine::RenderScaleSetting::fixed(0.7f)},
                        {"50%", engine::RenderScaleSetting::fixed(0.5f)},
                        {"AUTO", engine::RenderScaleSetting::autoScale()},
                        {"100%", engine::RenderScaleSetting::fixed(1)},
                        {"85%", engine::RenderScaleSetting::fixed(0.85f)}};
  for (const Step& s : steps) {
    press(button);
    EXPECT_EQ(textOf(button + "/Text"), s.shown);
    EXPECT_EQ(world().render().renderScale, s.drawn) << s.shown;
  }
  EXPECT_FALSE(world().prefs().hasKey("renderScale")) << "stored with the others, when the screen is left";
  pressKey(engine::Key::Escape);
  // The screen's name is checked as well as the animation flag, because the old screen stays
  // current until its leave animation ends.
  ASSERT_TRUE(framesUntil([] { return GM::curScreen == "MainMenu" && !GM::bAnimateGui; }, 600));
  EXPECT_FLOAT_EQ(world().prefs().getFloat("renderScale", -1), 0.85f);
  // A scale no button lists (stored by hand) shows the twentieth it is drawn at and steps to
  // the next choice below.
  world().prefs().setFloat("renderScale", 0.77f);
  gm->loadSavedData();
  gm->settingsInit();
  // 0.77 lies between the twentieths 0.75 and 0.80 and is labelled 75%.
  EXPECT_EQ(textOf(button + "/Text"), "75%");
  EXPECT_EQ(world().render().renderScale, engine::RenderScaleSetting::fixed(0.77f));
  // The handler is called directly because the main menu is showing by now. From 0.77 the next
  // lower choice is 70%, not the start of the list.
  gm->onClickRenderScaleSelection();
  EXPECT_EQ(world().render().renderScale, engine::RenderScaleSetting::fixed(0.7f));
}

TEST_F(Settings, ColourBlindHelpIsOffUntilChosenAndIsStoredWhenTheScreenIsLeft) {
  tab(0);
  const std::string row = "Group0/ColourBlindOption/Toggle";
  auto* toggle = world().find(kPage + row)->getComponent<engine::Toggle>();
  ASSERT_FALSE(GM::colourBlindHelp);
  EXPECT_FALSE(toggle->isOn()) << "the toggle shows the setting";
  press(row);
  EXPECT_TRUE(GM::colourBlindHelp);
  EXPECT_FALSE(world().prefs().hasKey("colourBlindHelp")) << "stored with the others, when the screen is left";
  pressKey(engine::Key::Escape);
  ASSERT_TRUE(framesUntil([] { return GM::curScreen == "MainMenu" && !GM::bAnimateGui; }, 600));
  EXPECT_EQ(world().prefs().getInt("colourBlindHelp", -1), 1);
  // A later start reads it back.
  gm->setColourBlindHelp(false);
  // The flag was just switched off in memory, so finding it on afterwards proves that it came from
  // the stored 1.
  gm->loadSavedData();
  EXPECT_TRUE(GM::colourBlindHelp);
}

// Walks the eight cloths once, checking on each the warning note and both guide colours against
// the cloth beneath them.
TEST_F(Settings, TheClothThatHidesSnookersRedsSaysSoAndTheGuideKeepsToColoursThatShow) {
  tab(0);
  auto* note = world().find(kPage + "Group0/ClothRedsNote");
  struct Cloth {
    std::string name;
    bool redsHide;
  };
  const std::vector<Cloth> cloths{{"RED", true},  {"BLUE", false},   {"BROWN", false},  {"GRAY", false},
                                  {"PEACOCK BLUE", false}, {"PURPLE", false}, {"YELLOW", false}, {"GREEN", false}};
  ASSERT_FALSE(note->activeInHierarchy()) << "green";
  for (const Cloth& c : cloths) {
    SCOPED_TRACE(c.name);
    press("Group0/TableBtn");
    ASSERT_EQ(textOf("Group0/TableBtn/Text"), c.name);
    EXPECT_EQ(note->activeInHierarchy(), c.redsHide);
    // What the guide is drawn with now is what stands out on this cloth.
    const engine::Color cloth = game::rgb(game::kClothColours[static_cast<std::size_t>(gm->selectedTable)]);
    // Held by reference, so after setGuideColorRed the same variable gives the red colour.
    auto& line = *gm->guideMainLineRenderer->sharedMaterial;
    // The guide is translucent, so its colour is first blended over the cloth and the result is
    // compared with the bare cloth.
    EXPECT_GE(game::colourDifference(game::blendedOn(line.color(), cloth), cloth), 35.0f) << "white";
    gm->setGuideColorRed();
    EXPECT_GE(game::colourDifference(game::blendedOn(line.color(), cloth), cloth), 35.0f) << "not allowed";
    EXPECT_GE(game::colourDifference(gm->guideRedColor, gm->guideWhiteColor), 45.0f) << "the two apart";
    // Back to white, because the next pass reads the line's colour as white before it switches to
    // red.
    gm->setGuideColorWhite();
  }
  // Where red and white show as they always have, they stay as they were.
  press("Group0/TableBtn");
  ASSERT_EQ(textOf("Group0/TableBtn/Text"), "RED");
  // RED is cloth 1, so seven more presses reach 8 % 8 = 0, GREEN. Passing through RED first shows
  // that any colours adapted for another cloth are undone.
  for (int k = 0; k < 7; ++k) press("Group0/TableBtn");
  ASSERT_EQ(textOf("Group0/TableBtn/Text"), "GREEN");
  EXPECT_EQ(gm->guideWhiteColor, (engine::Color{1, 1, 1, 120.0f / 255}));
  EXPECT_EQ(gm->guideRedColor, (engine::Color{1, 0, 0, 130.0f / 255}));
}

TEST_F(Settings, TheTabsShowOnePageWithTheArrowUnderTheirTabAndTheLastPageStays) {
  // The order jumps forwards and backwards and ends on page 3, so the check after reopening cannot
  // pass merely by showing the first page.
  for (int k : {2, 3, 1, 0, 3}) {
    tab(k);
    for (int p = 0; p < 4; ++p)
      EXPECT_EQ(gm->settingsGroupsArray[static_cast<std::size_t>(p)]->activeSelf(), p == k) << k << " " << p;
    // The arrow is moved by making it a child of the chosen tab's button, placed first among its
    // children.
    EXPECT_EQ(gm->settingsSelectedTabArrowTrans->parent(), gm->settingsTabBtnsTransArray[static_cast<std::size_t>(k)]);
    EXPECT_EQ(gm->settingsSelectedTabArrowTrans->siblingIndex(), 0);
  }
  // Leaving and coming back shows the page last chosen.
  pressKey(engine::Key::Escape);
  ASSERT_TRUE(framesUntil([] { return GM::curScreen == "MainMenu" && !GM::bAnimateGui; }, 600));
  showScreen("Settings");
  // activeInHierarchy also requires the page's parents to be active, so this confirms that the
  // reopened screen really shows it.
  EXPECT_TRUE(gm->settingsGroupsArray[3]->activeInHierarchy());
}

}  // namespace
}  // namespace gametest
