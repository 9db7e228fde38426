// The interface scene: every element the game binds by path exists with the component it
// is used as, the touch targets of each screen are large enough and apart on 4:3, 16:9 and
// 20:9 screens, panels that fit their text grow with it, and the loading bar starts empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/platform/world.h"
#include "engine/platform/scene_file.h"
#include "engine/render/particles.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "game/core/game_manager.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/platform/headless_game.h"
#include "game/platform/loading_handler.h"
#include "game/register.h"

using namespace engine;

namespace {

// Panel names directly below Canvas/AllParent. showOnly, the binding list, the touch target check
// and the overflow check loop over this array, so a screen added to the scene is neither switched
// off by showOnly nor measured until its name stands here.
const char* const kScreens[] = {"MainMenu",     "ModeTypeSelect", "SnookerRedSelect", "EnterName",  "EnterNameSolo",
                                "SelectAvatar", "Settings",       "SelectControl",    "Stats",      "InGame",
                                "Pause",        "GameOver",       "GameOverSolo",     "MessageBox", "Help",
                                "Rules",        "SelectCue"};

// Every entry ends in a newline, so several load errors print one below the other in the assertion
// message; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// An element's rectangle on the canvas, axis-aligned, in canvas units.
struct Box {
  // (x0, y0) is the lower left corner and (x1, y1) the upper right: y grows upwards, which is why
  // the tests below read "under" as a smaller y.
  float x0, y0, x1, y1;
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
  // Two boxes overlap only when they cut into each other by more than the slack on both axes, so
  // neighbours that touch or meet with rounding error pass. With a ending at x = 100, a box
  // starting at 99.6 is still apart (99.6 < 99.5 is false), while one starting at 99 overlaps if
  // the y ranges meet too.
  bool overlaps(const Box& o, float slack = 0.5f) const {
    return x0 < o.x1 - slack && o.x0 < x1 - slack && y0 < o.y1 - slack && o.y0 < y1 - slack;
  }
};

// Builds the path from the object upwards, putting each parent's name in front, so the result
// starts at the root in the form World::find takes, such as "Canvas/AllParent/InGame/OkBtn/Btn".
// The prefix tests on screens and layers below rely on that form.
std::string pathOf(const GameObject& o) {
  std::string p = o.name();
  for (const GameObject* a = o.parent(); a; a = a->parent()) p = a->name() + "/" + p;
  return p;
}

// Walks the tree depth first and appends to the list without clearing it. Activity is not looked
// at, so the controls of hidden tab pages are collected as well; that is why the touch target test
// needs the exclusive layers to tell which of them can share a place.
void collectControls(GameObject& o, std::vector<GameObject*>& out) {
  if (o.getComponent<Selectable>()) out.push_back(&o);
  for (Transform* c : o.transform().children()) collectControls(c->gameObject(), out);
}

class UiScene : public ::testing::Test {
 protected:
  // The scene names its components by type, "notificationScript" for one, so the game's types have
  // to be in the registry before SetUp loads it. The 854 x 480 screen equals the canvas's
  // reference resolution, which makes one canvas unit one pixel.
  UiScene() : world_(WorldConfig{BAIZE_ASSET_DIR, 1, 854, 480}) { game::registerGameTypes(world_.registry()); }

  void SetUp() override {
    // The interface as it stands once every screen has arrived: the element animators place
    // their elements by the shared menu value when they are first shown.
    game::GameManager::resetClassState();
    // These values are static and outlive the world of a single test, so they are set after the
    // reset, which could otherwise overwrite them, and before the load, when elements may first be
    // shown. A menu value of 0 means arrived: elements stand on their designed places with full
    // alpha.
    game::GameManager::btnAnimValue = 0;
    game::GameManager::gameNamePos = 0;
    // The whole game scene: the buttons of the interface are bound to the controller on "cueBall".
    SceneLoadResult r = loadSceneFile(world_, "scenes/game.json");
    // A fatal failure here leaves SetUp at once and gtest then skips the test body, so no test
    // runs with canvas_ still null. The lookup of "Canvas" on the next line is dereferenced
    // directly and relies on this check.
    ASSERT_TRUE(r.ok) << joined(r.errors);
    canvas_ = world_.find("Canvas")->getComponent<Canvas>();
    ASSERT_NE(canvas_, nullptr);
  }

  // The height stays at 480 and the canvas scales by height alone, so the scale factor stays 1 and
  // the width given is also the canvas width in units. The tests call showOnly after this, whose
  // layout pass fits the elements to the new width before they are measured.
  void setCanvasWidth(int width) {
    world_.screen().width = width;
    world_.screen().height = 480;
  }

  // Meant for paths that must exist. ASSERT macros only work in functions returning void, so the
  // missing path is reported with EXPECT; where absence is itself the thing tested, the tests call
  // world_.find and check the pointer.
  GameObject& object(const std::string& path) {
    GameObject* o = world_.find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }

  // One screen panel active and the others not, as the screen flow keeps them; then the
  // layout pass the event system runs before hit tests.
  void showOnly(const std::string& screen) {
    // The comparison is by content, since one side is a std::string. A name that is not in
    // kScreens would switch every panel off and leave nothing to measure.
    for (const char* s : kScreens) object(std::string("Canvas/AllParent/") + s).setActive(s == screen);
    // Runs after the switching, because layout has to see the panel that is now active; the boxes
    // read by the tests are only current after it.
    world_.ui().layout();
  }

  // Takes the smallest and largest of the four corners, so the result is right whichever corner
  // comes first and also when a parent is scaled. Dividing by the scale factor turns screen pixels
  // into canvas units, which keeps limits such as 44 independent of the screen size.
  Box boxOf(const GameObject& o) {
    auto corners = o.getComponent<RectTransform>()->worldCorners();
    float f = canvas_->scaleFactor();
    // Starts inside out, with the minimum far above and the maximum far below any corner, so the
    // first corner replaces all four values.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (Vec2 c : corners) {
      b.x0 = std::min(b.x0, c.x / f);
      b.y0 = std::min(b.y0, c.y / f);
      b.x1 = std::max(b.x1, c.x / f);
      b.y1 = std::max(b.y1, c.y / f);
    }
    return b;
  }

  // The table screen's left-handed layout: the side controls swap anchors and pivots (and the
  // power meter takes its shown place on the left). Returns the spin control's body, whose
  // anchors swap too.
  RectTransform* mirrorTableScreenForLeftHand() {
    const std::string ig = "Canvas/AllParent/InGame/";
    auto flip = [&](const std::string& path, float anchorX, float pivotX) {
      auto* rt = object(ig + path).getComponent<RectTransform>();
      rt->setAnchorsX(anchorX, anchorX);
      rt->setPivotX(pivotX);
      return rt;
    };
    flip("PowerMeters", 0, 1)->setAnchoredPositionX(130);
    flip("LeftSideBtnsParent", 1, 0)->setAnchoredPositionX(-100);
    flip("SpinControl/SpinOkBtn", 0, 0);
    flip("OkBtn", 0, 0);
    auto* group = object(ig + "SpinControl/Group").getComponent<RectTransform>();
    group->setAnchorsX(1, 1);
    return group;
  }

  World world_;
  // Points into world_, which owns the canvas; it is valid as long as the loaded scene is.
  Canvas* canvas_ = nullptr;
};

// ---- Loading --------------------------------------------------------------------------

TEST_F(UiScene, EveryScreenIsAPanelUnderAllParentNextToTheTitleAndTouchParticle) {
  GameObject& all = object("Canvas/AllParent");
  for (const char* s : kScreens) {
    GameObject* panel = world_.find(std::string("Canvas/AllParent/") + s);
    ASSERT_NE(panel, nullptr) << s;
    // find only proves that the path resolves; comparing the parent pointer also ties the panel to
    // this very AllParent object.
    EXPECT_EQ(panel->parent(), &all) << s;
    // Screens cover the whole canvas so their elements can stick to its edges.
    auto* rt = panel->getComponent<RectTransform>();
    ASSERT_NE(rt, nullptr) << s;
    EXPECT_EQ(rt->anchorMin, Vec2(0, 0)) << s;
    EXPECT_EQ(rt->anchorMax, Vec2(1, 1)) << s;
  }
  EXPECT_NE(object("Canvas/AllParent/Title").getComponent<Image>(), nullptr);
  // Matching 1 means that the scale follows the screen height alone, so the canvas is 480 units
  // high on every screen shape and only its width varies. The width tests below depend on this.
  EXPECT_EQ(canvas_->referenceResolution, Vec2(854, 480));
  EXPECT_EQ(canvas_->matchWidthOrHeight, 1.0f);
}

// ---- Paths and kinds --------------------------------------------------------------------

// What the game binds by path is checked against the game's own record below. Beside it the
// scene wires elements the game never looks up: the screen panels, the buttons with their
// click handlers, the toggles, and the parts the banner and the message box hold.
struct SceneElement {
  std::string path;  // after "Canvas/AllParent/"
  std::string kind;  // registered component type name, or "" for any object
};

std::vector<SceneElement> sceneWiredElements() {
  std::vector<SceneElement> b = {
      // Outside any screen.
      {"Title", "Image"},
      // In the match: power, spin, place-cue and confirmation controls, texts and displays.
      {"InGame/NotificationParent/Notification", "RectTransform"},
      {"InGame/NotificationParent/Notification/Text", "Text"},
      {"InGame/NotificationParent/Notification/Text", "LayoutElement"},
      {"InGame/NotificationParent/Notification/Avatar1", "Image"},
      {"InGame/NotificationParent/Notification/Avatar2", "Image"},
      {"InGame/OkBtn/Btn", "Button"},
      {"InGame/LeftSideBtnsParent/PlaceCueBtn/Btn", "Button"},
      {"InGame/LeftSideBtnsParent/SpinBtn/Btn", "Button"},
      {"InGame/LeftSideBtnsParent/MatrixBallNumBtn/Btn", "Button"},
      {"InGame/PowerMeters", "CanvasGroup"},
      {"InGame/PowerMeters/Parent/SetPower/StrikeBtn", "Button"},
      {"InGame/BottomBlinkingText", "CanvasGroup"},
      {"InGame/SpinControl/Group", "CanvasGroup"},
      {"InGame/SpinControl/SpinOkBtn/Btn", "Button"},
      {"InGame/PauseBtn", "Button"},
      {"InGame/CameraBtn", "Button"},
      // Settings.
      {"Settings/ResetGameBtn", "Button"},
      {"Settings/BG/Group0/TableBtn", "Button"},
      {"Settings/BG/Group0/PatternBtn", "Button"},
      {"Settings/BG/Group0/GuideBtn", "Button"},
      {"Settings/BG/Group1/ControlBtn1", "Button"},
      {"Settings/BG/Group1/ControlBtn2", "Button"},
      {"Settings/BG/Group1/HandModeBtn1", "Button"},
      {"Settings/BG/Group1/HandModeBtn2", "Button"},
      {"Settings/BG/Group3/SoundBtn", "Button"},
      {"Settings/BG/Group3/SoundBtn", "Image"},
      // First-time control choice.
      {"SelectControl/BG/Group/ControlBtn0", "Button"},
      {"SelectControl/BG/Group/ControlBtn1", "Button"},
      {"SelectControl/BG/Group/ContinueBtn", "Button"},
      // Names, avatars, racks and level.
      {"EnterName/AvatarPlayer1", "Button"},
      {"EnterName/AvatarPlayer2", "Button"},
      {"EnterName/BG/Group/ChooseControlBtn", "Button"},
      {"EnterName/BG/Group/CueBtn1", "Button"},
      {"EnterName/BG/Group/CueBtn2", "Button"},
      {"EnterName/BG/Group/StartBtn", "Button"},
      {"EnterNameSolo/BG/Group/AvatarPlayer1", "Button"},
      {"EnterNameSolo/BG/Group/CueBtn", "Button"},
      {"EnterNameSolo/BG/Group/StartBtn", "Button"},
      // Results.
      {"GameOver/BG/Group/WinnerParent/ParticleParent/ParticleStarLoop", "ParticleSystem"},
      {"GameOver/PlayAgainBtn", "Button"},
      {"GameOver/MainMenuBtn", "Button"},
      {"GameOverSolo/PlayAgainBtn", "Button"},
      {"GameOverSolo/MainMenuBtn", "Button"},
      // Message box: text with its layout element, two answers or one OK.
      {"MessageBox/BG/Text", "Text"},
      {"MessageBox/BG/Text", "LayoutElement"},
      {"MessageBox/BG/Buttons/Btn1", "Button"},
      {"MessageBox/BG/Buttons/Btn2", "Button"},
      {"MessageBox/BG/Buttons/Btn1/Text", "Text"},
      {"MessageBox/BG/Buttons/Btn2/Text", "Text"},
      {"MessageBox/BG/Buttons/OkBtn", "Button"},
      // Help.
      {"Help/GroupPC", ""},
      // The buttons that lead from screen to screen.
      {"MainMenu/EightBallBtn", "Button"},
      {"MainMenu/NineBallBtn", "Button"},
      {"MainMenu/UkEightBallBtn", "Button"},
      {"MainMenu/SnookerBtn", "Button"},
      {"MainMenu/TimeTrialBtn", "Button"},
      {"MainMenu/MatrixBtn", "Button"},
      {"MainMenu/PracticeBtn", "Button"},
      {"MainMenu/SettingsBtn", "Button"},
      {"MainMenu/StatsBtn", "Button"},
      {"MainMenu/RulesBtn", "Button"},
      {"ModeTypeSelect/ButtonsParent/VsComputerBtn", "Button"},
      {"ModeTypeSelect/ButtonsParent/TwoPlayersBtn", "Button"},
      {"Stats/ResetStatsBtn", "Button"},
      {"Pause/BG/StatsText", "Text"},
      {"Pause/BG/Buttons/ResumeBtn", "Button"},
      {"Pause/BG/Buttons/RestartBtn", "Button"},
      {"Pause/BG/Buttons/SettingsBtn", "Button"},
      {"Pause/BG/Buttons/RulesBtn", "Button"},
      {"Pause/BG/Buttons/HelpBtn", "Button"},
      {"Pause/BG/Buttons/CueBtn", "Button"},
      {"Pause/BG/Buttons/QuitBtn", "Button"},
  };
  for (const char* s : kScreens) b.push_back({s, "RectTransform"});
  for (const char* s : {"ModeTypeSelect", "SnookerRedSelect", "EnterName", "EnterNameSolo", "SelectAvatar", "Settings",
                        "Stats", "Rules", "SelectCue"})
    b.push_back({std::string(s) + "/BackBtn", "Button"});
  for (int reds : {3, 6, 10, 15}) b.push_back({"SnookerRedSelect/Reds" + std::to_string(reds) + "Btn", "Button"});
  for (int k = 0; k < 4; ++k) {
    b.push_back({"Settings/BG/Group" + std::to_string(k), ""});
    b.push_back({"Settings/BG/TabGroup/TabBtn" + std::to_string(k), "Button"});
  }
  for (const char* option :
       {"RedGuideOption", "PinchZoomOption", "StayInViewOption", "TapToAimOption", "AutoAimOption"})
    b.push_back({std::string("Settings/BG/Group2/") + option + "/Toggle", "Toggle"});
  for (int k = 0; k < 2; ++k) b.push_back({"SelectControl/BG/Group/ControlBtn" + std::to_string(k), "Button"});
  for (int k = 0; k < 6; ++k) {
    b.push_back({"Rules/BG/Group" + std::to_string(k), ""});
    b.push_back({"Rules/BG/Group" + std::to_string(k) + "/Text", "Text"});
    b.push_back({"Rules/BG/TabGroup/TabBtn" + std::to_string(k), "Button"});
  }
  for (int k = 0; k < 3; ++k) {
    b.push_back({"EnterName/BG/Group/Rack" + std::to_string(k), "Button"});
    b.push_back({"EnterName/BG/Group/ForSinglePlayer/Ai" + std::to_string(k), "Button"});
  }
  for (int k = 0; k <= 8; ++k) {
    b.push_back({"SelectAvatar/Avatars/" + std::to_string(k), "Image"});
    b.push_back({"SelectAvatar/Avatars/" + std::to_string(k), "Button"});
  }
  for (int k = 0; k < 5; ++k) b.push_back({"SelectCue/BG/Group/" + std::to_string(k), "Button"});
  return b;
}

// Start-up binds the scene by path and records each binding; in the scene as loaded (before
// start-up moves the camera, the cue and the markers) every one finds its object and, where
// it is used as a component, that component.
TEST_F(UiScene, EveryElementTheGameBindsExistsWithItsKind) {
  game::HeadlessGame game;
  ASSERT_TRUE(game.start()) << "the game scene did not start";
  const auto& bindings = game.controller().sceneBindings();
  ASSERT_GT(bindings.size(), 100u) << "start-up bound nothing";
  for (const game::GameManager::SceneBinding& b : bindings) {
    GameObject* o = world_.find(b.path);
    EXPECT_NE(o, nullptr) << b.path << " is bound by the game but not in the scene";
    if (!o || b.kind == typeid(GameObject) || b.kind == typeid(Transform)) continue;
    const TypeInfo* type = world_.registry().typeOf(b.kind);
    ASSERT_NE(type, nullptr) << b.path << ": bound as an unregistered kind";
    EXPECT_NE(o->getComponent(type->name()), nullptr) << b.path << " has no " << type->name();
  }
}

TEST_F(UiScene, EveryElementTheSceneWiresExistsWithItsKind) {
  for (const SceneElement& b : sceneWiredElements()) {
    std::string path = "Canvas/AllParent/" + b.path;
    GameObject* o = world_.find(path);
    ASSERT_NE(o, nullptr) << path;
    if (!b.kind.empty()) {
      EXPECT_NE(o->getComponent(b.kind), nullptr) << path << " has no " << b.kind;
    }
  }
}

TEST_F(UiScene, ControlsShowWhatTheGameFillsIn) {
  // The set-power slider runs from 0 to 1 and starts at the last power (full at first).
  auto* power = object("Canvas/AllParent/InGame/PowerMeters/Parent/SetPower/Slider").getComponent<Slider>();
  // The range and the start value are checked together: the slider starts at its maximum, which
  // must agree with the fill amount of 1 checked below, or the bar would show a power other than
  // the slider's value.
  EXPECT_EQ(power->minValue(), 0.0f);
  EXPECT_EQ(power->maxValue(), 1.0f);
  EXPECT_EQ(power->value(), 1.0f);
  EXPECT_EQ(power->direction, Slider::Direction::BottomToTop);
  // Its fill shows the power from the bottom up by fill amount.
  auto* fill = object("Canvas/AllParent/InGame/PowerMeters/Parent/SetPower/Slider/Fill").getComponent<Image>();
  EXPECT_EQ(fill->type, Image::Type::Filled);
  EXPECT_EQ(fill->fillMethod, Image::FillMethod::Vertical);
  EXPECT_EQ(fill->fillOrigin, 0);
  EXPECT_EQ(fill->fillAmount, 1.0f);
  // The sensitivity slider has 1.0 inside its range, so the snap to 1 can be reached.
  auto* sensitivity = object("Canvas/AllParent/Settings/BG/Group1/SensitivitySlider").getComponent<Slider>();
  // Both limits must lie strictly outside 0.92 to 1.08, so the handle can move past 1.0 on either
  // side; a slider that begins or ends at 1.0 itself fails here.
  EXPECT_LT(sensitivity->minValue(), 0.92f);
  EXPECT_GT(sensitivity->maxValue(), 1.08f);
  EXPECT_EQ(sensitivity->value(), 1.0f);
  // Every option starts on and has the "Background" child that the toggle binding hides.
  for (const char* option :
       {"RedGuideOption", "PinchZoomOption", "StayInViewOption", "TapToAimOption", "AutoAimOption"}) {
    std::string path = std::string("Canvas/AllParent/Settings/BG/Group2/") + option + "/Toggle";
    auto* toggle = object(path).getComponent<Toggle>();
    // Only the designed state is seen here, as the scene stores it and the load leaves it; the
    // effect of switching a toggle on its Background is covered by the behaviour tests.
    EXPECT_TRUE(toggle->isOn()) << path;
    EXPECT_NE(world_.find(path + "/Background"), nullptr) << path;
    EXPECT_NE(toggle->graphic, nullptr) << path;
  }
  // Name inputs show their text through a text element of their own.
  for (const char* path : {"Canvas/AllParent/EnterName/NamePlayer1", "Canvas/AllParent/EnterName/NamePlayer2",
                           "Canvas/AllParent/EnterNameSolo/BG/Group/NamePlayer1"}) {
    auto* input = object(path).getComponent<InputField>();
    // Fatal, because the next line goes through this pointer.
    ASSERT_NE(input->textComponent, nullptr) << path;
    EXPECT_NE(input->textComponent->getComponent<Text>(), nullptr) << path;
  }
  // The settings tab pages hold the controls the settings bind.
  EXPECT_EQ(object("Canvas/AllParent/Settings/BG/TabGroup/TabBtn0/SelectedArrow").parent(),
            &object("Canvas/AllParent/Settings/BG/TabGroup/TabBtn0"));
}

// ---- Touch targets on three screen shapes ----------------------------------------------

// Parts of a screen shown one at a time: their controls may share a place.
struct Layers {
  // The outer index is the layer number and the inner list holds the paths shown together in that
  // layer. Controls of one layer are still checked against each other; only controls of two
  // different layers may overlap.
  std::string screen;
  std::vector<std::vector<std::string>> layers;  // prefixes below the screen
};

// Built on the first call and shared from then on, so the reference returned stays valid for the
// whole run. A screen without an entry has no exclusive parts and all its controls must be apart.
const std::vector<Layers>& exclusiveLayers() {
  static const std::vector<Layers> layers = {
      {"Settings", {{"BG/Group0"}, {"BG/Group1"}, {"BG/Group2"}, {"BG/Group3"}}},
      {"Rules", {{"BG/Group0"}, {"BG/Group1"}, {"BG/Group2"}, {"BG/Group3"}, {"BG/Group4"}, {"BG/Group5"}}},
      // The message box shows either OK or CANCEL and YES.
      {"MessageBox", {{"BG/Buttons/OkBtn"}, {"BG/Buttons/Btn1", "BG/Buttons/Btn2"}}},
  };
  return layers;
}

// Each width is a test of its own with a freshly loaded scene, so nothing that one width changes
// carries over to the next.
class UiSceneOnScreen : public UiScene, public ::testing::WithParamInterface<int> {};

TEST_P(UiSceneOnScreen, TouchTargetsAreLargeApartAndOnTheCanvas) {
  setCanvasWidth(GetParam());
  // The canvas size must be the one asked for before any box is judged, since the edge checks
  // below compare against it. If the canvas scaled by width instead, 640 x 480 would not give a
  // canvas of 640 x 480 units.
  const float width = canvas_->canvasRect().width, height = canvas_->canvasRect().height;
  ASSERT_NEAR(height, 480, 0.01f);
  ASSERT_NEAR(width, GetParam(), 0.01f);
  // Counts the controls measured, so that the test cannot pass by finding none, for example when
  // the names or the component lookup no longer match.
  int checked = 0;
  for (const char* screen : kScreens) {
    showOnly(screen);
    std::string root = std::string("Canvas/AllParent/") + screen;
    std::vector<GameObject*> controls;
    collectControls(object(root), controls);

    // Which layer a control belongs to (-1: shown with every layer).
    std::vector<std::vector<std::string>> layers;
    for (const Layers& l : exclusiveLayers())
      if (l.screen == screen) layers = l.layers;
    // Returns the index of the first layer that holds the control. The "/" added to the prefix
    // makes it match whole names only, so "BG/Group1" would not take in a "BG/Group10"; the test
    // for equality covers prefixes that are controls themselves, such as "BG/Buttons/OkBtn".
    auto layerOf = [&](const GameObject& o) {
      std::string p = pathOf(o);
      for (std::size_t i = 0; i < layers.size(); ++i)
        for (const std::string& prefix : layers[i]) {
          std::string full = root + "/" + prefix;
          if (p == full || p.starts_with(full + "/")) return static_cast<int>(i);
        }
      return -1;
    };

    for (std::size_t i = 0; i < controls.size(); ++i) {
      Box a = boxOf(*controls[i]);
      std::string pa = pathOf(*controls[i]);
      // Controls need at least 44 x 44 canvas units; the hundredth taken off absorbs float
      // rounding in the corners.
      EXPECT_GE(a.width(), 44.0f - 0.01f) << pa << " at width " << width;
      EXPECT_GE(a.height(), 44.0f - 0.01f) << pa << " at width " << width;
      EXPECT_GE(a.x0, -0.01f) << pa << " leaves the canvas at width " << width;
      EXPECT_GE(a.y0, -0.01f) << pa << " leaves the canvas at width " << width;
      EXPECT_LE(a.x1, width + 0.01f) << pa << " leaves the canvas at width " << width;
      EXPECT_LE(a.y1, height + 0.01f) << pa << " leaves the canvas at width " << width;
      ++checked;
      // Starting at i + 1 compares each pair once and never a control with itself.
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        int la = layerOf(*controls[i]), lb = layerOf(*controls[j]);
        // Skips a pair only if both controls have a layer and the layers differ. In Settings,
        // SoundBtn (layer 3) may lie over TableBtn (layer 0), but the tab buttons are in no layer
        // (-1) and are checked against the controls of all four pages.
        if (la >= 0 && lb >= 0 && la != lb) continue;
        Box b = boxOf(*controls[j]);
        EXPECT_FALSE(a.overlaps(b)) << pa << " overlaps " << pathOf(*controls[j]) << " at width " << width;
      }
    }
  }
  EXPECT_GT(checked, 100);
}

TEST_P(UiSceneOnScreen, ThePlayersBarSitsWhereTheSnookerBarDoesClearOfEveryControlInEitherHand) {
  setCanvasWidth(GetParam());
  showOnly("InGame");
  const std::string ig = "Canvas/AllParent/InGame/";
  object(ig + "PlayersBar/Bar").setActive(true);
  world_.ui().layout();
  const Box bar = boxOf(object(ig + "PlayersBar/Bar"));
  const Box snooker = boxOf(object(ig + "Snooker"));
  EXPECT_NEAR(bar.x0, snooker.x0, 0.01f);
  EXPECT_NEAR(bar.x1, snooker.x1, 0.01f);
  EXPECT_NEAR(bar.y0, snooker.y0, 0.01f);
  EXPECT_NEAR(bar.y1, snooker.y1, 0.01f);
  // Everything of the bar lies on it, and one player's half mirrors the other's.
  world_.forEachObject([&](GameObject& o) {
    if (!pathOf(o).starts_with(ig + "PlayersBar/Bar/") || !o.getComponent<RectTransform>()) return;
    const Box b = boxOf(o);
    if (b.width() <= 0) return;  // the ball row's anchor
    EXPECT_GE(b.x0, bar.x0 - 0.01f) << pathOf(o);
    EXPECT_LE(b.x1, bar.x1 + 0.01f) << pathOf(o);
    EXPECT_GE(b.y0, bar.y0 - 0.01f) << pathOf(o);
    EXPECT_LE(b.y1, bar.y1 + 0.01f) << pathOf(o);
    std::string path = pathOf(o);
    if (const auto at = path.find("/P1/"); at != std::string::npos) {
      const Box m = boxOf(object(path.replace(at, 4, "/P2/")));
      const float centre = (bar.x0 + bar.x1) / 2;
      EXPECT_NEAR(m.x0 - centre, centre - b.x1, 0.01f) << path;
      EXPECT_NEAR(m.y0, b.y0, 0.01f) << path;
    }
  });
  // The side controls change sides with the player's hand; neither layout reaches the bar.
  std::vector<GameObject*> controls;
  collectControls(object("Canvas/AllParent/InGame"), controls);
  auto clearOfBar = [&](const char* hand) {
    world_.ui().layout();
    for (GameObject* c : controls)
      EXPECT_FALSE(boxOf(*c).overlaps(bar)) << pathOf(*c) << " in the " << hand << " layout at width " << GetParam();
  };
  clearOfBar("right-handed");
  mirrorTableScreenForLeftHand();
  clearOfBar("left-handed");
}

INSTANTIATE_TEST_SUITE_P(Widths, UiSceneOnScreen, ::testing::Values(640, 854, 1067),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // The name becomes part of the test's name, where gtest wants letters
                           // and digits and no duplicates, so a new width needs its own branch
                           // here. At a height of 480 the ratios are 640/480 = 4:3, 854/480 = 1.78
                           // (about 16:9) and 1067/480 = 2.22 (about 20:9).
                           return info.param == 640   ? std::string("FourByThree")
                                  : info.param == 854 ? std::string("SixteenByNine")
                                                      : std::string("TwentyByNine");
                         });

TEST_F(UiScene, PowerMeterStaysTouchableAtHalfScaleOnFourByThree) {
  // 4:3 screens draw the power meters at half size; its controls must stay finger-sized.
  setCanvasWidth(640);
  showOnly("InGame");
  // Scaling the parent shrinks the controls' corners on the canvas while their own rectangles keep
  // their size. To still reach 44 units at half scale, a control has to be designed at least 88
  // units wide and high.
  object("Canvas/AllParent/InGame/PowerMeters").transform().setLocalScale({0.5f, 0.5f, 1});
  for (const char* path : {"Canvas/AllParent/InGame/PowerMeters/Parent/SetPower/Slider",
                           "Canvas/AllParent/InGame/PowerMeters/Parent/SetPower/StrikeBtn"}) {
    Box b = boxOf(object(path));
    EXPECT_GE(b.width(), 44.0f - 0.01f) << path;
    EXPECT_GE(b.height(), 44.0f - 0.01f) << path;
  }
}

TEST_F(UiScene, HandLayoutsMirrorWithoutLeavingTheScreen) {
  // The left-handed layout only swaps anchors and pivots (and the power meter's shown
  // position); every moved control must stay on the canvas.
  setCanvasWidth(640);
  showOnly("InGame");
  const std::string ig = "Canvas/AllParent/InGame/";
  mirrorTableScreenForLeftHand()->setAnchoredPositionX(-290);
  std::vector<GameObject*> controls;
  collectControls(object("Canvas/AllParent/InGame"), controls);
  for (GameObject* c : controls) {
    Box b = boxOf(*c);
    EXPECT_GE(b.x0, -0.01f) << pathOf(*c);
    EXPECT_LE(b.x1, 640.01f) << pathOf(*c);
    for (GameObject* d : controls) {
      if (c < d) {
        EXPECT_FALSE(b.overlaps(boxOf(*d))) << pathOf(*c) << " overlaps " << pathOf(*d);
      }
    }
  }
  Box spin = boxOf(object(ig + "SpinControl/Group"));
  EXPECT_GE(spin.x0, 100.0f) << "the open spin control covers the side buttons";
}

// ---- Texts ------------------------------------------------------------------------------

TEST_F(UiScene, NoTextOverflowsItsBoxOnTheNarrowestScreen) {
  // Of the three widths tested, 640 leaves stretched boxes the least room, so a text that fits
  // here has at least as much width on the others.
  setCanvasWidth(640);
  for (const char* screen : kScreens) {
    showOnly(screen);
    std::vector<GameObject*> all;
    // Gathers the texts below the shown screen. The closing "/" matters because some screen names
    // begin with another: without it "EnterName" would also take in the texts of "EnterNameSolo",
    // and "GameOver" those of "GameOverSolo", whose panels are switched off.
    world_.forEachObject([&](GameObject& o) {
      if (o.getComponent<Text>() && pathOf(o).starts_with(std::string("Canvas/AllParent/") + screen + "/"))
        all.push_back(&o);
    });
    for (GameObject* o : all) {
      const Text* t = o->getComponent<Text>();
      // Texts that the game fills in later are empty in the scene and have nothing to measure.
      if (t->text.empty()) continue;
      Rect r = o->getComponent<RectTransform>()->rect();
      // A wrapping text gives way in height, so its height is compared with the box; a text that
      // does not wrap stays on its lines and can only run out sideways. One unit of tolerance
      // covers rounding in the text measurement.
      if (t->wrap) {
        EXPECT_LE(t->preferredHeight(), r.height + 1.0f) << pathOf(*o) << ": \"" << t->text << "\"";
        // No word is wider than the box (it would stick out of its line).
        for (const TextLine& line : t->layout().lines) EXPECT_LE(line.width, r.width + 1.0f) << pathOf(*o);
      } else {
        EXPECT_LE(t->preferredWidth(), r.width + 1.0f) << pathOf(*o) << ": \"" << t->text << "\"";
      }
    }
  }
}

TEST_F(UiScene, ThePlayTimeStaysOnOneLineUpToAHundredHours) {
  for (int seconds : {41, 40 * 60 + 41, 3600 + 40 * 60 + 41, 99 * 3600 + 59 * 60 + 59}) {
    game::GameManager::totalTimeFormated = game::GameManager::formatTime(seconds);
    showOnly("MainMenu");
    showOnly("Stats");  // the value is read as the screen is shown
    const GameObject& value = object("Canvas/AllParent/Stats/Group/TimePlayed/Value");
    const Text* t = value.getComponent<Text>();
    ASSERT_EQ(t->text, game::GameManager::totalTimeFormated);
    EXPECT_LE(t->preferredWidth(), value.getComponent<RectTransform>()->rect().width + 1.0f) << t->text;
    EXPECT_EQ(t->layout().lines.size(), 1u) << t->text;
  }
}

TEST_F(UiScene, MessageBoxAndBannerGrowWithTheirText) {
  // The message box sets its layout element to the text's preferred height; the box then
  // holds the text and, below it, the buttons.
  showOnly("MessageBox");
  GameObject& text = object("Canvas/AllParent/MessageBox/BG/Text");
  text.getComponent<Text>()->setText(
      "ALL YOUR PROGRESS AND SETTINGS WILL BE RESET. ARE YOU SURE YOU WANT TO DO THIS?\n(Requires Restart)");
  // The order of the steps counts: a wrapping text's preferred height depends on its width, so the
  // first pass settles the width for the new text, the height is then read and stored in the
  // layout element, and the second pass resizes the box around it.
  world_.ui().layout();
  text.getComponent<LayoutElement>()->preferredHeight = text.getComponent<Text>()->preferredHeight();
  world_.ui().layout();
  Box bg = boxOf(object("Canvas/AllParent/MessageBox/BG"));
  Box textBox = boxOf(text);
  Box buttons = boxOf(object("Canvas/AllParent/MessageBox/BG/Buttons/Btn2"));
  EXPECT_GT(textBox.height(), 72.0f);
  // From the top down the order must be the box's upper edge, the text, the buttons, the box's
  // lower edge, and the grown box must still fit in the 480 units of the canvas.
  EXPECT_LE(textBox.y1, bg.y1 + 0.01f);
  EXPECT_LE(buttons.y1, textBox.y0 + 0.01f);
  EXPECT_GE(buttons.y0, bg.y0 - 0.01f);
  EXPECT_GE(bg.y0, 0.0f);
  EXPECT_LE(bg.y1, 480.0f);

  // The banner: the text's preferred height plus 80; it keeps the avatars inside.
  showOnly("InGame");
  GameObject& note = object("Canvas/AllParent/InGame/NotificationParent/Notification/Text");
  note.getComponent<Text>()->setText("Missed!\nCathy is awarded a 2nd visit.");
  world_.ui().layout();
  // The same two passes as for the message box, but with 80 units more than the text needs; the
  // banner must come out at exactly that height, with nothing else added by its layout.
  note.getComponent<LayoutElement>()->preferredHeight = note.getComponent<Text>()->preferredHeight() + 80;
  world_.ui().layout();
  Box banner = boxOf(object("Canvas/AllParent/InGame/NotificationParent/Notification"));
  EXPECT_NEAR(banner.height(), note.getComponent<Text>()->preferredHeight() + 80, 0.5f);
  for (const char* avatar : {"Avatar1", "Avatar2"}) {
    Box a = boxOf(object(std::string("Canvas/AllParent/InGame/NotificationParent/Notification/") + avatar));
    EXPECT_GE(a.x0, banner.x0);
    EXPECT_LE(a.x1, banner.x1);
    EXPECT_FALSE(a.overlaps(boxOf(note))) << avatar;
  }
  // Shown, the banner sits below the top edge; at rest (offset 0) it is out of sight above.
  EXPECT_LE(banner.y1, 480.0f);
  auto* rt = object("Canvas/AllParent/InGame/NotificationParent/Notification").getComponent<RectTransform>();
  // The corners follow the new offset when they are next read, so no layout pass is needed. At
  // offset 0 even the banner's lower edge is at or above 480, the top of the canvas.
  rt->anchoredPosition.y = 0;
  EXPECT_GE(boxOf(object("Canvas/AllParent/InGame/NotificationParent/Notification")).y0, 480.0f - 0.01f);
}

// ---- The loading scene ------------------------------------------------------------------

TEST(LoadingScene, LoadsWithAnEmptyBarThatFillsToOne) {
  // Uses a world of its own instead of the fixture, because the fixture loads the game scene, and
  // a "Canvas" stands at the root of both.
  World world(WorldConfig{BAIZE_ASSET_DIR, 1, 854, 480});
  game::registerGameTypes(world.registry());
  SceneLoadResult r = loadSceneFile(world, "scenes/loading.json");
  ASSERT_TRUE(r.ok) << joined(r.errors);
  ASSERT_NE(world.find("Canvas/LoadingScreen"), nullptr);
  GameObject* bar = world.find("Canvas/LoadingScreen/Slider");
  ASSERT_NE(bar, nullptr);
  auto* slider = bar->getComponent<Slider>();
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->value(), 0.0f);
  EXPECT_EQ(slider->minValue(), 0.0f);
  // The bar counts as full at its start value + 1, so the range must reach it.
  EXPECT_GE(slider->maxValue(), slider->value() + 1.0f);
  // Nothing of the bar is filled yet; it fills as the value rises.
  auto* fill = slider->fillRect->getComponent<RectTransform>();
  // The slider shows its value by moving the fill's right anchor, so an anchor at 0 gives a bar
  // without width.
  EXPECT_EQ(fill->anchorMax.x, 0.0f);
  slider->setValue(0.5f);
  // The anchor is the value's share of the range. Starting from 0, a value of 0.5 gives 0.5 only
  // if the maximum is exactly 1, so this also rules out a wider range than the check above allows;
  // the fill follows without a layout pass.
  EXPECT_EQ(fill->anchorMax.x, 0.5f);
  // The loading behaviour knows the panel and the bar.
  GameObject* handler = world.find("LoadingHandler");
  ASSERT_NE(handler, nullptr);
  auto* loading = handler->getComponent<game::LoadingHandler>();
  ASSERT_NE(loading, nullptr);
  // The scene names these objects by path; comparing pointers shows that the names were resolved
  // to the very objects in this scene and not left null.
  EXPECT_EQ(loading->loadingScreen, world.find("Canvas/LoadingScreen"));
  EXPECT_EQ(loading->sliderObject, bar);
  EXPECT_EQ(loading->FillSpeed, 0.5f);
}

}  // namespace
