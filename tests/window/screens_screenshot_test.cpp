// Every interface screen drawn over the game's table in a real GL context and written as a
// PNG (into $BAIZE_SCREENSHOT_DIR, or the test's temporary folder). The game scene is loaded
// whole (table and interface) but not started; the screens are set up as the game shows
// them: markers under the chosen buttons, the match furniture of one mode.
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/resources.h"
#include "engine/platform/scene_file.h"
#include "engine/render/camera.h"
#include "engine/render/render_scene.h"
#include "engine/render/renderers.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/core/game_manager.h"
#include "game/ui/element_animators.h"
#include "window_fixture.h"

using namespace engine;
using namespace baize_test;

namespace {

const char* const kScreens[] = {"MainMenu",     "ModeTypeSelect", "SnookerRedSelect", "EnterName",  "EnterNameSolo",
                                "SelectAvatar", "Settings",       "SelectControl",    "Stats",      "InGame",
                                "Pause",        "GameOver",       "GameOverSolo",     "MessageBox", "Help",
                                "Rules",        "SelectCue"};

std::string outputDir() {
  if (const char* dir = std::getenv("BAIZE_SCREENSHOT_DIR")) return dir;
  return ::testing::TempDir();
}

class ScreensShot : public ::testing::Test, protected WindowSession {
 protected:
  void openAt(int width, int height) {
    WorldConfig config;
    config.assetDir = BAIZE_ASSET_DIR;
    config.screenWidth = width;
    config.screenHeight = height;
    open(Display::Offscreen, width, height, config, /*gameTypes=*/true);
    if (!ready) return;
    // Every screen drawn as it stands once arrived: the element animators place their
    // elements by the shared menu value when they are first shown.
    game::GameManager::btnAnimValue = 0;
    game::GameManager::gameNamePos = 0;
    SceneLoadResult r = loadSceneFile(*world, "scenes/game.json");
    std::string errors;
    for (const std::string& e : r.errors) errors += e + "\n";
    ASSERT_TRUE(r.ok) << errors;
    camera = world->find("camera")->getComponent<Camera>();
    blur = world->find("camera")->getComponent<BlurEffect>();
    ASSERT_NE(camera, nullptr);
    prepareAsTheGameDoes();
  }

  void TearDown() override { close(); }

  // The camera takes the pose of one of its parents, `back` units behind it.
  void viewFrom(const std::string& parent, float back = 0) {
    Transform& p = world->find(parent)->transform();
    camera->transform().setPosition(p.position() - p.forward() * back);
    camera->transform().setRotation(p.rotation());
  }

  GameObject& at(const std::string& path) {
    GameObject* o = world->find("Canvas/AllParent/" + path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  void hide(const std::string& path) { at(path).setActive(false); }
  void show(const std::string& path) { at(path).setActive(true); }
  void setText(const std::string& path, const std::string& text) { at(path).getComponent<Text>()->setText(text); }
  // The set-power slider and its fill, as the slider's change handler keeps them.
  void setPower(float value) {
    at("InGame/PowerMeters/Parent/SetPower/Slider").getComponent<Slider>()->setValue(value);
    at("InGame/PowerMeters/Parent/SetPower/Slider/Fill").getComponent<Image>()->fillAmount = value;
  }
  void setPicture(const std::string& path, const std::string& picture) {
    at(path).getComponent<Image>()->texture = world->resources().loadTexture(picture);
  }
  // Moves a selection marker under a button as its first child, keeping its local placement.
  void moveMarker(const std::string& marker, const std::string& button) {
    Transform& m = at(marker).transform();
    m.setParent(&at(button).transform(), false);
    m.setAsFirstSibling();
  }

  // What start-up does to the interface before the first screen shows.
  void prepareAsTheGameDoes() {
    for (const char* p :
         {"InGame/NotificationParent/Notification", "InGame/OkBtn/Btn", "InGame/LeftSideBtnsParent/PlaceCueBtn/Btn",
          "InGame/LeftSideBtnsParent/SpinBtn/Btn", "InGame/PowerValDisplay", "InGame/BottomBlinkingText",
          "InGame/SpinControl", "InGame/GuiBallDisplay/Image", "InGame/GuiScoreDisplay", "InGame/RightSideText",
          "EnterName/NamePlayer1/Error", "EnterName/NamePlayer2/Error", "EnterNameSolo/BG/Group/NamePlayer1/Error",
          "Settings/ResetGameBtn", "Help/GroupPC"})
      hide(p);
    moveMarker("EnterName/BG/Group/RackSelected", "EnterName/BG/Group/Rack0");
    moveMarker("EnterName/BG/Group/ForSinglePlayer/AiSelected", "EnterName/BG/Group/ForSinglePlayer/Ai1");
    moveMarker("SelectCue/BG/Group/Selected", "SelectCue/BG/Group/1");
    for (int k = 1; k < 4; ++k) hide("Settings/BG/Group" + std::to_string(k));
    for (int k = 1; k < 6; ++k) hide("Rules/BG/Group" + std::to_string(k));
    // The message box in its question layout.
    hide("MessageBox/BG/Buttons/OkBtn");
  }

  Camera* camera = nullptr;
  BlurEffect* blur = nullptr;

  // A match of one mode as its start shows it.
  void setUpMatch(const std::string& mode) {
    const std::string ig = "InGame/";
    for (const char* p : {"Snooker", "BTBBallsDisplay", "MatrixBallsDisplay", "LeftSideBtnsParent/MatrixBallNumBtn"})
      hide(ig + p);
    show(ig + "LeftSideBtnsParent/SpinBtn/Btn");
    // Pool modes play without the snooker colours.
    for (int ball = 16; ball <= 21; ++ball)
      if (GameObject* o = world->find("ballsParent/pool/" + std::to_string(ball))) o->setActive(mode == "snooker");
    if (mode == "8ball") {
      show(ig + "GuiBallDisplay/Image");
      setPicture(ig + "GuiBallDisplay/Image", "GuiBalls/3");
      show(ig + "NotificationParent/Notification");
      setText(ig + "NotificationParent/Notification/Text", "Player 1 to Play");
      hide(ig + "NotificationParent/Notification/Avatar2");
      setPower(0.72f);
    } else if (mode == "snooker") {
      show(ig + "Snooker");
      setText(ig + "Snooker/P1", "23");
      setText(ig + "Snooker/P2", "8");
      setText(ig + "Snooker/P1/Name", "Player 1");
      setText(ig + "Snooker/P2/Name", "Cathy [ CPU ]");
      hide(ig + "PowerMeters/Parent/SetPower");
      show(ig + "BottomBlinkingText");
      setText(ig + "BottomBlinkingText", "Thinking...");
    } else if (mode == "timetrial") {
      show(ig + "GuiScoreDisplay");
      show(ig + "RightSideText");
      show(ig + "BTBBallsDisplay");
      setText(ig + "GuiScoreDisplay", "3250");
      setText(ig + "GuiScoreDisplay/MultiplierText", "x2.5");
      setText(ig + "RightSideText", "2:41");
      setPicture(ig + "BTBBallsDisplay/0", "GuiBalls/4");
      setPicture(ig + "BTBBallsDisplay/1", "GuiBalls/12");
      // Ball in hand after a pocketed cue ball.
      hide(ig + "LeftSideBtnsParent/SpinBtn/Btn");
      show(ig + "OkBtn/Btn");
      show(ig + "BottomBlinkingText");
      hide(ig + "PowerMeters/Parent/SetPower");
    } else if (mode == "matrix") {
      show(ig + "GuiScoreDisplay");
      hide(ig + "GuiScoreDisplay/MultiplierText");
      show(ig + "RightSideText");
      show(ig + "MatrixBallsDisplay");
      show(ig + "LeftSideBtnsParent/MatrixBallNumBtn");
      setText(ig + "GuiScoreDisplay", "48");
      setText(ig + "RightSideText", "1");
      setText(ig + "RightSideText/Title", "LIVES");
      for (int k = 0; k < 3; ++k) {
        std::string slot = ig + "MatrixBallsDisplay/" + std::to_string(k);
        at(slot).getComponent<Image>()->color = Color::white();
        setPicture(slot, "GuiBalls/" + std::to_string(3 + k * 4));
        setText(slot + "/Text", std::to_string(3 + k * 4));
      }
      // The player is setting the power.
      show(ig + "PowerValDisplay");
      setText(ig + "PowerValDisplay/Text", "55%");
      setPower(0.55f);
    } else if (mode == "spin") {
      show(ig + "GuiBallDisplay/Image");
      setPicture(ig + "GuiBallDisplay/Image", "GuiBalls/9");
      show(ig + "SpinControl");
      hide(ig + "PowerMeters");
      at(ig + "SpinControl/Group/SpinBall/SpinThumb").getComponent<RectTransform>()->anchoredPosition = {-38, 52};
      at(ig + "LeftSideBtnsParent/SpinBtn/Btn/Anchor/Thumb").getComponent<RectTransform>()->anchoredPosition = {-6, 9};
    }
  }

  void showOnly(const std::string& screen) {
    for (const char* s : kScreens) at(s).setActive(s == screen);
    // Tab pages and their arrows as they stand once they have come in.
    comeIn(at(screen));
    // The title banner is in on the menus it belongs to.
    bool title = screen == "MainMenu" || screen == "ModeTypeSelect";
    at("Title").setActive(title);
    // Blur behind pause, results and questions, as the game turns it on.
    bool blurred = screen == "Pause" || screen == "GameOver" || screen == "GameOverSolo" || screen == "MessageBox";
    if (blur) blur->setEnabled(blurred);
    // The menus look at the table from the menu camera; a match from behind the cue ball.
    if (screen == "InGame" || blurred)
      viewFrom("cameraInGameParent", 34);
    else
      viewFrom("cameraMainMenuParent");
  }

  static void comeIn(GameObject& o) {
    if (auto* tab = o.getComponent<game::uiTabAnimate>()) {
      tab->comingAnimValue = tab->comingAnimTarget;
      if (auto* group = o.getComponent<CanvasGroup>(); group && tab->forGroup) group->alpha = 1;
      Vec3 s = o.transform().localScale();
      if (!tab->forGroup) o.transform().setLocalScale({1, s.y, s.z});
    }
    for (Transform* c : o.transform().children()) comeIn(c->gameObject());
  }

  // Renders with the interface and writes the picture.
  Frame shoot(const std::string& name, int frames = 2) {
    Frame f = renderFrames(frames, /*layout=*/true);
    std::string file = outputDir() + "/screen-" + name + ".png";
    EXPECT_TRUE(writePng(file, f.width, f.height, f.rgba)) << file;
    struct stat st {};
    EXPECT_EQ(stat(file.c_str(), &st), 0) << file;
    EXPECT_GT(st.st_size, 1000) << file;
    return f;
  }

  // The colour drawn at a point of an element given as fractions of its rectangle.
  Color colourIn(const Frame& f, const std::string& path, float fx = 0.5f, float fy = 0.5f) {
    auto corners = at(path).getComponent<RectTransform>()->worldCorners();
    Vec2 p{corners[0].x + (corners[2].x - corners[0].x) * fx, corners[0].y + (corners[2].y - corners[0].y) * fy};
    return f.pixel(p);
  }
};

TEST_F(ScreensShot, EveryScreenIsDrawnOverTheTable) {
  openAt(854, 480);
  ASSERT_FALSE(HasFatalFailure());
  for (const char* s : kScreens) at(s).setActive(false);
  at("Title").setActive(false);
  Frame table = shoot("table", 1);

  const std::vector<std::string> names = {"menu",         "modetype", "reds",  "names",  "solo",  "avatars",
                                          "settings",     "controls", "stats", "ingame", "pause", "gameover",
                                          "gameoversolo", "question", "help",  "rules",  "cue"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string screen = kScreens[i];
    if (screen == "InGame") setUpMatch("8ball");
    showOnly(screen);
    Frame f = shoot(names[i]);
    // Something of the screen changed the picture of the bare table.
    int changed = 0;
    for (std::size_t p = 0; p + 3 < f.rgba.size(); p += 4 * 97)
      if (std::abs(f.rgba[p] - table.rgba[p]) + std::abs(f.rgba[p + 1] - table.rgba[p + 1]) > 30) ++changed;
    EXPECT_GT(changed, 20) << screen << " draws almost nothing";
  }
}

TEST_F(ScreensShot, ButtonsShowTheirPicturesWhereTheyAre) {
  openAt(854, 480);
  ASSERT_FALSE(HasFatalFailure());
  showOnly("MainMenu");
  Frame menu = shoot("menu");
  // The green buttons are green where they are, the dark tiles dark.
  // (Buttons are sampled beside their label.)
  Color practice = colourIn(menu, "MainMenu/PracticeBtn", 0.08f);
  EXPECT_GT(practice.g, practice.r + 0.15f) << practice.r << " " << practice.g << " " << practice.b;
  Color tile = colourIn(menu, "MainMenu/EightBallBtn");  // the 8 ball: black with a white number disc
  EXPECT_LT(luma(tile), 0.95f);

  showOnly("Settings");
  Frame settings = shoot("settings");
  Color cloth = colourIn(settings, "Settings/BG/Group0/TableBtn", 0.08f);
  EXPECT_GT(cloth.g, cloth.r + 0.15f);
  Color quit = Color::black();
  showOnly("Pause");
  Frame pause = shoot("pause");
  quit = colourIn(pause, "Pause/BG/Buttons/QuitBtn", 0.08f);
  EXPECT_GT(quit.r, quit.g + 0.2f) << "the quit button is red";
}

TEST_F(ScreensShot, MatchScreensOfEachModeAndTheWidestPhone) {
  for (int width : {854, 1067, 640}) {
    SCOPED_TRACE(width);
    openAt(width, 480);
    ASSERT_FALSE(HasFatalFailure());
    std::string suffix = width == 854 ? "" : "-" + std::to_string(width);
    for (const char* mode : {"8ball", "snooker", "timetrial", "matrix", "spin"}) {
      setUpMatch(mode);
      showOnly("InGame");
      Frame f = shoot(std::string("ingame-") + mode + suffix);
      // The pause button sits in the top-left corner whatever the screen's width.
      Color pauseBtn = colourIn(f, "InGame/PauseBtn");
      EXPECT_GT(luma(pauseBtn), 0.1f);
      auto corners = at("InGame/PauseBtn").getComponent<RectTransform>()->worldCorners();
      EXPECT_LT(corners[0].x, 0.1f * width);
      openAt(width, 480);
      ASSERT_FALSE(HasFatalFailure());
    }
    showOnly("MainMenu");
    shoot("menu" + suffix);
    showOnly("Settings");
    shoot("settings" + suffix);
  }
}

}  // namespace
