/*
 * Plays player 1's side of a match through screen input and writes the strokes of both sides as
 * lines. runAutoplay drives the loop: while player 1 is to act it lets PlayerDriver play,
 * otherwise it steps single frames, and after either it polls ShotLines and compares the game's
 * strike count to see where a stroke began. The driver reads the game's state directly but acts on
 * it only by pushing input events through an AutoplayHost, which then steps the frames that
 * deliver them. Aim, slider and cue ball are steered by feedback, each move being worked out from
 * what the last one did. Waits have frame limits, and a closed host or a wait run out ends in
 * AutoplayStopped, which runAutoplay turns into an exit code.
 */
#include "game/platform/autoplay.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "engine/core/stable_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/world.h"
#include "engine/render/camera.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "game/core/ball_behaviours.h"
#include "game/core/game_manager.h"
#include "game/platform/headless_game.h"
#include "game/platform/shot_lines.h"
#include "game/rules/ball_on.h"
#include "game/ui/notification.h"

namespace game {

using engine::InputEvent;
using engine::Vec2;
using engine::Vec3;

namespace {
// A std::string, so that paths can be joined to it with +.
const std::string kRoot = kUiRoot;
constexpr int kScreenWait = 600;          // frames a screen change may take
constexpr float kY = 13.95f;              // a ball's centre at rest on the cloth
constexpr float kTopStrip = 0.93f;        // where on the screen's height the fine aiming drag runs
constexpr float kTableStrip = 0.55f;      // and the coarse one, over the table
constexpr float kCoarseAimAbove = 4.0f;   // degrees to turn for a coarse drag
constexpr float kFullPullPixels = 70.0f;  // reference pixels of the cue's pull for full power
constexpr float kAimTolerance = 0.01f;    // degrees

// Brings an angle difference into -180 to 180, so the aim turns the short way: 350 degrees becomes
// -10.
float wrapped(float degrees) { return std::remainder(degrees, 360.0f); }
}  // namespace

bool HeadlessHost::frame() {
  // Always true, as this host never reports closing; on it a run can only be stopped by a failed
  // check or a wait's limit.
  game_.frames(1);
  return true;
}
void HeadlessHost::push(const InputEvent& event) { game_.push(event); }
engine::World& HeadlessHost::world() { return game_.world(); }

// The inner backend alone decides about quitting. Clearing the list hands each scripted event out
// once; left in, a press would be repeated every frame.
void ScriptedBackend::pollEvents(std::vector<InputEvent>& events, bool& quit) {
  inner_->pollEvents(events, quit);
  events.insert(events.end(), pending.begin(), pending.end());
  pending.clear();
}

engine::World& AppHost::world() { return app_.world(); }

// The generator takes 32 bits of seed, so seeds that differ only above those give the same hand.
PlayerDriver::PlayerDriver(AutoplayHost& host, std::uint64_t seed)
    : host_(host), hand_(static_cast<std::mt19937::result_type>(seed)) {}

GameManager& PlayerDriver::controller() {
  // Looked up once and kept, so the controller found first must outlive the driver's use of it.
  if (!gm_) {
    waitFor([&] { return findController(host_.world()) != nullptr; }, kScreenWait, "the game scene");
    gm_ = findController(host_.world());
  }
  return *gm_;
}

// ---- the pointer -------------------------------------------------------------------------

void PlayerDriver::frames(int n) {
  for (int i = 0; i < n; ++i)
    if (!host_.frame()) throw AutoplayStopped("the window was closed");
}

// One event, then one frame, so that the game sees each step of a drag in a frame of its own and
// the driver can read its effect before choosing the next.
void PlayerDriver::pointer(InputEvent::Kind kind, Vec2 at) {
  host_.push({kind, 0, at, engine::Key::Unknown, {}});
  frames(1);
}

void PlayerDriver::release(Vec2 at) { pointer(InputEvent::Kind::PointerUp, at); }

void PlayerDriver::tap(Vec2 at) {
  // Press and release go into the same frame, unlike a drag's.
  host_.push({InputEvent::Kind::PointerDown, 0, at, engine::Key::Unknown, {}});
  host_.push({InputEvent::Kind::PointerUp, 0, at, engine::Key::Unknown, {}});
  frames(1);
}

// Takes the full path, so callers put kRoot in front. An object that is missing, hidden or without
// a rectangle throws here, before any tap is sent.
void PlayerDriver::pressButton(const std::string& path) {
  engine::GameObject* o = host_.world().find(path);
  if (!o || !o->activeInHierarchy()) throw AutoplayStopped(path + " is not shown");
  auto* rect = o->getComponent<engine::RectTransform>();
  if (!rect) throw AutoplayStopped(path + " has no rectangle");
  // Corners 0 and 2 lie on a diagonal, so their mean is the middle.
  auto c = rect->worldCorners();
  tap((c[0] + c[2]) * 0.5f);
}

void PlayerDriver::type(const std::string& path, const std::string& text) {
  settle();
  pressButton(kRoot + path);
  // Clears at most 40 characters, and in a frame before the new text arrives. An empty text just
  // leaves the field cleared.
  for (int i = 0; i < 40; ++i) host_.push({InputEvent::Kind::KeyDown, 0, {}, engine::Key::Backspace, {}});
  frames(1);
  if (!text.empty()) host_.push({InputEvent::Kind::Text, 0, {}, engine::Key::Unknown, text});
  frames(1);
  tap({2, 2});  // a tap elsewhere ends the edit
}

bool screensAtRest(const GameManager& gm) {
  // The string "null" stands for no screen waiting, so it is compared as text. The button
  // animation must also have reached its target, not merely have been started.
  return !GameManager::bAnimateGui && GameManager::btnAnimValue == gm.btnAnimTarget &&
         gm.screenToGoAfterMenuAnim == "null" && gm.whatToDoAfterMenuAnim.empty();
}

std::string PlayerDriver::settle() {
  GameManager& gm = controller();
  waitFor([&] { return screensAtRest(gm); }, kScreenWait, "a screen change to end");
  return GameManager::curScreen;
}

std::string PlayerDriver::press(const std::string& path) {
  settle();
  pressButton(kRoot + path);
  // settle steps no frame when everything looks at rest, so this one gives the press time to begin
  // its screen change before that is asked.
  frames(1);
  return settle();
}

Vec2 PlayerDriver::screenOf(Vec3 p) {
  Vec3 s = controller().cameraObjCamera->worldToScreenPoint(p);
  return {s.x, s.y};
}

// ---- the menus ---------------------------------------------------------------------------

void PlayerDriver::startMatch(GAME_MODE mode, AI_DIFFICULTY level, int racks, int reds, CONTROLS control) {
  if (settle() != "MainMenu")
    throw AutoplayStopped("the match starts from the main menu, not " + GameManager::curScreen);
  const bool solo = mode == GAME_MODE::TIME_TRIAL || mode == GAME_MODE::MATRIX || mode == GAME_MODE::PRACTICE;
  // In the order of GAME_MODE.
  static const char* const kModeButtons[] = {"EightBallBtn", "NineBallBtn", "UkEightBallBtn", "TimeTrialBtn",
                                             "MatrixBtn",    "PracticeBtn", "SnookerBtn"};
  // The enum's value is the index, so kModeButtons must follow GAME_MODE exactly: NINE_BALL, value
  // 1, presses NineBallBtn.
  press("MainMenu/" + std::string(kModeButtons[static_cast<int>(mode)]));
  if (mode == GAME_MODE::SNOOKER) press("SnookerRedSelect/Reds" + std::to_string(reds) + "Btn");
  if (solo) {
    type("EnterNameSolo/BG/Group/NamePlayer1", "Ann");
    press("EnterNameSolo/BG/Group/StartBtn");
  } else {
    press("ModeTypeSelect/ButtonsParent/VsComputerBtn");
    type("EnterName/NamePlayer1", "Ann");
    // The match length becomes a button index: 1 rack gives Rack0, 3 gives Rack1 and 5 gives
    // Rack2. Lengths between fall to the lower one, so 4 also gives Rack1.
    press("EnterName/BG/Group/Rack" + std::to_string(racks >= 5 ? 2 : racks >= 3 ? 1 : 0));
    press("EnterName/BG/Group/ForSinglePlayer/Ai" + std::to_string(static_cast<int>(level)));
    press("EnterName/BG/Group/StartBtn");
  }
  // The first start asks for the control scheme, then shows the help.
  if (GameManager::curScreen == "SelectControl") {
    press("SelectControl/BG/Group/ControlBtn" + std::to_string(static_cast<int>(control)));
    press("SelectControl/BG/Group/ContinueBtn");
  }
  if (GameManager::curScreen == "Help") {
    tap({10, 10});
    settle();
  }
  // Also covers the starts on which neither the control scheme nor the help was shown.
  waitFor([&] { return GameManager::curScreen == "InGame" && !GameManager::bAnimateGui; }, kScreenWait, "the table");
}

void PlayerDriver::quitFromPause() {
  press("InGame/PauseBtn");
  press("Pause/BG/Buttons/QuitBtn");
  press("MessageBox/BG/Buttons/Btn2");
}

// ---- the table ---------------------------------------------------------------------------

bool PlayerDriver::toPlay() {
  // A cue ball in hand and a power meter not yet active do not count against readiness here; play
  // deals with both.
  GameManager& gm = controller();
  return GameManager::curScreen == "InGame" && gm.bTossDone && !gm.bGameOver && !gm.aiPlaying &&
         GameManager::currentTurn == TURN::PLAYER_1 && gm.ballIsStanding && gm.ballsReplaced &&
         notificationScript::notifText.empty() && !GameManager::bAnimateGui;
}

float PlayerDriver::play() {
  GameManager& gm = controller();
  // One call does one act. After putting the ball down, or after a frame spent waiting for the
  // power meter, it returns -1 and the caller asks again once toPlay holds.
  if (gm.bBallInHand) {
    putDown();
    return -1.0f;
  }
  if (!gm.powerMeterActive) {
    frames(1);
    return -1.0f;
  }
  frames(20);  // the power meter slides in
  Shot s = chooseShot();
  // The hand's error from the generator's bits by plain arithmetic: the C++ libraries'
  // distributions are each their own, and the browser build's is not the desktop's.
  const float u = static_cast<float>(hand_() >> 8) / static_cast<float>(1u << 24);
  // The top 24 bits of the draw give u from 0 up to but not including 1, which a float holds
  // exactly. The error thus runs from -0.4 to just under 0.4 degrees: u = 0.75 turns the aim by
  // +0.2.
  s.yaw += -kHandError + 2.0f * kHandError * u;
  aimAt(s.yaw);
  if (gm.bGameOver) return -1.0f;  // the time trial's clock ran out while the player aimed
  strike(s.power);
  return s.power;
}

// The cue ball goes down where it lies, or on the first free spot of the area.
void PlayerDriver::putDown() {
  GameManager& gm = controller();
  const float back = gm.gameMode == GAME_MODE::SNOOKER ? -12.78f : -13.25f;
  // Tried in this order, beginning in the middle of the line at back and moving to the sides and
  // further behind it when a spot is refused.
  const std::vector<Vec3> spots{{0, kY, back},        {-2, kY, back - 1}, {2, kY, back - 1},  {-3.5f, kY, back - 2},
                                {3.5f, kY, back - 2}, {0, kY, back - 3},  {-1, kY, back - 4}, {1, kY, back - 4}};
  // The first OK is pressed without a drag, to keep the ball where it lies; if the game accepts
  // it, bBallInHand falls and the loop below returns at once.
  frames(1);
  pressButton(kRoot + "InGame/OkBtn/Btn");
  frames(1);
  for (const Vec3& spot : spots) {
    if (!gm.bBallInHand) return;
    placeCueBall(spot);
  }
  if (gm.bBallInHand) throw AutoplayStopped("no free spot to put the cue ball down");
}

bool PlayerDriver::placeCueBall(Vec3 spot) {
  GameManager& gm = controller();
  // Up to three drags, each ending within 0.05 units of the spot. A ball already that near is not
  // dragged at all, only confirmed with OK.
  for (int attempt = 0; attempt < 3; ++attempt) {
    Vec3 cue = gm.thisTransform->position();
    const Vec3 before = cue;
    if (engine::stableHypot(cue.x - spot.x, cue.z - spot.z) < 0.05f) break;
    Vec2 at = screenOf(cue);
    pointer(InputEvent::Kind::PointerDown, at);
    for (int i = 0; i < 90; ++i) {
      cue = gm.thisTransform->position();
      if (engine::stableHypot(cue.x - spot.x, cue.z - spot.z) < 0.05f) break;
      // The finger moves by the gap still seen on the screen between ball and spot, not to the
      // spot itself, so any offset between finger and ball corrects itself.
      Vec2 step = screenOf({spot.x, cue.y, spot.z}) - screenOf(cue);
      float len = step.length();
      // At most 25 pixels a frame: a step of (30, 40) is 50 long and is halved to (15, 20).
      if (len > 25.0f) step = step * (25.0f / len);
      at = at + step;
      pointer(InputEvent::Kind::PointerMove, at);
    }
    release(at);
    // The rules' limit holds the ball short of the spot: it goes down there.
    Vec3 now = gm.thisTransform->position();
    if (engine::stableHypot(now.x - before.x, now.z - before.z) < 0.01f) break;
  }
  frames(1);  // the frame holds the ball inside the area
  pressButton(kRoot + "InGame/OkBtn/Btn");
  frames(1);
  return !gm.bBallInHand;
}

// The aim turns as much as the finger moves times its speed, so the drag is steered: each
// frame's move is chosen from how far the last one turned the aim. Long turns are dragged
// over the table, the last degrees along the top of the screen, where the aim turns finely.
void PlayerDriver::aimAt(float yaw) {
  GameManager& gm = controller();
  // Measured against the target the drag sets, not the displayed aim that trails behind it.
  auto error = [&] { return wrapped(yaw - gm.inputToRotTarget.x); };
  for (int drag = 0; drag < 24 && std::fabs(error()) > kAimTolerance && !gm.bGameOver; ++drag) {
    // Chosen anew for each drag, so a long turn starts over the table and is finished on the top
    // strip.
    const bool fine = std::fabs(error()) < kCoarseAimAbove;
    Vec2 at{gm.screenWidth * 0.45f, gm.screenHeight * (fine ? kTopStrip : kTableStrip)};
    pointer(InputEvent::Kind::PointerDown, at);
    float c = fine ? 0.002f : 0.01f;  // degrees per pixel squared, learned as the drag goes
    for (int i = 0; i < 200; ++i) {
      float e = error();
      // A coarse drag stops at 2 degrees, half the limit that called for it, so the next drag is
      // surely a fine one.
      if (std::fabs(e) <= kAimTolerance || (!fine && std::fabs(e) < 0.5f * kCoarseAimAbove)) break;
      // The turn is taken to grow with the square of the move, so the move is the root of error
      // over c: 0.8 degrees at c = 0.002 gives 20 pixels. The cap of 30 keeps a poor first guess
      // of c from throwing the aim far off.
      float dx = std::copysign(std::min(std::sqrt(std::fabs(e) / c), 30.0f), e);
      // Drags start at 45% of the width and stay between 25% and 65%; at the edge the finger lifts
      // and the next drag starts from the middle again.
      if (at.x + dx < gm.screenWidth * 0.25f || at.x + dx > gm.screenWidth * 0.65f) break;  // a fresh drag
      float before = gm.inputToRotTarget.x;
      at.x += dx;
      pointer(InputEvent::Kind::PointerMove, at);
      float turned = wrapped(gm.inputToRotTarget.x - before);
      // Half old guess, half measurement: 20 pixels that turned 1.2 degrees measure 0.003, so
      // 0.002 becomes 0.0025. Moves that turned nothing or the wrong way are left out, which keeps
      // c above zero for the division and the root.
      if (turned * dx > 0 && std::fabs(dx) > 0.05f) c = 0.5f * c + 0.5f * turned / (dx * std::fabs(dx));
    }
    // Held still for a frame, so the release does not flick the aim on.
    frames(1);
    release(at);
  }
  // (The time trial's clock may end the match meanwhile, and the aim with it.)
  waitFor(
      [&] {
        // The displayed aim must come within 0.005 degrees of its target before the stroke, or the
        // cue would still be turning when it strikes.
        return gm.bGameOver || std::fabs(wrapped(gm.inputToRotValue.x - gm.inputToRotTarget.x)) < kAimTolerance * 0.5f;
      },
      120, "the aim to come to rest");
  frames(1);  // the guide follows the aim
}

void PlayerDriver::strike(float power) {
  GameManager& gm = controller();
  if (gm.bGameOver) return;
  // Kept to compare afterwards: either control must raise the count by exactly one, or the run
  // stops rather than waiting for a stroke that never happened.
  const int strikes = gm.strikeCount;
  if (gm.controlMode[static_cast<std::size_t>(GameManager::currentTurn)] == CONTROLS::DRAG_CUE) {
    // A press on the cue behind the ball, a pull straight down the screen, and back.
    Vec2 at = screenOf(gm.cueObjectTransform->transformPoint({0, 0, -4}));
    pointer(InputEvent::Kind::PointerDown, at);
    if (!gm.settingPowerNow) throw AutoplayStopped("the press missed the cue");
    // Reference pixels become real ones through screenMul: half power is 35 of them, or 70 on a
    // screen with a factor of 2.
    const float pull = power * kFullPullPixels * gm.screenMul;
    // Drawn back in six equal steps, then returned to the start in a single frame, which is the
    // push that strikes.
    for (int i = 1; i <= 6; ++i) pointer(InputEvent::Kind::PointerMove, at - Vec2{0, pull * static_cast<float>(i) / 6});
    pointer(InputEvent::Kind::PointerMove, at);
    release(at);
    if (gm.strikeCount != strikes + 1) throw AutoplayStopped("the cue's push did not strike");
    return;
  }
  const std::string meter = kRoot + "InGame/PowerMeters/Parent/SetPower/";
  auto* slider = host_.world().find(meter + "Slider")->getComponent<engine::Slider>();
  auto area = host_.world().find(meter + "Slider/HandleArea")->getComponent<engine::RectTransform>()->worldCorners();
  auto handle =
      host_.world().find(meter + "Slider/HandleArea/Handle")->getComponent<engine::RectTransform>()->worldCorners();
  Vec2 at = (handle[0] + handle[2]) * 0.5f;
  // The handle's travel in pixels, used to turn a difference in slider value into a finger move.
  const float height = area[2].y - area[0].y;
  pointer(InputEvent::Kind::PointerDown, at);
  for (int i = 0; i < 20 && std::fabs(slider->value() - power) > 0.002f; ++i) {
    // Moves by what is still missing: from 0 to 0.45 on a height of 400 is 180 pixels up. Reading
    // the value again each time corrects any offset, until it is within 0.002 or 20 moves are
    // spent.
    at.y += (power - slider->value()) * height;
    pointer(InputEvent::Kind::PointerMove, at);
  }
  release(at);
  if (gm.bGameOver) return;  // the clock ran out while the slider moved
  pressButton(meter + "StrikeBtn");
  if (gm.strikeCount != strikes + 1) throw AutoplayStopped("the strike button did not strike");
}

bool PlayerDriver::aimIntoPocket() {
  GameManager& gm = controller();
  Vec3 cue = gm.thisTransform->position();
  float best = 1e9f;
  float yaw = 0;
  for (const Vec3& p : gm.holesTriggerPos) {
    float d = engine::distance(cue, {p.x, cue.y, p.z});
    // The pocket is taken at the cue ball's height, so the path runs level. The distance is
    // compared first, so the cast is made only for pockets nearer than the best so far.
    if (d < best && clear(cue, {p.x, cue.y, p.z}, 0.49f)) {
      best = d;
      // Yaw is measured from the z axis towards x, hence x before z: a pocket 3 along each lies at
      // 45 degrees.
      yaw = engine::stableAtan2(p.x - cue.x, p.z - cue.z) * engine::kRad2Deg;
    }
  }
  // The starting value of 1e9 survives only when no pocket was clear; the aim is then left as it
  // was.
  if (best > 1e8f) return false;
  aimAt(yaw);
  return true;
}

std::vector<int> PlayerDriver::legalBalls() {
  GameManager& gm = controller();
  std::vector<int> v;
  // Ball n sits at index n - 1. Balls that are no longer active are left out, so the list can be
  // empty.
  for (int n : ballsOn(gm).ascending())
    if (gm.ballsArray[static_cast<std::size_t>(n - 1)]->activeSelf()) v.push_back(n);
  return v;
}

bool PlayerDriver::clear(Vec3 from, Vec3 to, float radius) {
  float d = engine::distance(from, to);
  // Answered before the division by d, which would otherwise give no usable direction.
  if (d < 1e-3f) return true;
  engine::RaycastHit hit;
  return !host_.world().physics().sphereCast(from, radius, (to - from) / d, hit, d, controller().ballLineLayerMask);
}

PlayerDriver::Shot PlayerDriver::chooseShot() {
  GameManager& gm = controller();
  auto ballAt = [&](int n) { return gm.ballsArray[static_cast<std::size_t>(n - 1)]->transform().position(); };
  Vec3 cue = gm.thisTransform->position();
  auto yawTo = [&](Vec3 p) { return engine::stableAtan2(p.x - cue.x, p.z - cue.z) * engine::kRad2Deg; };
  const bool snooker = gm.gameMode == GAME_MODE::SNOOKER;
  // The break skips the search for a pocket: full power at ball 1, or in snooker 0.45 at ball 2.
  if (gm.strikeCount == 0) return {yawTo(ballAt(snooker ? 2 : 1)), snooker ? 0.45f : 1.0f};
  std::vector<int> balls = legalBalls();
  // Also the limit: a cut of 75 degrees or more is never taken, and each shot found lowers the bar
  // for the next.
  float bestCut = 75.0f;
  Shot best{0, 0};
  bool found = false;
  int nearest = -1;
  float nearestD = 1e9f;
  for (int n : balls) {
    Vec3 b = ballAt(n);
    float d = engine::distance(cue, b);
    if (d < nearestD) {
      nearestD = d;
      nearest = n;
    }
    for (const Vec3& p : gm.holesTriggerPos) {
      Vec3 u = (p - b).normalized();
      // Where the cue ball's centre must be on contact: one unit, a ball's width, behind the ball
      // on its line to the pocket. With the ball at z = 0 and the pocket at z = 10, that is z =
      // -1.
      Vec3 ghost = b - u;
      Vec3 line = ghost - cue;
      float cut = engine::angleBetween(line, u);
      if (cut >= bestCut) continue;
      // The cast stops 0.6 short of the contact point, so the ball aimed at does not count as
      // being in the way.
      if (!clear(cue, ghost - line.normalized() * 0.6f, 0.49f)) continue;
      engine::RaycastHit hit;
      // Starts a full unit beyond the ball's centre with a radius just under half, so the ball
      // does not block its own path to the pocket.
      if (host_.world().physics().sphereCast(b + u, 0.48f, u, hit, engine::distance(b, p), gm.ballsLayerMask)) continue;
      bestCut = cut;
      // Power grows with the way both balls travel: 11 + 16.5 units over 55 gives 0.5. Short shots
      // are held up to 0.2 and long ones down to 0.85.
      best = {yawTo(ghost), engine::clamp((line.length() + engine::distance(b, p)) / 55.0f, 0.2f, 0.85f)};
      found = true;
    }
  }
  if (found) return best;
  // With no legal ball left standing there is still a stroke, at yaw 0, so the loop in runAutoplay
  // goes on.
  if (nearest < 0) return {0, 0.5f};
  return {yawTo(ballAt(nearest)), 0.5f};
}

// ---- a whole match -----------------------------------------------------------------------

int runAutoplay(AutoplayHost& host, const AutoplayOptions& options, std::ostream& out, std::ostream& err) {
  PlayerDriver player(host, options.seed);
  ShotLines lines;
  try {
    GameManager& gm = player.controller();
    // Attached before the menus are played; what was announced on the way to the table is dropped
    // again below.
    lines.attach(host.world(), gm);
    player.startMatch(options.mode, options.level, options.racks, options.reds);
    lines.clearNotifications();
    // Taken at the table, so time spent in the menus counts neither towards maxSeconds nor in the
    // reported gameTime.
    const double start = host.world().clock().gameTime();
    const bool solo = gm.modeType == MODE_TYPE::SOLO;

    int shot = 0, strikes = gm.strikeCount;
    bool inShot = false;
    ScenarioJson line;
    auto lastLine = [&](const char* result) {
      ScenarioJson j;
      j["result"] = result;
      j["gameTime"] = roundedTo(host.world().clock().gameTime() - start, 1000.0);
      j["winner"] = lines.winner();
      j["state"] = lines.state();
      writeJsonLine(out, j);
    };
    for (;;) {
      if (host.world().clock().gameTime() - start > options.maxSeconds) {
        lastLine("maxSeconds");
        return kAutoplayOutOfTime;
      }
      const std::string& screen = GameManager::curScreen;
      // A stroke still under way is finished first, so its line is written before the rack's end
      // is acted on.
      if ((screen == "GameOver" || screen == "GameOverSolo") && !inShot) {
        player.settle();
        // racksSelected is an index into the match lengths, held to 0 to 2 so that it stays within
        // the table.
        int length = gm.racksToPlay[static_cast<std::size_t>(engine::clamp(gm.racksSelected, 0, 2))];
        if (solo || gm.racksPlayed >= length) break;
        player.press("GameOver/PlayAgainBtn");  // the next rack
        continue;
      }
      // Practice leaves by the pause menu, once enough racks are cleared and the table is ready
      // for player 1.
      if (gm.gameMode == GAME_MODE::PRACTICE && gm.practiceCurRackNum >= options.racks && player.toPlay()) {
        lastLine("played");
        player.quitFromPause();
        return kAutoplayPlayed;
      }
      if (!inShot && player.toPlay())
        player.play();
      else
        player.frames(1);
      lines.poll();
      // Catches the strokes of both sides alike, whether struck inside play just now or by the
      // computer during a plain frame.
      if (gm.strikeCount != strikes) {
        strikes = gm.strikeCount;
        lines.beginShot();
        inShot = true;
        line = ScenarioJson::object();
        // Counts on through all racks of the match.
        line["shot"] = ++shot;
        line["player"] = turnName(GameManager::currentTurn);
        // The stroke has just set the cue ball going at 100 units a second at full power.
        line["power"] = roundedTo(gm.aiPlaying ? gm.aiHitForce : gm.cueBody()->speed() / 100.0f, 1e4);
      }
      if (inShot && lines.shotOver()) {
        // The shot is closed before its fields are gathered and its line is written.
        lines.endShot();
        inShot = false;
        lines.addStrokeFields(line);
        lines.finishLine(line, out);
      }
    }
    // Written before the button is pressed, so the winner and state are those at the match's end,
    // not the menu's.
    lastLine("played");
    player.press(gm.modeType == MODE_TYPE::SOLO ? "GameOverSolo/MainMenuBtn" : "GameOver/MainMenuBtn");
  } catch (const AutoplayStopped& s) {
    // Lines already written stay in out, but a stopped run gets no result line.
    err << "autoplay: " << s.why << '\n';
    return kAutoplayStopped;
  }
  return kAutoplayPlayed;
}

std::optional<GAME_MODE> gameModeNamed(std::string_view name) {
  static const char* const kNames[] = {"EIGHT_BALL", "NINE_BALL", "UK_EIGHT_BALL", "TIME_TRIAL",
                                       "MATRIX",     "PRACTICE",  "SNOOKER"};
  // The position in kNames becomes the enum's value, so both must keep the same order. Names must
  // match exactly, capitals included; anything else gives an empty result.
  for (int i = 0; i < 7; ++i)
    if (name == kNames[i]) return static_cast<GAME_MODE>(i);
  return std::nullopt;
}

std::optional<AI_DIFFICULTY> aiDifficultyNamed(std::string_view name) {
  if (name == "EASY") return AI_DIFFICULTY::EASY;
  if (name == "MEDIUM") return AI_DIFFICULTY::MEDIUM;
  if (name == "HARD") return AI_DIFFICULTY::HARD;
  return std::nullopt;
}

}  // namespace game
