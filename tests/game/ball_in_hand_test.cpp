// Ball in hand on the real table: the pointer drags the cue ball over the cloth inside the
// area its mode allows before and after the break, the OK button puts it down only where no
// other ball lies, and a re-spotted 9 is moved clear of the balls around it.
#include "engine/render/camera.h"
#include "engine/ui/graphics.h"
#include "table_setup.h"

namespace gametest {
namespace {

using Mode = GM::GAME_MODE;
using Type = GM::MODE_TYPE;

class BallInHand : public TableFixture {
 protected:
  // Starts a rack with the breaker's cue ball in hand, seen from above: the player's setting
  // takes the camera to the top view for ball in hand, and it is let settle there.
  void inHand(Mode mode, Type type) {
    GM::dontGoToTopBallInHand = false;
    startRack(mode, type);
    GM::currentTurn = game::TURN::PLAYER_1;
    openPlay();
    ASSERT_TRUE(gm->bBallInHand);
    ASSERT_EQ(gm->cameraMode, GM::CAMERA_MODE::TOP);
    frames(180);
  }
  // Where a point on the cloth is on the screen.
  Vec2 screenOf(Vec3 p) {
    Vec3 vp = gm->cameraObjCamera->worldToViewportPoint(p);
    return {vp.x * static_cast<float>(world().screen().width), vp.y * static_cast<float>(world().screen().height)};
  }
  // Drags the cue ball by the pointer towards a point of the cloth.
  void dragTo(Vec3 target, int steps = 12) {
    drag(screenOf(gm->thisTransform->position()), screenOf({target.x, kY, target.z}), steps);
  }
  Vec3 cue() { return gm->thisTransform->position(); }
};

struct AreaCase {
  Mode mode;
  Type type;
  int shotsPlayed;
  Vec3 target;    // where the pointer takes the ball, in one move (a swipe)
  Vec3 expected;  // where the ball may go
  int steps = 1;  // a slower drag: the ball is held at the edge all the way and slides along it
};

TEST_F(BallInHand, ThePointerDragsTheCueBallInsideTheAreaOfItsModeAndShot) {
  const float k = 4.5f / std::sqrt(3.0f * 3.0f + 13.25f * 13.25f);  // onto the half-circle from (3, 0)
  const std::vector<AreaCase> cases{
      // The break: behind the line through the start spot, anywhere across.
      {Mode::EIGHT_BALL, Type::TWO_PLAYER, 0, {3, 0, 0}, {3, 0, -13.25f}},
      {Mode::EIGHT_BALL, Type::TWO_PLAYER, 0, {-9, 0, -20}, {-9, 0, -20}},
      {Mode::NINE_BALL, Type::TWO_PLAYER, 0, {6, 0, 5}, {6, 0, -13.25f}},
      // After the break: the whole cloth.
      {Mode::EIGHT_BALL, Type::TWO_PLAYER, 3, {3, 0, 0}, {3, 0, 0}},
      {Mode::NINE_BALL, Type::SINGLE_PLAYER, 3, {-7, 0, 10}, {-7, 0, 10}},
      {Mode::PRACTICE, Type::SOLO, 3, {8, 0, 18}, {8, 0, 18}},
      // UK 8 ball and snooker keep the half-circle behind the line, break or not.
      {Mode::UK_EIGHT_BALL, Type::TWO_PLAYER, 0, {3, 0, 0}, {3 * k, 0, -13.25f}},
      {Mode::UK_EIGHT_BALL, Type::TWO_PLAYER, 3, {3, 0, 0}, {3 * k, 0, -13.25f}},
      {Mode::UK_EIGHT_BALL, Type::TWO_PLAYER, 3, {3, 0, 0}, {3, 0, -13.25f}, 12},
      {Mode::EIGHT_BALL, Type::TWO_PLAYER, 0, {-9, 0, 5}, {-9, 0, -13.25f}, 12},
      {Mode::UK_EIGHT_BALL,
       Type::TWO_PLAYER,
       3,
       {-9, 0, -14},
       {-4.5f * 9 / std::sqrt(81.0f + 0.5625f), 0, -13.25f - 4.5f * 0.75f / std::sqrt(81.0f + 0.5625f)}},
      {Mode::SNOOKER, Type::TWO_PLAYER, 0, {3, 0, 0}, {3 * k, 0, -12.78f}},
      {Mode::SNOOKER, Type::TWO_PLAYER, 3, {1, 0, -15}, {1, 0, -15}},
  };
  for (const AreaCase& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(c.mode)) + " after " + std::to_string(c.shotsPlayed) +
                 " shots, to (" + std::to_string(c.target.x) + ", " + std::to_string(c.target.z) + ") in " +
                 std::to_string(c.steps));
    SetUp();
    inHand(c.mode, c.type);
    gm->strikeCount = c.shotsPlayed;
    dragTo(c.target, c.steps);
    EXPECT_NEAR(cue().x, c.expected.x, 0.05f);
    EXPECT_NEAR(cue().z, c.expected.z, 0.05f);
    EXPECT_FLOAT_EQ(cue().y, kY);
    // The cue and the ring under the ball go with it.
    EXPECT_NEAR(gm->cueParentObjTransform->position().x, cue().x, 1e-3f);
    EXPECT_NEAR(gm->ballInHandIndicatorTrans->position().z, cue().z, 1e-3f);
    EXPECT_TRUE(gm->bBallInHand);
  }
}

TEST_F(BallInHand, ATapMovesNothingAndTheCueBallCrossesBallsWithoutMovingThem) {
  inHand(Mode::EIGHT_BALL, Type::TWO_PLAYER);
  gm->strikeCount = 3;
  Vec3 before = cue();
  tap(screenOf({5, kY, 5}));
  EXPECT_LT(engine::distance(cue(), before), 1e-4f);
  // Straight through the rack and out beyond it: the frozen balls stay where they are.
  Vec3 apex = ball(1)->transform().position();
  dragTo({0, 0, 20});
  EXPECT_GT(cue().z, 19.5f) << "held up by the rack";  // (the balls it brushes nudge it a little)
  EXPECT_LT(engine::distance(ball(1)->transform().position(), apex), 1e-4f);
  EXPECT_TRUE(body(1)->isKinematic());
}

TEST_F(BallInHand, TheCueBallIsNotPutDownOnAnotherBall) {
  inHand(Mode::EIGHT_BALL, Type::TWO_PLAYER);
  EXPECT_EQ(gm->bottomBlinkingTextText->text, "Place the Cue Ball");
  // Ball 5 lies in the kitchen; the cue ball is dragged onto it.
  place(5, 4.0f, -16.0f);
  dragTo({4.6f, 0, -16.3f});
  ASSERT_LT(engine::distance(cue(), ball(5)->transform().position()), 1.0f);
  pressOk();
  EXPECT_TRUE(gm->bBallInHand) << "placed on top of ball 5";
  EXPECT_TRUE(gm->okBtnObj->activeInHierarchy());
  EXPECT_TRUE(body(5)->isKinematic());

  // Touching is not lying on it: a ball's width away it goes down.
  dragTo({4.0f, 0, -17.05f});
  ASSERT_GE(engine::distance(cue(), ball(5)->transform().position()), 1.0f);
  pressOk();
  EXPECT_FALSE(gm->bBallInHand);
  EXPECT_FALSE(gm->okBtnObj->activeInHierarchy());
  EXPECT_FALSE(gm->ballInHandIndicatorObj->activeSelf());
  EXPECT_FALSE(gm->bottomBlinkingTextObj->activeSelf());
  EXPECT_TRUE(gm->placeCueBtnObj->activeInHierarchy());
  EXPECT_TRUE(gm->powerMeterActive);
  EXPECT_FALSE(body(5)->isKinematic());
  EXPECT_TRUE(gm->canRePlaceCueBall);

  // The replace button takes it up again before the shot.
  press("Canvas/AllParent/InGame/LeftSideBtnsParent/PlaceCueBtn/Btn");
  EXPECT_TRUE(gm->bBallInHand);
  EXPECT_TRUE(gm->okBtnObj->activeInHierarchy());
  EXPECT_FALSE(gm->placeCueBtnObj->activeInHierarchy());
  EXPECT_TRUE(body(1)->isKinematic());
}

struct RespotCase {
  std::string name;
  std::vector<std::pair<int, Vec3>> around;  // balls placed near the 9's spot, offset from it
};

TEST_F(BallInHand, AReSpottedNineIsMovedClearOfEveryBall) {
  const std::vector<RespotCase> cases{
      // The spot's neighbour 0.6 away: the 9 ends 1.0 from it, on the line through the spot.
      {"ball 4 beside the spot", {{4, {0.6f, 0, 0}}}},
      // Ball 7 is racked right on the spot and has not moved: no line to push along.
      {"ball 7 on the spot", {{7, {0, 0, 0}}}},
      // The way off ball 7 leads onto ball 2, and off that onto ball 3.
      {"a cluster around the spot", {{7, {0, 0, 0}}, {2, {0.3f, 0, 1.0f}}, {3, {-0.5f, 0, 1.6f}}}},
  };
  for (const RespotCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    startRack(Mode::NINE_BALL, Type::TWO_PLAYER);
    openPlay();
    pressOk();
    gm->legalBreakDone = true;
    gm->strikeCount = 4;
    GM::currentTurn = game::TURN::PLAYER_1;
    const Vec3 spot = gm->ballPositions[8];
    std::vector<int> keep{9};
    for (const auto& [n, off] : c.around) keep.push_back(n);
    parkAllBut(keep);
    for (const auto& [n, off] : c.around) place(n, spot.x + off.x, spot.z + off.z);
    // The 9 hit first and pocketed: a foul, so it comes back.
    lineUp(9, 0, 1.5f, 3.0f);
    shootAt(9, 0.15f);
    ASSERT_TRUE(ball(9)->activeSelf());
    EXPECT_LT(engine::distance(ball(9)->transform().position(), spot), 1e-3f) << "re-spotted on spot 8";
    frames(15);  // 0.25 s
    Vec3 nine = ball(9)->transform().position();
    for (int n = 1; n <= 8; ++n) {
      if (!ball(n)->activeSelf()) continue;
      EXPECT_GE(engine::distance(nine, ball(n)->transform().position()), 1.0f - 1e-3f) << "on ball " << n;
    }
    EXPECT_FLOAT_EQ(nine.y, kY);
    if (c.name == "ball 4 beside the spot") {
      Vec3 four = ball(4)->transform().position();
      EXPECT_NEAR(engine::distance(nine, four), 1.0f, 1e-3f);
      Vec3 expected = four + (spot - four).normalized();
      EXPECT_LT(engine::distance(nine, expected), 1e-3f) << "off the line from ball 4 through the spot";
    }
  }
}

}  // namespace
}  // namespace gametest
