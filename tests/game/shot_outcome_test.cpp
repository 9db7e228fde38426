// What the rules decide at rest, read as plain data: a rack in play on the real table, the
// shot's events handed to the game as the pockets and contacts hand them (a first contact, a
// pot, the cue ball down a pocket), and the decision taken with resolveShotAtRest, which shows
// nothing. Then the presentation step on its own: an outcome written by hand turned into
// banners and displays.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/ui/graphics.h"
#include "table_setup.h"

namespace gametest {
namespace {

using Mode = GM::GAME_MODE;
using Type = GM::MODE_TYPE;
using game::BALLS;
using game::ShotOutcome;
using game::TURN;

// Cases work in three steps: afterBreak brings a rack to a known position, the helpers below write
// a shot's events straight into the controller, and the test then has the outcome decided. No
// stroke is simulated, so whatever an outcome depends on must come from those helpers or from
// fields set by hand.
class ShotOutcomeTest : public TableFixture {
 protected:
  // A rack of `mode` in play after the break, the balls at rest and no banner up, `striker`
  // at the table; the next shot has just been struck.
  void afterBreak(Mode mode, Type type, TURN striker) {
    startRack(mode, type);
    // Player 1 is made the breaker whatever the rack start chose, so the comparison with `striker`
    // below starts from a known turn.
    GM::currentTurn = TURN::PLAYER_1;
    openPlay();
    pressOk();  // the breaker's ball in hand put down
    gm->notifScriptComp->hideNotif();
    // A failed ASSERT here leaves afterBreak alone; the calling test carries on. The limit of 600
    // frames is ten seconds at sixty frames a second.
    ASSERT_TRUE(framesUntil([&] { return !gm->notificationOnScreen(); }, 600));
    gm->breakStands();
    gm->strikeCount = 4;
    // Two players need at most one handover, and a solo case, struck by player 1, needs none.
    if (GM::currentTurn != striker) gm->passTableToOpponent();
    // This comes last so that nothing done above remains in the record that the shot's events are
    // about to fill.
    gm->startShotRecord(game::ShotRecord::atStroke(game::ShotPrediction{}));  // the positions are set by hand
  }
  void settleGroups(TURN player, BALLS group) {
    gm->ballsAssigned = true;
    // The enumerator doubles as the array index and must be 0 or 1, since `1 - p` picks the other
    // player. With player 2 and STRIPES, p is 1, so entry 1 gets STRIPES and entry 0 gets SOLID.
    // Both entries are written, so the groups are always opposite.
    auto p = static_cast<std::size_t>(player);
    gm->ballsAssignment[p] = group;
    gm->ballsAssignment[1 - p] = group == BALLS::SOLID ? BALLS::STRIPES : BALLS::SOLID;
  }
  // The shot's events, as the contact handlers and the pockets report them.
  void firstContact(int n) {
    // The ball is judged before the flag records that a contact was made. A case that never calls
    // this leaves the flag as the fresh record has it, which is what makes the empty shot below a
    // miss.
    gm->checkFirstLegalBallTouch(n);
    gm->firstBallTouched = true;
  }
  // Needed after a legal or wrong contact that pots nothing: without it the missing cushion would
  // be a reason for a foul of its own, as the 9 ball case with the rail message shows.
  void cushion() { gm->cueRailHit = true; }
  void pot(int n) { gm->holesTriggerOnEnter(n); }
  // The controller sits on the cue ball, so the cue ball goes down through its own trigger handler
  // with the pocket's collider, whereas pot() reports an object ball by number. The ASSERT returns
  // before a null pocket could be used.
  void scratch() {
    engine::GameObject* pocket = world().findByName("holesTrigger");
    ASSERT_NE(pocket, nullptr);
    gm->onTriggerEnter(*pocket->getComponent<engine::BoxCollider>());
  }
};

// A case names only what it checks.
struct Expect {
  // An unset optional is not compared, while a set one is compared even if its value is empty:
  // `.foulMessage = ""` demands that there be no message, and leaving the field out says nothing
  // about it.
  std::optional<TURN> atTable{};
  std::optional<bool> tableKept{};
  std::optional<bool> foul{};
  std::optional<std::string> foulMessage{};
  std::optional<bool> ballInHand{};
  std::optional<bool> humanPlacesBall{};
  // Unlike the other fields, leaving out both this and gameOver is still a claim: the loop then
  // expects the rack to be undecided.
  std::optional<TURN> winner{};  // the rack was decided for
  bool gameOver = false;         // a solo game ended (no winner)
  std::optional<std::vector<std::string>> notices{};
  std::optional<bool> handOver{};
  // An index into the ball pictures: 15 for a red, 22 for any colour, and 14 plus the value for a
  // particular colour, so the yellow, worth 2, is 16.
  std::optional<int> snookerBallOnPicture{};
  // Indexed by player, and tells whose score moved, not by how much.
  std::optional<std::array<bool, 2>> scoreChanged{};
};

// `shot` is stored when the table of cases is built but runs in the loop after afterBreak, so it
// acts on the fresh rack and may override fields that afterBreak has set.
struct OutcomeCase {
  std::string name;
  Mode mode;
  Type type;
  TURN striker;
  std::function<void()> shot;  // sets up what the position needs and plays the shot's events
  Expect expect;
};

// The cases run in turn on one fixture with no SetUp between them, so afterBreak alone has to
// clear what the case before left behind.
TEST_F(ShotOutcomeTest, EachModeDecidesTheShotAsPlainData) {
  const TURN A = TURN::PLAYER_1;
  const TURN B = TURN::PLAYER_2;
  // A named empty list, because `.notices = {}` would leave the optional unset and the check would
  // be skipped.
  const std::vector<std::string> none;
  const std::vector<OutcomeCase> cases{
      // ---- 8 ball
      {"8 ball: a pot of the own group keeps the table",
       Mode::EIGHT_BALL,
       Type::TWO_PLAYER,
       A,
       [this] {
         settleGroups(TURN::PLAYER_1, BALLS::SOLID);
         firstContact(3);
         pot(3);
       },
       {.atTable = A, .tableKept = true, .foul = false, .ballInHand = false, .notices = none, .handOver = true}},
      {"8 ball: a first contact with the other group is a foul and gives ball in hand",
       Mode::EIGHT_BALL,
       Type::TWO_PLAYER,
       A,
       [this] {
         settleGroups(TURN::PLAYER_1, BALLS::SOLID);
         firstContact(12);
         // With a cushion met, the wrong first ball is the one thing left to make this a foul.
         cushion();
       },
       {.atTable = B,
        .tableKept = false,
        .foul = true,
        .foulMessage = "",
        .ballInHand = true,
        .humanPlacesBall = true,
        .notices = std::vector<std::string>{"Bob to Play"},
        .handOver = true}},
      {"8 ball: a shot that meets no ball is a miss, told in front of the next banner",
       Mode::EIGHT_BALL,
       Type::TWO_PLAYER,
       A,
       [] {},
       {.atTable = B,
        .foul = true,
        .foulMessage = "Missed!\n",
        .ballInHand = true,
        .notices = std::vector<std::string>{"Bob to Play"}}},
      {"8 ball: the cue ball down after a good pot is a foul",
       Mode::EIGHT_BALL,
       Type::TWO_PLAYER,
       A,
       [this] {
         settleGroups(TURN::PLAYER_1, BALLS::SOLID);
         firstContact(2);
         pot(2);
         // The scratch follows a pot that would have kept the table, so the case shows that the
         // foul outweighs it.
         scratch();
       },
       {.atTable = B, .tableKept = false, .foul = true, .ballInHand = true}},
      {"8 ball: the 8 after the cleared group wins the rack",
       Mode::EIGHT_BALL,
       Type::TWO_PLAYER,
       A,
       [this] {
         settleGroups(TURN::PLAYER_1, BALLS::SOLID);
         for (int n = 1; n <= 7; ++n) pocketed(n);
         // Taking the balls off the table does not stand for potting them, so player 1's count is
         // set to match the seven solids.
         gm->ballsPottedArray[0] = 7;
         firstContact(8);
         pot(8);
       },
       {.winner = A, .notices = std::vector<std::string>{"8 Ball Pocketed"}, .handOver = false}},
      {"8 ball against the computer: the computer takes its own ball in hand, untold",
       Mode::EIGHT_BALL,
       Type::SINGLE_PLAYER,
       A,
       [this] {
         settleGroups(TURN::PLAYER_1, BALLS::SOLID);
         firstContact(12);
         // The same shot as in the two-player case above; the opponent's kind alone changes who
         // places the ball and whether a banner is due.
         cushion();
       },
       {.atTable = B, .ballInHand = true, .humanPlacesBall = false, .notices = none, .handOver = true}},
      // ---- UK 8 ball
      {"UK 8 ball: a foul gives two visits, not ball in hand",
       Mode::UK_EIGHT_BALL,
       Type::TWO_PLAYER,
       A,
       [this] {
         settleGroups(TURN::PLAYER_1, BALLS::SOLID);
         firstContact(12);
         cushion();
       },
       {.atTable = B,
        .foul = true,
        .ballInHand = false,
        .notices = std::vector<std::string>{"Bob to Play", "Bob has two visits."}}},
      {"UK 8 ball: the cue ball down gives ball in hand as well",
       Mode::UK_EIGHT_BALL,
       Type::TWO_PLAYER,
       A,
       [this] {
         settleGroups(TURN::PLAYER_1, BALLS::SOLID);
         firstContact(4);
         scratch();
       },
       {.atTable = B, .foul = true, .ballInHand = true, .humanPlacesBall = true}},
      // ---- 9 ball
      {"9 ball: the 9 down off the ball on wins",
       Mode::NINE_BALL,
       Type::TWO_PLAYER,
       B,
       [this] {
         firstContact(1);
         // Player 2 strikes here, so a winner fixed to player 1 would be caught.
         pot(9);
       },
       {.winner = B, .notices = std::vector<std::string>{"9 Ball Pocketed"}, .handOver = false}},
      {"9 ball: a contact without a cushion after it is a foul",
       Mode::NINE_BALL,
       Type::TWO_PLAYER,
       A,
       [this] { firstContact(1); },
       {.atTable = B, .foul = true, .foulMessage = "Didn't Hit Rail\n", .ballInHand = true}},
      // ---- snooker
      {"snooker: a red keeps the table and puts any colour on",
       Mode::SNOOKER,
       Type::TWO_PLAYER,
       A,
       [this] {
         firstContact(1);
         pot(1);
       },
       {.atTable = A,
        .tableKept = true,
        .foul = false,
        .notices = none,
        .snookerBallOnPicture = 22,
        .scoreChanged = std::array<bool, 2>{true, false}}},
      {"snooker: a colour first while a red is on gives the opponent the penalty",
       Mode::SNOOKER,
       Type::TWO_PLAYER,
       A,
       [this] {
         // Ball 18 is the brown, and reds are 1 to 15. The penalty shows as a change in the second
         // score alone, and the picture goes to the red.
         firstContact(18);
         cushion();
       },
       {.atTable = B,
        .foul = true,
        .ballInHand = false,
        .notices = std::vector<std::string>{"Bob to Play"},
        .snookerBallOnPicture = 15,
        .scoreChanged = std::array<bool, 2>{false, true}}},
      {"snooker: the cue ball down gives ball in hand",
       Mode::SNOOKER,
       Type::TWO_PLAYER,
       A,
       [this] {
         firstContact(1);
         scratch();
       },
       {.atTable = B, .foul = true, .ballInHand = true, .humanPlacesBall = true}},
      // ---- the solo modes
      {"time trial: a pot keeps the table",
       Mode::TIME_TRIAL,
       Type::SOLO,
       A,
       [this] {
         firstContact(5);
         pot(5);
       },
       {.atTable = A, .tableKept = true, .foul = false, .notices = none, .handOver = true}},
      {"matrix: the cue ball down on the last life ends the game, and the table is still handed over",
       Mode::MATRIX,
       Type::SOLO,
       A,
       [this] {
         firstContact(5);
         // With a single player the striker stays at the table even after a foul, so the loop's
         // check on tableKept expects true here.
         scratch();
       },
       {.atTable = A,
        .foul = true,
        .ballInHand = true,
        .gameOver = true,
        .notices = std::vector<std::string>{"Game Over"},
        .handOver = true}},
  };

  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(c.name);
    afterBreak(c.mode, c.type, c.striker);
    c.shot();
    std::vector<std::string> shown;
    // Hooked up after the shot's events, so a banner raised by those does not count against the
    // decision.
    gm->notifScriptComp->onShown = [&](const std::string& text) { shown.push_back(text); };
    const ShotOutcome o = gm->resolveShotAtRest();
    // The hook refers to `shown`, which ends with this pass of the loop, so it must be gone before
    // the next rack can show a banner.
    gm->notifScriptComp->onShown = nullptr;
    EXPECT_TRUE(shown.empty()) << "deciding shows nothing: " << (shown.empty() ? "" : shown.front());
    const Expect& e = c.expect;
    // EXPECT does not stop the test, so one run reports all the fields that differ in a case.
    auto check = [](const auto& want, const auto& got, const char* what) {
      if (want) {
        EXPECT_EQ(got, *want) << what;
      }
    };
    EXPECT_TRUE(o.atRest);
    EXPECT_EQ(o.striker, c.striker);
    check(e.atTable, o.atTable, "atTable");
    check(e.tableKept, o.tableKept, "tableKept");
    // Checked for all cases, including those that do not name tableKept.
    EXPECT_EQ(o.tableKept, o.atTable == o.striker) << "the table is kept exactly when the striker stays";
    check(e.foul, o.foul, "foul");
    check(e.foulMessage, o.foulMessage, "foulMessage");
    check(e.ballInHand, o.ballInHand, "ballInHand");
    check(e.humanPlacesBall, o.humanPlacesBall, "humanPlacesBall");
    EXPECT_EQ(o.rackDecided, e.winner.has_value() || e.gameOver);
    check(e.winner, o.winner, "winner");
    EXPECT_EQ(o.afterNotices, o.rackDecided ? "gameCompleteEvent" : "");
    if (e.notices) {
      std::vector<std::string> texts;
      // Texts and their order are compared; how long a notice stays up is not.
      for (const game::ShotNotice& n : o.notices) texts.push_back(n.text);
      EXPECT_EQ(texts, *e.notices);
    }
    check(e.handOver, o.handOver, "handOver");
    check(e.snookerBallOnPicture, o.snookerBallOnPicture, "snookerBallOnPicture");
    check(e.scoreChanged, o.scoreChanged, "scoreChanged");
  }
}

// ---- the presentation step alone

class ShotPresentationTest : public ShotOutcomeTest {
 protected:
  void SetUp() override {
    ShotOutcomeTest::SetUp();
    afterBreak(Mode::EIGHT_BALL, Type::TWO_PLAYER, TURN::PLAYER_1);
    // Set after afterBreak, so the banners of the rack's start are not in `shown`.
    gm->notifScriptComp->onShown = [this](const std::string& text) { shown.push_back(text); };
  }
  std::vector<std::string> shown;  // every banner in the order it was shown
};

TEST_F(ShotPresentationTest, BannersShowInOrderWithTheFoulMessageInFrontOfTheFirstItIsFor) {
  ShotOutcome o;
  o.atRest = true;
  o.notify("You are on Solids", 4.0f);
  // The message belongs to the notice added after it, so the order of these calls matters: the
  // groups banner, added earlier, stays without it.
  o.foulWithMessage("Missed!\n");
  o.notify("Bob to Play", 3.0f);
  gm->presentShotOutcome(o);
  EXPECT_EQ(shown, (std::vector<std::string>{"You are on Solids", "Missed!\nBob to Play"}));
  EXPECT_EQ(game::notificationScript::notifText, "Missed!\nBob to Play");
  EXPECT_EQ(game::notificationScript::timeout, 3.0f);
  EXPECT_TRUE(gm->alertOptionalTextPrefix.empty()) << "the message was used once";
  EXPECT_TRUE(gm->notificationOnScreen());
}

TEST_F(ShotPresentationTest, AFoulMessageWithNoBannerWaitsForTheNextAndARestDropsIt) {
  ShotOutcome miss;
  miss.atRest = true;
  miss.foulWithMessage("Missed!\n");
  gm->presentShotOutcome(miss);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(gm->alertOptionalTextPrefix, "Missed!\n");

  // A banner while the balls run takes it.
  gm->showNotification("Foul!\nIllegal Ball Hit!", 3.0f);
  // The waiting message goes in front of the whole text, even one that has a foul heading of its
  // own.
  EXPECT_EQ(shown.back(), "Missed!\nFoul!\nIllegal Ball Hit!");

  // One left over is dropped by the next rest, not by a banner from elsewhere.
  gm->presentShotOutcome(miss);
  // Presenting the miss again has left its message waiting. This outcome is at rest and brings a
  // banner, which must come out without that old message.
  ShotOutcome next;
  next.atRest = true;
  next.notify("Ann to Play", 3.0f);
  gm->presentShotOutcome(next);
  EXPECT_EQ(shown.back(), "Ann to Play");
}

TEST_F(ShotPresentationTest, ADecidedRackRunsItsOperationOnceTheBannerHasGone) {
  ShotOutcome o;
  o.atRest = true;
  o.rackDecided = true;
  o.afterNotices = "gameCompleteEvent";
  o.notify("8 Ball Pocketed", 3.0f);
  gm->presentShotOutcome(o);
  // No frames run in this test, so it checks that the operation is scheduled, not that it is
  // carried out.
  EXPECT_EQ(gm->scheduledFunctionAfterNotif, "gameCompleteEvent");
  EXPECT_EQ(shown, (std::vector<std::string>{"8 Ball Pocketed"}));
}

TEST_F(ShotPresentationTest, TheDisplaysFollowTheOutcome) {
  // Both are switched off first, so finding them active afterwards can only be the work of the
  // presentation.
  gm->guiBallDisplayObj->setActive(false);
  gm->placeCueBtnObj->setActive(false);
  ShotOutcome o;
  o.showBallOnPicture = true;
  o.offerCueBallBack = true;
  gm->presentShotOutcome(o);
  EXPECT_TRUE(gm->guiBallDisplayObj->activeSelf());
  EXPECT_TRUE(gm->placeCueBtnObj->activeSelf());
  EXPECT_TRUE(shown.empty());
}

TEST_F(ShotPresentationTest, ABallInHandOutcomeHandsTheCueBallToThePersonAtTheTable) {
  // No decision was taken here, so the controller is put into the ball-in-hand state by hand to
  // agree with the outcome written below.
  gm->takeCueBallInHand();
  ShotOutcome o;
  o.atRest = true;
  o.ballInHand = true;
  o.humanPlacesBall = true;
  o.handOver = true;
  gm->presentShotOutcome(o);
  EXPECT_TRUE(gm->okBtnObj->activeSelf()) << "the OK button puts the ball down";
  EXPECT_TRUE(gm->ballInHandIndicatorObj->activeSelf());
  EXPECT_FALSE(gm->spinBtnObj->activeSelf());
}

}  // namespace
}  // namespace gametest
