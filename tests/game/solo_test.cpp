// The solo modes on the real table: the time trial's run, multiplier, clock and racks, the
// matrix sequence with its lives and its numbers, and practice rack after rack. Shots are
// struck through the controller and resolved when the real physics has stopped the balls.
#include <functional>
#include <optional>

#include "engine/render/camera.h"
#include "engine/ui/graphics.h"
#include "table_setup.h"

namespace gametest {
namespace {

using Mode = GM::GAME_MODE;
using Type = GM::MODE_TYPE;

class Solo : public TableFixture {
 protected:
  void startSolo(Mode mode) {
    startRack(mode, Type::SOLO);
    openPlay();
    pressOk();
    gm->strikeCount = 2;  // after the break, whose spread is not part of these cases
  }
  // Ball n potted into the bottom-left pocket; with `scratch` the cue ball follows it in.
  void pot(int n, bool scratch = false) {
    parkAllBut({n});
    lineUp(n, 0, 1.5f, 3.0f);
    shootAt(n, scratch ? 0.5f : 0.15f);
    if (gm->bBallInHand) pressOk();
  }
  // A stroke that meets no ball: along the cloth into the side cushion.
  void miss() {
    parkAllBut({});
    placeCue(0.0f, -6.0f);
    aimAlong({1, 0, 0});
    strike(0.2f);
  }
  // The cue ball alone sent into the bottom-left pocket; the balls are left to stop unless
  // `untilRest` is false.
  void scratch(bool untilRest = true) {
    parkAllBut({});
    Vec3 p = pocket(0), d = intoTable(0);
    placeCue(p.x + d.x * 3.0f, p.z + d.z * 3.0f);
    aimAlong(-d);
    if (untilRest)
      strike(0.3f);
    else
      gm->hitTheBall(0.3f);
  }
  // Every ball but `left` already down, as the earlier pots of the rack would have left it.
  void allDownBut(int left) {
    int k = 0;
    for (int n = 1; n <= 15; ++n) {
      if (n == left) continue;
      pocketed(n);
      gm->matrixBallsPottedArray[static_cast<std::size_t>(k++)] = n;
    }
    gm->ballsPottedCount = 14;
    gm->strikeCount = 20;
  }
  std::string multiplier() { return gm->guiScoreMultiplierText->text; }
  std::string clock() { return gm->guiRightSideText->text; }
  bool ringEmpty(int i) {
    return gm->ttBallsDisplayImgs[static_cast<std::size_t>(i)]->texture == gm->guiBallsTex[GM::guiBallEmptyRingIndex];
  }
  bool racked() {
    for (int n = 1; n <= 15; ++n)
      if (!ball(n)->activeSelf() ||
          engine::distance(ball(n)->transform().position(), gm->ballPositions[static_cast<std::size_t>(n - 1)]) > 1e-3f)
        return false;
    return true;
  }
  bool shown(engine::GameObject* o) { return o && o->activeInHierarchy(); }
};

// ---- the time trial

TEST_F(Solo, ARunOfPotsRaisesTheMultiplierWhenItEndsAndAnEmptyShotLowersIt) {
  startSolo(Mode::TIME_TRIAL);
  EXPECT_EQ(multiplier(), "x1");
  for (int k = 0; k < 3; ++k) {
    pot(k + 1);
    EXPECT_EQ(gm->ttBackToBackPots, k + 1);
    EXPECT_EQ(gm->ttBallsDisplayImgs[static_cast<std::size_t>(k)]->texture,
              gm->guiBallsTex[static_cast<std::size_t>(k)]);
    EXPECT_EQ(multiplier(), "x1") << "the run pays only when it ends";
  }
  EXPECT_EQ(gm->scoreValue, 750);
  miss();
  EXPECT_EQ(multiplier(), "x2.5");
  EXPECT_FLOAT_EQ(gm->ttScoreMultiplier, 2.5f);
  EXPECT_EQ(gm->ttBackToBackPots, 0);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(ringEmpty(i)) << "ring " << i;
  pot(4);
  EXPECT_EQ(gm->scoreValue, 750 + 625) << "the next pot scores at the new multiplier";
  miss();
  EXPECT_EQ(multiplier(), "x3");
  miss();
  EXPECT_EQ(multiplier(), "x2.5");
  EXPECT_EQ(gm->bGameOver, false);
}

struct MultiplierCase {
  std::string name;
  float before;
  int runBefore;
  std::function<void()> play;  // strikes and waits for the rest
  std::string atRest;
  int timeGained;  // seconds credited by the shot
};

TEST_F(Solo, TheMultiplierFollowsRunsAndScratches) {
  const std::vector<MultiplierCase> cases{
      {"a pot that brings the run to six pays out at once", 1.0f, 5, [this] { pot(6); }, "x4", 10},
      // Half a point as the cue ball drops, half at the rest for the shot without a pot.
      {"a scratch with no pot costs a whole point", 2.0f, 0, [this] { scratch(); }, "x1", -30},
      {"a scratch with no pot ends a run without paying it", 3.0f, 2, [this] { scratch(); }, "x2", -30},
      {"a scratch with a pot costs half a point once", 2.0f, 2, [this] { pot(6, true); }, "x1.5", -20},
      {"an empty shot never takes the multiplier below 1", 1.0f, 0, [this] { miss(); }, "x1", 0},
  };
  for (const MultiplierCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    startSolo(Mode::TIME_TRIAL);
    gm->ttScoreMultiplier = c.before;
    gm->ttBackToBackPots = c.runBefore;
    const int time = gm->ttCurrentTime;
    c.play();
    EXPECT_EQ(multiplier(), c.atRest);
    EXPECT_EQ(gm->ttBackToBackPots, 0);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(ringEmpty(i)) << "ring " << i;
    EXPECT_EQ(gm->ttCurrentTime, time + c.timeGained);
  }
}

TEST_F(Solo, AClearedRackIsLaidAgainAndItsPotsBuyASecondLess) {
  startSolo(Mode::TIME_TRIAL);
  allDownBut(9);
  gm->ttScoreMultiplier = 1.5f;
  gm->updateScore(4000);
  int time = gm->ttCurrentTime;
  pot(9);
  EXPECT_EQ(game::notificationScript::notifText, "Rack: 2");
  EXPECT_EQ(gm->ttCurrentRackNum, 1);
  EXPECT_EQ(gm->ttCurrentTime, time + 10);
  EXPECT_TRUE(racked());
  EXPECT_EQ(gm->strikeCount, 0);
  EXPECT_EQ(gm->ballsPottedCount, 0);
  EXPECT_LT(engine::distance(gm->thisTransform->position(), GM::CUEBALL_START_POS), 1e-3f);
  EXPECT_FALSE(gm->bBallInHand);
  // The score, the run and the multiplier carry over.
  EXPECT_EQ(gm->scoreValue, 4375);
  EXPECT_EQ(gm->ttBackToBackPots, 1);
  EXPECT_EQ(multiplier(), "x1.5");
  time = gm->ttCurrentTime;
  gm->strikeCount = 2;  // the new rack's break aside
  pot(2);
  EXPECT_EQ(gm->ttCurrentTime, time + 9);
  EXPECT_FALSE(gm->bGameOver);
}

TEST_F(Solo, TheClockRunsOnGameTimeAndStopsAtZero) {
  startSolo(Mode::TIME_TRIAL);
  auto seconds = [&] {
    const std::string t = clock();
    std::size_t colon = t.find(':');
    return std::stoi(t.substr(0, colon)) * 60 + std::stoi(t.substr(colon + 1));
  };
  const int start = seconds();
  EXPECT_GE(start, 239);
  EXPECT_LE(start, 240);
  frames(60);
  EXPECT_EQ(seconds(), start - 1);
  // Pause: the clock stands still with the game time.
  gm->pauseGameFunction();
  frames(120);
  EXPECT_EQ(seconds(), start - 1);
  gm->pauseUnpauseGame();
  showScreen("InGame");
  // Two seconds left: the game ends on the clock, which shows 0:00.
  gm->ttCurrentTime -= 237;
  EXPECT_FALSE(gm->bGameOver);
  ASSERT_TRUE(framesUntil([&] { return gm->bGameOver; }, 200));
  EXPECT_EQ(clock(), "0:00");
  EXPECT_EQ(game::notificationScript::notifText, "Time's Up!");
}

TEST_F(Solo, AScratchThatTakesTheClockBelowZeroEndsTheGameShowingZero) {
  startSolo(Mode::TIME_TRIAL);
  frames(10);
  gm->ttCurrentTime = 20;
  scratch(false);
  ASSERT_TRUE(framesUntil([&] { return gm->bGameOver; }, 600));
  EXPECT_TRUE(gm->cueBallPotted);
  EXPECT_EQ(clock(), "0:00") << "a clock taken below zero by the penalty shows zero";
  EXPECT_EQ(game::notificationScript::notifText, "Time's Up!");
  frames(300);
  EXPECT_EQ(clock(), "0:00");
}

// ---- the matrix

TEST_F(Solo, TheMatrixScoreFollowsTheOrderOfTheNumbers) {
  startSolo(Mode::MATRIX);
  const std::vector<std::pair<int, int>> pots{{5, 5}, {9, 20}, {3, 6}};
  for (std::size_t k = 0; k < pots.size(); ++k) {
    const auto [n, expected] = pots[k];
    SCOPED_TRACE("ball " + std::to_string(n));
    pot(n);
    EXPECT_EQ(gm->scoreValue, expected);
    EXPECT_EQ(gm->guiScoreDisplayText->text, std::to_string(expected));
    EXPECT_EQ(gm->matrixBallsDisplayTexts[k]->text, std::to_string(n));
    EXPECT_FLOAT_EQ(gm->matrixBallsDisplayImgs[k]->color.a, 1.0f);
    EXPECT_FALSE(gm->matrixBallNumsRects[static_cast<std::size_t>(n - 1)]->gameObject().activeSelf());
  }
  EXPECT_FLOAT_EQ(gm->matrixBallsDisplayImgs[3]->color.a, 0.3f);
  EXPECT_FALSE(gm->bGameOver);
}

TEST_F(Solo, TheMatrixEndsOnTheLastLifeAndOnTheLastBall) {
  // A scratch with the one life: the life goes as the ball drops, the game at the rest.
  startSolo(Mode::MATRIX);
  scratch();
  EXPECT_EQ(gm->matrixLivesLeft, 0);
  EXPECT_EQ(clock(), "0");
  EXPECT_TRUE(gm->bGameOver);
  EXPECT_EQ(game::notificationScript::notifText, "Game Over");

  // The fifteenth ball down.
  SetUp();
  startSolo(Mode::MATRIX);
  allDownBut(7);
  gm->updateScore(12);
  pot(7);
  EXPECT_TRUE(gm->bGameOver);
  EXPECT_EQ(game::notificationScript::notifText, "Game Over");
  EXPECT_EQ(gm->matrixBallsDisplayTexts[14]->text, "7");
  ASSERT_TRUE(framesUntil([&] { return GM::curScreen == "GameOverSolo" && !GM::bAnimateGui; }, 600));
}

TEST_F(Solo, HoldingTheNumbersButtonShowsEachBallsNumberOverIt) {
  startSolo(Mode::MATRIX);
  const std::string btn = "Canvas/AllParent/InGame/LeftSideBtnsParent/MatrixBallNumBtn/Btn";
  ASSERT_TRUE(shown(world().find(btn)));
  EXPECT_FALSE(shown(gm->matrixBallNumsParent));
  auto* rect = world().find(btn)->getComponent<engine::RectTransform>();
  auto corners = rect->worldCorners();
  const Vec2 centre = (corners[0] + corners[2]) * 0.5f;

  pushInput({engine::InputEvent::Kind::PointerDown, 0, centre, engine::Key::Unknown, {}});
  frames(2);
  EXPECT_TRUE(gm->bShowMatrixBallUiNums);
  EXPECT_TRUE(shown(gm->matrixBallNumsParent));
  // Each label sits 35 above its ball on the screen, and follows it.
  place(4, 3.0f, 2.0f);
  frames(1);
  for (int n : {1, 4, 15}) {
    Vec3 vp = gm->cameraObjCamera->worldToViewportPoint(ball(n)->transform().position());
    Vec2 label = gm->matrixBallNumsRects[static_cast<std::size_t>(n - 1)]->anchoredPosition;
    // (placed before the camera's own follow in the frame, so off by what it moved since)
    EXPECT_NEAR(label.x, vp.x * gm->canvasSize.width - gm->iPhoneXSideIndent, 0.05f) << n;
    EXPECT_NEAR(label.y, vp.y * gm->canvasSize.height + 35.0f, 0.05f) << n;
  }
  pushInput({engine::InputEvent::Kind::PointerUp, 0, centre, engine::Key::Unknown, {}});
  frames(1);
  EXPECT_FALSE(gm->bShowMatrixBallUiNums);
  EXPECT_FALSE(shown(gm->matrixBallNumsParent));
}

// ---- practice

TEST_F(Solo, PracticeOffersTheCueBallBackAfterEveryShotAndGoesOnRackAfterRack) {
  startSolo(Mode::PRACTICE);
  pot(3);
  EXPECT_TRUE(shown(gm->placeCueBtnObj));
  EXPECT_TRUE(gm->canRePlaceCueBall);
  miss();
  EXPECT_TRUE(shown(gm->placeCueBtnObj)) << "at every rest";
  press("Canvas/AllParent/InGame/LeftSideBtnsParent/PlaceCueBtn/Btn");
  EXPECT_TRUE(gm->bBallInHand);
  pressOk();

  for (int rack = 2; rack <= 3; ++rack) {
    SCOPED_TRACE("rack " + std::to_string(rack));
    allDownBut(11);
    pot(11);
    EXPECT_EQ(game::notificationScript::notifText, "Rack: " + std::to_string(rack));
    EXPECT_EQ(gm->practiceCurRackNum, rack - 1);
    EXPECT_TRUE(racked());
    EXPECT_FALSE(gm->bGameOver);
  }
}

TEST_F(Solo, TheTimeTrialOffersNoCueBallBack) {
  startSolo(Mode::TIME_TRIAL);
  pot(3);
  EXPECT_FALSE(shown(gm->placeCueBtnObj));
}

}  // namespace
}  // namespace gametest
