// The clocks of a running game. Real time runs on regardless of the pause; game time is
// scaled by the time scale and stands still at scale 0.
#pragma once

#include <algorithm>

namespace engine {

class Clock {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;   // physics step, seconds of game time
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;  // a frame's real step is clamped to this

  // Seconds since the program started, unaffected by the pause.
  double realTime() const { return realTime_; }
  // Scaled seconds since the program started.
  double gameTime() const { return gameTime_; }
  // Game seconds since the current scene was loaded.
  float timeSinceLevelLoad() const { return static_cast<float>(gameTime_ - levelLoadTime_); }
  // Scaled frame step (the fixed step while fixed updates run).
  float deltaTime() const { return inFixedStep_ ? kFixedDeltaTime * (timeScale_ > 0 ? 1.0f : 0.0f) : deltaTime_; }
  // Real frame step (clamped), unaffected by the time scale.
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float fixedDeltaTime() const { return kFixedDeltaTime; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float s) { timeScale_ = std::max(0.0f, s); }
  long frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

  // ---- driven by the app loop
  // Starts a frame whose real duration was `realStep` seconds.
  void beginFrame(double realStep) {
    realTime_ += realStep;
    unscaledDeltaTime_ = static_cast<float>(std::clamp(realStep, 0.0, static_cast<double>(kMaximumDeltaTime)));
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    gameTime_ += deltaTime_;
    fixedAccumulator_ += deltaTime_;
    ++frameCount_;
  }
  // True while another fixed step is due this frame; consumes it.
  bool takeFixedStep() {
    if (fixedAccumulator_ + 1e-7 < kFixedDeltaTime) return false;
    fixedAccumulator_ -= kFixedDeltaTime;
    return true;
  }
  void setInFixedStep(bool on) { inFixedStep_ = on; }
  void markLevelLoaded() { levelLoadTime_ = gameTime_; }

 private:
  double realTime_ = 0;
  double gameTime_ = 0;
  double levelLoadTime_ = 0;
  double fixedAccumulator_ = 0;
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  float timeScale_ = 1;
  long frameCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace engine
