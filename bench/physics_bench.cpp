// The physics world on a cushioned table built in code, as the game builds it: a cloth, six
// cushions with gaps for the pockets, a trigger in each pocket that takes a ball off the table,
// and 22 balls (radius 0.5, the vertical lock, no rotation, continuous collision detection).
//
// BM_FixedStep22MovingBalls: one fixed step of 0.02 s with all 22 balls running at 30 to 60
//   on a table closed all round (elastic cushions and balls, no damping), scattered afresh
//   every second of play outside the timing; by internal steps per fixed step.
// BM_BreakShotToRest: a rack of 15 struck by the cue ball at speed 100, every ball damped per
//   step as the game damps them, stepped until every ball on the table has stopped. Reports
//   the steps it took, the balls pocketed and any ball that left the table (must be 0).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/world.h"
#include "engine/physics/physics_world.h"

namespace {

using namespace engine;

constexpr float kBallY = 13.95f;  // a ball's centre at rest on the cloth
constexpr float kHalfX = 11.5f;   // the centre of a ball on the cloth keeps within these
constexpr float kHalfZ = 24.3f;
constexpr float kPocketGap = 1.1f;  // half the opening of a pocket along its cushion
constexpr float kCushionE = 0.8f;
constexpr float kBallE = 0.95f;

// Takes a ball off the table when it drops into a pocket.
class Pocket : public Behaviour {
 public:
  int* pocketed = nullptr;
  void onTriggerEnter(Collider& other) override {
    other.gameObject().setActive(false);
    ++*pocketed;
  }
};

struct Table {
  std::unique_ptr<World> world = std::make_unique<World>();
  std::vector<Rigidbody*> balls;
  int pocketed = 0;

  // With `pockets` the cushions leave six openings, each with a trigger behind it; without,
  // they close the table all round.
  Table(float cushionE, float ballE, bool pockets) {
    World& w = *world;
    auto box = [&](const char* name, Vec3 pos, Vec3 size, float e) {
      GameObject& o = w.createObject(name);
      o.transform().setPosition(pos);
      auto& c = o.addComponent<BoxCollider>();
      c.setSize(size);
      c.setRestitution(e);
      c.setFriction(0.1f);
    };
    box("cloth", {0, kBallY - 1.0f, 0}, {2 * kHalfX + 4, 1, 2 * kHalfZ + 4}, 0.0f);
    // Cushion faces lie a radius beyond the play area.
    const float fx = kHalfX + 0.5f, fz = kHalfZ + 0.5f, t = 1.0f;
    const float gap = pockets ? kPocketGap : 0.0f;
    const float sideLen = pockets ? fz - 2 * gap : fz + t;  // between the corner and middle pockets
    for (float sx : {-1.0f, 1.0f}) {
      for (float sz : {-1.0f, 1.0f})
        box("sideCushion", {sx * (fx + t / 2), kBallY, sz * (gap + sideLen / 2)}, {t, 2, sideLen}, cushionE);
      box("endCushion", {0, kBallY, sx * (fz + t / 2)}, {2 * (fx - 2 * gap), 2, t}, cushionE);
    }
    if (!pockets) {
      addBalls(ballE);
      return;
    }
    // Behind the pockets a wall keeps a ball that missed the trigger from running away.
    for (float s : {-1.0f, 1.0f}) {
      box("outerWall", {s * (fx + 3), kBallY, 0}, {1, 2, 2 * fz + 8}, 0.0f);
      box("outerWall", {0, kBallY, s * (fz + 3)}, {2 * fx + 8, 2, 1}, 0.0f);
    }
    for (float sx : {-1.0f, 1.0f})
      for (float z : {-fz, 0.0f, fz}) {
        GameObject& o = w.createObject("holesTrigger");
        o.transform().setPosition(
            {sx * (fx + (z == 0 ? 0.6f : 0.2f)), kBallY, z == 0 ? 0 : z + (z > 0 ? 0.2f : -0.2f)});
        auto& c = o.addComponent<SphereCollider>();
        c.setRadius(0.9f);
        c.setTrigger(true);
        o.addComponent<Pocket>().pocketed = &pocketed;
      }
    addBalls(ballE);
  }

  void addBalls(float ballE) {
    World& w = *world;
    for (int i = 0; i < 22; ++i) {
      GameObject& o = w.createObject(i == 0 ? "cueBall" : std::to_string(i));
      auto& rb = o.addComponent<Rigidbody>();
      rb.setContinuous(true);
      rb.setConstraints(Rigidbody::FreezePositionY | Rigidbody::FreezeRotation);
      auto& c = o.addComponent<SphereCollider>();
      c.setRadius(0.5f);
      c.setRestitution(ballE);
      c.setFriction(0.05f);
      balls.push_back(&rb);
    }
  }

  void place(int i, float x, float z) { balls[i]->transform().setPosition({x, kBallY, z}); }

  // The damping the ball behaviours apply every step, then the pull towards the cloth.
  void damp() {
    for (Rigidbody* b : balls) {
      if (!b->gameObject().activeInHierarchy() || b->isKinematic()) continue;
      float s = b->speed();
      if (s > 4)
        b->setVelocity(b->velocity() * 0.993f);
      else if (s > 2)
        b->setVelocity(b->velocity() * 0.99f);
      else if (s > 0) {
        b->setVelocity(b->velocity() * 0.96f);
        if (b->speed() < 0.1f) b->setVelocity({});
      }
      b->addForce({0, -60, 0});
    }
  }

  bool atRest() const {
    for (Rigidbody* b : balls)
      if (b->gameObject().activeInHierarchy() && b->speed() > 0.1f) return false;
    return true;
  }

  // Balls found behind a cushion: they can only have got there through it.
  int escaped() const {
    const float sideFrom = kPocketGap + 0.5f, sideTo = kHalfZ - 2 * kPocketGap + kPocketGap - 0.5f;
    const float endTo = kHalfX + 0.5f - 2 * kPocketGap - 0.5f;
    int n = 0;
    for (Rigidbody* b : balls) {
      if (!b->gameObject().activeInHierarchy()) continue;
      Vec3 p = b->position();
      float ax = std::fabs(p.x), az = std::fabs(p.z);
      bool behindSide = ax > kHalfX + 0.05f && az > sideFrom && az < sideTo;
      bool behindEnd = az > kHalfZ + 0.05f && ax < endTo;
      if (behindSide || behindEnd || std::fabs(p.y - kBallY) > 1e-4f) ++n;
    }
    return n;
  }

  void step() { world->physics().step(Clock::kFixedDeltaTime); }
};

// 22 balls on a 4 × 6 grid, each running at 30 to 60 in a direction of its own.
void scatter(Table& t) {
  Random r(11);
  for (int i = 0; i < 22; ++i) {
    t.place(i, -8.0f + 4.0f * static_cast<float>(i % 5), -20.0f + 8.0f * static_cast<float>(i / 5));
    float yaw = r.range(0.0f, 360.0f) * kDeg2Rad;
    float speed = r.range(30.0f, 60.0f);
    t.balls[i]->setVelocity(Vec3{std::sin(yaw), 0, std::cos(yaw)} * speed);
  }
}

void BM_FixedStep22MovingBalls(benchmark::State& state) {
  Table t(1.0f, 1.0f, false);
  t.world->physics().setSubsteps(static_cast<int>(state.range(0)));
  long steps = 0, moving = 0, samples = 0, escaped = 0;
  for (auto _ : state) {
    // Every second of play the balls are scattered again, so that all 22 keep running (the
    // contacts pass speed between them, and a ball now and then comes to a stop).
    if (steps % 50 == 0) {
      state.PauseTiming();
      if (steps > 0) escaped += t.escaped();
      scatter(t);
      t.step();
      state.ResumeTiming();
    }
    t.step();
    ++steps;
    if (steps % 50 == 49) {
      state.PauseTiming();
      for (Rigidbody* b : t.balls) moving += b->speed() > 1.0f;
      ++samples;
      state.ResumeTiming();
    }
  }
  // Balls still running at the end of each second, on average (22 is all of them).
  state.counters["moving"] = samples ? static_cast<double>(moving) / static_cast<double>(samples) : 0.0;
  state.counters["escaped"] = static_cast<double>(escaped + t.escaped());
}
BENCHMARK(BM_FixedStep22MovingBalls)->ArgName("substeps")->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

// A pool rack: apex at z = 12, rows of 1 to 5 towards +z, balls a hair apart.
void rack(Table& t) {
  int n = 1;
  const float rowStep = std::sqrt(3.0f) * 0.5f * 1.002f;
  for (int row = 0; row < 5; ++row)
    for (int k = 0; k <= row; ++k) t.place(n++, (static_cast<float>(k) - row * 0.5f) * 1.002f, 12.0f + row * rowStep);
  for (; n < 22; ++n) t.balls[n]->gameObject().setActive(false);  // snooker's colours stay off
  t.place(0, 0.02f, -15.0f);
  t.balls[0]->setVelocity({0, 0, 100});
}

void BM_BreakShotToRest(benchmark::State& state) {
  long steps = 0, runs = 0, pocketed = 0, escaped = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Table t(kCushionE, kBallE, true);
    t.world->physics().setSubsteps(static_cast<int>(state.range(0)));
    rack(t);
    t.step();  // the world takes in the new bodies outside the timing
    state.ResumeTiming();
    int n = 0;
    do {
      t.damp();
      t.step();
      ++n;
    } while (!t.atRest() && n < 5000);
    state.PauseTiming();
    steps += n;
    pocketed += t.pocketed;
    escaped += t.escaped();
    ++runs;
    state.ResumeTiming();
  }
  state.counters["steps"] = static_cast<double>(steps) / static_cast<double>(runs);
  state.counters["pocketed"] = static_cast<double>(pocketed) / static_cast<double>(runs);
  state.counters["escaped"] = static_cast<double>(escaped);
  state.counters["per_step_us"] =
      benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BreakShotToRest)->ArgName("substeps")->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
