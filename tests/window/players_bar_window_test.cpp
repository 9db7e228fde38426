// The players' bar of the pool modes and the colour-blind help, in a real window on Xvfb: the
// program is played from the loading scene through touches (the autoplay's driver) against the
// computer, and after every stroke the bar is checked against the table: both names and
// avatars, the mark under the player at the table, each player's balls still on the table (the
// open table before the groups; the balls left, the ball on first, in 9 ball) and the racks
// won. The frames are written as PNGs into $BAIZE_SCREENSHOT_DIR (or the test's temporary
// folder): bar-8ball, bar-uk8ball, bar-9ball, colour-blind-snooker, colour-blind-uk8ball,
// settings-colour-blind, and guide-red-cloth (the guide for a ball not on, amber on the red cloth).
#include <SDL.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/platform/prefs.h"
#include "engine/platform/resources.h"
#include "engine/render/material.h"
#include "engine/render/renderers.h"
#include "engine/ui/graphics.h"
#include "game/core/game_manager.h"
#include "game/ui/notification.h"
#include "touch_window_host.h"
#include "window_fixture.h"

using namespace engine;
using namespace baize_test;
using GM = game::GameManager;

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 540;
const std::string kBar = "Canvas/AllParent/InGame/PlayersBar/Bar/";

class PlayersBarWindow : public GameWindowTest {
 protected:
  PlayersBarWindow() : GameWindowTest(kWidth, kHeight, 3, "baize-players-bar-window") {}

  GameObject& at(const std::string& path) {
    GameObject* o = app->world().find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
  std::string text(const std::string& path) { return at(path).getComponent<Text>()->text; }

  // Steps until player 1 may play or the rack is over, tapping the banners away.
  void untilPlayerOneOrOver(GM& gm) {
    player->waitFor(
        [&] {
          if (!game::notificationScript::notifText.empty() && gm.notifScriptComp &&
              gm.notifScriptComp->notifAnimTarget == 0.0f && gm.notifScriptComp->notifAnimValue < 0.1f)
            player->tap({kWidth * 0.5f, kHeight * 0.75f});
          return player->toPlay() || gm.bGameOver;
        },
        60 * 90, "player 1's turn");
  }

  // Player 1 plays until `done` holds at player 1's turn, or the rack ends, or `acts` have
  // been played; the bar is checked at every turn of player 1.
  template <class Done>
  void playUntil(GM& gm, Done done, int acts) {
    for (int i = 0; i < acts; ++i) {
      untilPlayerOneOrOver(gm);
      if (gm.bGameOver) return;
      player->frames(2);  // the bar draws the state at the end of a frame
      checkBar(gm);
      if (done()) return;
      player->play();
    }
  }

  bool onTable(GM& gm, int n) { return gm.ballsArray[static_cast<std::size_t>(n - 1)]->activeSelf(); }

  // The pictures player p's row must show, worked out from the table.
  std::vector<std::shared_ptr<Texture>> expectedRow(GM& gm, int p) {
    std::vector<std::shared_ptr<Texture>> row;
    const bool uk = gm.gameMode == GM::GAME_MODE::UK_EIGHT_BALL;
    if (gm.gameMode == GM::GAME_MODE::NINE_BALL) {
      if (static_cast<int>(GM::currentTurn) != p) return row;
      for (int n = 1; n <= 9; ++n)
        if (onTable(gm, n)) row.push_back(gm.guiBallsTex[static_cast<std::size_t>(n - 1)]);
      return row;
    }
    if (!gm.ballsAssigned) return row;
    const bool solids = gm.ballsAssignment[static_cast<std::size_t>(p)] == GM::BALLS::SOLID;
    for (int n = solids ? 1 : 9; n <= (solids ? 7 : 15); ++n)
      if (onTable(gm, n)) row.push_back(gm.guiBallsTex[uk ? (solids ? 15u : 16u) : static_cast<std::size_t>(n - 1)]);
    if (row.empty() && onTable(gm, 8)) row.push_back(gm.guiBallsTex[uk ? 21u : 7u]);
    return row;
  }

  void checkBar(GM& gm) {
    SCOPED_TRACE("stroke " + std::to_string(gm.strikeCount));
    ASSERT_TRUE(shown(kBar)) << "the bar is up in every two-player pool mode";
    EXPECT_FALSE(gm.igSnookerTextsParent->activeInHierarchy()) << "and the snooker bar is not";
    for (int p = 0; p < 2; ++p) {
      SCOPED_TRACE("player " + std::to_string(p + 1));
      const std::string half = kBar + "P" + std::to_string(p + 1) + "/";
      const auto i = static_cast<std::size_t>(p);
      EXPECT_EQ(text(half + "Name"), gm.playerNames[i]);
      EXPECT_EQ(at(half + "Avatar").getComponent<Image>()->texture,
                GM::avatarTexArray[static_cast<std::size_t>(GM::chosenAvatar[i])]);
      EXPECT_EQ(shown(half + "TurnIndicator"), static_cast<int>(GM::currentTurn) == p);
      const bool open = gm.gameMode != GM::GAME_MODE::NINE_BALL && !gm.ballsAssigned;
      EXPECT_EQ(shown(half + "Open"), open);
      if (open) {
        EXPECT_EQ(text(half + "Open"), "OPEN TABLE");
      }
      EXPECT_EQ(shown(half + "Racks"), gm.racksSelected > 0);
      if (gm.racksSelected > 0) {
        EXPECT_EQ(text(half + "Racks"), std::to_string(gm.playersRackWonArray[i]));
      }
      const bool pattern = GM::colourBlindHelp && gm.ballsAssigned && gm.gameMode != GM::GAME_MODE::NINE_BALL;
      EXPECT_EQ(shown(half + "Pattern"), pattern);
      std::vector<std::shared_ptr<Texture>> drawn;
      for (int k = 0; k < 9; ++k) {
        GameObject& slot = at(half + "Balls/" + std::to_string(k));
        if (slot.activeInHierarchy()) drawn.push_back(slot.getComponent<Image>()->texture);
      }
      EXPECT_EQ(drawn, expectedRow(gm, p));
    }
  }

  // The colour-blind help switched on from the settings screen and stored by its back button;
  // on the way the red cloth is tried, and the note by the cloth says what it does to snooker.
  void switchOnColourBlindHelp() {
    ASSERT_EQ(player->press("MainMenu/SettingsBtn"), "Settings");
    player->press("Settings/BG/Group0/ColourBlindOption/Toggle");
    ASSERT_TRUE(GM::colourBlindHelp);
    const std::string note = "Canvas/AllParent/Settings/BG/Group0/ClothRedsNote";
    EXPECT_FALSE(shown(note));
    player->press("Settings/BG/Group0/TableBtn");
    ASSERT_EQ(player->controller().selectedTable, 1);
    EXPECT_TRUE(shown(note)) << "the red cloth hides snooker's reds";
    player->frames(30);
    shot("settings-colour-blind");
    for (int k = 0; k < 7; ++k) player->press("Settings/BG/Group0/TableBtn");
    ASSERT_EQ(player->controller().selectedTable, 0);
    EXPECT_FALSE(shown(note));
    ASSERT_EQ(player->press("Settings/BackBtn"), "MainMenu");
    EXPECT_EQ(app->world().prefs().getInt("colourBlindHelp", -1), 1);
  }

  std::shared_ptr<Texture> faceOf(GameObject& mesh) {
    return mesh.getComponent<MeshRenderer>()->sharedMaterial->mainTexture();
  }
};

struct Mode {
  GM::GAME_MODE mode;
  int racks;
  const char* picture;
};

void PrintTo(const Mode& m, std::ostream* os) { *os << m.picture; }

class PlayersBarInMode : public PlayersBarWindow, public ::testing::WithParamInterface<Mode> {};

TEST_P(PlayersBarInMode, ShowsBothPlayersTheirBallsAndTheRacksWon) {
  const Mode& m = GetParam();
  GM& gm = player->controller();
  ASSERT_EQ(player->settle(), "MainMenu");
  player->startMatch(m.mode, GM::AI_DIFFICULTY::MEDIUM, m.racks);
  player->frames(2);
  ASSERT_TRUE(shown(kBar)) << "up from the start of the rack";
  EXPECT_FALSE(shown(kBar + "P1/TurnIndicator")) << "no one is at the table before the toss";
  if (m.mode == GM::GAME_MODE::NINE_BALL) {
    playUntil(gm, [&] { return gm.strikeCount >= 2; }, 6);
    EXPECT_EQ(at(kBar + "P1/Balls/0").getComponent<Image>()->texture,
              gm.guiBallsTex[static_cast<std::size_t>(gm.nineBallNextTarget)])
        << "the ball on comes first";
  } else {
    playUntil(gm, [&] { return gm.ballsAssigned; }, 14);
    EXPECT_TRUE(gm.ballsAssigned) << "the groups were settled in the strokes played";
  }
  if (!gm.bGameOver) {
    player->frames(30);
    shot(m.picture);
    player->quitFromPause();
  } else {
    player->press(GM::curScreen + "/MainMenuBtn");
  }
  ASSERT_EQ(player->settle(), "MainMenu");
  player->frames(2);
  EXPECT_FALSE(at("Canvas/AllParent/InGame").activeInHierarchy()) << "the bar leaves with the table";
}

INSTANTIATE_TEST_SUITE_P(PoolModes, PlayersBarInMode,
                         ::testing::Values(Mode{GM::GAME_MODE::EIGHT_BALL, 3, "bar-8ball"},
                                           Mode{GM::GAME_MODE::UK_EIGHT_BALL, 3, "bar-uk8ball"},
                                           Mode{GM::GAME_MODE::NINE_BALL, 1, "bar-9ball"}),
                         [](const ::testing::TestParamInfo<Mode>& info) {
                           return std::string(info.param.picture).substr(4);
                         });

TEST_F(PlayersBarWindow, ColourBlindHelpNumbersTheSnookerBallsAndMarksTheUkGroups) {
  GM& gm = player->controller();
  ASSERT_EQ(player->settle(), "MainMenu");
  switchOnColourBlindHelp();

  // Snooker: every ball wears its value; the players' bar is not up.
  player->startMatch(GM::GAME_MODE::SNOOKER, GM::AI_DIFFICULTY::MEDIUM, 1, 6);
  Resources& resources = app->world().resources();
  for (int n = 1; n <= 21; ++n) {
    GameObject& ball = *gm.ballsArray[static_cast<std::size_t>(n - 1)];
    GameObject& mesh = n <= 15 ? *gm.ballsTypesArray[static_cast<std::size_t>(n - 1)][2]
                               : ball.transform().find("ballMesh")->gameObject();
    EXPECT_EQ(faceOf(mesh), resources.loadTexture("BallFaces/snookerValue/" + std::to_string(n))) << n;
  }
  untilPlayerOneOrOver(gm);
  EXPECT_FALSE(shown(kBar));
  if (gm.bBallInHand) player->putDown();
  player->frames(30);
  shot("colour-blind-snooker");
  player->quitFromPause();

  // UK 8 ball: the yellows wear a band, and once the groups are settled each player's row
  // starts with the group's mark: plain for the reds, banded for the yellows.
  player->startMatch(GM::GAME_MODE::UK_EIGHT_BALL, GM::AI_DIFFICULTY::MEDIUM, 1);
  for (int n = 9; n <= 15; ++n)
    EXPECT_EQ(faceOf(*gm.ballsTypesArray[static_cast<std::size_t>(n - 1)][1]),
              resources.loadTexture("BallFaces/ukBanded/" + std::to_string(n)))
        << n;
  EXPECT_EQ(faceOf(*gm.ballsTypesArray[0][1]), resources.loadTexture("BallFaces/uk/1")) << "the reds stay plain";
  playUntil(gm, [&] { return gm.ballsAssigned; }, 14);
  ASSERT_TRUE(gm.ballsAssigned);
  for (int p = 0; p < 2; ++p) {
    const bool reds = gm.ballsAssignment[static_cast<std::size_t>(p)] == GM::BALLS::SOLID;
    EXPECT_EQ(at(kBar + "P" + std::to_string(p + 1) + "/Pattern").getComponent<Image>()->texture,
              resources.loadTexture(reds ? "UI/groupPlain" : "UI/groupStriped"));
  }
  player->frames(30);
  shot("colour-blind-uk8ball");
}

TEST_F(PlayersBarWindow, OnTheRedClothTheGuideForABallNotOnTurnsAmber) {
  GM& gm = player->controller();
  ASSERT_EQ(player->settle(), "MainMenu");
  ASSERT_EQ(player->press("MainMenu/SettingsBtn"), "Settings");
  player->press("Settings/BG/Group0/TableBtn");
  ASSERT_EQ(gm.selectedTable, 1);
  ASSERT_EQ(player->press("Settings/BackBtn"), "MainMenu");

  // Snooker opens on a red: aimed at the blue, the guide says it may not be hit.
  player->startMatch(GM::GAME_MODE::SNOOKER, GM::AI_DIFFICULTY::MEDIUM, 1, 6);
  readyToStrike(gm, 10);
  const Vec3 from = gm.thisTransform->position();
  const Vec3 blue = gm.ballsArray[18]->transform().position();
  player->aimAt(std::atan2(blue.x - from.x, blue.z - from.z) * kRad2Deg);
  player->frames(20);
  ASSERT_TRUE(gm.guideLineIsRed) << "the blue is not on";
  const Color drawn = gm.guideMainLineRenderer->sharedMaterial->color();
  EXPECT_EQ(drawn, gm.guideRedColor);
  EXPECT_GT(drawn.g, 0.5f) << "amber, not red, on the red cloth";
  shot("guide-red-cloth");
}

}  // namespace
