#include "engine/time/scheduler.h"

#include <algorithm>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/time/clock.h"

namespace engine {

void Scheduler::invoke(Behaviour& target, std::string_view operation, float delay) {
  invokeRepeating(target, operation, delay, 0.0f);
}

void Scheduler::invokeRepeating(Behaviour& target, std::string_view operation, float delay, float period) {
  bool immediate = delay <= 0.0f;
  double due = immediate ? -std::numeric_limits<double>::infinity() : clock_.gameTime() + delay;
  calls_.push_back(Call{nextSeq_++, &target, std::string(operation), due, period, immediate});
  if (immediate && runningCalls_) immediateDuringPhase_.push_back(calls_.size() - 1);
}

void Scheduler::cancel(Behaviour& target, std::string_view operation) {
  for (Call& c : calls_)
    if (c.target == &target && c.operation == operation) c.cancelled = true;
  if (!runningCalls_) std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

void Scheduler::cancelAll(Behaviour& target) {
  for (Call& c : calls_)
    if (c.target == &target) c.cancelled = true;
  if (!runningCalls_) std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

bool Scheduler::isInvoking(const Behaviour& target, std::string_view operation) const {
  for (const Call& c : calls_)
    if (!c.cancelled && c.target == &target && c.operation == operation) return true;
  return false;
}

TaskHandle Scheduler::startTask(Behaviour& owner, std::function<bool()> step) {
  TaskHandle h{nextTask_++};
  tasks_.push_back(Task{h.id, &owner, std::move(step)});
  return h;
}

void Scheduler::stopTask(TaskHandle handle) {
  for (Task& t : tasks_)
    if (t.id == handle.id) t.stopped = true;
}

bool Scheduler::taskRunning(TaskHandle handle) const {
  for (const Task& t : tasks_)
    if (t.id == handle.id && !t.stopped) return true;
  return false;
}

void Scheduler::atEndOfFrame(Behaviour& owner, std::function<void()> fn) {
  endOfFrame_.push_back(EndOfFrame{&owner, std::move(fn)});
}

void Scheduler::onOwnerDeactivated(const Behaviour& owner) {
  for (Task& t : tasks_)
    if (t.owner == &owner) t.stopped = true;
  for (EndOfFrame& e : endOfFrame_)
    if (e.owner == &owner) e.fn = nullptr;
}

void Scheduler::onOwnerDestroyed(const Behaviour& owner) {
  onOwnerDeactivated(owner);
  for (Call& c : calls_)
    if (c.target == &owner) c.cancelled = true;
  if (!runningCalls_) std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

void Scheduler::runDueCalls() {
  runningCalls_ = true;
  const double now = clock_.gameTime();
  const bool paused = clock_.timeScale() <= 0.0f;
  // The calls due when the phase starts, earliest first, ties in the order they were made.
  // Indices stay valid through the phase: calls are only appended until it ends.
  std::vector<std::size_t> due;
  for (std::size_t i = 0; i < calls_.size(); ++i) {
    const Call& c = calls_[i];
    if (!c.cancelled && (c.immediate || (!paused && c.due <= now + 1e-9))) due.push_back(i);
  }
  std::sort(due.begin(), due.end(), [this](std::size_t a, std::size_t b) {
    return calls_[a].due != calls_[b].due ? calls_[a].due < calls_[b].due : calls_[a].seq < calls_[b].seq;
  });
  immediateDuringPhase_.clear();
  std::size_t nextDue = 0, nextImmediate = 0;
  // A call that keeps scheduling itself with delay 0 must not hang the frame.
  int guard = 0;
  constexpr int kMaxCallsPerFrame = 100000;
  while (guard < kMaxCallsPerFrame) {
    // A delay-0 call made by a call of this phase runs right after it.
    std::size_t index;
    if (nextImmediate < immediateDuringPhase_.size()) index = immediateDuringPhase_[nextImmediate++];
    else if (nextDue < due.size()) index = due[nextDue++];
    else break;
    Call& c = calls_[index];
    if (c.cancelled) continue;
    ++guard;
    if (c.period > 0.0f) {
      // Keep the cadence (next = previous due + period); a call that fell behind by more
      // than a period restarts from now. Either way it runs at most once this frame.
      double next = (c.immediate ? now : c.due) + c.period;
      if (next <= now) next = now + c.period;
      c.due = next;
      c.immediate = false;
    } else {
      c.cancelled = true;
    }
    Behaviour* target = c.target;
    std::string operation = c.operation;  // the call may append to calls_ and move `c`
    registry_.call(*target, operation);
  }
  if (guard >= kMaxCallsPerFrame) log::error("scheduled calls: more than 100000 calls in one frame; the rest wait");
  runningCalls_ = false;
  immediateDuringPhase_.clear();
  std::erase_if(calls_, [](const Call& c) { return c.cancelled; });
}

void Scheduler::runTasks() {
  // Tasks started during this pass wait for the next frame.
  std::size_t n = tasks_.size();
  for (std::size_t i = 0; i < n && i < tasks_.size(); ++i) {
    if (tasks_[i].stopped) continue;
    auto step = tasks_[i].step;  // the task may start or stop tasks while it runs
    bool more = step();
    if (!more && i < tasks_.size()) tasks_[i].stopped = true;
  }
  std::erase_if(tasks_, [](const Task& t) { return t.stopped; });
}

void Scheduler::runEndOfFrame() {
  std::vector<EndOfFrame> pending;
  pending.swap(endOfFrame_);
  for (EndOfFrame& e : pending)
    if (e.fn) e.fn();
}

}  // namespace engine
