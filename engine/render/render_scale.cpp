#include "engine/render/render_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/float_text.h"

namespace engine {

float quantiseRenderScale(float scale) {
  if (!std::isfinite(scale)) return kMaxRenderScale;
  const float steps = std::round(std::clamp(scale, kMinRenderScale, kMaxRenderScale) / kRenderScaleStep);
  return std::clamp(steps * kRenderScaleStep, kMinRenderScale, kMaxRenderScale);
}

std::optional<RenderScaleSetting> parseRenderScale(std::string_view text) {
  if (text == "auto") return RenderScaleSetting::autoScale();
  const auto read = readFloat(text);
  if (!read || !std::isfinite(*read)) return std::nullopt;
  const float v = *read;
  if (v < kMinRenderScale || v > kMaxRenderScale) return std::nullopt;
  return RenderScaleSetting::fixed(v);
}

std::string renderScaleName(const RenderScaleSetting& s) {
  if (s.automatic) return "auto";
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(s.scale));
  return text;
}

RenderScaleControl::RenderScaleControl(bool softwareRenderer)
    : scale_(softwareRenderer ? kSoftwareStart : kMaxRenderScale) {}

void RenderScaleControl::setTargetFps(int fps) { budget_ = 1.0 / (fps > 0 ? fps : kDefaultTargetFps); }

void RenderScaleControl::step(float to) {
  scale_ = quantiseRenderScale(to);
  lastStep_ = clock_;
  // The frames seen so far were made at the old scale: the next decision waits for new ones.
  count_ = 0;
  next_ = 0;
  overSince_ = headroomSince_ = -1;
}

float RenderScaleControl::frame(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return scale_;
  // A frame as long as a scene's loading says nothing about the rate; a run of them does.
  if (seconds > kHitchSeconds && ++hitches_ < kWindow) return scale_;
  if (seconds <= kHitchSeconds) hitches_ = 0;
  clock_ += seconds;
  recent_[static_cast<std::size_t>(next_)] = seconds;
  next_ = (next_ + 1) % kWindow;
  count_ = std::min(count_ + 1, kWindow);
  if (count_ < kWindow) return scale_;

  std::array<double, kWindow> sorted = recent_;
  std::nth_element(sorted.begin(), sorted.begin() + kWindow / 2, sorted.end());
  smoothed_ = sorted[kWindow / 2];

  // Over the budget, or with room for the next scale up: a pixel-bound frame costs the
  // square of the scale.
  const bool over = smoothed_ > budget_ * kOverBudget;
  const float up = quantiseRenderScale(scale_ + kRenderScaleStep);
  const double grown = static_cast<double>(up / scale_) * static_cast<double>(up / scale_);
  const bool headroom = up > scale_ && smoothed_ * grown < budget_ * kHeadroom;
  if (!over) overSince_ = -1;
  else if (overSince_ < 0) overSince_ = clock_;
  if (!headroom) headroomSince_ = -1;
  else if (headroomSince_ < 0) headroomSince_ = clock_;

  // A step up that held a while was right: the next one may come at the usual pace.
  if (upOnTrial_ && clock_ - lastUp_ > kRegretWithin) {
    upOnTrial_ = false;
    upWait_ = kStepUpAfter;
  }
  if (clock_ - lastStep_ < kMinStepInterval) return scale_;
  if (over && scale_ > kMinRenderScale && clock_ - overSince_ >= kStepDownAfter) {
    if (upOnTrial_) upWait_ = std::min(upWait_ * 2, kMaxUpWait);
    upOnTrial_ = false;
    step(scale_ - kRenderScaleStep);
  } else if (headroom && clock_ - headroomSince_ >= upWait_) {
    step(up);
    lastUp_ = clock_;
    upOnTrial_ = true;
  }
  return scale_;
}

}  // namespace engine
