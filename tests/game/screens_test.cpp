// Moving between screens: the back key walks the set-up and information screens, any tap
// closes the help, and exactly one screen is shown at a time.
#include <string>
#include <vector>

#include "game_fixture.h"

namespace gametest {
namespace {

using Mode = GM::GAME_MODE;

class Screens : public GameFixture {
 protected:
  // Waits until no screen change is under way and returns the screen shown.
  std::string settled() {
    EXPECT_TRUE(framesUntil([this] { return !GM::bAnimateGui && GM::btnAnimValue == gm->btnAnimTarget; }, 600));
    return GM::curScreen;
  }
  int shownScreens() {
    int n = 0;
    for (engine::GameObject* o : gm->screensObjArray) n += o && o->activeSelf();
    return n;
  }
};

struct BackCase {
  std::string from;
  Mode mode;
  GM::MODE_TYPE type;
  bool paused;
  std::string to;
  bool titleIn;
};

TEST_F(Screens, TheBackKeyWalksBackThroughTheSetUpScreens) {
  using T = GM::MODE_TYPE;
  const std::vector<BackCase> cases{
      {"Rules", Mode::EIGHT_BALL, T::SINGLE_PLAYER, false, "MainMenu", true},
      {"Rules", Mode::EIGHT_BALL, T::SINGLE_PLAYER, true, "Pause", false},
      {"Stats", Mode::EIGHT_BALL, T::SINGLE_PLAYER, false, "MainMenu", true},
      {"EnterName", Mode::EIGHT_BALL, T::TWO_PLAYER, false, "ModeTypeSelect", true},
      {"EnterNameSolo", Mode::PRACTICE, T::SOLO, false, "MainMenu", true},
      {"SelectAvatar", Mode::PRACTICE, T::SOLO, false, "EnterNameSolo", false},
      {"SelectAvatar", Mode::NINE_BALL, T::SINGLE_PLAYER, false, "EnterName", false},
      {"SelectCue", Mode::NINE_BALL, T::SINGLE_PLAYER, false, "EnterName", false},
      {"ModeTypeSelect", Mode::SNOOKER, T::SINGLE_PLAYER, false, "SnookerRedSelect", false},
      {"ModeTypeSelect", Mode::EIGHT_BALL, T::SINGLE_PLAYER, false, "MainMenu", false},
      {"SnookerRedSelect", Mode::SNOOKER, T::SINGLE_PLAYER, false, "MainMenu", false},
      {"Settings", Mode::EIGHT_BALL, T::SINGLE_PLAYER, false, "MainMenu", true},
  };
  for (const BackCase& c : cases) {
    SCOPED_TRACE(c.from + (c.paused ? " (paused)" : ""));
    gm->gameMode = c.mode;
    gm->modeType = c.type;
    gm->bGamePaused = false;  // the screens themselves animate either way
    showScreen(c.from);
    gm->gameNameOut();
    gm->bGamePaused = c.paused;
    pressKey(engine::Key::Escape);
    EXPECT_EQ(settled(), c.to);
    EXPECT_EQ(shownScreens(), 1);
    EXPECT_EQ(gm->gameNameTargetPos, c.titleIn ? 0.0f : 1.0f);
  }
  gm->bGamePaused = false;
}

TEST_F(Screens, SettingsReturnToTheNameScreenTheyWereOpenedFrom) {
  showScreen("Settings");
  gm->cameFromEnterNameToSettings = true;
  gm->cameraRenderTextureUIObj->setActive(true);
  pressKey(engine::Key::Escape);
  EXPECT_EQ(settled(), "EnterName");
  EXPECT_FALSE(gm->cameFromEnterNameToSettings);
  EXPECT_FALSE(gm->cameraRenderTextureUIObj->activeSelf());
}

TEST_F(Screens, AnyTapClosesTheHelpAndTheBackKeyDoesNothingOnTheControlChoice) {
  showScreen("Help");
  tap({640, 360});
  EXPECT_EQ(settled(), "InGame");

  showScreen("SelectControl");
  pressKey(engine::Key::Escape);
  EXPECT_EQ(settled(), "SelectControl");
}

}  // namespace
}  // namespace gametest
