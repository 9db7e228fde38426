#include "game/platform/soak_checks.h"

#include <cmath>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/stable_math.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/world.h"
#include "game/core/ball_behaviours.h"
#include "game/core/game_manager.h"

namespace game {

namespace {

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string text(Vec3 v) {
  std::ostringstream s;
  s << '(' << v.x << ", " << v.y << ", " << v.z << ')';
  return s.str();
}

// A ball's centre lies between these heights from the cloth (13.95) down to the bottom of a
// pocket (10.55 and its half-ball); above, it has left the table.
constexpr float kLowest = 10.0f;
constexpr float kHighest = 15.5f;

}  // namespace

void SoakChecks::fail(engine::World& world, const std::string& what) {
  if (!failure_.empty()) return;
  std::ostringstream s;
  s << what << " (frame " << seen_.frames << ", game time " << world.clock().gameTime() << " s, screen "
    << GameManager::curScreen << ")";
  failure_ = s.str();
}

bool SoakChecks::afterFrame(engine::World& world) {
  if (!failure_.empty()) return false;
  ++seen_.frames;
  if (errorsAtStart_ < 0) errorsAtStart_ = engine::log::errorCount();

  if (engine::log::errorCount() != errorsAtStart_) fail(world, "an error was logged");

  const engine::Scheduler& scheduler = world.scheduler();
  seen_.mostPending = std::max(seen_.mostPending, scheduler.pendingCount());
  seen_.mostTasks = std::max(seen_.mostTasks, scheduler.taskCount());
  if (scheduler.pendingCount() > limits_.pendingCalls)
    fail(world, std::to_string(scheduler.pendingCount()) + " scheduled calls pending");
  if (scheduler.taskCount() > limits_.frameTasks)
    fail(world, std::to_string(scheduler.taskCount()) + " frame tasks running");

  // The loading scene has no table; the checks of the table wait for the game scene.
  if (GameManager* gm = findController(world)) {
    checkBalls(world, *gm);
    checkShot(world, *gm);
  } else {
    inShot_ = false;
  }
  return failure_.empty();
}

void SoakChecks::checkBalls(engine::World& world, GameManager& gm) {
  auto nearPocket = [&](Vec3 p) {
    for (const Vec3& h : gm.holesTriggerPos)
      if (engine::stableHypot(p.x - h.x, p.z - h.z) < limits_.pocketMouth) return true;
    return false;
  };
  auto check = [&](const std::string& name, engine::GameObject* ball, engine::Rigidbody* body) {
    if (!ball || !ball->activeInHierarchy()) return;  // pocketed, or not in this mode's set
    const Vec3 p = ball->transform().position();
    if (!finite(p)) return fail(world, name + " is at " + text(p));
    if (body && !finite(body->velocity())) return fail(world, name + " moves at " + text(body->velocity()));
    const Vec3 limit = gm.MAX_PLAY_AREA_LIMIT;
    const bool offCloth =
        std::fabs(p.x) > limit.x + limits_.cushionGive || std::fabs(p.z) > limit.z + limits_.cushionGive;
    if (offCloth && !nearPocket(p))
      return fail(world, name + " is outside the cushions at " + text(p) +
                             (body ? ", moving at " + text(body->velocity()) : std::string()));
    if (p.y < kLowest || p.y > kHighest) return fail(world, name + " has left the table at " + text(p));
  };
  if (gm.thisTransform) check("the cue ball", &gm.gameObject(), gm.thisRigidbody);
  for (std::size_t i = 0; i < gm.ballsArray.size(); ++i)
    check("ball " + std::to_string(i + 1), gm.ballsArray[i], gm.ballsRigidbodyArray[i]);
}

// A shot runs from the stroke (the stroke count moves on) until the rest test has resolved
// it. A match that ends or is left meanwhile ends the watch (the time trial's clock, a quit).
void SoakChecks::checkShot(engine::World& world, GameManager& gm) {
  const double now = world.clock().gameTime();
  const bool atTable = GameManager::curScreen == "InGame" || GameManager::curScreen == "Pause";
  const bool struck = shotGame_ == &gm && gm.strikeCount > lastStrike_;
  if (inShot_ && (struck || shotGame_ != &gm || gm.ballIsStanding || gm.bGameOver || !atTable)) {
    inShot_ = false;
    ++seen_.shots;
    seen_.longestShot = std::max(seen_.longestShot, now - shotStart_);
  }
  if (struck && atTable && !gm.bGameOver && !gm.ballIsStanding) {
    inShot_ = true;
    shotStart_ = now;
  }
  shotGame_ = &gm;
  lastStrike_ = gm.strikeCount;
  if (inShot_ && now - shotStart_ > limits_.shotSeconds) {
    std::ostringstream s;
    s << "shot " << gm.strikeCount << " not at rest " << now - shotStart_ << " s after the stroke";
    fail(world, s.str());
  }
}

}  // namespace game
