// Scheduled calls and frame tasks.
//
// A scheduled call runs a registered operation of a behaviour, by name, after a delay in
// game time and optionally again at a period. A delay of 0 means "after the current step":
// the call runs in this frame's scheduled-call phase (or right after the call that made it,
// when made from inside that phase), and it runs even while the time scale is 0. Any other
// delay waits in game time, so it stands still while the game is paused. A repeating call
// runs at most once per frame: when its period is shorter than a frame it runs every frame.
//
// Scheduled calls belong to their behaviour and still run while its object is inactive;
// they end when cancelled or when the behaviour is destroyed. Frame tasks (coroutine-like
// steps, one per frame) and end-of-frame callbacks belong to a behaviour too and stop when
// its object is deactivated.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scheduled_calls.h"

namespace engine {

class Behaviour;
class Registry;
class Clock;

struct TaskHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const TaskHandle&) const = default;
};

class Scheduler final : public ScheduledCalls {
 public:
  Scheduler(Registry& registry, Clock& clock) : registry_(registry), clock_(clock) {}

  void invoke(Behaviour& target, std::string_view operation, float delay) override;
  void invokeRepeating(Behaviour& target, std::string_view operation, float delay, float period) override;
  void cancel(Behaviour& target, std::string_view operation) override;
  void cancelAll(Behaviour& target) override;
  bool isInvoking(const Behaviour& target, std::string_view operation) const override;
  std::size_t pendingCount() const { return calls_.size(); }
  std::size_t taskCount() const { return tasks_.size(); }

  // A task step runs once per frame, after the scheduled calls, until it returns false.
  TaskHandle startTask(Behaviour& owner, std::function<bool()> step);
  void stopTask(TaskHandle handle);
  bool taskRunning(TaskHandle handle) const;
  // Runs `fn` once, after this frame has been drawn (text layout is final by then).
  void atEndOfFrame(Behaviour& owner, std::function<void()> fn);

  // Called when a behaviour's object is deactivated (tasks stop) or it is destroyed
  // (everything of it stops).
  void onOwnerDeactivated(const Behaviour& owner) override;
  void onOwnerDestroyed(const Behaviour& owner) override;

  // ---- driven by the app loop
  void runDueCalls();   // frame step 5, after the updates
  void runTasks();      // frame step 5, after the scheduled calls
  void runEndOfFrame(); // frame step 6, after drawing

 private:
  struct Call {
    std::uint64_t seq;
    Behaviour* target;
    std::string operation;
    double due;       // game time; immediate calls use -infinity
    float period;     // <= 0: once
    bool immediate;
    bool cancelled = false;
  };
  struct Task {
    std::uint64_t id;
    const Behaviour* owner;
    std::function<bool()> step;
    bool stopped = false;
  };
  struct EndOfFrame {
    const Behaviour* owner;
    std::function<void()> fn;
  };

  Registry& registry_;
  Clock& clock_;
  std::vector<Call> calls_;
  std::vector<Task> tasks_;
  std::vector<EndOfFrame> endOfFrame_;
  std::vector<std::size_t> immediateDuringPhase_;  // delay-0 calls made while the phase runs
  std::uint64_t nextSeq_ = 1;
  std::uint64_t nextTask_ = 1;
  bool runningCalls_ = false;
};

}  // namespace engine
