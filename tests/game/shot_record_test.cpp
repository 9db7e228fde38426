// The record of the shot in play: every stroke and every rack start it afresh in one step,
// so nothing of one shot, nor of the last rack, reaches the next.
#include "play_moments.h"

namespace gametest {
namespace {

using game::ShotRecord;
using Mode = GM::GAME_MODE;
using Type = GM::MODE_TYPE;

class ShotRecordTest : public PlayMoments {
 protected:
  // The record's fields that differ from `want`, by name.
  std::string differences(const ShotRecord& want) {
    const ShotRecord& got = *gm;
    std::string out;
    auto check = [&](const char* name, auto a, auto b) {
      if (a != b) out += std::string(" ") + name;
    };
    check("ballIsStanding", got.ballIsStanding, want.ballIsStanding);
    check("ballPottedInThisTurn", got.ballPottedInThisTurn, want.ballPottedInThisTurn);
    check("firstBallTouched", got.firstBallTouched, want.firstBallTouched);
    check("foulInThisTurn", got.foulInThisTurn, want.foulInThisTurn);
    check("cueBallPotted", got.cueBallPotted, want.cueBallPotted);
    check("cueRailHit", got.cueRailHit, want.cueRailHit);
    check("collidedWithSide", got.collidedWithSide, want.collidedWithSide);
    check("spinApply", got.spinApply, want.spinApply);
    check("snookerFirstTouchedBallNum", got.snookerFirstTouchedBallNum, want.snookerFirstTouchedBallNum);
    check("snookerPointsCurShot", got.snookerPointsCurShot, want.snookerPointsCurShot);
    check("railHitCountInThisShot", GM::railHitCountInThisShot, 0);
    check("railHitBallArray", GM::railHitBallArray, std::array<int, 21>{});
    return out;
  }
  // A stroke of the set-power control along the present aim.
  void strikeWithTheButton(float power) {
    gm->setPowerSliderObj->setValue(power);
    frames(40);
    pressButton(kStrikeBtn);
  }
};

// A break with draw on the cue ball, left by the restart while the draw is being added: the
// new rack's cue ball stays on its spot, and the record is the rack's, not the break's.
TEST_F(ShotRecordTest, ARestartWhileDrawIsAddedLeavesTheNewRacksCueBallOnItsSpot) {
  playRack(Mode::EIGHT_BALL, Type::TWO_PLAYER);
  gm->resetCueAndCamDirection(0);
  frames(1);
  gm->setSpin({0.0f, -1.0f});
  strikeWithTheButton(0.5f);
  ASSERT_TRUE(framesUntil([&] { return gm->spinApply; }, 120)) << "the draw was never added";
  pauseNow();
  answerYesTo("RestartBtn");
  ASSERT_TRUE(framesUntil([&] { return gm->strikeCount == 0 && !gm->bGamePaused; }, 300));
  frames(30);
  EXPECT_LT(engine::distance(gm->thisTransform->position(), GM::CUEBALL_START_POS), 0.01f)
      << "the last rack's draw moved the new rack's cue ball";
  ShotRecord rackStart = ShotRecord::atRackStart();
  rackStart.ballIsStanding = gm->ballIsStanding;  // the rest test may have passed since
  EXPECT_EQ(differences(rackStart), "") << "kept from the break";
}

// A shot that meets cushions and pots a ball fills the record; the next stroke starts it
// afresh, with nothing potted yet.
TEST_F(ShotRecordTest, TheNextStrokeStartsTheWholeRecordAfresh) {
  playRack(Mode::EIGHT_BALL, Type::TWO_PLAYER);
  gm->resetCueAndCamDirection(0);
  frames(1);
  strikeWithTheButton(1.0f);
  ASSERT_TRUE(framesUntil([&] { return gm->ballIsStanding; }, 6000));
  ASSERT_TRUE(gm->collidedWithSide);
  ASSERT_GT(GM::railHitCountInThisShot, 0) << "the break sent no ball to a cushion";
  gm->hitTheBall(0.0f);
  EXPECT_EQ(differences(ShotRecord::atStroke()), "");
}

}  // namespace
}  // namespace gametest
