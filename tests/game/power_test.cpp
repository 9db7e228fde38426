// The power controls on the real scene: the drag-cue stroke's power and timing, its cancel
// rules, the set-power slider and strike button through the interface, and the hand layouts.
#include <vector>

#include "controls_fixture.h"
#include "engine/ui/graphics.h"
#include "game/control/animators.h"

namespace gametest {
namespace {

constexpr float kY = 13.95f;

class Power : public ControlsFixture {
 protected:
  // A point on the cue's touch area, on the screen.
  Vec2 onTheCue() { return screenOf(gm->cueObjectTransform->transformPoint({0, 0, -4})); }
  // Right after the frame of the stroke the cue ball still has its launch speed.
  float firedPower() const { return gm->cueBody()->speed() / 100.0f; }
};

struct StrokeCase {
  int forwardFrames;  // frames between the first forward move and the cue's return
  float power;
};

TEST_F(Power, ADragOfTheCueFiresByItsPeakWeakenedByASlowForwardStroke) {
  const std::vector<StrokeCase> cases{{0, 0.5f}, {30, 0.5f / 1.5f}, {60, 0.25f}, {120, 0.25f}};
  for (const StrokeCase& c : cases) {
    SCOPED_TRACE("forward stroke of " + std::to_string(c.forwardFrames) + " frames");
    toTable();
    placeCueBall({0, kY, -13.25f});
    aimYaw(0);
    Vec2 start = onTheCue();
    int strikes = gm->strikeCount;
    down(start);
    ASSERT_TRUE(gm->settingPowerNow) << "the press missed the cue";
    move(start - Vec2{0, 35 * screenMul()});
    EXPECT_NEAR(gm->cueDistance, 0.5f, 1e-4f);
    if (c.forwardFrames > 0) {
      move(start - Vec2{0, 10 * screenMul()});  // the forward stroke begins
      frames(c.forwardFrames - 1);
      EXPECT_EQ(gm->strikeCount, strikes);
    }
    move(start);
    EXPECT_EQ(gm->strikeCount, strikes + 1);
    EXPECT_NEAR(firedPower(), c.power, 0.01f);
    up(start);
    EXPECT_EQ(gm->strikeCount, strikes + 1);
  }
}

TEST_F(Power, LiftingTheFingerFiresOnlyBelowAThirdOfThePeakAndASecondFingerCancels) {
  struct Case {
    float back;  // fraction of full pull the finger eases off to before lifting
    bool fires;
  };
  for (Case c : {Case{0.3f, false}, Case{0.19f, true}}) {
    SCOPED_TRACE(c.back);
    toTable();
    aimYaw(0);
    Vec2 start = onTheCue();
    int strikes = gm->strikeCount;
    down(start);
    move(start - Vec2{0, 0.6f * 70 * screenMul()});
    move(start - Vec2{0, c.back * 70 * screenMul()});
    up(start - Vec2{0, c.back * 70 * screenMul()});
    EXPECT_EQ(gm->strikeCount, strikes + (c.fires ? 1 : 0));
    EXPECT_EQ(gm->cueDistance, 0.0f);
    EXPECT_TRUE(gm->controlDragDone);
  }

  toTable();
  aimYaw(0);
  Vec2 start = onTheCue();
  down(start);
  move(start - Vec2{0, 200 * screenMul()});
  EXPECT_FLOAT_EQ(gm->cueDistance, 1.0f) << "beyond 70 reference pixels the pull is full";
  EXPECT_EQ(gm->powerValDisplayText->text, "100%");
  pointer(engine::InputEvent::Kind::PointerDown, {100, 100}, 1);
  frames(1);
  EXPECT_TRUE(gm->controlDragDone);
  EXPECT_FALSE(gm->settingPowerNow);
  frames(1);
  EXPECT_EQ(gm->cueDistance, 0.0f) << "the cancelled pull does not come back";
  EXPECT_FALSE(gm->powerValDisplayObj->activeSelf());
}

TEST_F(Power, TheSetPowerSliderStartsAtTheLastPowerAndTheStrikeButtonFires) {
  toTable(Mode::EIGHT_BALL, GM::CONTROLS::SET_POWER);
  EXPECT_FLOAT_EQ(gm->setPowerSliderObj->value(), 1.0f) << "a fresh program starts at full power";
  EXPECT_FLOAT_EQ(gm->cueDistance, 1.0f);

  // The slider's change event shows whole percents, truncated.
  gm->setPowerSliderObj->setValue(0.999f);
  EXPECT_EQ(gm->powerValDisplayText->text, "99%");
  EXPECT_FLOAT_EQ(gm->cueDistance, 0.999f);
  gm->setPowerSliderObj->setValue(0.42f);
  EXPECT_FLOAT_EQ(gm->setPowerFillImgComp->fillAmount, 0.42f);

  // The strike button, pressed through the interface.
  aimYaw(0);
  int strikes = gm->strikeCount;
  tap(centreOf("Canvas/AllParent/InGame/PowerMeters/Parent/SetPower/StrikeBtn"));
  ASSERT_EQ(gm->strikeCount, strikes + 1);
  EXPECT_NEAR(firedPower(), 0.42f, 1e-4f);
  EXPECT_FALSE(gm->powerMeterActive);
  EXPECT_FLOAT_EQ(gm->controlSetPowerLastPower, 0.42f);

  // The next turn starts the slider, the fill and the cue at that power.
  gm->setPowerSliderObj->setValueWithoutNotify(1.0f);
  gm->switchControls();
  EXPECT_FLOAT_EQ(gm->setPowerSliderObj->value(), 0.42f);
  EXPECT_FLOAT_EQ(gm->setPowerFillImgComp->fillAmount, 0.42f);
  EXPECT_FLOAT_EQ(gm->cueDistance, 0.42f);
}

TEST_F(Power, TheLeftHandLayoutMirrorsTheRightOne) {
  toTable();
  auto* meter = gm->powerMetersParentRectTrans;
  auto* side = gm->leftSideBtnsParentRectTrans;
  auto rightMeter = meter->worldCorners();
  auto rightSide = side->worldCorners();
  EXPECT_FLOAT_EQ(game::uiAnimatorPowerMeter::targetPosX, -130.0f);

  gm->toggleHandMode(0);  // to the left hand
  gm->switchControls();
  frames(60);  // the meter slides to its new place
  EXPECT_FLOAT_EQ(game::uiAnimatorPowerMeter::targetPosX, 130.0f);
  EXPECT_EQ(gm->spinControlGroupAnimScript->handModeSpinControl, GM::HAND_MODE::Left);
  EXPECT_EQ(gm->spinControlGroupRectTrans->anchorMin.x, 1.0f);
  EXPECT_EQ(gm->okBtnParentRectTrans->pivot.x, 0.0f);
  EXPECT_EQ(gm->spinOkBtnRectTrans->anchorMax.x, 0.0f);
  float w = gm->screenWidth;
  auto leftMeter = meter->worldCorners();
  auto leftSide = side->worldCorners();
  // Mirrored about the screen's middle: left edges become right edges.
  EXPECT_NEAR(leftMeter[0].x, w - rightMeter[2].x, 1.0f);
  EXPECT_NEAR(leftSide[0].x, w - rightSide[2].x, 1.0f);
  EXPECT_NEAR(leftMeter[0].y, rightMeter[0].y, 1e-3f);
}

}  // namespace
}  // namespace gametest
