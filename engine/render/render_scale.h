// The render scale: the 3D scene drawn into a target of (scale × window) pixels and stretched
// over the frame, under the interface, which stays at the window's own resolution.
//
// A setting is a fixed scale from 0.5 to 1, or automatic. The automatic scale is
// RenderScaleControl: a pure class fed the time each frame took to make, which moves the scale
// in small steps to hold the frame-rate target. What a caller relies on:
// - the scale it gives is always within kMinRenderScale..kMaxRenderScale and a whole number
//   of kRenderScaleStep, so the scene's target changes size only at a step;
// - it starts at 1 on a GPU and stays there while frames are made within the budget;
// - a step down needs the smoothed frame time over the budget for kStepDownAfter seconds, a
//   step up clear headroom (the frame at the next scale up predicted well inside the budget)
//   for kStepUpAfter seconds, and two steps are at least kMinStepInterval apart;
// - a single long frame (a scene loading, the hand-over) moves nothing: frame times are the
//   median of the last few, and a frame longer than kHitchSeconds is not counted at all.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr float kMinRenderScale = 0.5f;
inline constexpr float kMaxRenderScale = 1.0f;
// Scales are whole twentieths: one step changes the scene's width by 5 %.
inline constexpr float kRenderScaleStep = 0.05f;

// The nearest whole step within kMinRenderScale..kMaxRenderScale (a value that is not a
// number takes 1).
float quantiseRenderScale(float scale);

struct RenderScaleSetting {
  bool automatic = false;
  float scale = 1.0f;  // when not automatic: kMinRenderScale..kMaxRenderScale

  static RenderScaleSetting fixed(float s) { return {false, s}; }
  static RenderScaleSetting autoScale() { return {true, 1.0f}; }
  bool operator==(const RenderScaleSetting&) const = default;
};

// "auto", or a number from 0.5 to 1 ("0.85"); nothing for anything else.
std::optional<RenderScaleSetting> parseRenderScale(std::string_view text);
// "auto" or the scale as "0.85".
std::string renderScaleName(const RenderScaleSetting& s);

class RenderScaleControl {
 public:
  // Frame times are judged against 1 / target seconds; a target of 0 (no frame cap) holds 60.
  static constexpr int kDefaultTargetFps = 60;
  // A software renderer pays for every pixel on the CPU and at full scale draws far below
  // its target on a small machine: it starts at 0.7, half the pixels, which spares the first
  // seconds of slow frames the steps down from 1 would take, and steps up from there where
  // there is headroom.
  static constexpr float kSoftwareStart = 0.7f;
  static constexpr double kStepDownAfter = 1.0;     // seconds over the budget before a step down
  static constexpr double kStepUpAfter = 3.0;       // seconds of clear headroom before a step up
  static constexpr double kMinStepInterval = 1.0;   // seconds between two steps
  static constexpr double kHitchSeconds = 0.25;     // a frame this long is a hitch, not a rate
  static constexpr float kOverBudget = 1.05f;       // smoothed time above budget × this: too slow
  static constexpr float kHeadroom = 0.85f;         // the next scale up predicted under budget × this
  static constexpr int kWindow = 9;                 // frames the median is taken over
  // A step up that has to be taken back soon after doubles the wait before the next one (up to
  // kMaxUpWait), so a scale on the edge of the budget does not go up and down.
  static constexpr double kRegretWithin = 6.0;
  static constexpr double kMaxUpWait = 48.0;

  explicit RenderScaleControl(bool softwareRenderer = false);

  void setTargetFps(int fps);
  double budget() const { return budget_; }
  // Counts one frame that took `seconds` to make (not counting any wait for the frame cap);
  // returns the scale to draw the next frame at.
  float frame(double seconds);
  float scale() const { return scale_; }
  // The median of the last frames, the figure the steps are decided on (0 before any frame).
  double smoothed() const { return smoothed_; }

 private:
  void step(float to);

  float scale_ = 1.0f;
  double budget_ = 1.0 / kDefaultTargetFps;
  std::array<double, kWindow> recent_{};
  int count_ = 0;  // frames in recent_ (up to kWindow)
  int next_ = 0;   // where the next frame goes
  double smoothed_ = 0;
  double clock_ = 0;          // seconds of counted frames since the start
  double lastStep_ = -1e9;    // clock_ at the last step
  double lastUp_ = -1e9;      // clock_ at the last step up
  double overSince_ = -1;     // clock_ since when the frames have been over the budget (-1: not)
  double headroomSince_ = -1; // clock_ since when there has been headroom (-1: not)
  double upWait_ = kStepUpAfter;  // seconds of headroom the next step up waits for
  bool upOnTrial_ = false;        // the last step was up and has not held kRegretWithin yet
  int hitches_ = 0;               // long frames in a row, not counted
};

}  // namespace engine
