// The pool rules at rest, case by case on the real table: a rack started as the menus start
// it, the position set up by moving balls (and, where a case needs a history, the match
// fields), the shot struck through the controller and resolved when the real physics has
// stopped every ball.
#include <functional>
#include <optional>
#include <set>

#include "engine/core/registry.h"
#include "engine/render/renderers.h"
#include "engine/ui/graphics.h"
#include "table_setup.h"

namespace gametest {
namespace {

using Mode = GM::GAME_MODE;
using Type = GM::MODE_TYPE;
using game::BALLS;
using game::TURN;

class PoolRules : public TableFixture {
 protected:
  // After the break: the striker at the table with the balls at rest.
  void afterBreak(TURN striker) {
    gm->legalBreakDone = true;
    gm->strikeCount = 4;
    GM::currentTurn = striker;
  }
  void settleGroups(TURN player, BALLS group) {
    gm->ballsAssigned = true;
    auto p = static_cast<std::size_t>(player);
    gm->ballsAssignment[p] = group;
    gm->ballsAssignment[1 - p] = group == BALLS::SOLID ? BALLS::STRIPES : BALLS::SOLID;
  }
  // The player's group already down, as seven pots before would have left it.
  void clearGroup(BALLS group) {
    for (int n = group == BALLS::SOLID ? 1 : 9, k = 0; k < 7; ++n, ++k) pocketed(n);
    gm->ballsPottedArray[static_cast<std::size_t>(group)] = 7;
  }
  // A pot that leaves the cue ball on the table, or follows the ball in. On the break the
  // balls the break pushes along the struck ball's way run from the parked block straight
  // into the side cushion when the pot is into the side pocket 1.
  // (The break frees the cue ball at a fifth of its speed along its way: from further out it
  // stops short of the pocket.)
  void pot(int n, bool scratch = false, int into = 0, float gap = 1.5f) {
    parkAllBut({n});
    lineUp(n, into, gap, 3.0f);
    shootAt(n, scratch ? 0.5f : 0.15f);
  }
  // A soft shot at ball n in the open: no ball reaches a cushion.
  void nudge(int n) {
    parkAllBut({n});
    place(n, 0.0f, -4.0f);
    placeCue(0.0f, -6.0f);
    shootAt(n, 0.03f);
  }
  // A shot that meets no ball and runs into the side cushion.
  void miss() {
    parkAllBut({});
    placeCue(0.0f, -6.0f);
    aimAlong({1, 0, 0});
    strike(0.2f);
  }
  // A ball sent to a cushion without a pot: the legal safety.
  void safety(int n) {
    parkAllBut({n});
    place(n, -8.0f, -4.0f);
    placeCue(-4.0f, -4.0f);
    shootAt(n, 0.12f);
  }
};

// A case names only what it checks. Every field has an initializer, so the compiler takes the
// fields a case leaves out as meant to be left out.
struct Expect {
  std::optional<TURN> turn{};           // who is at the table after the shot
  std::optional<std::string> notice{};  // the notification on screen
  std::optional<bool> ballInHand{};
  std::optional<TURN> winner{};  // the rack was decided for
  bool reRack = false;           // laid again after 3 s for the same breaker
  std::optional<bool> groupsSettled{};
  std::optional<BALLS> strikerGroup{};  // of player 1
  std::optional<bool> freeShot{};       // UK8BallFreeShotOn
  std::optional<bool> firstFreeShot{};  // UK8BallFirstFreeShot
  std::optional<std::string> prefix{};  // still pending after the rest
  std::optional<bool> nineOnTable{};
};

struct PoolCase {
  std::string name;
  Mode mode;
  Type type;
  std::function<void()> play;  // sets up the position and strikes
  Expect expect;
};

TEST_F(PoolRules, EveryShotIsResolvedByTheRulesOfItsMode) {
  const TURN A = TURN::PLAYER_1;
  const TURN B = TURN::PLAYER_2;
  const std::vector<PoolCase> cases{
      // ---- the break
      {"a break that pockets nothing and reaches no four cushions is laid again",
       Mode::EIGHT_BALL,
       Type::TWO_PLAYER,
       [this] {
         GM::currentTurn = TURN::PLAYER_2;
         placeCue(0.0f, 9.0f);
         shootAt(1, 0.05f);
       },
       {.turn = B,
        .notice = "You must pocket a ball or\ncause 4 balls to hit the rail.",
        .ballInHand = false,
        .reRack = true}},
      {"the 8 on the break is laid again",
       Mode::EIGHT_BALL,
       Type::TWO_PLAYER,
       [this] {
         GM::currentTurn = TURN::PLAYER_1;
         pot(8, false, 1);
       },
       {.turn = A, .notice = "Re-racking...\n8 Ball Pocketed", .reRack = true}},
      {"a scratch on the break stands and gives the opponent ball in hand",
       Mode::EIGHT_BALL,
       Type::TWO_PLAYER,
       [this] {
         GM::currentTurn = TURN::PLAYER_1;
         pot(5, true, 1);
       },
       {.turn = B, .notice = "Bob to Play", .ballInHand = true, .groupsSettled = false}},
      {"the UK break can give the groups",
       Mode::UK_EIGHT_BALL,
       Type::TWO_PLAYER,
       [this] {
         GM::currentTurn = TURN::PLAYER_1;
         pot(10, false, 1, 4.0f);
       },
       {.turn = A, .notice = "You are on Yellows", .groupsSettled = true, .strikerGroup = BALLS::STRIPES}},
      // ---- groups
      {"the first pot after the break gives the striker its group",
       Mode::EIGHT_BALL,
       Type::TWO_PLAYER,
       [this] {
         afterBreak(TURN::PLAYER_1);
         pot(3);
       },
       {.turn = A,
        .notice = "You are on Solids",
        .ballInHand = false,
        .groupsSettled = true,
        .strikerGroup = BALLS::SOLID}},
      {"a group won on a foul is withdrawn",
       Mode::EIGHT_BALL,
       Type::TWO_PLAYER,
       [this] {
         afterBreak(TURN::PLAYER_1);
         pot(12, true);
       },
       {.turn = B, .notice = "Bob to Play", .ballInHand = true, .groupsSettled = false}},
      {"against the computer its group is told by its name",
       Mode::EIGHT_BALL,
       Type::SINGLE_PLAYER,
       [this] {
         afterBreak(TURN::PLAYER_2);
         pot(11);
       },
       {.turn = B, .notice = "Bob [ CPU ] is on Stripes", .groupsSettled = true, .strikerGroup = BALLS::SOLID}},
      // ---- the 8 decides
      {"8 ball: the 8 on an open table loses",
       Mode::EIGHT_BALL,
       Type::TWO_PLAYER,
       [this] {
         afterBreak(TURN::PLAYER_1);
         pot(8);
       },
       {.notice = "8 Ball Pocketed", .winner = B}},
      {"8 ball: the 8 before the group is cleared loses",
       Mode::EIGHT_BALL,
       Type::TWO_PLAYER,
       [this] {
         afterBreak(TURN::PLAYER_2);
         settleGroups(TURN::PLAYER_2, BALLS::STRIPES);
         pot(8);
       },
       {.notice = "8 Ball Pocketed", .winner = A}},
      {"8 ball: the 8 after the group wins",
       Mode::EIGHT_BALL,
       Type::TWO_PLAYER,
       [this] {
         afterBreak(TURN::PLAYER_2);
         settleGroups(TURN::PLAYER_2, BALLS::STRIPES);
         clearGroup(BALLS::STRIPES);
         pot(8);
       },
       {.notice = "8 Ball Pocketed", .winner = B}},
      {"8 ball: the 8 after the group with a scratch loses",
       Mode::EIGHT_BALL,
       Type::TWO_PLAYER,
       [this] {
         afterBreak(TURN::PLAYER_1);
         settleGroups(TURN::PLAYER_1, BALLS::SOLID);
         clearGroup(BALLS::SOLID);
         pot(8, true);
       },
       {.notice = "8 Ball Pocketed", .winner = B}},
      {"UK 8 ball: the black after the colour wins",
       Mode::UK_EIGHT_BALL,
       Type::TWO_PLAYER,
       [this] {
         afterBreak(TURN::PLAYER_1);
         settleGroups(TURN::PLAYER_1, BALLS::SOLID);
         clearGroup(BALLS::SOLID);
         pot(8);
       },
       {.notice = "8 Ball Pocketed", .winner = A}},
      {"UK 8 ball: the black early loses",
       Mode::UK_EIGHT_BALL,
       Type::TWO_PLAYER,
       [this] {
         afterBreak(TURN::PLAYER_1);
         settleGroups(TURN::PLAYER_1, BALLS::SOLID);
         pot(8);
       },
       {.notice = "8 Ball Pocketed", .winner = B}},
      // ---- 9 ball
      {"9 ball: the 9 as the ball on wins",
       Mode::NINE_BALL,
       Type::TWO_PLAYER,
       [this] {
         afterBreak(TURN::PLAYER_2);
         for (int n = 1; n <= 8; ++n) pocketed(n);
         gm->nineBallNextTarget = 8;
         pot(9);
       },
       {.notice = "9 Ball Pocketed", .winner = B}},
      {"9 ball: the 9 as the ball on with a scratch loses",
       Mode::NINE_BALL,
       Type::TWO_PLAYER,
       [this] {
         afterBreak(TURN::PLAYER_2);
         for (int n = 1; n <= 8; ++n) pocketed(n);
         gm->nineBallNextTarget = 8;
         pot(9, true);
       },
       {.notice = "9 Ball Pocketed", .winner = A}},
      {"9 ball: the 9 dropped early off the ball on wins",
       Mode::NINE_BALL,
       Type::TWO_PLAYER,
       [this] {
         afterBreak(TURN::PLAYER_1);
         pocketed(1);
         pocketed(2);
         gm->nineBallNextTarget = 2;
         parkAllBut({3, 9});
         lineUp(9, 0, 1.5f, 3.0f);
         Vec3 d = intoTable(0);
         Vec3 at = ball(9)->transform().position();
         place(3, at.x + d.x * 1.02f, at.z + d.z * 1.02f);
         shootAt(3, 0.2f);
       },
       {.notice = "9 Ball Pocketed", .winner = A}},
      {"9 ball: the 9 dropped on a wrong first contact comes back and the turn passes",
       Mode::NINE_BALL,
       Type::TWO_PLAYER,
       [this] {
         afterBreak(TURN::PLAYER_1);
         pot(9);
       },
       {.turn = B, .notice = "Bob to Play", .ballInHand = true, .nineOnTable = true}},
      {"9 ball: a foul that pots the ball on and the 9 together brings the 9 back",
       Mode::NINE_BALL,
       Type::TWO_PLAYER,
       [this] {
         afterBreak(TURN::PLAYER_1);
         for (int n = 1; n <= 7; ++n) pocketed(n);
         gm->nineBallNextTarget = 7;
         // Both drop in the shot that meets the 9 first; the 8's pot moves the ball on to
         // the 9 before the balls stop.
         parkAllBut({8, 9});
         placeCue(0.0f, -6.0f);
         // Struck with no power the cue ball never gets there: its first contact is recorded
         // as the contact handler would, before the pots.
         shootAtThen(9, 0.0f, [this] {
           gm->checkFirstLegalBallTouch(9);
           gm->holesTriggerOnEnter(8);
           gm->holesTriggerOnEnter(9);
         });
       },
       {.turn = B, .notice = "Bob to Play", .ballInHand = true, .nineOnTable = true}},
      // ---- misses and cushions
      {"a miss is a foul told before the turn message",
       Mode::EIGHT_BALL,
       Type::TWO_PLAYER,
       [this] {
         afterBreak(TURN::PLAYER_1);
         miss();
       },
       {.turn = B, .notice = "Missed!\nBob to Play", .ballInHand = true, .prefix = ""}},
      {"a shot that reaches no cushion is a foul",
       Mode::NINE_BALL,
       Type::TWO_PLAYER,
       [this] {
         afterBreak(TURN::PLAYER_2);
         nudge(1);
       },
       {.turn = A, .notice = "Didn't Hit Rail\nAnn to Play", .ballInHand = true, .prefix = ""}},
      {"a ball sent to a cushion is no foul",
       Mode::EIGHT_BALL,
       Type::TWO_PLAYER,
       [this] {
         afterBreak(TURN::PLAYER_1);
         safety(4);
       },
       {.turn = B, .notice = "Bob to Play", .ballInHand = false}},
      {"against the computer a human's miss keeps its prefix for the next notification",
       Mode::EIGHT_BALL,
       Type::SINGLE_PLAYER,
       [this] {
         afterBreak(TURN::PLAYER_1);
         game::notificationScript::notifText.clear();
         miss();
       },
       {.turn = B, .notice = "", .prefix = "Missed!\n"}},
      {"against the computer its miss is told with the human's turn",
       Mode::EIGHT_BALL,
       Type::SINGLE_PLAYER,
       [this] {
         afterBreak(TURN::PLAYER_2);
         miss();
       },
       {.turn = A, .notice = "Missed!\nAnn to Play", .ballInHand = true}},
      // ---- the UK free shot, row by row
      {"UK: a foul gives the opponent two visits and no ball in hand",
       Mode::UK_EIGHT_BALL,
       Type::TWO_PLAYER,
       [this] {
         afterBreak(TURN::PLAYER_1);
         miss();
       },
       {.turn = B, .notice = "Bob has two visits.", .ballInHand = false, .freeShot = true, .firstFreeShot = true}},
      {"UK: the first visit may hit any ball and a pot keeps the free shot",
       Mode::UK_EIGHT_BALL,
       Type::TWO_PLAYER,
       [this] {
         afterBreak(TURN::PLAYER_2);
         settleGroups(TURN::PLAYER_2, BALLS::STRIPES);
         gm->UK8BallFreeShotOn = gm->UK8BallFirstFreeShot = true;
         // The black hit first on the first visit is no foul.
         parkAllBut({8, 11});
         lineUp(11, 0, 1.5f, 3.0f);
         Vec3 d = intoTable(0);
         Vec3 at = ball(11)->transform().position();
         place(8, at.x + d.x * 1.02f, at.z + d.z * 1.02f);
         shootAt(8, 0.2f);
       },
       {.turn = B, .ballInHand = false, .freeShot = true, .firstFreeShot = false}},
      {"UK: a free-shot visit without a pot grants the second visit",
       Mode::UK_EIGHT_BALL,
       Type::TWO_PLAYER,
       [this] {
         afterBreak(TURN::PLAYER_2);
         settleGroups(TURN::PLAYER_2, BALLS::STRIPES);
         gm->UK8BallFreeShotOn = true;
         safety(12);
       },
       {.turn = B, .notice = "Bob is awarded a 2nd visit.", .ballInHand = false, .freeShot = false}},
      {"UK: a miss on a free shot passes it back",
       Mode::UK_EIGHT_BALL,
       Type::TWO_PLAYER,
       [this] {
         afterBreak(TURN::PLAYER_2);
         settleGroups(TURN::PLAYER_2, BALLS::STRIPES);
         gm->UK8BallFreeShotOn = true;
         miss();
       },
       {.turn = A, .notice = "Ann has two visits.", .ballInHand = false, .freeShot = true, .firstFreeShot = true}},
      {"UK: a scratch on a free shot passes it back with ball in hand",
       Mode::UK_EIGHT_BALL,
       Type::TWO_PLAYER,
       [this] {
         afterBreak(TURN::PLAYER_2);
         settleGroups(TURN::PLAYER_2, BALLS::STRIPES);
         gm->UK8BallFreeShotOn = true;
         pot(13, true);
       },
       {.turn = A, .notice = "Ann has two visits.", .ballInHand = true, .freeShot = true, .firstFreeShot = true}},
      {"UK: a wrong first contact on a free shot keeps the table and grants a new free shot",
       Mode::UK_EIGHT_BALL,
       Type::TWO_PLAYER,
       [this] {
         afterBreak(TURN::PLAYER_2);
         settleGroups(TURN::PLAYER_2, BALLS::STRIPES);
         gm->UK8BallFreeShotOn = true;
         safety(3);  // a red: Bob is on yellows
       },
       {.turn = B, .notice = "Bob has two visits.", .ballInHand = false, .freeShot = true, .firstFreeShot = true}},
  };

  for (const PoolCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    startRack(c.mode, c.type);
    openPlay();
    if (gm->bBallInHand && gm->okBtnObj->activeInHierarchy()) pressOk();
    gm->setBallInHand(false);  // the computer's own placement is not part of these cases
    gm->setAllBallKinematic(false, 99);
    const std::vector<Vec3> rack = [&] {
      std::vector<Vec3> r;
      for (int n = 1; n <= 15; ++n) r.push_back(ball(n)->transform().position());
      return r;
    }();

    c.play();

    const Expect& e = c.expect;
    if (e.turn) {
      EXPECT_EQ(GM::currentTurn, *e.turn);
    }
    if (e.notice) {
      EXPECT_EQ(game::notificationScript::notifText, *e.notice);
    }
    if (e.ballInHand) {
      EXPECT_EQ(gm->bBallInHand, *e.ballInHand);
      // A human with the ball in hand has the OK button and every ball frozen.
      if (*e.ballInHand && (c.type == Type::TWO_PLAYER || GM::currentTurn == TURN::PLAYER_1)) {
        EXPECT_TRUE(gm->okBtnObj->activeInHierarchy());
        EXPECT_TRUE(body(1)->isKinematic() || !ball(1)->activeSelf());
      }
    }
    if (e.winner) {
      EXPECT_TRUE(gm->bGameOver);
      EXPECT_EQ(gm->gameWinner, *e.winner);
      EXPECT_EQ(gm->racksPlayed, 1);
      EXPECT_EQ(gm->scheduledFunctionAfterNotif, "gameCompleteEvent");
    } else {
      EXPECT_FALSE(gm->bGameOver);
    }
    if (e.groupsSettled) {
      EXPECT_EQ(gm->ballsAssigned, *e.groupsSettled);
    }
    if (e.strikerGroup) {
      EXPECT_EQ(gm->ballsAssignment[0], *e.strikerGroup);
    }
    EXPECT_FALSE(gm->assignBallsScheduled) << "a tentative group outlives the rest";
    if (e.freeShot) {
      EXPECT_EQ(gm->UK8BallFreeShotOn, *e.freeShot);
    }
    if (e.firstFreeShot) {
      EXPECT_EQ(gm->UK8BallFirstFreeShot, *e.firstFreeShot);
    }
    if (e.prefix) {
      EXPECT_EQ(gm->alertOptionalTextPrefix, *e.prefix);
    }
    if (e.nineOnTable) {
      EXPECT_TRUE(ball(9)->activeSelf());
      EXPECT_TRUE(body(9)->constraints() & engine::Rigidbody::FreezePositionY);
    }
    if (e.reRack) {  // the breaker (the turn checked above) breaks again
      EXPECT_FALSE(gm->ballsReplaced);
      frames(170);  // 2.8 s: not yet
      EXPECT_FALSE(gm->ballsReplaced);
      frames(20);
      EXPECT_TRUE(gm->ballsReplaced);
      EXPECT_EQ(gm->strikeCount, 0);
      EXPECT_FALSE(gm->legalBreakDone);
      for (int n = 1; n <= 15; ++n) {
        EXPECT_TRUE(ball(n)->activeSelf()) << n;
        EXPECT_LT(engine::distance(ball(n)->transform().position(), rack[static_cast<std::size_t>(n - 1)]), 1e-3f)
            << "ball " << n << " is not back on its spot";
      }
      EXPECT_LT(engine::distance(gm->thisTransform->position(), gm->cueBallPosOnHit), 1e-3f)
          << "the breaker plays again from where he struck";
    }
  }
}

}  // namespace
}  // namespace gametest

namespace gametest {
namespace {

// The solo modes skip the break, groups and cushions: the player stays at the table, and only
// a pocketed cue ball gives ball in hand.
TEST_F(PoolRules, InTheSoloModesThePlayerStaysAndAScratchGivesBallInHand) {
  for (Mode mode : {Mode::PRACTICE, Mode::TIME_TRIAL, Mode::MATRIX}) {
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode)));
    SetUp();
    startRack(mode, Type::SOLO);
    openPlay();
    pressOk();
    gm->strikeCount = 2;
    nudge(3);  // no cushion: no foul here
    EXPECT_EQ(GM::currentTurn, TURN::PLAYER_1);
    EXPECT_FALSE(gm->bBallInHand);
    EXPECT_TRUE(gm->powerMeterActive);
    EXPECT_TRUE(gm->guideMainLineRenderer->enabled());
    EXPECT_EQ(gm->alertOptionalTextPrefix, "");
    miss();  // no ball touched: no foul either
    EXPECT_FALSE(gm->bBallInHand);
    pot(5, true);
    EXPECT_EQ(GM::currentTurn, TURN::PLAYER_1);
    EXPECT_TRUE(gm->bBallInHand);
    EXPECT_TRUE(gm->okBtnObj->activeInHierarchy());
    EXPECT_LT(engine::distance(gm->thisTransform->position(), GM::CUEBALL_START_POS), 1e-3f);
  }
}

struct DisplayCase {
  std::string name;
  Mode mode;
  bool settled;
  BALLS group;
  std::vector<int> down;   // balls off the table
  int start;               // guiBallIntToDisplay before the calls
  std::vector<int> shown;  // sprite index after each call
};

// The ball-on picture of the 8-ball modes, refreshed by the calls the rack start schedules.
TEST_F(PoolRules, TheBallOnPictureWalksThePlayersBalls) {
  const std::vector<DisplayCase> cases{
      {"open table: every ball but the 8", Mode::EIGHT_BALL, false, BALLS::SOLID, {}, 5, {6, 8, 9}},
      {"open table wraps", Mode::EIGHT_BALL, false, BALLS::SOLID, {}, 14, {0, 1}},
      {"solids: the ones left", Mode::EIGHT_BALL, true, BALLS::SOLID, {2, 3, 7}, 0, {3, 4, 5, 0}},
      {"stripes start past the 8", Mode::EIGHT_BALL, true, BALLS::STRIPES, {10}, 3, {10, 11, 12, 13, 14, 8, 10}},
      {"a cleared group shows the 8", Mode::EIGHT_BALL, true, BALLS::SOLID, {1, 2, 3, 4, 5, 6, 7}, 3, {7, 7}},
      {"UK reds", Mode::UK_EIGHT_BALL, true, BALLS::SOLID, {}, 0, {15}},
      {"UK yellows", Mode::UK_EIGHT_BALL, true, BALLS::STRIPES, {}, 0, {16}},
      {"UK cleared", Mode::UK_EIGHT_BALL, true, BALLS::STRIPES, {9, 10, 11, 12, 13, 14, 15}, 0, {21}},
  };
  for (const DisplayCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    startRack(c.mode, Type::TWO_PLAYER);
    EXPECT_TRUE(
        gm->isInvoking(c.mode == Mode::EIGHT_BALL ? "guiBallDisplay8BallInvoke" : "guiBallDisplayUk8BallInvoke"));
    GM::currentTurn = TURN::PLAYER_1;
    if (c.settled) settleGroups(TURN::PLAYER_1, c.group);
    for (int n : c.down) pocketed(n);
    gm->ballsPottedArray[static_cast<std::size_t>(c.group)] = static_cast<int>(c.down.size());
    gm->guiBallIntToDisplay = c.start;
    for (int sprite : c.shown) {
      // Called by name, as the scheduler calls it.
      ASSERT_TRUE(world().registry().call(
          *gm, c.mode == Mode::EIGHT_BALL ? "guiBallDisplay8BallInvoke" : "guiBallDisplayUk8BallInvoke"));
      EXPECT_EQ(gm->guiBallDisplayImg->texture, gm->guiBallsTex[static_cast<std::size_t>(sprite)]) << sprite;
    }
  }
}

TEST_F(PoolRules, TheUkOpenTableAlternatesRedAndYellowEverySecond) {
  startRack(Mode::UK_EIGHT_BALL, Type::TWO_PLAYER);
  std::set<engine::Texture*> seen;
  for (int i = 0; i < 4; ++i) {
    frames(60);
    seen.insert(gm->guiBallDisplayImg->texture.get());
  }
  EXPECT_EQ(seen, (std::set<engine::Texture*>{gm->guiBallsTex[15].get(), gm->guiBallsTex[16].get()}));
}

}  // namespace
}  // namespace gametest
