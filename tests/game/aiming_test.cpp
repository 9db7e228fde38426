// Touch aiming on the real scene: the drag's scaling and clamps, a still finger, flick
// coasting, fine aim, pitch and zoom limits, the top view's turn rule, tap to aim and the
// automatic aim of every mode.
#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "controls_fixture.h"

namespace gametest {
namespace {

constexpr float kY = 13.95f;

class Aiming : public ControlsFixture {
 protected:
  void SetUp() override {
    ControlsFixture::SetUp();
    toTable();
  }
  static float wrap(float yaw) { return std::fmod(std::fmod(yaw, 360.0f) + 360.0f, 360.0f); }
  float yawTo(Vec3 target) const {
    Vec3 from = gm->thisTransform->position();
    return wrap(std::atan2(target.x - from.x, target.z - from.z) * engine::kRad2Deg);
  }
  void expectAimedAt(int number) {
    EXPECT_NEAR(wrap(gm->inputToRotValue.x), yawTo(ball(number)->transform().position()), 0.05f)
        << "aimed at ball " << number;
  }
};

// The headless screen is 1280 wide, so screenMul is 8/3 and a frame lasts 1/60 s.
struct DragCase {
  float dx, y, sensitivity, expected;
};

TEST_F(Aiming, ADragTurnsTheAimByItsScaledSpeedAndAStillFingerGivesNothing) {
  const std::vector<DragCase> cases{
      {4, 300, 1, 0.2f},                         // speed 240 px/s: 2 × (4 / screenMul / 15)
      {8, 300, 0.5f, 0.4f},                      // 4 × 0.2, then the sensitivity
      {200, 300, 2, 22.0f},                      // clamped to 11 before the sensitivity doubles it
      {-4, 300, 1, -0.2f},  {4, 650, 1, 0.03f},  // the top strip aims finely
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE("dx " + std::to_string(c.dx) + " y " + std::to_string(c.y));
    gm->setSensitivity(c.sensitivity);
    float before = gm->inputToRotTarget.x;
    down({640, c.y});
    move({640 + c.dx, c.y});
    EXPECT_NEAR(gm->inputValues.x, c.expected, 1e-4f);
    EXPECT_NEAR(gm->inputToRotTarget.x - before, c.expected, 1e-4f);
    // Held still the finger gives no input and the aim stays.
    move({640 + c.dx, c.y});
    EXPECT_EQ(gm->inputValues.x, 0.0f);
    EXPECT_NEAR(gm->inputToRotTarget.x - before, c.expected, 1e-4f);
    up({640 + c.dx, c.y});
  }
}

TEST_F(Aiming, AFlickCoastsLosingFivePercentAFrameAndASlowOneStopsDead) {
  down({640, 300});
  move({700, 300});
  float x0 = gm->inputValues.x;
  ASSERT_GT(x0, 0.5f);
  up({700, 300});
  EXPECT_TRUE(gm->camEasingActive);
  EXPECT_NEAR(gm->inputValues.x, x0 * 0.951f, 1e-4f);
  frames(10);
  EXPECT_NEAR(gm->inputValues.x, x0 * std::pow(0.951f, 11.0f), 1e-3f);
  EXPECT_TRUE(framesUntil([&] { return !gm->camEasingActive; }, 400));
  EXPECT_EQ(gm->inputValues.x, 0.0f);

  // A new touch stops a coasting flick at once; a release at 0.5 or less does not coast.
  down({640, 300});
  move({644, 300});
  up({644, 300});
  EXPECT_FALSE(gm->camEasingActive);
  EXPECT_EQ(gm->inputValues.x, 0.0f);
}

TEST_F(Aiming, PitchAndZoomStayWithinTheirLimits) {
  down({640, 600});
  for (int i = 1; i <= 12; ++i) move({640, 600.0f - 40.0f * static_cast<float>(i)});  // dragging down tilts down
  EXPECT_FLOAT_EQ(gm->inputToRotValue.y, GM::CAMERA_Y_MAX);
  for (int i = 1; i <= 12; ++i) move({640, 120.0f + 40.0f * static_cast<float>(i)});
  EXPECT_FLOAT_EQ(gm->inputToRotValue.y, GM::CAMERA_Y_MIN);
  up({640, 600});

  // Pinching in moves the camera out, to 45 at most; spreading brings it in, to 10 at least.
  auto pinch = [&](float from, float to) {
    pointer(engine::InputEvent::Kind::PointerDown, {640 - from, 360}, 0);
    pointer(engine::InputEvent::Kind::PointerDown, {640 + from, 360}, 1);
    frames(1);
    for (int i = 1; i <= 10; ++i) {
      float half = from + (to - from) * static_cast<float>(i) / 10.0f;
      pointer(engine::InputEvent::Kind::PointerMove, {640 - half, 360}, 0);
      pointer(engine::InputEvent::Kind::PointerMove, {640 + half, 360}, 1);
      frames(1);
    }
    pointer(engine::InputEvent::Kind::PointerUp, {640 - to, 360}, 0);
    pointer(engine::InputEvent::Kind::PointerUp, {640 + to, 360}, 1);
    frames(1);
  };
  gm->camDistance = 20;
  pinch(100, 90);  // 20 pixels closer: 20 / screenMul / 15 × 5 = 2.5 units out
  EXPECT_NEAR(gm->camDistance, 22.5f, 1e-3f);
  pinch(500, 20);
  EXPECT_FLOAT_EQ(gm->camDistance, GM::CAMERA_DISTANCE_MAX);
  pinch(20, 600);
  EXPECT_FLOAT_EQ(gm->camDistance, GM::CAMERA_DISTANCE_MIN);
}

TEST_F(Aiming, SeenFromAboveTheTurnFollowsTheFingerAroundTheBallAndNeverTilts) {
  gm->setBothControlModes(GM::CONTROLS::SET_POWER);  // a press on the cue still aims
  gm->cameraMode = gm->cameraPrevMode = GM::CAMERA_MODE::TOP;
  gm->cameraSwitchMode(GM::CAMERA_MODE::TOP);
  frames(60);
  Vec2 b = screenOf(gm->thisTransform->position());
  float pitch = gm->inputToRotValue.y;
  struct Case {
    Vec2 at, step;
    float sign;  // of the turn for a positive input
  };
  // A sideways drag above the ball turns one way, below it the other; a vertical drag turns
  // by which side of the ball the finger is on.
  for (const Case& c : {Case{{b.x, b.y + 150}, {4, 0}, 1}, Case{{b.x, b.y - 150}, {4, 0}, -1},
                        Case{{b.x + 150, b.y}, {0, 4}, -1}, Case{{b.x - 150, b.y}, {0, 4}, 1}}) {
    float before = gm->inputToRotTarget.x;
    down(c.at);
    move(c.at + c.step);
    EXPECT_NEAR(gm->inputToRotTarget.x - before, c.sign * 0.2f, 1e-4f) << c.at.x << ", " << c.at.y;
    up(c.at + c.step);
  }
  EXPECT_EQ(gm->inputToRotValue.y, pitch);
}

TEST_F(Aiming, ATapOnABallAimsAtItUnlessHeldOrReleasedInASideStrip) {
  only({5, 12});
  place(5, {4, kY, 2});
  place(12, {-5, kY, 6});
  frames(1);
  Vec2 on5 = screenOf(ball(5)->transform().position());
  Vec2 on12 = screenOf(ball(12)->transform().position());
  ASSERT_GT(on5.x, 70 * screenMul());

  tap(on5);
  expectAimedAt(5);
  EXPECT_EQ(gm->tapToAimBallNum, -1);
  frames(30);

  // Held for 0.2 s or more: no aim.
  float yaw = gm->inputToRotValue.x;
  on12 = screenOf(ball(12)->transform().position());
  down(on12);
  EXPECT_EQ(gm->tapToAimBallNum, 12);
  frames(12);
  up(on12);
  EXPECT_EQ(gm->tapToAimBallNum, -1);
  EXPECT_NEAR(gm->inputToRotValue.x, yaw, 0.5f);

  // Released in a side strip: no aim, and the ball stays noted.
  down(on12);
  up({40, on12.y});
  EXPECT_EQ(gm->tapToAimBallNum, 12);
  EXPECT_NEAR(gm->inputToRotValue.x, yaw, 0.5f);
}

TEST_F(Aiming, AutoAimTakesTheFirstClearBallOfThePlayersGroupOrTheFirstOneLeft) {
  placeCueBall({0, kY, -13.25f});
  struct Case {
    const char* name;
    Mode mode;
    std::vector<std::pair<int, Vec3>> balls;
    std::function<void()> setUp;
    int expected;
  };
  auto fresh = [this](Mode m) {
    gm->chooseGameMode(m);
    gm->ballsAssigned = true;
    gm->ballsAssignment = {game::BALLS::SOLID, game::BALLS::STRIPES};
    gm->ballsPottedArray = {0, 0};
  };
  const std::vector<Case> cases{
      {"solids, the 1 blocked by the 9",
       Mode::EIGHT_BALL,
       {{1, {0, kY, 0}}, {9, {0, kY, -6}}, {2, {5, kY, 0}}},
       [&] { fresh(Mode::EIGHT_BALL); },
       2},
      {"solids all blocked",
       Mode::EIGHT_BALL,
       {{1, {0, kY, 0}}, {9, {0, kY, -6}}, {2, {0, kY, 5}}},
       [&] { fresh(Mode::EIGHT_BALL); },
       1},
      {"stripes for player 2",
       Mode::UK_EIGHT_BALL,
       {{1, {0, kY, 0}}, {12, {-6, kY, 4}}},
       [&] {
         fresh(Mode::UK_EIGHT_BALL);
         GM::currentTurn = GM::TURN::PLAYER_2;
       },
       12},
      {"group cleared: the 8",
       Mode::EIGHT_BALL,
       {{8, {3, kY, 8}}, {9, {-3, kY, 8}}},
       [&] {
         fresh(Mode::EIGHT_BALL);
         gm->ballsPottedArray = {7, 3};
       },
       8},
      {"nine ball",
       Mode::NINE_BALL,
       {{4, {0, kY, 0}}, {5, {6, kY, 3}}},
       [&] {
         fresh(Mode::NINE_BALL);
         gm->nineBallNextTarget = 4;
       },
       5},
      {"snooker: the first clear red",
       Mode::SNOOKER,
       {{1, {0, kY, 0}}, {17, {0, kY, -6}}, {3, {-5, kY, 2}}},
       [&] {
         fresh(Mode::SNOOKER);
         gm->chooseSnookerReds(3);
         gm->snookerTargetBall = 1;
       },
       3},
      {"snooker: any colour, the black first",
       Mode::SNOOKER,
       {{16, {4, kY, 0}}, {21, {0, kY, 20}}},
       [&] {
         fresh(Mode::SNOOKER);
         gm->snookerTargetBall = 99;
       },
       21},
      {"snooker: the colour on",
       Mode::SNOOKER,
       {{18, {-7, kY, 5}}, {21, {0, kY, 20}}},
       [&] {
         fresh(Mode::SNOOKER);
         gm->snookerTargetBall = 4;
       },
       18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GM::currentTurn = GM::TURN::PLAYER_1;
    c.setUp();
    std::vector<int> numbers;
    for (auto& [n, at] : c.balls) numbers.push_back(n);
    for (int n = 1; n <= 21; ++n) ball(n)->setActive(std::find(numbers.begin(), numbers.end(), n) != numbers.end());
    for (auto& [n, at] : c.balls) place(n, at);
    gm->doAutoTarget();
    expectAimedAt(c.expected);
  }
  GM::currentTurn = GM::TURN::PLAYER_1;
}

TEST_F(Aiming, OnAnOpenTableAutoAimPicksAGroupAtRandom) {
  placeCueBall({0, kY, -13.25f});
  gm->chooseGameMode(Mode::EIGHT_BALL);
  gm->ballsAssigned = false;
  gm->ballsPottedArray = {0, 0};
  only({1, 9});
  place(1, {-5, kY, 0});
  place(9, {5, kY, 0});
  std::set<int> seen;
  for (int i = 0; i < 20; ++i) {
    gm->doAutoTarget();
    float yaw = wrap(gm->inputToRotValue.x);
    seen.insert(std::fabs(yaw - yawTo(ball(1)->transform().position())) < 0.05f ? 1 : 9);
  }
  EXPECT_EQ(seen, (std::set<int>{1, 9}));
}

}  // namespace
}  // namespace gametest
