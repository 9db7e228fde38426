// The scenario runner: read and check the whole file first, then start the game scene
// headless, set up the match and the table, and play the shots one by one, writing a line for
// each once the rules have resolved it.
#include "game/platform/scenario.h"

#include <array>
#include <cmath>
#include <ostream>
#include <vector>

#include "engine/core/printable.h"
#include "engine/core/stable_math.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/world.h"
#include "game/core/game_manager.h"
#include "game/platform/headless_game.h"
#include "game/platform/scenario_file.h"
#include "game/platform/shot_lines.h"
#include "game/ui/notification.h"

namespace game {

namespace {

using Json = ScenarioJson;

// maxSeconds of game time have run out.
struct OutOfTime {};

// ---- the run -----------------------------------------------------------------------------

// Scheduled calls of the rules that must have run before the table is ready for a shot.
constexpr std::array<const char*, 4> kPendingRuleCalls{"replaceAllBalls", "checkNineBallPlacementCollision",
                                                       "snookerNonKinematicAfterReSpot",
                                                       "setCueBallNonKinematicInvoke"};
// The computer's steps, scheduled one after another from the start of its visit to the stroke:
// while one is pending the visit is under way.
constexpr std::array<const char*, 8> kComputerSteps{"aiModeBasedCall",        "aiStepEightBall",     "aiStepNineBall",
                                                    "aiStepSnooker",          "aiPlaceBallNextStep", "aiSetAngle",
                                                    "aiReboundTurningInvoke", "aiAnimateCue"};

class Runner {
 public:
  Runner(const Scenario& s, std::ostream& out) : s_(s), out_(out) {}

  // Starts the game scene; false when it did not start.
  bool start(const ScenarioRunOptions& options) {
    HeadlessGameOptions o;
    o.assetDir = options.assetDir;
    o.seed = options.seed;
    if (!game_.start(o)) return false;
    gm_ = &game_.controller();
    lines_.attach(world(), *gm_);
    return true;
  }

  // Plays the file; throws ScenarioRefused or OutOfTime.
  void play() {
    setUpMatch();
    for (std::size_t i = 0; i < s_.shots.size(); ++i) playShot(s_.shots[i], static_cast<int>(i) + 1);
    settle();
  }

  void writeLastLine(const char* result) {
    Json j;
    j["result"] = result;
    j["gameTime"] = roundedTo(gameTime(), 1000.0);
    j["winner"] = lines_.winner();
    j["state"] = lines_.state();
    writeJsonLine(out_, j);
  }

 private:
  engine::World& world() { return game_.world(); }
  double gameTime() { return world().clock().gameTime(); }

  // One frame; the game-time cap holds across the whole run.
  void step() {
    game_.frames(1);
    ++framesRun_;
    lines_.poll();
    // Frames count too, in case the game time stood still (a paused game).
    if (gameTime() >= s_.maxSeconds || framesRun_ > (s_.maxSeconds + 60.0) * 60.0) throw OutOfTime{};
  }
  template <class Pred>
  void stepUntil(Pred done) {
    while (!done()) step();
  }

  engine::GameObject* ball(int n) const { return gm_->ballsArray[static_cast<std::size_t>(n - 1)]; }
  engine::Rigidbody* body(int n) const { return gm_->ballsRigidbodyArray[static_cast<std::size_t>(n - 1)]; }

  // ---- the match and the table

  void setUpMatch() {
    // A fresh store: the control choice and the help screen are behind this player.
    gm_->userSelControlDone = true;
    gm_->markFirstMatchPlayed();
    // The names and the match the set-up screens would have asked for.
    gm_->setPlayerName(0, "Player 1");
    gm_->setPlayerName(1, "Player 2");
    gm_->chooseGameMode(s_.mode);
    gm_->chooseModeType(s_.modeType);
    gm_->chooseAiDifficulty(s_.difficulty);
    gm_->chooseSnookerReds(s_.reds);
    gm_->chooseRacks(s_.racksSelected);
    beginRack(s_.breaker);
    placeBalls();
    for (const auto& [field, value] : s_.state) field->set(gm_, value);
    lines_.clearNotifications();
  }

  // Lays a rack as a new match or the next rack does, and opens play for `breaker` without
  // the toss and its notification: the breaker has the cue ball in hand behind the line.
  void beginRack(TURN breaker) {
    gm_->startGame();
    // startGame leads to the table; the rest test runs once there before the toss.
    stepUntil([&] { return GameManager::curScreen == "InGame" && !GameManager::bAnimateGui && gm_->ballIsStanding; });
    // What doToss would do, but with the file's breaker and without its notification.
    gm_->cancelInvoke("doToss");
    gm_->bTossAnnounced = true;
    GameManager::currentTurn = breaker;
    gm_->markFirstMatchPlayed();
    gm_->switchControls();
    gm_->gameStartAfterToss();
    breakInHand_ = gm_->bBallInHand;
  }

  void placeBalls() {
    std::vector<int> moved;
    for (const auto& [n, at] : s_.balls) {
      if (n == 0) {
        Vec3 p = gm_->thisTransform->position();
        gm_->thisTransform->setPosition({at.x, p.y, at.y});
        gm_->cueBody()->setVelocity(Vec3::zero());
        if (gm_->cueParentObjTransform) gm_->cueParentObjTransform->setPosition(gm_->thisTransform->position());
      } else {
        Vec3 p = ball(n)->transform().position();
        ball(n)->transform().setPosition({at.x, p.y, at.y});
        if (body(n)) body(n)->setVelocity(Vec3::zero());
      }
      moved.push_back(n);
    }
    for (int n : s_.off) {
      ball(n)->setActive(false);
      if (engine::Rigidbody* b = body(n)) b->setConstraints(b->constraints() | engine::Rigidbody::FreezePositionY);
    }
    for (int n : moved)
      if (int other = ballTouching(n); other >= 0)
        refuseScenario("\"balls\": " + ballName(n) + " lies on " + ballName(other));
  }

  static std::string ballName(int n) { return n == 0 ? "the cue ball" : "ball " + std::to_string(n); }
  Vec3 positionOf(int n) const { return n == 0 ? gm_->thisTransform->position() : ball(n)->transform().position(); }
  bool onTable(int n) const { return n == 0 || (ball(n) && ball(n)->activeSelf()); }

  // Another ball on the table closer than a ball's width to ball `n` (0 the cue ball), or -1.
  int ballTouching(int n) const {
    Vec3 p = positionOf(n);
    for (int other = 0; other <= GameManager::TOTAL_SNOOKER_BALLS_COUNT; ++other) {
      if (other == n || !onTable(other)) continue;
      Vec3 q = positionOf(other);
      float dx = p.x - q.x, dz = p.z - q.z;
      if (std::sqrt(dx * dx + dz * dz) < 1.0f - 1e-3f) return other;
    }
    return -1;
  }

  bool shotOver() const { return lines_.shotOver(); }

  // Waits for what the rules still have scheduled (a re-rack, a re-spot) and for the rest.
  void settle() {
    stepUntil([&] {
      if (!gm_->ballsReplaced || !shotOver()) return false;
      for (const char* call : kPendingRuleCalls)
        if (gm_->isInvoking(call)) return false;
      return true;
    });
  }

  // A decided rack ends the match unless more racks are to be played.
  bool matchDecided() const {
    if (s_.modeType == MODE_TYPE::SOLO) return true;
    int length = gm_->racksToPlay[static_cast<std::size_t>(s_.racksSelected)];
    return length == 1 || gm_->racksPlayed >= length;
  }

  // ---- the shots

  void playShot(const ScenarioShot& shot, int number) {
    settle();
    if (gm_->bGameOver) {
      if (matchDecided()) refuseShot(number, "the match has ended");
      // The next rack of a longer match, broken by the winner of the last, once its banner has gone.
      stepUntil([&] { return notificationScript::notifText.empty() && gm_->scheduledFunctionAfterNotif.empty(); });
      beginRack(gm_->gameWinner);
    }
    const bool computerToPlay = s_.modeType == MODE_TYPE::SINGLE_PLAYER && GameManager::currentTurn == TURN::PLAYER_2;
    if (shot.kind == ScenarioShot::Kind::Computer) {
      computerVisit(number);
    } else if (computerToPlay) {
      refuseShot(number, "the computer (PLAYER_2) is at the table: play its visit with {\"computer\": true}");
    } else if (shot.kind == ScenarioShot::Kind::PlaceCue) {
      placeCue(shot, number);
    } else {
      stroke(shot, number);
    }
    breakInHand_ = false;
  }

  void placeCue(const ScenarioShot& shot, int number) {
    if (!gm_->bBallInHand) refuseShot(number, "there is no ball in hand to place");
    Vec3 p = gm_->thisTransform->position();
    gm_->thisTransform->setPosition({shot.point.x, p.y, shot.point.y});
    // The drag's own limit keeps the ball where the rules allow it (behind the line at the break).
    gm_->limitBallInHand();
    if (int other = ballTouching(0); other >= 0) refuseShot(number, "the cue ball would lie on " + ballName(other));
    TURN player = GameManager::currentTurn;
    step();
    gm_->onClickPlaceCueOkBtn();
    step();
    Vec3 at = gm_->thisTransform->position();
    Json j;
    j["shot"] = number;
    j["player"] = turnName(player);
    j["placeCue"] = Json::array({roundedTo(at.x, 1e4), roundedTo(at.z, 1e4)});
    finishLine(j);
  }

  void stroke(const ScenarioShot& shot, int number) {
    if (gm_->bBallInHand) {
      // The break's ball in hand is taken where the cue ball stands when the file does not place it.
      if (!breakInHand_)
        refuseShot(number, "ball in hand is pending: place the cue ball first with {\"placeCue\": [x, z]}");
      gm_->onClickPlaceCueOkBtn();
      step();
    }
    Vec3 cue = gm_->thisTransform->position();
    float yaw = shot.yaw;
    if (shot.aim != ScenarioShot::Aim::Yaw) {
      Vec3 target;
      if (shot.aim == ScenarioShot::Aim::Ball) {
        if (!onTable(shot.ball)) refuseShot(number, "ball " + std::to_string(shot.ball) + " is not on the table");
        target = positionOf(shot.ball);
      } else {
        target = {shot.point.x, cue.y, shot.point.y};
      }
      float dx = target.x - cue.x, dz = target.z - cue.z;
      if (std::sqrt(dx * dx + dz * dz) < 1e-3f) refuseShot(number, "aims at the cue ball itself");
      // A yaw of 0 looks along +z, 90 along +x.
      yaw = engine::stableAtan2(dx, dz) * 180.0f / 3.14159265358979f;
    }
    aimCue(cue, yaw);
    gm_->setSpin(shot.spin);
    step();  // the guide follows the aim
    TURN player = GameManager::currentTurn;
    gm_->hitTheBall(static_cast<float>(shot.power));
    lines_.beginShot();
    stepUntil([&] { return shotOver(); });
    lines_.endShot();

    Json j;
    j["shot"] = number;
    j["player"] = turnName(player);
    j["power"] = shot.power;
    lines_.addStrokeFields(j);
    finishLine(j);
  }

  // The computer's visit: it places, aims and strikes by itself; each of its strokes gets a
  // line once the rules have resolved it, until the table passes on or the rack is decided.
  // Player 2 is the computer, which the rules start; player 1's visit is handed to it here (a
  // demo), as the rules hand a visit to the computer: its pots counted from none, and its
  // turn started for every stroke, since the rules give the table back to the person. A
  // stroke the rules did not start the computer for (player 1's after an illegal break's
  // re-rack, player 2's first when "state" puts it at the table) is started here too.
  void computerVisit(int number) {
    const TURN player = GameManager::currentTurn;
    if (player == TURN::PLAYER_1) gm_->aiResetVisitPots();
    for (int k = 1; !gm_->bGameOver && GameManager::currentTurn == player; ++k) {
      if (k > 1) settle();
      if (!computerUnderWay()) gm_->aiStart();
      int before = gm_->strikeCount;
      stepUntil([&] { return gm_->strikeCount != before || gm_->bGameOver; });
      if (gm_->bGameOver && gm_->strikeCount == before) break;
      lines_.beginShot();
      stepUntil([&] { return shotOver(); });
      lines_.endShot();

      Json j;
      j["shot"] = number;
      j["stroke"] = k;
      j["player"] = turnName(player);
      j["power"] = roundedTo(gm_->aiHitForce, 1e4);
      lines_.addStrokeFields(j);
      finishLine(j);
    }
  }

  // The computer has the table and one of its steps is pending (or waits for the banner).
  bool computerUnderWay() const {
    if (!gm_->aiPlaying) return false;
    if (gm_->scheduledFunctionAfterNotif == "aiModeBasedCall") return true;
    for (const char* call : kComputerSteps)
      if (gm_->isInvoking(call)) return true;
    return false;
  }

  // Turns the cue to `yaw` as the player's aim does: the aim turns the cue every frame to
  // its own value, so that value is set with it.
  void aimCue(Vec3 cue, float yaw) {
    gm_->holdAimAt(yaw);
    gm_->cueParentObjTransform->setPosition(cue);
    gm_->cueParentObjTransform->setRotation(engine::Quat::euler(0.0f, yaw, 0.0f));
  }

  void finishLine(Json& j) { lines_.finishLine(j, out_); }

  const Scenario& s_;
  std::ostream& out_;
  ShotLines lines_;  // outlives the game, whose probes point at it
  HeadlessGame game_;
  GameManager* gm_ = nullptr;
  bool breakInHand_ = false;  // the ball in hand pending is the break's
  long framesRun_ = 0;
};

}  // namespace

int runScenario(const ScenarioRunOptions& options, std::ostream& out, std::ostream& err) {
  std::string where = "scenario " + options.file + ": ";
  Scenario scenario;
  // A message may quote a key or a value of the file: what a terminal would act on is escaped.
  auto refused = [&](const ScenarioRefused& r) {
    err << engine::printable(where + r.message) << '\n';
    return kScenarioRefused;
  };
  try {
    scenario = parseScenario(readScenarioFile(options.file));
  } catch (const ScenarioRefused& r) {
    return refused(r);
  }

  Runner runner(scenario, out);
  if (!runner.start(options)) {
    err << where << "the game scene did not start\n";
    return kScenarioStartFailed;
  }
  try {
    runner.play();
  } catch (const ScenarioRefused& r) {
    return refused(r);
  } catch (const OutOfTime&) {
    runner.writeLastLine("maxSeconds");
    return kScenarioOutOfTime;
  }
  runner.writeLastLine("played");
  return kScenarioPlayed;
}

}  // namespace game
