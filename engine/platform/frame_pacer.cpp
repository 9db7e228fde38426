#include "engine/platform/frame_pacer.h"

#include <thread>

#include "engine/core/log.h"

namespace engine {

void FramePacer::setTarget(int fps, bool vsync) {
  fps_ = fps > 0 ? fps : 0;
  waiting_ = fps_ > 0 && !vsync;
  period_ = fps_ > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps_))
                     : Clock::duration{};
  deadline_ = Clock::now();
  watched_ = 0;
}

void FramePacer::endFrame() {
  if (fps_ == 0) return;
  const Clock::time_point now = Clock::now();
  if (!waiting_) {
    // Vsync asked for: the display paces the frames, unless they come faster than it would.
    if (watched_ == 0) watchStart_ = now;
    if (++watched_ <= kWatchFrames) return;
    const double mean = std::chrono::duration<double>(now - watchStart_).count() / kWatchFrames;
    watched_ = 0;
    if (mean >= kVsyncFooled * std::chrono::duration<double>(period_).count()) return;
    waiting_ = true;
    deadline_ = now;
    log::debug("vsync does not hold (a frame every " + std::to_string(mean * 1000.0) +
               " ms): the loop waits to " + std::to_string(fps_) + " frames a second itself");
  }
  deadline_ += period_;
  // More than a period behind (a long frame, a stall): start afresh rather than rush.
  if (deadline_ + period_ < now) deadline_ = now;
  waitUntil(deadline_);
}

void FramePacer::waitUntil(Clock::time_point deadline) const {
  const auto spin = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kSpinSeconds));
  const Clock::time_point now = Clock::now();
  if (deadline - now > spin) std::this_thread::sleep_for(deadline - now - spin);
  while (Clock::now() < deadline) std::this_thread::yield();
}

}  // namespace engine
