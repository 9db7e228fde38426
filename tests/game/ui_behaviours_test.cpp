// The interface's small behaviours on the real scene: screen elements leave and arrive with
// the shared menu value, decorations run on the clock they should (the pause freezes the game
// clock's ones only), the two-page switcher, tab pages fading in, and the texts and toggles
// that show a controller field read it when they are shown and never per frame.
#include <cmath>
#include <string>

#include "engine/platform/scene_file.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/ui/element_animators.h"
#include "game/ui/field_bindings.h"
#include "game_fixture.h"

namespace gametest {
namespace {

class UiBehaviours : public GameFixture {
 protected:
  engine::GameObject& object(const std::string& path) {
    engine::GameObject* o = world().find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  engine::RectTransform& rect(const std::string& path) { return *object(path).getComponent<engine::RectTransform>(); }
  float alpha(const std::string& path) { return object(path).getComponent<engine::CanvasGroup>()->alpha; }
  std::string text(const std::string& path) { return object(path).getComponent<engine::Text>()->text; }
  // Waits until the screen shown has arrived.
  bool settled() {
    return framesUntil([this] { return !GM::bAnimateGui && GM::btnAnimValue == gm->btnAnimTarget; }, 600);
  }
  void arriveAt(const std::string& name) {
    showScreen(name);
    ASSERT_TRUE(settled());
  }
  // The match on the table, as the pause finds it.
  void onTheTable() {
    gm->bTossDone = true;
    showScreen("InGame");
  }
};

const std::string kMenu = "Canvas/AllParent/MainMenu/";
const std::string kStats = "Canvas/AllParent/Stats/Group/";
const std::string kOptions = "Canvas/AllParent/Settings/BG/Group2/";

// An element leaves towards its anchor and overshoots it by a tenth; one whose designed x
// is 0 keeps x = 0 all the way, and every element is back on its designed place after.
TEST_F(UiBehaviours, ScreenElementsLeaveAndArriveAndAZeroOffsetStaysPut) {
  ASSERT_TRUE(settled());
  engine::RectTransform& side = rect(kMenu + "TimeTrialBtn");  // designed at (-200, -42)
  engine::RectTransform& middle = rect(kMenu + "MatrixBtn");   // designed at (0, -42)
  ASSERT_EQ(side.anchoredPosition, engine::Vec2({-200, -42}));
  ASSERT_EQ(middle.anchoredPosition, engine::Vec2({0, -42}));

  gm->switchScreen("Stats");
  bool sawMotion = false;
  while (GM::curScreen == "MainMenu") {
    frames(1);
    if (!GM::bAnimateGui) continue;
    const float v = GM::btnAnimValue;
    EXPECT_EQ(middle.anchoredPosition.x, 0.0f);
    EXPECT_NEAR(side.anchoredPosition.x, -200.0f * (1.0f - 1.1f * v), 0.5f);
    EXPECT_NEAR(middle.anchoredPosition.y, -42.0f * (1.0f - 1.1f * v), 0.5f);
    EXPECT_NEAR(alpha(kMenu + "MatrixBtn"), 1.0f - v, 1e-3f);
    sawMotion |= v > 0.5f;
  }
  EXPECT_TRUE(sawMotion);
  // Nearly away (the leave ends within 0.05 of it), the element stands close to a tenth of
  // its offset past the anchor.
  EXPECT_GT(side.anchoredPosition.x, 9.0f);
  EXPECT_LE(side.anchoredPosition.x, 20.0f);

  arriveAt("MainMenu");
  EXPECT_EQ(side.anchoredPosition, engine::Vec2({-200, -42}));
  EXPECT_EQ(middle.anchoredPosition, engine::Vec2({0, -42}));
  EXPECT_EQ(alpha(kMenu + "MatrixBtn"), 1.0f);
  // A frame scales from nothing and is whole again on arrival.
  arriveAt("Stats");
  EXPECT_EQ(object("Canvas/AllParent/Stats/Frame").transform().localScale(), engine::Vec3({1, 1, 1}));
}

// The title follows its own value: designed with its right edge 160 right of the centre, it
// slides left past the anchor while it goes and comes back when it is called in.
TEST_F(UiBehaviours, TheTitleSlidesOutAndInWithItsOwnValue) {
  ASSERT_TRUE(settled());
  engine::RectTransform& title = rect("Canvas/AllParent/Title");
  ASSERT_NEAR(title.anchoredPosition.x, 160.0f, 1.0f);
  gm->gameNameOut();
  gm->switchScreen("Stats");
  float least = 160;
  ASSERT_TRUE(framesUntil([&] {
    least = std::min(least, title.anchoredPosition.x);
    return gm->gameNameHidden;
  }));
  EXPECT_LT(least, 0.0f);
  ASSERT_TRUE(settled());
  gm->gameNameIn();
  gm->switchScreen("MainMenu");
  ASSERT_TRUE(settled());
  ASSERT_TRUE(framesUntil([&] { return std::fabs(GM::gameNamePos) < 1e-3f && !GM::bAnimateGui; }));
  EXPECT_NEAR(title.anchoredPosition.x, 160.0f, 0.5f);
}

// Pausing stops the game clock: the bob and the spin stand still, while the blink, the
// ping-pong, the arrow nudge and the spin's breathing go on with real time.
TEST_F(UiBehaviours, PauseFreezesTheGameClockMotionsOnly) {
  onTheTable();
  // The decorations of other screens, shown beside the match for this test.
  object("Canvas/AllParent/GameOver").setActive(true);
  object("Canvas/AllParent/GameOver/PlayAgainBtn/ImageNext").setActive(true);
  object("Canvas/AllParent/Settings").setActive(true);
  engine::GameObject& hand = object("Canvas/AllParent/InGame/HelpHandDragCue");
  hand.setActive(true);
  object("Canvas/AllParent/InGame/BottomBlinkingText").setActive(true);
  engine::GameObject& badge = object("Canvas/AllParent/GameOver/BG/Group/WinnerParent/Badge");
  engine::RectTransform& next = rect("Canvas/AllParent/GameOver/PlayAgainBtn/ImageNext");
  engine::RectTransform& arrow = rect("Canvas/AllParent/Settings/BG/TabGroup/TabBtn0/SelectedArrow");
  const std::string blink = "Canvas/AllParent/InGame/BottomBlinkingText";
  frames(10);

  struct Look {
    engine::Vec3 handScale;
    engine::Quat handTurn, badgeTurn;
    engine::Vec3 badgeScale;
    float blink, next, arrow;
  };
  auto look = [&] {
    return Look{hand.transform().localScale(),
                hand.transform().localRotation(),
                badge.transform().localRotation(),
                badge.transform().localScale(),
                alpha(blink),
                next.anchoredPosition.x,
                arrow.anchoredPosition.x};
  };
  auto same = [](engine::Quat a, engine::Quat b) {
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) + std::fabs(a.w - b.w) < 1e-6f;
  };

  Look running = look();
  frames(7);
  Look later = look();
  EXPECT_NE(later.handScale, running.handScale);
  EXPECT_FALSE(same(later.handTurn, running.handTurn));
  EXPECT_FALSE(same(later.badgeTurn, running.badgeTurn));

  gm->pauseUnpauseGame();
  ASSERT_EQ(world().clock().timeScale(), 0.0f);
  frames(2);
  Look paused = look();
  frames(7);
  Look pausedLater = look();
  EXPECT_EQ(pausedLater.handScale, paused.handScale);
  EXPECT_TRUE(same(pausedLater.handTurn, paused.handTurn));
  EXPECT_TRUE(same(pausedLater.badgeTurn, paused.badgeTurn));
  EXPECT_NE(pausedLater.badgeScale, paused.badgeScale);
  EXPECT_NE(pausedLater.blink, paused.blink);
  EXPECT_NE(pausedLater.next, paused.next);
  EXPECT_NE(pausedLater.arrow, paused.arrow);
  // Each real-time motion stays inside its range.
  EXPECT_GE(pausedLater.blink, 0.5f);
  EXPECT_LE(pausedLater.blink, 1.0f);
  EXPECT_GE(pausedLater.arrow, 40.0f);
  EXPECT_LE(pausedLater.arrow, 50.0f);
  EXPECT_GE(pausedLater.badgeScale.x, 0.8f);
  EXPECT_LE(pausedLater.badgeScale.x, 1.2f);
}

// The pause screen reads the summary each time it opens, so a second pause shows the
// summary built for it.
TEST_F(UiBehaviours, ReopeningThePauseShowsTheNewSummary) {
  onTheTable();
  gm->chooseGameMode(GM::GAME_MODE::NINE_BALL);
  gm->chooseModeType(GM::MODE_TYPE::TWO_PLAYER);
  GM::currentTurn = GM::TURN::PLAYER_1;
  gm->nineBallNextTarget = 0;
  const std::string summary = "Canvas/AllParent/Pause/BG/StatsText";

  gm->pauseGameFunction();
  ASSERT_TRUE(framesUntil([] { return GM::curScreen == "Pause"; }));
  const std::string first = text(summary);
  EXPECT_EQ(first, GM::pauseStatsText);
  EXPECT_NE(first.find("Next Ball:  1"), std::string::npos) << first;

  gm->switchScreen("InGame");
  gm->doThisAfterAnim("pauseUnpauseGame");
  ASSERT_TRUE(framesUntil([this] { return GM::curScreen == "InGame" && !gm->bGamePaused; }));
  gm->nineBallNextTarget = 4;
  GM::currentTurn = GM::TURN::PLAYER_2;
  gm->pauseGameFunction();
  ASSERT_TRUE(framesUntil([] { return GM::curScreen == "Pause"; }));
  EXPECT_EQ(text(summary), GM::pauseStatsText);
  EXPECT_NE(text(summary), first);
  EXPECT_NE(text(summary).find("Next Ball:  5"), std::string::npos) << text(summary);
}

// The statistics are read when the screen opens and only then: a value that changes while
// the screen is up shows the next time it opens.
TEST_F(UiBehaviours, StatisticsAreReadWhenTheScreenOpensNeverPerFrame) {
  GM::totalBallsPocketed = 12;
  GM::totalTimeFormated = "1:05";
  GM::totalGamesWonVsCPU = 3;
  showScreen("Stats");
  EXPECT_EQ(text(kStats + "BallsPocketed/Value"), "12");
  EXPECT_EQ(text(kStats + "TimePlayed/Value"), "1:05");
  EXPECT_EQ(text(kStats + "WonVsCpu/Value"), "3");

  GM::totalBallsPocketed = 99;
  GM::totalTimeFormated = "- -";
  frames(60);
  EXPECT_EQ(text(kStats + "BallsPocketed/Value"), "12");
  EXPECT_EQ(text(kStats + "TimePlayed/Value"), "1:05");

  showScreen("MainMenu");
  showScreen("Stats");
  EXPECT_EQ(text(kStats + "BallsPocketed/Value"), "99");
  EXPECT_EQ(text(kStats + "TimePlayed/Value"), "- -");
  EXPECT_EQ(text(kMenu + "VersionText"), GM::version);
}

struct OptionCase {
  const char* row;
  bool* field;
};

// Each option toggle shows its field when its page opens; a toggle switched on hides its
// off picture and shows it again when switched off, by a tap or from the field.
TEST_F(UiBehaviours, OptionTogglesShowTheirFieldsAndHideTheOffPictureWhenOn) {
  const OptionCase cases[] = {
      {"RedGuideOption", &GM::redGuideEnabled},         {"TapToAimOption", &GM::tapToAimEnabled},
      {"AutoAimOption", &GM::autoAimEnabled},           {"PinchZoomOption", &GM::pinchZoomEnabled},
      {"StayInViewOption", &GM::dontGoToTopBallInHand},
  };
  showScreen("Settings");
  engine::GameObject& page = object("Canvas/AllParent/Settings/BG/Group2");
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.row);
    auto& toggle = *object(kOptions + c.row + "/Toggle").getComponent<engine::Toggle>();
    auto& background = *object(kOptions + c.row + "/Toggle/Background").getComponent<engine::Image>();
    page.setActive(false);
    *c.field = false;
    page.setActive(true);
    EXPECT_FALSE(toggle.isOn());
    EXPECT_TRUE(background.enabled());

    *c.field = true;
    object(kOptions + c.row + "/Toggle").getComponent<game::toggleOnEnabled>()->OnChangeValue();
    EXPECT_TRUE(toggle.isOn());
    EXPECT_FALSE(background.enabled());
    toggle.setIsOn(false);
    EXPECT_TRUE(background.enabled());
  }
  // Through the interface: a toggle pressed by the pointer.
  page.setActive(false);
  GM::redGuideEnabled = false;
  page.setActive(true);
  frames(30);
  pressButton(kOptions + "RedGuideOption/Toggle");
  EXPECT_TRUE(object(kOptions + "RedGuideOption/Toggle").getComponent<engine::Toggle>()->isOn());
  EXPECT_FALSE(object(kOptions + "RedGuideOption/Toggle/Background").getComponent<engine::Image>()->enabled());
}

// Two pages side by side: the arrow buttons slide them by 1000 units on real time (also
// while paused), and each page shows only the arrow that leads to the other. A small scene
// of its own beside the game's canvas.
TEST_F(UiBehaviours, TwoPagesSwitchByTheirArrows) {
  const char* scene = R"({
    "templates": {
      "page": {"name": "${name}", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                                   "sizeDelta": [0, 0]}]},
      "arrow": {"name": "${name}",
                "components": [{"type": "RectTransform", "anchoredPosition": "${pos}", "sizeDelta": [80, 50]},
                               {"type": "Image"},
                               {"type": "Button", "onClick": [{"target": "PagesCanvas/Pages", "component": "settingsSwitchGroup",
                                                               "op": "${op}"}]}]}
    },
    "objects": [{"name": "PagesCanvas", "components": [{"type": "Canvas", "sortingOrder": 5}],
      "children": [{"name": "Pages", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                                      "sizeDelta": [0, 0]}, {"type": "settingsSwitchGroup"}],
        "children": [{"template": "page", "args": {"name": "Group1"}}, {"template": "page", "args": {"name": "Group2"}},
                     {"template": "arrow", "args": {"name": "ArrowLeft", "pos": [-200, 0], "op": "showGroup1"}},
                     {"template": "arrow", "args": {"name": "ArrowRight", "pos": [200, 0], "op": "showGroup2"}}]}]}]})";
  engine::SceneLoadResult r = engine::loadSceneText(world(), scene, "pages.json");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  const std::string at = "PagesCanvas/Pages/";
  engine::RectTransform& page1 = rect(at + "Group1");
  engine::RectTransform& page2 = rect(at + "Group2");
  engine::GameObject& left = object(at + "ArrowLeft");
  engine::GameObject& right = object(at + "ArrowRight");
  EXPECT_EQ(page1.anchoredPosition.x, 0.0f);
  EXPECT_EQ(page2.anchoredPosition.x, 1000.0f);
  EXPECT_FALSE(left.activeSelf());
  EXPECT_TRUE(right.activeSelf());

  world().clock().setTimeScale(0);  // as the pause leaves it
  frames(2);
  pressButton(at + "ArrowRight");
  EXPECT_TRUE(left.activeSelf());
  EXPECT_FALSE(right.activeSelf());
  frames(8);
  EXPECT_LT(page1.anchoredPosition.x, -100.0f);
  EXPECT_GT(page1.anchoredPosition.x, -1000.0f);
  EXPECT_NEAR(page1.anchoredPosition.x + 1000.0f, page2.anchoredPosition.x, 1e-2f);
  frames(60);
  EXPECT_NEAR(page1.anchoredPosition.x, -1000.0f, 1.0f);
  EXPECT_NEAR(page2.anchoredPosition.x, 0.0f, 1.0f);

  pressButton(at + "ArrowLeft");
  frames(60);
  EXPECT_NEAR(page1.anchoredPosition.x, 0.0f, 1.0f);
  EXPECT_NEAR(page2.anchoredPosition.x, 1000.0f, 1.0f);
  EXPECT_FALSE(left.activeSelf());
  EXPECT_TRUE(right.activeSelf());
}

// A tab page fades in over a few tenths of a second each time it is shown; the selection
// arrow stretches in again each time it is re-shown.
TEST_F(UiBehaviours, TabPagesAndTheirArrowComeInEachTimeTheyAreShown) {
  showScreen("Rules");
  engine::GameObject& page = object("Canvas/AllParent/Rules/BG/Group3");
  engine::GameObject& arrow = object("Canvas/AllParent/Rules/BG/TabGroup/TabBtn0/SelectedArrow");
  for (int round = 0; round < 2; ++round) {
    page.setActive(false);
    arrow.setActive(false);
    page.setActive(true);
    arrow.setActive(true);
    EXPECT_EQ(alpha("Canvas/AllParent/Rules/BG/Group3"), 0.0f);
    EXPECT_EQ(arrow.transform().localScale().x, 0.0f);
    frames(4);
    float a = alpha("Canvas/AllParent/Rules/BG/Group3");
    EXPECT_GT(a, 0.0f);
    EXPECT_LT(a, 0.9f);
    frames(60);
    EXPECT_GT(alpha("Canvas/AllParent/Rules/BG/Group3"), 0.99f);
    EXPECT_GT(arrow.transform().localScale().x, 0.99f);
  }
}

// A binding that names a missing class, a missing field or a field of the wrong kind is a
// fault of the scene, reported at load with its path; nothing of that scene is built.
TEST_F(UiBehaviours, ABindingToAnUnknownNameIsAFaultAtLoad) {
  struct Case {
    const char* binding;
    const char* script;
    const char* field;
    const char* message;
  };
  const Case cases[] = {
      {"setTextFromVariable", "GameManager", "noSuchField", "has no readable field 'noSuchField'"},
      {"setTextFromVariable", "NoSuchScript", "version", "unknown class 'NoSuchScript'"},
      {"setTextFromVariable", "notificationScript", "notifText", "cueBall has no notificationScript"},
      {"toggleOnEnabled", "GameManager", "version", "is not a bool"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::string scene = std::string(R"({"objects": [{"name": "Probe", "components": [{"type": "RectTransform"},
        {"type": "Text"}, {"type": "Toggle"}, {"type": ")") +
                        c.binding + R"(", "targetObject": "cueBall", "targetScript": ")" + c.script +
                        R"(", "targetVariable": ")" + c.field + R"("}]}]})";
    engine::SceneLoadResult r = engine::loadSceneText(world(), scene, "probe.json");
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("probe.json /objects/0/components/3/targetVariable"), std::string::npos) << r.errors[0];
    EXPECT_NE(r.errors[0].find(c.message), std::string::npos) << r.errors[0];
    EXPECT_EQ(world().find("Probe"), nullptr);
  }
}

}  // namespace
}  // namespace gametest
