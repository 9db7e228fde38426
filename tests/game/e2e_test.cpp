// Whole matches as a player plays them: the program starts in the loading scene, and from the
// main menu on everything is done with taps and drags (the autoplay's driver: buttons by
// their rectangles, a drag to aim, the power slider and its strike button or the cue drawn
// back and pushed, the cue ball dragged into place and OK). Each of the seven modes is set up through the menus and
// played to its end (a two-sided mode against the computer, which plays its side; the time trial by its clock, the
// matrix by its last life, practice by the quit from the pause menu), and the player goes back to the main menu. And
// `baize --autoplay` plays a match by itself, the same lines on every run.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/app.h"
#include "engine/platform/scene_manager.h"
#include "engine/platform/world.h"
#include "engine/ui/graphics.h"
#include "game/core/ball_behaviours.h"
#include "game/core/game_manager.h"
#include "game/platform/ads_manager.h"
#include "game/platform/autoplay.h"
#include "game/platform/headless_game.h"
#include "game/register.h"
#include "game/ui/message_box.h"
#include "game/ui/notification.h"
#include "tests/support/run_program.h"

namespace gametest {
namespace {

using GM = game::GameManager;
using Mode = GM::GAME_MODE;
using Level = GM::AI_DIFFICULTY;

class EndToEnd : public ::testing::Test {
 protected:
  void start(std::uint64_t seed) {
    game::HeadlessGameOptions o;
    o.throughLoadingScene = true;
    o.seed = seed;
    ASSERT_TRUE(game_.start(o)) << "the loading scene did not hand over to the game scene";
    ASSERT_EQ(game_.world().scenes().activeSceneIndex(), 1);
    host_ = std::make_unique<game::HeadlessHost>(game_);
    player_ = std::make_unique<game::PlayerDriver>(*host_, seed);
    gm = &player_->controller();
    ASSERT_EQ(player_->settle(), "MainMenu");
  }

  struct Played {
    int strokes[2] = {0, 0};  // by player 1 and by the computer
    std::vector<std::string> banners;
  };
  // Plays on until `done` holds, player 1 taking every turn it gets; at most `limit` frames.
  template <class Pred>
  Played playUntil(Pred done, int limit) {
    Played p;
    int strikes = gm->strikeCount;
    std::string banner;
    for (int f = 0; f < limit && !done(); ++f) {
      if (player_->toPlay()) {
        player_->play();
      } else {
        player_->frames(1);
      }
      if (gm->strikeCount != strikes) {
        strikes = gm->strikeCount;
        ++p.strokes[gm->aiPlaying ? 1 : 0];
      }
      const std::string& text = game::notificationScript::notifText;
      if (!text.empty() && text != banner) p.banners.push_back(text);
      banner = text;
    }
    return p;
  }
  bool resultShown() { return GM::curScreen == "GameOver" || GM::curScreen == "GameOverSolo"; }
  std::string textOf(const std::string& path) {
    return game_.world().find("Canvas/AllParent/" + path)->getComponent<engine::Text>()->text;
  }
  // Nothing of the match is left on the table.
  void expectTableCleared() {
    for (int n = 1; n <= 21; ++n) EXPECT_FALSE(gm->ballsArray[static_cast<std::size_t>(n - 1)]->activeSelf()) << n;
    EXPECT_FALSE(gm->cueBallParentObj->activeSelf());
  }

  game::HeadlessGame game_;
  std::unique_ptr<game::HeadlessHost> host_;
  std::unique_ptr<game::PlayerDriver> player_;
  GM* gm = nullptr;
};

constexpr int kMatchFrames = 60 * 60 * 30;  // half an hour of play

struct TwoSided {
  Mode mode;
  Level level;
  const char* name;
  std::uint64_t seed;
  GM::CONTROLS control = GM::CONTROLS::SET_POWER;  // chosen at the first start
};

class EndToEndTwoSided : public EndToEnd, public ::testing::WithParamInterface<TwoSided> {};

TEST_P(EndToEndTwoSided, AMatchAgainstTheComputerIsSetUpPlayedAndLeft) {
  const TwoSided& c = GetParam();
  start(c.seed);
  player_->startMatch(c.mode, c.level, 1, 3, c.control);
  EXPECT_EQ(gm->controlMode[0], c.control);
  EXPECT_EQ(gm->gameMode, c.mode);
  EXPECT_EQ(gm->modeType, GM::MODE_TYPE::SINGLE_PLAYER);
  EXPECT_EQ(gm->aiDifficulty, c.level);
  EXPECT_EQ(gm->playerNames[0], "Ann");
  if (c.mode == Mode::SNOOKER) {
    EXPECT_EQ(gm->snookerRedsSelected, 3) << "the fewest reds the menu offers";
  }
  const std::string cpu = gm->playerNames[1];
  EXPECT_NE(cpu.find(" [ CPU ]"), std::string::npos);

  Played p = playUntil([&] { return resultShown(); }, kMatchFrames);
  ASSERT_EQ(GM::curScreen, "GameOver") << "after " << p.strokes[0] << " + " << p.strokes[1] << " strokes";
  EXPECT_GT(p.strokes[0], 0);
  EXPECT_GT(p.strokes[1], 0) << "the computer played its side";
  player_->settle();
  EXPECT_EQ(textOf("GameOver/Title"), "Game Complete");
  EXPECT_EQ(textOf("GameOver/MainMenuBtn/Text"), "MAIN MENU");
  const int winner = static_cast<int>(gm->gameWinner);
  EXPECT_EQ(gm->playersRackWonArray[static_cast<std::size_t>(winner)], 1);
  EXPECT_EQ(gm->playersRackWonArray[static_cast<std::size_t>(1 - winner)], 0);

  EXPECT_EQ(player_->press("GameOver/MainMenuBtn"), "MainMenu");
  EXPECT_EQ(gm->playerNames[1] + " [ CPU ]", cpu) << "the computer's mark goes with the match";
  expectTableCleared();
}

INSTANTIATE_TEST_SUITE_P(Modes, EndToEndTwoSided,
                         ::testing::Values(TwoSided{Mode::EIGHT_BALL, Level::MEDIUM, "EightBall", 3},
                                           TwoSided{Mode::NINE_BALL, Level::HARD, "NineBall", 4,
                                                    GM::CONTROLS::DRAG_CUE},
                                           TwoSided{Mode::UK_EIGHT_BALL, Level::EASY, "UkEightBall", 5},
                                           TwoSided{Mode::SNOOKER, Level::MEDIUM, "Snooker", 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndToEnd, ATimeTrialEndsWhenItsClockRunsOut) {
  start(7);
  player_->startMatch(Mode::TIME_TRIAL, Level::MEDIUM, 1);
  EXPECT_EQ(gm->modeType, GM::MODE_TYPE::SOLO);
  // A few strokes, then the player stands and watches the clock.
  Played p = playUntil([&] { return gm->strikeCount >= 4 && gm->ballIsStanding; }, kMatchFrames);
  ASSERT_GE(gm->strikeCount, 4);
  const int score = gm->scoreValue;
  player_->waitFor([&] { return resultShown(); }, 60 * (GM::TIME_TRIAL_TOTAL_TIME + 60), "the clock to run out");
  EXPECT_EQ(GM::curScreen, "GameOverSolo");
  EXPECT_EQ(gm->scoreValue, score) << "no stroke after the clock";
  EXPECT_EQ(p.strokes[1], 0);
  EXPECT_EQ(player_->press("GameOverSolo/MainMenuBtn"), "MainMenu");
  expectTableCleared();
}

TEST_F(EndToEnd, AMatrixGameEndsWithItsLastLife) {
  start(8);
  player_->startMatch(Mode::MATRIX, Level::MEDIUM, 1);
  ASSERT_EQ(gm->matrixLivesLeft, 1);
  // The player sends the cue ball into a pocket.
  player_->waitFor([&] { return player_->toPlay(); }, 600, "the table");
  if (gm->bBallInHand) player_->putDown();
  player_->frames(20);  // the power meter slides in
  ASSERT_TRUE(player_->aimIntoPocket());
  player_->strike(0.35f);
  player_->frames(60 * 10);
  player_->waitFor([&] { return resultShown(); }, 60 * 30, "the result");
  EXPECT_EQ(GM::curScreen, "GameOverSolo");
  EXPECT_EQ(gm->matrixLivesLeft, 0);
  EXPECT_EQ(player_->press("GameOverSolo/MainMenuBtn"), "MainMenu");
  expectTableCleared();
}

TEST_F(EndToEnd, PracticeIsLeftFromThePauseMenu) {
  start(9);
  player_->startMatch(Mode::PRACTICE, Level::MEDIUM, 1);
  playUntil([&] { return gm->strikeCount >= 3 && player_->toPlay(); }, kMatchFrames);
  ASSERT_GE(gm->strikeCount, 3);
  player_->quitFromPause();
  EXPECT_EQ(GM::curScreen, "MainMenu");
  EXPECT_FALSE(gm->bGamePaused);
  expectTableCleared();
}

// ---- the binary

// The binary's standard output, the words split at blanks; `code` gets its exit code.
std::string run(const std::string& args, int& code) {
  std::vector<std::string> words;
  std::istringstream in(args);
  for (std::string w; in >> w;) words.push_back(w);
  baize_test::ProgramRun p = baize_test::runProgram(BAIZE_BINARY, words, false);
  code = p.exitCode;
  return p.out;
}

TEST(Autoplay, TheBinaryPlaysAMatchByItselfTheSameOnEveryRun) {
  int code = -1;
  const std::string out = run("--autoplay --headless --mode NINE_BALL --level HARD --seed 4", code);
  ASSERT_EQ(code, game::kAutoplayPlayed) << out;
  std::vector<nlohmann::ordered_json> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
  ASSERT_GE(lines.size(), 2u);
  int players[2] = {0, 0};
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i]["shot"], i + 1);
    EXPECT_EQ(lines[i]["state"]["strikeCount"], i + 1);
    ++players[lines[i]["player"] == "PLAYER_1" ? 0 : 1];
  }
  EXPECT_GT(players[0], 0);
  EXPECT_GT(players[1], 0);
  const auto& last = lines.back();
  EXPECT_EQ(last["result"], "played");
  EXPECT_EQ(last["winner"], lines[lines.size() - 2]["winner"]);
  EXPECT_TRUE(last["state"]["bGameOver"].get<bool>());

  int again = -1;
  EXPECT_EQ(run("--autoplay --headless --mode NINE_BALL --level HARD --seed 4", again), out);
  EXPECT_NE(run("--autoplay --headless --mode NINE_BALL --level HARD --seed 5", again), out);

  // The windowed run plays on the program's own loop, the driver's input handed to the
  // backend beside its own: on a headless backend it plays the same match.
  {
    GM::resetClassState();
    game::notificationScript::resetClassState();
    game::messageBoxScript::resetClassState();
    game::AdsManager::resetClassState();
    engine::AppOptions o;
    o.headless = true;
    o.assetDir = BAIZE_ASSET_DIR;
    o.dataDir = ::testing::TempDir() + "/baize-autoplay-loop";
    std::filesystem::remove_all(o.dataDir);
    o.seed = 4;
    engine::App app(o, game::registerGameTypes);
    auto backend = std::make_unique<game::ScriptedBackend>(std::make_unique<engine::HeadlessBackend>());
    game::ScriptedBackend& scripted = *backend;
    ASSERT_TRUE(app.start(std::move(backend)));
    game::AppHost host(app, scripted);
    std::ostringstream loop, err;
    game::AutoplayOptions options;
    options.mode = Mode::NINE_BALL;
    options.level = Level::HARD;
    options.seed = 4;
    EXPECT_EQ(game::runAutoplay(host, options, loop, err), game::kAutoplayPlayed) << err.str();
    EXPECT_EQ(loop.str(), out);
    EXPECT_EQ(GM::curScreen, "MainMenu");
    app.shutdown();
  }

  // Its options go with it, and take only what they name.
  run("--mode SNOOKER", code);
  EXPECT_EQ(code, 1);
  run("--autoplay --headless --racks 2", code);
  EXPECT_EQ(code, 1);
  run("--autoplay --headless --level SILLY", code);
  EXPECT_EQ(code, 1);
}

}  // namespace
}  // namespace gametest
