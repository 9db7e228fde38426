// Holds the frame loop to a frame rate (the frame cap), so a fast machine does not draw frames
// nobody sees. Where the window's swap waits for the display's refresh (vsync honoured), the
// display sets the pace and the pacer only watches; where frames come faster than the cap (no
// vsync, or a swap interval the platform accepts and then ignores, as Xvfb does) it waits out
// the rest of each frame's share itself: a sleep for most of it, then yields up to the
// deadline, so the rate holds at the cap without the jitter of a sleep alone.
//
// Whether vsync holds is measured, not taken from the swap interval's return value: frames
// that come in a window of kWatchFrames at under kVsyncFooled of the period mean nothing waits
// for the display, and from then on the pacer waits.
#pragma once

#include <chrono>

namespace engine {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  static constexpr int kWatchFrames = 30;      // frames in one look at the rate vsync gives
  static constexpr double kVsyncFooled = 0.8;  // mean frame under this share of the period: no vsync
  static constexpr double kSpinSeconds = 0.0005;  // the last stretch before a deadline is yielded, not slept

  // `fps` frames a second at most (0 = no cap). `vsync`: the swap was asked to wait for the
  // display's refresh at that rate, so the pacer waits only if it turns out not to.
  void setTarget(int fps, bool vsync);
  int target() const { return fps_; }
  // True while the pacer waits out each frame itself (no vsync, or vsync found not to hold).
  bool waiting() const { return waiting_; }

  // At the end of each frame, after the present: returns once the frame's share of a second
  // has passed since the previous deadline. A frame that ran long is not made up by hurrying
  // the next ones beyond one period.
  void endFrame();

 private:
  void waitUntil(Clock::time_point deadline) const;

  int fps_ = 0;
  bool waiting_ = false;
  Clock::duration period_{};
  Clock::time_point deadline_{};
  int watched_ = 0;  // frames seen in the current look at vsync
  Clock::time_point watchStart_{};
};

}  // namespace engine
