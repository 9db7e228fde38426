// Scheduled calls, frame tasks, end-of-frame callbacks and the clocks, driven through the
// real frame loop (App on the headless backend, 1/60 s a frame).
#include "engine/time/scheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/world.h"
#include "engine/platform/app.h"
#include "engine/platform/scene_manager.h"
#include "test_support.h"

using namespace engine;
using engine::testing::LogCapture;
using engine::testing::TempDir;

namespace {

// Notes every hook and every call of its operations as "what@frame".
struct Timer : Behaviour {
  static inline std::vector<std::string>* log = nullptr;
  std::function<void(Timer&)> onUpdate, onFixed;
  std::vector<double> tickTimes;  // game time of each "tick"
  std::vector<float> fixedDeltas;

  void note(const std::string& what) {
    if (log) log->push_back(what + "@" + std::to_string(world().clock().frameCount()));
  }
  void update() override {
    note("update");
    if (onUpdate) onUpdate(*this);
  }
  void fixedUpdate() override {
    fixedDeltas.push_back(world().clock().deltaTime());
    if (onFixed) onFixed(*this);
  }
  void lateUpdate() override { note("late"); }

  void ping() { note("ping"); }
  void pong() { note("pong"); }
  void tick() {
    note("tick");
    tickTimes.push_back(world().clock().gameTime());
  }
  // A call that schedules another with delay 0: it runs right after, in the same phase.
  void chain() {
    note("chain");
    invoke("ping", 0);
  }
  // A repeating call that cancels itself on its third run.
  void countdown() {
    note("countdown");
    if (++countdownRuns == 3) cancelInvoke("countdown");
  }
  int countdownRuns = 0;
  // Cancels a call that is due in the same frame.
  void cancelPong() {
    note("cancelPong");
    cancelInvoke("pong");
  }
};

void registerTimer(Registry& r) {
  r.add<Timer>("Timer")
      .op("ping", &Timer::ping)
      .op("pong", &Timer::pong)
      .op("tick", &Timer::tick)
      .op("chain", &Timer::chain)
      .op("cancelPong", &Timer::cancelPong)
      .op("countdown", &Timer::countdown);
}

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("scenes/one.json", R"({"objects": [{"name": "timer", "components": [{"type": "Timer"}]},
                                                  {"name": "other", "components": [{"type": "Timer"}]}]})");
    dir_.write("scenes/two.json", R"({"objects": [{"name": "timer", "components": [{"type": "Timer"}]}]})");
    AppOptions o;
    o.headless = true;
    o.assetDir = dir_.str();
    o.dataDir = dir_.str() + "/data";
    o.scenes = {"scenes/one.json", "scenes/two.json"};
    app_ = std::make_unique<App>(o, registerTimer);
    ASSERT_TRUE(app_->start(std::make_unique<HeadlessBackend>())) << logs_.text();
    Timer::log = &log_;
  }
  void TearDown() override { Timer::log = nullptr; }

  World& world() { return app_->world(); }
  Clock& clock() { return world().clock(); }
  Timer& timer(const char* path = "timer") { return *world().find(path)->getComponent<Timer>(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(app_->frame());
  }
  // The log entries of one kind, e.g. every "ping@<frame>".
  std::vector<std::string> only(const std::string& what) const {
    std::vector<std::string> out;
    for (const std::string& e : log_)
      if (e.starts_with(what + "@")) out.push_back(e);
    return out;
  }
  std::vector<std::string> take() { return std::exchange(log_, {}); }

  LogCapture logs_;
  TempDir dir_{"sched"};
  std::unique_ptr<App> app_;
  std::vector<std::string> log_;
};

using Log = std::vector<std::string>;

TEST_F(SchedulerTest, DelayZeroRunsAfterTheCurrentStepAlsoWhilePaused) {
  frames(1);
  for (float scale : {1.0f, 0.0f}) {
    SCOPED_TRACE(scale);
    clock().setTimeScale(scale);
    const long f = clock().frameCount() + 1;
    const std::string n = std::to_string(f);
    bool once = true;
    // Scheduled from the first behaviour's update: it runs after every update of the frame,
    // before the late updates, and a delay-0 call made by it runs right after it.
    timer().onUpdate = [&](Timer& t) {
      if (std::exchange(once, false)) {
        t.invoke("chain", 0);
        t.invoke("pong", 0);
      }
    };
    take();
    frames(1);
    EXPECT_EQ(take(),
              (Log{"update@" + n, "update@" + n, "chain@" + n, "ping@" + n, "pong@" + n, "late@" + n, "late@" + n}));
    timer().onUpdate = nullptr;
  }
  // Made between frames, it runs in the next frame's scheduled-call phase.
  timer().invoke("ping", 0);
  frames(1);
  EXPECT_EQ(only("ping").size(), 1u);
}

TEST_F(SchedulerTest, DelayedCallsWaitInGameTimeAndStandStillWhilePaused) {
  timer().invoke("tick", 0.5f);
  frames(10);  // 1/6 s
  clock().setTimeScale(0);
  frames(120);  // two real seconds of pause
  EXPECT_TRUE(timer().tickTimes.empty());
  EXPECT_TRUE(timer().isInvoking("tick"));
  clock().setTimeScale(1);
  frames(19);  // 29/60 s of game time: still short of the delay
  EXPECT_TRUE(timer().tickTimes.empty());
  frames(2);
  ASSERT_EQ(timer().tickTimes.size(), 1u);
  EXPECT_GE(timer().tickTimes[0], 0.5 - 1e-9);
  EXPECT_LT(timer().tickTimes[0], 0.5 + 1.0 / 60 + 1e-9);
  EXPECT_FALSE(timer().isInvoking("tick"));
  // Game time stood still through the pause while real time went on.
  EXPECT_NEAR(clock().gameTime(), 31.0 / 60, 1e-6);
  EXPECT_NEAR(clock().realTime(), 151.0 / 60, 1e-6);
}

TEST_F(SchedulerTest, RepeatingCallsKeepTheirPeriodAndAtMostOncePerFrame) {
  const double start = clock().gameTime();
  timer().invokeRepeating("tick", 0.1f, 0.25f);
  frames(66);  // 1.1 s
  const auto& t = timer().tickTimes;
  ASSERT_EQ(t.size(), 5u);
  for (std::size_t i = 0; i < t.size(); ++i) {
    // Each run falls in the first frame at or after its due time; the cadence does not drift.
    const double due = start + 0.1 + 0.25 * static_cast<double>(i);
    EXPECT_GE(t[i], due - 1e-9) << i;
    EXPECT_LT(t[i], due + 1.0 / 60 + 1e-9) << i;
  }
  timer().cancelInvoke("tick");

  // A period shorter than a frame runs once a frame, not several times.
  timer().tickTimes.clear();
  timer().invokeRepeating("tick", 0.0f, 0.001f);
  frames(10);
  EXPECT_EQ(timer().tickTimes.size(), 10u);
  // A repeating call made with delay 0 also runs while paused (the first time), then waits.
  timer().cancelInvoke();
  timer().tickTimes.clear();
  clock().setTimeScale(0);
  timer().invokeRepeating("tick", 0.0f, 0.5f);
  frames(60);
  EXPECT_EQ(timer().tickTimes.size(), 1u);
}

TEST_F(SchedulerTest, CancelByNameOrAllOnlyTouchesThatBehaviour) {
  Timer& a = timer();
  Timer& b = timer("other");
  a.invoke("ping", 0.1f);
  a.invoke("pong", 0.1f);
  a.invokeRepeating("tick", 0.1f, 0.1f);
  b.invoke("ping", 0.1f);
  a.cancelInvoke("ping");
  EXPECT_FALSE(a.isInvoking("ping"));
  EXPECT_TRUE(a.isInvoking("pong"));
  EXPECT_TRUE(b.isInvoking("ping"));
  frames(10);
  // Only "other"'s ping of the pings ran; a's pong and tick ran.
  EXPECT_EQ(only("ping").size(), 1u);
  EXPECT_EQ(only("pong").size(), 1u);
  EXPECT_EQ(a.tickTimes.size(), 1u);

  a.cancelInvoke();
  b.invoke("pong", 0.05f);
  take();
  frames(30);
  EXPECT_FALSE(a.isInvoking("tick"));
  EXPECT_EQ(a.tickTimes.size(), 1u);
  EXPECT_EQ(only("pong").size(), 1u);  // b's, untouched by a's cancel-all
}

TEST_F(SchedulerTest, ACallCancelledByAnEarlierCallOfTheSameFrameDoesNotRun) {
  timer().invoke("cancelPong", 0.1f);
  timer().invoke("pong", 0.1f);
  frames(10);
  EXPECT_EQ(only("cancelPong").size(), 1u);
  EXPECT_TRUE(only("pong").empty());
}

TEST_F(SchedulerTest, ARepeatingCallCancelledFromInsideItselfStops) {
  timer().invokeRepeating("countdown", 0.05f, 0.1f);
  frames(120);
  EXPECT_EQ(only("countdown").size(), 3u);
  EXPECT_FALSE(timer().isInvoking("countdown"));
  // Another scheduled call can stop it between two of its runs.
  timer().invokeRepeating("pong", 0.1f, 0.1f);
  frames(9);  // one run, at 0.1 s
  timer().invoke("cancelPong", 0.0f);
  frames(60);
  EXPECT_EQ(only("pong").size(), 1u);
  EXPECT_FALSE(timer().isInvoking("pong"));
}

TEST_F(SchedulerTest, CallsRunWhileTheObjectIsInactiveAndEndWithTheBehaviour) {
  GameObject& other = *world().find("other");
  Timer& b = timer("other");
  b.invoke("ping", 0.1f);
  other.setActive(false);
  frames(10);
  EXPECT_EQ(only("ping").size(), 1u);

  timer().invoke("pong", 0.1f);
  world().destroy(*world().find("timer"));
  frames(10);
  EXPECT_TRUE(only("pong").empty());
  EXPECT_EQ(world().scheduler().pendingCount(), 0u);
}

TEST_F(SchedulerTest, FrameTasksRunOncePerFrameUntilStoppedByHandleOrByTheirObject) {
  Scheduler& s = world().scheduler();
  int a = 0, b = 0, c = 0;
  long startedFrame = clock().frameCount();
  TaskHandle ha = s.startTask(timer(), [&] {
    ++a;
    return true;
  });
  TaskHandle hb = s.startTask(timer(), [&] { return ++b < 3; });  // ends itself after 3 steps
  TaskHandle hc = s.startTask(timer("other"), [&] {
    ++c;
    return true;
  });
  EXPECT_NE(ha, hb);
  frames(5);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 3);
  EXPECT_FALSE(s.taskRunning(hb));
  EXPECT_TRUE(s.taskRunning(ha));

  s.stopTask(ha);
  EXPECT_FALSE(s.taskRunning(ha));
  world().find("other")->setActive(false);  // deactivating the owner stops its tasks
  EXPECT_FALSE(s.taskRunning(hc));
  frames(3);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(c, 5);
  world().find("other")->setActive(true);  // and they do not come back
  frames(1);
  EXPECT_EQ(c, 5);
  EXPECT_EQ(clock().frameCount(), startedFrame + 9);

  // A task runs after the frame's scheduled calls; one started by a task waits a frame.
  int inner = 0;
  timer().invoke("ping", 0);
  s.startTask(timer(), [&] {
    log_.push_back("task@" + std::to_string(clock().frameCount()));
    s.startTask(timer(), [&] { return ++inner < 0; });
    return false;
  });
  take();
  frames(1);
  const std::string n = std::to_string(clock().frameCount());
  EXPECT_EQ(take(), (Log{"update@" + n, "update@" + n, "ping@" + n, "task@" + n, "late@" + n, "late@" + n}));
  EXPECT_EQ(inner, 0);
  frames(1);
  EXPECT_EQ(inner, 1);
}

TEST_F(SchedulerTest, EndOfFrameCallbacksRunOnceAfterTheLateUpdates) {
  Scheduler& s = world().scheduler();
  s.atEndOfFrame(timer(), [&] { log_.push_back("end@" + std::to_string(clock().frameCount())); });
  s.atEndOfFrame(timer("other"), [&] { log_.push_back("dropped"); });
  world().find("other")->setActive(false);  // an owner switched off drops its wait
  take();
  frames(2);
  EXPECT_EQ(take(), (Log{"update@1", "late@1", "end@1", "update@2", "late@2"}));
}

TEST_F(SchedulerTest, ClocksScaleClampAndCountSinceTheSceneLoaded) {
  frames(60);
  EXPECT_NEAR(clock().gameTime(), 1.0, 1e-6);
  EXPECT_NEAR(clock().timeSinceLevelLoad(), 1.0f, 1e-5);
  // 1/60 s frames make 50 fixed steps a second, each seeing the fixed step as its delta.
  EXPECT_EQ(timer().fixedDeltas.size(), 50u);
  for (float d : timer().fixedDeltas) EXPECT_FLOAT_EQ(d, 0.02f);

  clock().setTimeScale(0.5f);
  frames(1);
  EXPECT_NEAR(clock().deltaTime(), 0.5f / 60, 1e-7);
  EXPECT_NEAR(clock().unscaledDeltaTime(), 1.0f / 60, 1e-7);

  // Paused: no fixed steps, frame time 0, game time stands; updates still run.
  clock().setTimeScale(0);
  timer().fixedDeltas.clear();
  const double game = clock().gameTime();
  take();
  frames(30);
  EXPECT_TRUE(timer().fixedDeltas.empty());
  EXPECT_EQ(clock().deltaTime(), 0.0f);
  EXPECT_EQ(clock().gameTime(), game);
  EXPECT_EQ(only("update").size(), 60u);  // two timers, 30 frames

  // A new scene restarts the count since load; game time goes on.
  clock().setTimeScale(1);
  ASSERT_TRUE(world().scenes().loadScene(1));
  EXPECT_NEAR(clock().timeSinceLevelLoad(), 0.0f, 1e-6);
  frames(30);
  EXPECT_NEAR(clock().timeSinceLevelLoad(), 0.5f, 1e-5);
  EXPECT_NEAR(clock().gameTime(), game + 0.5, 1e-6);
}

TEST(ClockTest, ALongRealStepIsClampedToAThirdOfASecond) {
  Clock c;
  c.beginFrame(2.0);
  EXPECT_FLOAT_EQ(c.unscaledDeltaTime(), 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(c.deltaTime(), 1.0f / 3.0f);
  EXPECT_DOUBLE_EQ(c.realTime(), 2.0);  // real time itself is not clamped
  int steps = 0;
  while (c.takeFixedStep()) ++steps;
  EXPECT_EQ(steps, 16);  // 0.333 s of 0.02 s steps
  c.setTimeScale(-1);
  EXPECT_EQ(c.timeScale(), 0.0f);
}

}  // namespace
