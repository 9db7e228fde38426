/*
 * Watches a running shot and writes it out as one JSON line. Probes on the cue ball and the pocket
 * triggers call back through a shared slot holding the ShotLines address, so they can outlive it.
 * beginShot records which balls are on the table; poll and the contact callbacks compare the game
 * with that record until endShot, and finishLine prints the result. attach must come first, since
 * poll alone tests for a missing controller.
 */
#include "game/platform/shot_lines.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/world.h"
#include "game/core/ball_behaviours.h"
#include "game/core/game_manager.h"
#include "game/ui/notification.h"

namespace game {

namespace {

// Recurses through objects and arrays; keys and plain values go through dump(), which does the
// quoting and escaping. An object holding a list prints as {"a": [1, 2]}, an empty one as {}.
void appendLine(std::string& s, const ScenarioJson& j) {
  if (j.is_object()) {
    s += '{';
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (!first) s += ", ";
      first = false;
      s += ScenarioJson(it.key()).dump();
      s += ": ";
      appendLine(s, it.value());
    }
    s += '}';
  } else if (j.is_array()) {
    s += '[';
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (i) s += ", ";
      appendLine(s, j[i]);
    }
    s += ']';
  } else {
    s += j.dump();
  }
}

// Stays on its object for the game's life: a later ShotLines takes it over, so a game that
// plays match after match carries one probe per object, and a probe whose ShotLines has gone
// does nothing.
class ShotProbe : public engine::Behaviour {
 public:
  // Shared ownership keeps the slot itself alive after the ShotLines has gone, so live() reads a
  // null instead of freed memory.
  std::shared_ptr<ShotLines*> lines;
  bool onCueBall = false;
  void fixedUpdate() override { poll(); }
  void update() override { poll(); }
  void lateUpdate() override { poll(); }
  void onCollisionEnter(const engine::Collision& c) override {
    if (!live()) return;
    // Must precede the poll, which may take lastBallContact_ as the first touch.
    if (onCueBall && c.collider) (*lines)->cueBallContact(c.collider->gameObject());
    poll();
  }
  void onTriggerEnter(engine::Collider& other) override {
    if (!live()) return;
    if (onCueBall) (*lines)->cueBallEnteredTrigger(other.gameObject());
    poll();
  }

 private:
  bool live() const { return lines && *lines; }
  void poll() {
    if (live()) (*lines)->poll();
  }
};

// The probe of `object`, added the first time.
ShotProbe& probeOn(engine::GameObject& object) {
  if (auto* p = object.getComponent<ShotProbe>()) return *p;
  return object.addComponent<ShotProbe>();
}

}  // namespace

void writeJsonLine(std::ostream& out, const ScenarioJson& j) {
  std::string line;
  appendLine(line, j);
  out << line << '\n';
  // Flushed per line, so a reader on a pipe gets each line as soon as it is written.
  out.flush();
}

double roundedTo(double v, double scale) {
  double r = std::round(v * scale) / scale;
  return r == 0.0 ? 0.0 : r;
}

ShotLines::~ShotLines() {
  if (self_) *self_ = nullptr;
}

void ShotLines::attach(engine::World& world, GameManager& gm) {
  gm_ = &gm;
  // On a second attach this silences whatever still holds the old slot, including the banner's
  // callback.
  if (self_) *self_ = nullptr;
  self_ = std::make_shared<ShotLines*>(this);
  ShotProbe& cue = probeOn(gm.gameObject());
  cue.lines = self_;
  cue.onCueBall = true;
  // The pocket triggers: a ball that drops is seen in the event that took it off the table.
  std::function<void(engine::Transform&)> visit = [&](engine::Transform& t) {
    if (auto* h = t.gameObject().getComponent<holesTrigger>(); h && !h->onlyForSound)
      probeOn(t.gameObject()).lines = self_;
    for (engine::Transform* c : t.children()) visit(*c);
  };
  for (engine::GameObject* root : world.roots()) visit(root->transform());
  // Forgetting the banner makes watchBanner install a callback with the new slot; one left from an
  // earlier attach holds a slot that is now null.
  banner_ = nullptr;
  watchBanner();
}

void ShotLines::beginShot() {
  inShot_ = true;
  scripted_ = gm_->checkPhysicsStepBallTouch;
  scriptedTarget_ = scripted_ && gm_->firstTargetBallToHit ? gm_->ballNumberOf(*gm_->firstTargetBallToHit) : 0;
  lastBallContact_ = firstTouch_ = 0;
  pocketed_.clear();
  cuePocketed_ = false;
  // Index i stands for ball i + 1. Empty entries become false, so poll skips them before it
  // dereferences the ball.
  for (std::size_t i = 0; i < onTableAtStroke_.size(); ++i)
    onTableAtStroke_[i] = gm_->ballsArray[i] && gm_->ballsArray[i]->activeSelf();
}

void ShotLines::watchBanner() {
  notificationScript* banner = gm_->notifScriptComp;
  // A banner of a scene loaded again may sit where the last one was: it has no watch yet.
  if (!banner || (banner == banner_ && banner->onShown)) return;
  banner_ = banner;
  // Captures the slot by value rather than this, so a banner shown after the ShotLines has gone
  // does nothing.
  banner->onShown = [self = self_](const std::string& text) {
    if (*self) (*self)->bannerShown(text);
  };
}

void ShotLines::poll() {
  if (!gm_) return;
  watchBanner();
  if (!inShot_) return;

  if (gm_->cueBallPotted) cuePocketed_ = true;
  // Waits until the controller has dropped its pending touch check. While no contact is known the
  // value stays 0 and the next poll tries again.
  if (!firstTouch_ && gm_->firstBallTouched && !gm_->checkPhysicsStepBallTouch)
    firstTouch_ = scripted_ ? scriptedTarget_ : lastBallContact_;
  // Balls are listed in the order polls find them gone; if 7 and 3 vanish between two polls, 3
  // comes first. The search keeps a ball from being listed twice.
  for (std::size_t i = 0; i < onTableAtStroke_.size(); ++i) {
    int n = static_cast<int>(i) + 1;
    if (onTableAtStroke_[i] && !gm_->ballsArray[i]->activeSelf() &&
        std::find(pocketed_.begin(), pocketed_.end(), n) == pocketed_.end())
      pocketed_.push_back(n);
  }
}

bool ShotLines::shotOver() const {
  if (gm_->ballIsStanding) return true;
  // Without the rest test's verdict, only a finished match whose cue ball and active balls are all
  // slow enough counts as over.
  if (!gm_->bGameOver || gm_->cueBody()->speed() > GameManager::BALL_STANDING_VEL) return false;
  for (std::size_t i = 0; i < gm_->ballsArray.size(); ++i) {
    engine::GameObject* b = gm_->ballsArray[i];
    engine::Rigidbody* body = gm_->ballsRigidbodyArray[i];
    if (b && b->activeSelf() && body && body->speed() > GameManager::BALL_STANDING_VEL) return false;
  }
  return true;
}

void ShotLines::cueBallContact(engine::GameObject& other) {
  if (!inShot_ || other.tag() != "ballTag") return;
  lastBallContact_ = gm_->ballNumberOf(other);
  // The controller hears the contact first (it is the cue ball's first behaviour).
  if (!firstTouch_ && !scripted_ && gm_->firstBallTouched) firstTouch_ = lastBallContact_;
}

void ShotLines::cueBallEnteredTrigger(engine::GameObject& trigger) {
  if (inShot_ && trigger.name() == "holesTrigger" && !gm_->bGameOver) cuePocketed_ = true;
}

void ShotLines::addStrokeFields(ScenarioJson& j) const {
  // Ball numbers start at 1, so 0 means nothing was touched and prints as null.
  j["firstTouch"] = firstTouch_ ? ScenarioJson(firstTouch_) : ScenarioJson(nullptr);
  j["pocketed"] = pocketed_;
  j["cuePocketed"] = cuePocketed_;
  j["foul"] = gm_->foulInThisTurn;
}

void ShotLines::finishLine(ScenarioJson& j, std::ostream& out) {
  j["notifications"] = notifications_;
  // Cleared once copied, so each banner text appears in one line only.
  notifications_.clear();
  j["winner"] = winner();
  j["state"] = state();
  ScenarioJson balls = ScenarioJson::object();
  // 0 is the cue ball, listed even when pocketed; n from 1 up reads ballsArray[n - 1] and is left
  // out when inactive.
  for (int n = 0; n <= GameManager::TOTAL_SNOOKER_BALLS_COUNT; ++n) {
    engine::GameObject* b = n == 0 ? nullptr : gm_->ballsArray[static_cast<std::size_t>(n - 1)];
    if (n > 0 && !(b && b->activeSelf())) continue;
    Vec3 p = n == 0 ? gm_->thisTransform->position() : b->transform().position();
    balls[n == 0 ? std::string("cue") : std::to_string(n)] =
        ScenarioJson::array({roundedTo(p.x, 1e4), roundedTo(p.z, 1e4)});
  }
  j["balls"] = balls;
  writeJsonLine(out, j);
}

ScenarioJson ShotLines::winner() const {
  return gm_->bGameOver ? ScenarioJson(turnName(gm_->gameWinner)) : ScenarioJson(nullptr);
}

ScenarioJson ShotLines::state() const {
  ScenarioJson s = ScenarioJson::object();
  for (const StateField& f : scenarioStateFields()) s[f.name] = f.get(*gm_);
  return s;
}

}  // namespace game
