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
  // Calls made while this phase runs join it: an immediate one runs before the phase ends.
  // A guard keeps a call that keeps rescheduling itself with delay 0 from hanging the frame.
  int guard = 0;
  bool progressed = true;
  std::vector<std::uint64_t> ranThisFrame;
  while (progressed && guard < 10000) {
    progressed = false;
    // Earliest due first, ties in the order they were made.
    std::size_t best = calls_.size();
    for (std::size_t i = 0; i < calls_.size(); ++i) {
      const Call& c = calls_[i];
      if (c.cancelled) continue;
      bool due = c.immediate || (!paused && c.due <= now + 1e-9);
      if (!due) continue;
      if (std::find(ranThisFrame.begin(), ranThisFrame.end(), c.seq) != ranThisFrame.end()) continue;
      if (best == calls_.size() || c.due < calls_[best].due ||
          (c.due == calls_[best].due && c.seq < calls_[best].seq))
        best = i;
    }
    if (best == calls_.size()) break;
    progressed = true;
    ++guard;
    Call call = calls_[best];
    if (call.period > 0.0f) {
      // Repeat: keep the cadence when possible, but never more than once per frame.
      Call& c = calls_[best];
      double next = (c.immediate ? now : c.due) + c.period;
      if (next <= now) next = now + c.period;
      c.due = next;
      c.immediate = false;
      ranThisFrame.push_back(c.seq);
    } else {
      calls_[best].cancelled = true;
    }
    registry_.call(*call.target, call.operation);
  }
  runningCalls_ = false;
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
