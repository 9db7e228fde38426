// Every screen of the real game, reached the way a player reaches it, drawn in a GL context
// at 854 × 480, 1280 × 720, a 20:9 phone (1600 × 720) and every window shape from portrait
// 9:16 to 21:9 and down to 640 × 480, and written as PNGs into $BAIZE_SCREENSHOT_DIR (or the
// test's temporary folder): menus-<screen>-<width>x<height>.png. On each, read from the
// interface's own layout: everything the screen shows lies on the screen, every text fits its
// box without a word broken, no text or control lies over another control; in the top view
// every pocket is on the screen and clear of the controls, and the player's view spans the
// table's width.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/app.h"
#include "engine/platform/prefs.h"
#include "engine/platform/sdl_backend.h"
#include "engine/platform/world.h"
#include "engine/render/camera.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/control/animators.h"
#include "game/core/ball_behaviours.h"
#include "game/core/game_manager.h"
#include "game/register.h"
#include "game/ui/message_box.h"
#include "game/ui/notification.h"
#include "window_fixture.h"

using namespace engine;
using namespace baize_test;
using game::GameManager;
using GM = game::GameManager;

namespace {

std::string outputDir() {
  // A set BAIZE_SCREENSHOT_DIR wins over the test's temporary folder.
  if (const char* dir = std::getenv("BAIZE_SCREENSHOT_DIR")) return dir;
  return ::testing::TempDir();
}

// A rectangle in screen pixels.
struct Box {
  float x0, y0, x1, y1;
  bool overlaps(const Box& o, float margin = 0) const {
    return x0 + margin < o.x1 && o.x0 + margin < x1 && y0 + margin < o.y1 && o.y0 + margin < y1;
  }
  bool inside(float width, float height, float slack = 0) const {
    return x0 >= -slack && y0 >= -slack && x1 <= width + slack && y1 <= height + slack;
  }
};

std::string str(const Box& b) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.0f, %.0f) - (%.0f, %.0f)", b.x0, b.y0, b.x1, b.y1);
  return buf;
}

Box boxOf(const std::array<Vec2, 4>& c) {
  Box b{c[0].x, c[0].y, c[0].x, c[0].y};
  for (const Vec2& p : c) {
    b.x0 = std::min(b.x0, p.x), b.y0 = std::min(b.y0, p.y);
    b.x1 = std::max(b.x1, p.x), b.y1 = std::max(b.y1, p.y);
  }
  return b;
}

// Why a text does not fit its rectangle ("" when it does): lines wider or a block higher than
// the rectangle, or a word broken across two lines because it is wider than a line.
std::string textMisfit(const Text& text, const Rect& r) {
  const TextLayout& layout = text.layoutAt(r.width > 0 ? r.width : 0);
  const float slack = 1;  // canvas units
  if (layout.width() > r.width + slack)
    return "is " + std::to_string(layout.width()) + " wide in a box " + std::to_string(r.width) + " wide";
  if (layout.height() > r.height + slack)
    return "takes " + std::to_string(layout.lines.size()) + " lines, " + std::to_string(layout.height()) +
           " high in a box " + std::to_string(r.height) + " high";
  for (std::size_t i = 0; i + 1 < layout.lines.size(); ++i) {
    const TextLine& line = layout.lines[i];
    const TextLine& next = layout.lines[i + 1];
    if (line.glyphs.empty() || next.glyphs.empty()) continue;
    const PlacedGlyph& last = line.glyphs.back();
    if (last.character != ' ' && next.glyphs.front().index == last.index + 1)
      return "breaks a word after line " + std::to_string(i + 1);
  }
  return "";
}

// Where a text's lines are drawn, in screen pixels.
Box inkOf(const Text& text, const ResolvedRect& placed) {
  const Rect& r = placed.rect;
  const TextLayout& layout = text.layoutAt(r.width > 0 ? r.width : 0);
  const int a = static_cast<int>(text.alignment);
  const float w = layout.width(), h = layout.height();
  const float left = a % 3 == 0 ? r.x : a % 3 == 1 ? r.x + (r.width - w) * 0.5f : r.xMax() - w;
  const float top = a / 3 == 0 ? r.yMax() : a / 3 == 1 ? r.center().y + h * 0.5f : r.y + h;
  return boxOf({placed.toScreen.apply({left, top - h}), placed.toScreen.apply({left, top}),
                placed.toScreen.apply({left + w, top}), placed.toScreen.apply({left + w, top - h})});
}

class MenusShot : public ::testing::Test {
 protected:
  void start(int width, int height) {
    width_ = width;
    height_ = height;
    unsetenv("DISPLAY");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    AppOptions o;
    o.assetDir = BAIZE_ASSET_DIR;
    o.dataDir = ::testing::TempDir() + "/baize-menus-shot-" + std::to_string(width) + "x" + std::to_string(height);
    std::filesystem::remove_all(o.dataDir);
    o.scenes = {"scenes/game.json"};
    o.width = width;
    o.height = height;
    GameManager::resetClassState();
    app = std::make_unique<App>(o, game::registerGameTypes);
    // Real frame times, but the pictures at full scale whatever the machine's load.
    auto b = std::make_unique<SdlBackend>(
        SdlSettings{.vsync = false, .samples = 4, .sound = false, .renderScale = engine::RenderScaleSetting::fixed(1)});
    backend = b.get();
    ASSERT_TRUE(app->start(std::move(b)));
    app->frame();
    gm = game::findController(app->world());
    ASSERT_NE(gm, nullptr);
  }
  void TearDown() override {
    app.reset();
    unsetenv("SDL_VIDEODRIVER");
  }

  template <class Pred>
  bool framesUntil(Pred done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) app->frame();
    return done();
  }
  // Waits until the screen has arrived and nothing else is pending.
  void settle(const std::string& screen) {
    EXPECT_TRUE(framesUntil(
        [&] {
          return GM::curScreen == screen && !GM::bAnimateGui && GM::btnAnimValue == gm->btnAnimTarget &&
                 gm->screenToGoAfterMenuAnim == "null";
        },
        900))
        << screen;
    for (int i = 0; i < 3; ++i) app->frame();
  }
  GameObject& at(const std::string& path) { return *app->world().find("Canvas/AllParent/" + path); }
  // The power meter slides in and out on a spring: a check waits until it has come to rest,
  // wholly on the screen or wholly off it, however long its frames took.
  void untilPowerMeterRests() {
    game::uiAnimatorPowerMeter* meter = nullptr;
    app->world().forEachObject([&](GameObject& o) {
      if (auto* m = o.getComponent<game::uiAnimatorPowerMeter>()) meter = m;
    });
    ASSERT_NE(meter, nullptr);
    EXPECT_TRUE(framesUntil(
        [&] {
          return std::abs(meter->animValue - game::uiAnimatorPowerMeter::animTarget) < 1e-3f &&
                 std::abs(meter->animVel) < 1e-3f;
        },
        900));
    for (int i = 0; i < 3; ++i) app->frame();
  }

  // Drawn as the frame shows it: active, not faded out by its groups, not transparent.
  static bool shown(const GameObject& o, const Graphic& g) {
    if (!o.activeInHierarchy() || groupAlpha(o) < 0.05f || g.color.a < 0.05f) return false;
    const Text* t = dynamic_cast<const Text*>(&g);
    return !t || !t->text.empty();
  }
  bool onScreen(const GameObject& o) const {
    const GameObject* screen = gm->screenObject(GM::curScreen);
    const GameObject* title = app->world().find("Canvas/AllParent/Title");
    return o.transform().isChildOf(screen->transform()) || (title && o.transform().isChildOf(title->transform()));
  }
  // Controls of the screen a player can press, with their rectangles.
  std::vector<std::pair<const GameObject*, Box>> controls() {
    std::vector<std::pair<const GameObject*, Box>> out;
    app->world().forEachObject([&](GameObject& o) {
      auto* rect = o.getComponent<RectTransform>();
      auto* control = o.getComponent<Selectable>();
      if (!rect || !control || !o.activeInHierarchy() || groupAlpha(o) < 0.05f || !onScreen(o)) return;
      out.emplace_back(&o, boxOf(rect->worldCorners()));
    });
    return out;
  }

  // Writes the frame and checks the screen's layout: every picture and text lies on the
  // screen, every text fits its box, and no text or control lies over another control.
  void shoot(const std::string& name) {
    Frame f;
    backend->renderer().readFrame(f.width, f.height, f.rgba);
    ASSERT_EQ(f.width, width_);
    EXPECT_TRUE(
        writePng(outputDir() + "/menus-" + name + "-" + std::to_string(width_) + "x" + std::to_string(height_) + ".png",
                 f.width, f.height, f.rgba));
    const auto pressable = controls();
    auto ownedBy = [](const GameObject& o, const GameObject& control) {
      return o.transform().isChildOf(control.transform()) || control.transform().isChildOf(o.transform());
    };
    app->world().forEachObject([&](GameObject& o) {
      if (!o.activeInHierarchy() || !onScreen(o)) return;
      auto* rect = o.getComponent<RectTransform>();
      const Graphic* g = o.getComponent<Image>();
      if (!g) g = o.getComponent<Text>();
      if (!rect || !g || !shown(o, *g) || o.name() == "Dim") return;
      const std::string path = GameManager::getGameObjectPath(o);
      Box b = boxOf(rect->worldCorners());
      EXPECT_TRUE(b.inside(static_cast<float>(width_), static_cast<float>(height_), 2))
          << name << ": " << path << " reaches off the screen " << str(b);
      const Text* text = o.getComponent<Text>();
      if (!text) return;
      ResolvedRect placed = rect->resolve();
      std::string misfit = textMisfit(*text, placed.rect);
      EXPECT_EQ(misfit, "") << name << ": " << path << " \"" << text->text << "\"";
      Box ink = inkOf(*text, placed);
      for (const auto& [control, cb] : pressable) {
        if (ownedBy(o, *control)) continue;
        EXPECT_FALSE(ink.overlaps(cb, 1)) << name << ": the text " << path << " \"" << text->text << "\" " << str(ink)
                                          << " lies over " << GameManager::getGameObjectPath(*control) << " " << str(cb);
      }
    });
    for (std::size_t i = 0; i < pressable.size(); ++i)
      for (std::size_t j = i + 1; j < pressable.size(); ++j) {
        const auto& [a, ab] = pressable[i];
        const auto& [b, bb] = pressable[j];
        if (ownedBy(*a, *b)) continue;
        EXPECT_FALSE(ab.overlaps(bb, 1)) << name << ": " << GameManager::getGameObjectPath(*a) << " " << str(ab)
                                         << " lies over " << GameManager::getGameObjectPath(*b) << " " << str(bb);
      }
  }

  // The top view: every pocket, projected, lies on the screen and under no control or display
  // of the table screen.
  void checkTopView(const std::string& name) {
    Camera* camera = gm->cameraObjCamera;
    std::vector<Box> hud;
    app->world().forEachObject([&](GameObject& o) {
      auto* rect = o.getComponent<RectTransform>();
      const Graphic* g = o.getComponent<Image>();
      if (!g) g = o.getComponent<Text>();
      if (!rect || !g || !shown(o, *g) || !onScreen(o)) return;
      hud.push_back(boxOf(rect->worldCorners()));
    });
    int pockets = 0;
    app->world().forEachObject([&](GameObject& o) {
      if (o.name() != "hole" || !o.activeInHierarchy()) return;
      ++pockets;
      const float radius = 1.2f;
      Vec3 c = o.transform().position();
      Vec3 p[4] = {camera->worldToScreenPoint(c + Vec3{radius, 0, 0}), camera->worldToScreenPoint(c - Vec3{radius, 0, 0}),
                   camera->worldToScreenPoint(c + Vec3{0, 0, radius}), camera->worldToScreenPoint(c - Vec3{0, 0, radius})};
      Box b = boxOf({Vec2{p[0].x, p[0].y}, Vec2{p[1].x, p[1].y}, Vec2{p[2].x, p[2].y}, Vec2{p[3].x, p[3].y}});
      EXPECT_TRUE(b.inside(static_cast<float>(width_), static_cast<float>(height_)))
          << name << ": a pocket at (" << c.x << ", " << c.z << ") is off the screen " << str(b);
      for (const Box& h : hud)
        EXPECT_FALSE(b.overlaps(h)) << name << ": the pocket at (" << c.x << ", " << c.z << ") " << str(b)
                                    << " lies under the interface " << str(h);
    });
    EXPECT_EQ(pockets, 6);
  }

  // The player's view from behind the cue ball sees both long cushions beside it.
  void checkPlayerView(const std::string& name) {
    Camera* camera = gm->cameraObjCamera;
    Vec3 cue = gm->thisTransform->position();
    for (float x : {-12.45f, 12.45f}) {
      Vec3 s = camera->worldToScreenPoint({x, cue.y, cue.z});
      EXPECT_TRUE(s.z > 0 && s.x >= 0 && s.x <= static_cast<float>(width_))
          << name << ": the cushion at x " << x << " beside the cue ball is off the screen at " << s.x;
    }
  }

  void visit(const std::string& screen, const std::string& name) {
    settle(screen);
    shoot(name);
  }

  void everyScreen() {
    visit("MainMenu", "menu");
    gm->setGameMode(0);
    gm->switchScreen("ModeTypeSelect");
    visit("ModeTypeSelect", "modetype");
    gm->switchScreen("SnookerRedSelect");
    visit("SnookerRedSelect", "reds");
    gm->setGameMode(0);
    gm->setModeType(0);
    gm->gameNameOut();
    // The longest names and figures a player meets, so every box is tried with them.
    gm->enterNamePlayerTexts[0]->setText("Christopher");
    gm->onRackSelected(1);
    gm->switchScreen("EnterName");
    visit("EnterName", "names");
    gm->goToSelectAvatar(1);
    visit("SelectAvatar", "avatars");
    gm->goToSelectCue(0);
    visit("SelectCue", "cue");
    gm->goToSettings();
    for (int page = 0; page < 4; ++page) {
      gm->switchSettingsGroup(page);
      settle("Settings");
      // The page has faded in (on real time, so a slower frame gets there sooner).
      auto* group = at("Settings/BG/Group" + std::to_string(page)).getComponent<CanvasGroup>();
      EXPECT_TRUE(framesUntil([&] { return !group || group->alpha > 0.99f; }, 600));
      shoot("settings" + std::to_string(page));
    }
    Prefs& prefs = app->world().prefs();
    prefs.setInt("totalTimePlayed", 12 * 3600 + 34 * 60 + 56);
    for (const char* key : {"totalGamesPlayedVsCPU", "totalGamesWonVsCPU", "totalGamesPlayedVsHuman",
                            "totalGamesWonVsHuman", "totalBallsPocketed"})
      prefs.setInt(key, 12345);
    prefs.setInt("ttBestScore", 987650);
    prefs.setInt("matrixBestScore", 9876543);
    gm->loadSavedStats();
    gm->switchScreen("Stats");
    visit("Stats", "stats");
    gm->switchScreen("Rules");
    visit("Rules", "rules");
    gm->setGameMode(5);
    gm->setModeType(2);
    gm->switchScreen("EnterNameSolo");
    visit("EnterNameSolo", "solo");

    // A match of 8 ball against the computer, from the start button.
    gm->setGameMode(0);
    gm->setModeType(0);
    gm->switchScreen("EnterName");
    settle("EnterName");
    gm->onClickStartGameBtn();
    visit("SelectControl", "selectcontrol");
    gm->onClickSelControlBtns(0);  // the power slider and strike button, the larger control
    gm->onClickSelControlContinue();
    visit("Help", "help");
    gm->backButtonFunctions();
    // The toss's banner, in full.
    ASSERT_TRUE(framesUntil([&] { return gm->bTossAnnounced && gm->notifScriptComp->notifAnimValue < 0.01f; }, 600));
    shoot("toss");
    ASSERT_TRUE(framesUntil([&] { return GM::curScreen == "InGame" && gm->bTossDone && gm->ballIsStanding; }, 3000));
    gm->showNotification("Christopher to Play", 5);
    settle("InGame");
    EXPECT_TRUE(framesUntil([&] { return gm->notifScriptComp->notifAnimValue < 0.01f; }, 300));
    shoot("ingame");
    checkPlayerView("ingame");
    // The top view, once its blend and glide are over and the banner, which a tap sends
    // away, has gone.
    gm->onClickCameraBtn();
    gm->notifScriptComp->hideNotif();  // as its time-out does
    EXPECT_TRUE(framesUntil([&] { return !gm->notifScriptComp->gameObject().activeSelf(); }, 3000));
    for (int i = 0; i < 60; ++i) app->frame();
    shoot("top");
    checkTopView("top");
    gm->onClickCameraBtn();
    // The cue ball put down: the aim with the power meter, then the spin control.
    gm->onClickPlaceCueOkBtn();
    EXPECT_TRUE(framesUntil([&] { return gm->powerMeterActive && !gm->bBallInHand; }, 300));
    for (int i = 0; i < 90; ++i) app->frame();
    untilPowerMeterRests();
    shoot("aim");
    gm->onClickSpinBtn();
    for (int i = 0; i < 60; ++i) app->frame();
    untilPowerMeterRests();
    shoot("spin");
    gm->onClickSpinBtn();
    for (int i = 0; i < 60; ++i) app->frame();
    gm->pauseGameFunction();
    visit("Pause", "pause");
    gm->askQuitGame();
    visit("MessageBox", "question");
    gm->messageBoxOnCancel();
    settle("Pause");
    gm->switchScreen("InGame");
    gm->doThisAfterAnim("pauseUnpauseGame");
    settle("InGame");
    gm->gameWinner = GM::TURN::PLAYER_1;
    gm->calculateRacks();
    gm->scheduleGameOverWithNotif("Christopher Wins the Rack!");
    ASSERT_TRUE(framesUntil([&] { return GM::curScreen == "GameOver"; }, 3000));
    visit("GameOver", "gameover");

    // A time trial's end.
    gm->quitToMainMenu();
    settle("MainMenu");
    gm->setGameMode(3);
    gm->setModeType(2);
    gm->gameNameOut();  // as the menu's button does
    gm->startNewGame();
    ASSERT_TRUE(framesUntil([&] { return GM::curScreen == "InGame" && gm->bTossDone; }, 3000));
    gm->scheduleGameOverWithNotif("Time's Up!");
    ASSERT_TRUE(framesUntil([&] { return GM::curScreen == "GameOverSolo"; }, 3000));
    visit("GameOverSolo", "gameoversolo");
  }

  std::unique_ptr<App> app;
  SdlBackend* backend = nullptr;
  GameManager* gm = nullptr;
  int width_ = 0, height_ = 0;
};

TEST_F(MenusShot, EveryScreenAt854x480) {
  start(854, 480);
  // A failed ASSERT inside start only leaves start; without this check the tour would go on with a
  // null gm.
  ASSERT_FALSE(HasFatalFailure());
  everyScreen();
}

TEST_F(MenusShot, EveryScreenAt1280x720) {
  start(1280, 720);
  ASSERT_FALSE(HasFatalFailure());
  everyScreen();
}

TEST_F(MenusShot, EveryScreenOnA20By9Phone) {
  start(1600, 720);
  ASSERT_FALSE(HasFatalFailure());
  everyScreen();
}

// Every window from portrait 9:16 to 21:9 and down to 640 × 480.
struct Shape {
  int width, height;
};

class MenusAtShape : public MenusShot, public ::testing::WithParamInterface<Shape> {};

TEST_P(MenusAtShape, EveryScreenFitsTheWindow) {
  start(GetParam().width, GetParam().height);
  ASSERT_FALSE(HasFatalFailure());
  everyScreen();
}

INSTANTIATE_TEST_SUITE_P(Shapes, MenusAtShape,
                         ::testing::Values(Shape{720, 1280}, Shape{720, 720}, Shape{800, 700}, Shape{900, 700},
                                           Shape{640, 480}, Shape{1280, 720}, Shape{2520, 1080}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
