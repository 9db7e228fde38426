// The computer's stroke never asks for more than the cue gives a player at full pull-back:
// a cushion shot whose way round the table is longer than its divisor is struck at full
// power, not beyond it.
#include <cmath>

#include "table_setup.h"

namespace gametest {
namespace {

using game::TURN;
using Mode = GM::GAME_MODE;

class AiPower : public TableFixture {};

// The 1 lies beside the cue ball along the bottom cushion, behind a wall of balls across the
// table: the only ways to it go up the table and back, far longer than 75.
TEST_F(AiPower, ALongCushionShotIsStruckAtFullPower) {
  // Nine ball against a medium computer.
  computerAtTable(Mode::NINE_BALL, GM::AI_DIFFICULTY::MEDIUM);
  placeCue(-5.0f, -23.0f);
  place(1, 5.0f, -23.0f);
  for (int n = 2; n <= 8; ++n) place(n, 0.0f, -23.6f + 1.98f * static_cast<float>(n - 2));
  place(9, 9.0f, 10.0f);
  frames(2);
  gm->aiStepNineBall();
  ASSERT_TRUE(gm->isInvoking("aiReboundTurningInvoke")) << "the 1 is hidden: a cushion shot";
  ASSERT_TRUE(framesUntil([&] { return gm->isInvoking("aiAnimateCue"); }, 1000));
  ASSERT_TRUE(gm->aiReboundTargetFound);
  // The way the computer found: to the cushion, then on to the 1.
  const Vec3 cue = gm->thisTransform->position();
  const float way = engine::distance(cue, gm->guidePrediction.contact) +
                    engine::distance(gm->guidePrediction.contact, ball(1)->transform().position());
  ASSERT_GT(way, 75.0f) << "the way round is not long enough to need the limit";
  EXPECT_FLOAT_EQ(gm->aiHitForce, 1.0f);
  const int strikes = gm->strikeCount;
  ASSERT_TRUE(framesUntil([&] { return gm->strikeCount > strikes; }, 400));
  EXPECT_LE(gm->cueBody()->speed(), 100.0f + 1e-3f);
}

}  // namespace
}  // namespace gametest
