// The timing sweep: shots that leave work scheduled behind them (the break's release of the
// cue ball, a snooker re-spot's hold, a ball in hand, a re-spotted 9, the decided rack's
// result, the computer's visit), each interrupted at every frame from its stroke to a second
// after its rest by a pause then resume, a quit to the menu, a restart, or a lost focus.
// After each the game must play on: the power meter is shown exactly while a person may
// strike, no ball is left frozen, the pending scheduled calls stay few, the next stroke moves
// the cue ball, and its rest hands the table over once.
#include <algorithm>
#include <functional>
#include <string>

#include "play_moments.h"

namespace gametest {
namespace {

using game::TURN;

enum class Moment { Resume, Quit, Restart, FocusLoss };
enum class Shot { Break, SnookerReSpot, SnookerScratch, PoolScratch, NineBallReSpot, RackDecider, ComputerVisit };

constexpr int kAfterRest = 60;         // frames swept after the rest: a second
constexpr std::size_t kMaxPending = 8;  // scheduled calls pending at once in any of these shots

struct SweepCase {
  Shot shot;
  Moment moment;
};

std::string nameOf(const ::testing::TestParamInfo<SweepCase>& info) {
  static const char* shots[] = {"Break",          "SnookerReSpot", "SnookerScratch", "PoolScratch",
                                "NineBallReSpot", "RackDecider",   "ComputerVisit"};
  static const char* moments[] = {"Resume", "Quit", "Restart", "FocusLoss"};
  return std::string(shots[static_cast<int>(info.param.shot)]) + "_" + moments[static_cast<int>(info.param.moment)];
}

class TimingSweep : public PlayMoments, public ::testing::WithParamInterface<SweepCase> {
 protected:
  void SetUp() override {
    PlayMoments::SetUp();
    // Auto aim turns the cue at every hand-over: a second one shows as an aim turned away.
    GM::autoAimEnabled = true;
  }

  Mode modeOf(Shot s) const {
    switch (s) {
      case Shot::Break:
        return Mode::EIGHT_BALL;
      case Shot::SnookerReSpot:
      case Shot::SnookerScratch:
      case Shot::ComputerVisit:
        return Mode::SNOOKER;
      case Shot::PoolScratch:
      case Shot::NineBallReSpot:
      case Shot::RackDecider:
        return Mode::NINE_BALL;
    }
    return Mode::EIGHT_BALL;
  }
  Type typeOf(Shot s) const { return s == Shot::ComputerVisit ? Type::SINGLE_PLAYER : Type::TWO_PLAYER; }

  // A fresh rack with player 1 at the table and the shot set up on it; then the stroke, which
  // must move the cue ball. A restart has started the rack already: its toss is awaited.
  void setUpShot(Shot s, bool rackStarted = false) {
    gm->chooseAiDifficulty(GM::AI_DIFFICULTY::EASY);
    gm->chooseSnookerReds(3);
    gm->setBothControlModes(GM::CONTROLS::SET_POWER);
    if (rackStarted)
      ASSERT_TRUE(framesUntil([&] { return !game::notificationScript::notifText.empty(); }, 300)) << "no toss";
    else
      startRack(modeOf(s), typeOf(s));
    GM::currentTurn = TURN::PLAYER_1;  // the toss went to player 1
    openPlay();
    pressOk();
    if (typeOf(s) == Type::SINGLE_PLAYER) {
      // The toss banner tapped away: the computer reads a notification before it plays.
      gm->notifScriptComp->hideNotif();
      ASSERT_TRUE(framesUntil([&] { return game::notificationScript::notifText.empty(); }, 600));
    }
    float power = 0.15f;
    switch (s) {
      case Shot::Break: {  // a soft one from close to the rack, so that it stops soon
        Vec3 apex = ball(1)->transform().position();
        placeCue(apex.x, apex.z - 4.0f);
        aimAt(1);
        power = 0.05f;
        break;
      }
      case Shot::SnookerReSpot:  // the blue while a red is on: a foul, and the blue comes back
        parkAllBut({19});
        lineUp(19, 0, 1.5f, 3.0f);
        aimAt(19);
        power = 0.1f;
        break;
      case Shot::SnookerScratch:  // a red, and the cue ball follows it in
        parkAllBut({2});
        lineUp(2, 0, 1.5f, 3.0f);
        aimAt(2);
        power = 0.5f;
        break;
      case Shot::PoolScratch:  // the 1, and the cue ball follows it in
        nineBallOnly({1, 9});
        lineUp(1, 0, 1.5f, 3.0f);
        aimAt(1);
        power = 0.5f;
        break;
      case Shot::NineBallReSpot:  // the 9 first while the 1 is on: the 9 is spotted again
        nineBallOnly({1, 9});
        lineUp(9, 0, 1.5f, 3.0f);
        aimAt(9);
        power = 0.1f;
        break;
      case Shot::RackDecider: {  // the 1 into the 9 into the pocket: the striker wins
        nineBallOnly({1, 9});
        Vec3 p = pocket(0), d = intoTable(0);
        place(9, p.x + d.x * 1.5f, p.z + d.z * 1.5f);
        place(1, p.x + d.x * 2.6f, p.z + d.z * 2.6f);
        placeCue(p.x + d.x * 5.0f, p.z + d.z * 5.0f);
        aimAt(1);
        power = 0.12f;
        break;
      }
      case Shot::ComputerVisit:  // a soft touch on a red hands the table to the computer
        parkAllBut({2});
        place(2, -6.0f, -4.0f);
        placeCue(-4.5f, -4.0f);
        aimAt(2);
        power = 0.05f;
        break;
    }
    gm->setPowerSliderObj->setValue(power);
    frames(1);
    ASSERT_TRUE(gm->powerMeterActive);
    const int strikes = gm->strikeCount;
    ASSERT_TRUE(noBallHeld()) << "a ball is frozen while the table is handed over, " << where_;
    gm->setPowerOnStrikeBtn();
    ASSERT_EQ(gm->strikeCount, strikes + 1) << "the sweep's stroke was refused, " << where_;
    ASSERT_GT(gm->cueBody()->speed(), 0.5f) << "the stroke did not move the cue ball, " << where_;
  }
  // Nine ball with only these balls left: the others went down long ago, so the first stroke
  // of the rack spreads none of them.
  void nineBallOnly(const std::vector<int>& keep) {
    for (int n = 2; n <= 8; ++n)
      if (std::find(keep.begin(), keep.end(), n) == keep.end()) pocketed(n);
    parkAllBut(keep);
  }
  void aimAt(int n) {
    gm->resetCueAndCamDirection(n - 1);
    frames(1);
  }

  // One frame, and what must hold after every frame.
  void step() {
    frames(1);
    checkFrame();
  }
  void checkFrame() {
    ASSERT_EQ(gm->powerMeterActive, strokeAllowed())
        << "the power meter " << (gm->powerMeterActive ? "is shown while no stroke is allowed" : "is missing")
        << ", " << where_ << " (" << tableState() << ")";
    ASSERT_LE(pendingCalls(), kMaxPending) << where_;
  }
  // The facts a stroke depends on, for the failure messages.
  std::string tableState() {
    auto flag = [](const char* name, bool on) { return std::string(on ? " " : " !") + name; };
    return "turn " + std::to_string(static_cast<int>(GM::currentTurn)) + ", screen " + GM::curScreen + " -> " +
           gm->screenToGoAfterMenuAnim + flag("paused", gm->bGamePaused) + flag("over", gm->bGameOver) +
           flag("tossDone", gm->bTossDone) + flag("standing", gm->ballIsStanding) +
           flag("inHand", gm->bBallInHand) + flag("aiPlaying", gm->aiPlaying) + flag("spin", gm->spinSetOn) +
           flag("replaced", gm->ballsReplaced) + flag("respotHold", gm->snookerHandOverAfterReSpot) +
           flag("noneHeld", noBallHeld()) + flag("cueHeld", gm->cueBody()->isKinematic());
  }
  void steps(int n) {
    for (int i = 0; i < n && !HasFatalFailure(); ++i) step();
  }
  template <class Pred>
  bool stepsUntil(Pred done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      step();
      if (HasFatalFailure()) return false;
    }
    return done();
  }

  // The frames from the stroke to a second after the rest; for the computer's visit, through
  // its steps, its aim and its stroke to a second after that stroke (the rest that follows
  // hands over as every other does).
  int sweptFrames(Shot s) {
    setUpShot(s);
    int n = 0;
    while (!gm->ballIsStanding && n < 3000) step(), ++n;
    expectTheShotsWork(s);
    if (s == Shot::ComputerVisit) {
      const int strikes = gm->strikeCount;
      while (gm->strikeCount == strikes && n < 3000) step(), ++n;
    }
    EXPECT_LT(n, 3000) << "the shot never came to rest";
    return n + kAfterRest;
  }

  // At its rest each shot has left behind the work it is in the sweep for.
  void expectTheShotsWork(Shot s) {
    switch (s) {
      case Shot::Break:
        EXPECT_EQ(gm->strikeCount, 1);
        break;
      case Shot::SnookerReSpot:
        EXPECT_TRUE(ball(19)->activeSelf()) << "the blue is spotted again";
        EXPECT_TRUE(gm->isInvoking("snookerNonKinematicAfterReSpot"));
        break;
      case Shot::SnookerScratch:
        EXPECT_TRUE(gm->bBallInHand);
        EXPECT_TRUE(gm->isInvoking("snookerNonKinematicAfterReSpot"));
        break;
      case Shot::PoolScratch:
        EXPECT_TRUE(gm->bBallInHand);
        break;
      case Shot::NineBallReSpot:
        EXPECT_TRUE(ball(9)->activeSelf()) << "the 9 is spotted again";
        EXPECT_TRUE(gm->isInvoking("checkNineBallPlacementCollision"));
        break;
      case Shot::RackDecider:
        EXPECT_TRUE(gm->bGameOver);
        EXPECT_EQ(gm->gameWinner, TURN::PLAYER_1);
        break;
      case Shot::ComputerVisit:  // its visit starts when the re-spot's hold lets go
        EXPECT_EQ(GM::currentTurn, TURN::PLAYER_2);
        EXPECT_TRUE(gm->isInvoking("snookerNonKinematicAfterReSpot"));
        break;
    }
  }

  void bringIn(Moment m) {
    switch (m) {
      case Moment::FocusLoss:  // lost and regained within the frame: the game goes on under it
        pushInput({engine::InputEvent::Kind::FocusLost, 0, {}, engine::Key::Unknown, {}});
        pushInput({engine::InputEvent::Kind::FocusGained, 0, {}, engine::Key::Unknown, {}});
        step();
        return;
      case Moment::Resume:
      case Moment::Quit:
      case Moment::Restart:
        break;
    }
    pressKey(engine::Key::Escape);  // the back key pauses on the table's screen
    checkFrame();
    if (!gm->bGamePaused) {
      // Refused: the rack is decided, or another screen is on its way.
      ASSERT_TRUE(gm->bGameOver || gm->screenToGoAfterMenuAnim != "null" || !gm->whatToDoAfterMenuAnim.empty())
          << "the pause was refused, " << where_ << " (" << tableState() << ")";
      return;
    }
    // The pause screen comes in on real time, the game standing still.
    ASSERT_TRUE(stepsUntil(
        [&] { return GM::curScreen == "Pause" && !GM::bAnimateGui && GM::btnAnimValue == gm->btnAnimTarget; }, 600))
        << where_;
    if (m == Moment::Resume)
      pressKey(engine::Key::Escape);  // and resumes on the pause screen
    else if (m == Moment::Quit)
      gm->callbackQuit();  // the quit question answered YES
    else
      gm->callbackRestart();
    rackRestarted_ = m == Moment::Restart;
    ASSERT_TRUE(stepsUntil([&] { return !gm->bGamePaused; }, 600)) << where_;
  }

  // Plays on until a stroke can be played: a person's, with the meter shown (a ball in hand
  // put down, a new rack's play opened, the result answered, the menu's match started), or
  // the computer's own. Returns whether the computer struck.
  bool untilTheNextStroke(Shot s, int& strikesBefore) {
    for (int i = 0; i < 1500 && !HasFatalFailure(); ++i) {
      if (gm->aiPlaying && gm->strikeCount > strikesBefore) return true;
      if (gm->powerMeterActive) return false;
      const bool animating = GM::bAnimateGui || GM::btnAnimValue != gm->btnAnimTarget;
      if (!animating && GM::curScreen == "MainMenu") {
        startRack(modeOf(s), typeOf(s));
        strikesBefore = gm->strikeCount;
        continue;
      }
      if (!animating && (GM::curScreen == "GameOver" || GM::curScreen == "GameOverSolo")) {
        gm->onClickPlayAgainBtn();
        strikesBefore = 0;
        frames(1);
        continue;
      }
      if (GM::curScreen == "InGame" && gm->bTossAnnounced && !gm->bTossDone &&
          !game::notificationScript::notifText.empty()) {
        gm->gameStartAfterToss();  // as the toss notification's closing does
        strikesBefore = gm->strikeCount;
      }
      if (gm->bBallInHand && !gm->aiPlaying && gm->okBtnObj->activeInHierarchy() && GM::curScreen == "InGame" &&
          gm->screenToGoAfterMenuAnim == "null" && !gm->bGamePaused) {
        gm->onClickPlaceCueOkBtn();
        if (gm->bBallInHand) placeCue(0.0f, -18.0f);  // it lay on a ball: down in the baulk's corner instead
      }
      step();
    }
    ADD_FAILURE() << "no stroke could be played, " << where_;
    return false;
  }

  // The next stroke after the moment, and its rest.
  void playOn(Shot s) {
    int strikes = gm->strikeCount;
    const bool computer = untilTheNextStroke(s, strikes);
    if (HasFatalFailure() || ::testing::Test::HasFailure()) return;
    if (!computer) {
      ASSERT_TRUE(noBallHeld()) << "a ball is frozen while the table is handed over, " << where_;
      // A soft stroke at a ball on the table.
      for (int n = 1; n <= 21; ++n)
        if (ball(n)->activeSelf()) {
          aimAt(n);
          break;
        }
      gm->setPowerSliderObj->setValue(0.1f);
      frames(1);
      strikes = gm->strikeCount;  // a re-rack counts from 0 again
      gm->setPowerOnStrikeBtn();
      ASSERT_EQ(gm->strikeCount, strikes + 1) << "the next stroke was refused, " << where_;
      frames(1);
    }
    ASSERT_GT(gm->cueBody()->speed(), 0.5f) << "the next stroke did not move the cue ball, " << where_;
    ASSERT_FALSE(gm->cueBody()->isKinematic()) << where_;
    ASSERT_TRUE(stepsUntil([&] { return gm->ballIsStanding; }, 3000)) << "the next stroke never rested, " << where_;
    // Its rest hands the table over once: the meter comes once, and the aim then taken is not
    // turned by another hand-over (a re-spot's hold included).
    int shown = 0;
    bool wasShown = gm->powerMeterActive;
    bool aimed = false;
    const float ownAim = 12.5f;
    for (int i = 0; i < kAfterRest && !HasFatalFailure(); ++i) {
      if (gm->powerMeterActive && !wasShown) ++shown;
      if (gm->powerMeterActive && !aimed && !gm->bBallInHand) {
        aimAlongYaw(ownAim);
        aimed = true;
      }
      wasShown = gm->powerMeterActive;
      step();
    }
    EXPECT_LE(shown, 1) << where_;
    if (aimed) {
      EXPECT_FLOAT_EQ(aimYaw(), ownAim) << "the table was handed over again, " << where_;
    }
  }

  // A focus loss leaves the shot going on: one pass through the shot loses the focus at every
  // frame. A pause and resume does too, but the frame of a pause does none of the table's
  // work (the back key comes first), so one frame is played between two pauses and two
  // passes, one a frame behind the other, pause at every frame. A quit or a restart ends the
  // rack: each frame is a shot of its own, and the next rack, its hand-over and its stroke
  // are the check of the game left behind. Every frame is checked.
  void sweep(const SweepCase& c) {
    const int window = sweptFrames(c.shot);
    ASSERT_FALSE(HasFailure());
    playOn(c.shot);
    ASSERT_FALSE(HasFailure());
    auto at = [&](int k) { where_ = "frame " + std::to_string(k) + " after the stroke"; };
    switch (c.moment) {
      case Moment::FocusLoss:
        setUpShot(c.shot);
        for (int k = 0; k <= window && !HasFatalFailure(); ++k) {
          at(k);
          bringIn(c.moment);
        }
        break;
      case Moment::Resume:
        for (int first : {0, 1}) {
          setUpShot(c.shot);
          steps(first);
          for (int k = first; k <= window && !HasFatalFailure(); k += 2) {
            at(k);
            bringIn(c.moment);
            if (!HasFatalFailure()) step();
          }
          if (first == 0) playOn(c.shot);
        }
        break;
      case Moment::Quit:
      case Moment::Restart:
        for (int k = 0; k <= window && !HasFatalFailure(); ++k) {
          if (k > 0) where_ = "the rack after one left at frame " + std::to_string(k - 1);
          setUpShot(c.shot, rackRestarted_);
          rackRestarted_ = false;
          at(k);
          steps(k);
          if (!HasFatalFailure()) bringIn(c.moment);
        }
        break;
    }
    ASSERT_FALSE(HasFatalFailure());
    playOn(c.shot);
  }

  bool rackRestarted_ = false;  // the last moment restarted the rack: its toss is on its way
  std::string where_ = "the uninterrupted shot";
};

TEST_P(TimingSweep, EveryMomentOfTheShotLeavesTheGamePlayable) { sweep(GetParam()); }

std::vector<SweepCase> allCases() {
  std::vector<SweepCase> cases;
  for (Shot s : {Shot::Break, Shot::SnookerReSpot, Shot::SnookerScratch, Shot::PoolScratch, Shot::NineBallReSpot,
                 Shot::RackDecider, Shot::ComputerVisit})
    for (Moment m : {Moment::Resume, Moment::Quit, Moment::Restart, Moment::FocusLoss}) cases.push_back({s, m});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Shots, TimingSweep, ::testing::ValuesIn(allCases()), nameOf);

}  // namespace
}  // namespace gametest
