// Which balls are on has one home, `ballsOn`: the first-contact judges, the computer's aim and
// auto aim all answer from it, and the computer's own reading of an open table (one group,
// maybe drawn by chance) is a parameter that draws only when a group is needed.
#include "game/rules/ball_on.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "game_fixture.h"

namespace gametest {
namespace {

using Mode = GM::GAME_MODE;
using game::BallSet;
using game::OpenTable;

std::vector<int> numbers(int first, int last) {
  std::vector<int> v;
  for (int n = first; n <= last; ++n) v.push_back(n);
  return v;
}
std::vector<int> join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(BallSetTest, HoldsBallNumbersOneToTwentyOneAndWalksRound) {
  const BallSet s = BallSet::range(9, 15) | BallSet::of(3) | BallSet::of(0) | BallSet::of(22) | BallSet::of(-1);
  EXPECT_EQ(s.ascending(), join({3}, numbers(9, 15)));
  EXPECT_FALSE(s.contains(0));
  EXPECT_FALSE(s.contains(22));
  EXPECT_EQ(s.nextAfter(3), 9);
  EXPECT_EQ(s.nextAfter(15), 3) << "the walk wraps to the lowest";
  EXPECT_EQ(s.nextAfter(40), 3);
  EXPECT_EQ(s.without(3).nextAfter(0), 9);
  EXPECT_TRUE(BallSet::range(1, 0).empty());
  EXPECT_EQ(BallSet{}.nextAfter(5), 0);
  EXPECT_EQ(BallSet::range(1, 21).ascending(), numbers(1, 21));
}

struct BallOnCase {
  std::string name;
  Mode mode;
  std::function<void(GameManager&)> setUp;  // the position of the match, player 1 at the table
  std::vector<int> on;
};

class BallOn : public GameFixture {
 protected:
  void position(Mode mode) {
    GM::currentTurn = GM::TURN::PLAYER_1;
    rackAfterBreak(mode, mode == Mode::TIME_TRIAL || mode == Mode::MATRIX || mode == Mode::PRACTICE
                             ? GM::MODE_TYPE::SOLO
                             : GM::MODE_TYPE::TWO_PLAYER);
  }

  static std::function<void(GameManager&)> settled(GM::BALLS p1, int cleared = 0) {
    return [=](GameManager& g) {
      g.ballsAssigned = true;
      g.ballsAssignment = {p1, p1 == GM::BALLS::SOLID ? GM::BALLS::STRIPES : GM::BALLS::SOLID};
      g.ballsPottedArray[static_cast<std::size_t>(p1)] = cleared;
    };
  }

  std::vector<BallOnCase> cases() const {
    auto nothing = [](GameManager&) {};
    return {
        {"8 ball, open table: either group, not the 8", Mode::EIGHT_BALL, nothing, join(numbers(1, 7), numbers(9, 15))},
        {"8 ball, on stripes", Mode::EIGHT_BALL, settled(GM::BALLS::STRIPES), numbers(9, 15)},
        {"8 ball, solids cleared: the 8 too", Mode::EIGHT_BALL, settled(GM::BALLS::SOLID, 7), numbers(1, 8)},
        {"8 ball, open table with the player's side counted cleared", Mode::EIGHT_BALL,
         [](GameManager& g) {
           g.ballsPottedArray = {7, 0};
         },
         numbers(1, 15)},
        {"UK 8 ball, on yellows", Mode::UK_EIGHT_BALL, settled(GM::BALLS::STRIPES), numbers(9, 15)},
        {"9 ball: the lowest ball", Mode::NINE_BALL, [](GameManager& g) { g.nineBallNextTarget = 3; }, {4}},
        {"snooker, a red on: the reds of the rack", Mode::SNOOKER, nothing, {1, 2, 3}},
        {"snooker, any colour on", Mode::SNOOKER, [](GameManager& g) { g.snookerTargetBall = GM::SNOOKER_ANY_COLOUR; },
         numbers(16, 21)},
        {"snooker, the blue on",
         Mode::SNOOKER,
         [](GameManager& g) {
           g.snookerRedPottedCount = g.snookerRedsSelected;
           g.snookerTargetBall = 5;
         },
         {19}},
        // Play never leaves a colour on while reds remain; a scenario may. The colour on is the
        // ball on there too, for the judge as for the computer and auto aim.
        {"snooker, the blue on, reds still on the table",
         Mode::SNOOKER,
         [](GameManager& g) { g.snookerTargetBall = 5; },
         {19}},
        {"practice: every pool ball", Mode::PRACTICE, nothing, numbers(1, 15)},
    };
  }
};

TEST_F(BallOn, EachModeNamesItsBallsOn) {
  for (const BallOnCase& c : cases()) {
    SCOPED_TRACE(c.name);
    position(c.mode);
    c.setUp(*gm);
    EXPECT_EQ(game::ballsOn(*gm).ascending(), c.on);
  }
}

// A first contact is legal exactly on a ball on; the 8 not on is announced as such, and the
// solo modes judge nothing.
TEST_F(BallOn, TheJudgesAnswerFromTheBallsOn) {
  for (const BallOnCase& c : cases()) {
    SCOPED_TRACE(c.name);
    position(c.mode);
    c.setUp(*gm);
    const BallSet on = game::ballsOn(*gm);
    const bool judged = game::ballOnIsJudged(c.mode);
    for (int n = 1; n <= 21; ++n) {
      SCOPED_TRACE("ball " + std::to_string(n));
      game::FirstContact expected = !judged                                   ? game::FirstContact::Unjudged
                                    : on.contains(n)                          ? game::FirstContact::Legal
                                    : n == 8 && game::isEightBallGame(c.mode) ? game::FirstContact::EightBallFoul
                                                                              : game::FirstContact::IllegalBallFoul;
      EXPECT_EQ(gm->judgeFirstContact(n), expected);
    }
  }
}

// The first visit of a UK free shot has no first-contact fouls, though the ball on is unchanged.
TEST_F(BallOn, TheFreeShotExemptionIsTheJudgesAlone) {
  position(Mode::UK_EIGHT_BALL);
  settled(GM::BALLS::SOLID)(*gm);
  gm->UK8BallFirstFreeShot = true;
  EXPECT_EQ(game::ballsOn(*gm).ascending(), numbers(1, 7));
  EXPECT_EQ(gm->judgeFirstContact(12), game::FirstContact::Legal);
  EXPECT_EQ(gm->judgeFirstContact(8), game::FirstContact::Legal);
}

// The shared generator must see exactly the draws it saw before: one draw on an open table,
// none once the groups are settled or the player's side is counted cleared (the 8 alone).
TEST_F(BallOn, AChanceGroupIsDrawnOnlyWhenTheTableIsOpen) {
  struct DrawCase {
    std::string name;
    std::function<void(GameManager&)> setUp;
    int draws;
  };
  const std::vector<DrawCase> draws{
      {"groups settled", settled(GM::BALLS::STRIPES), 0},
      {"open table", [](GameManager&) {}, 1},
      {"open table, side counted cleared",
       [](GameManager& g) {
         g.ballsPottedArray = {7, 0};
       },
       0},
  };
  for (const DrawCase& c : draws) {
    SCOPED_TRACE(c.name);
    position(Mode::EIGHT_BALL);
    c.setUp(*gm);
    engine::Random used(11), reference(11);
    BallSet on = game::ballsOn(*gm, OpenTable::byChance(used));
    if (c.draws == 1) {
      BallSet expected = reference.range(0, 2) == 0 ? BallSet::range(1, 7) : BallSet::range(9, 15);
      EXPECT_EQ(on, expected);
    } else if (gm->ballsAssigned) {
      EXPECT_EQ(on.ascending(), numbers(9, 15));
    } else {
      EXPECT_EQ(on.ascending(), std::vector<int>{8});
    }
    EXPECT_EQ(used.range(0, 1000000), reference.range(0, 1000000)) << "the generator is where it should be";
  }
}

// A caller playing one group takes it on an open table, and the 8 alone once the player's
// group is counted cleared.
TEST_F(BallOn, OneGroupReadingOfAnOpenTable) {
  position(Mode::EIGHT_BALL);
  EXPECT_EQ(game::ballsOn(*gm, OpenTable::group(GM::BALLS::STRIPES)).ascending(), numbers(9, 15));
  EXPECT_EQ(game::ballsOn(*gm, OpenTable::group(GM::BALLS::SOLID)).ascending(), numbers(1, 7));
  settled(GM::BALLS::SOLID, 7)(*gm);
  EXPECT_EQ(game::ballsOn(*gm, OpenTable::group(GM::BALLS::STRIPES)).ascending(), std::vector<int>{8});
}

}  // namespace
}  // namespace gametest
