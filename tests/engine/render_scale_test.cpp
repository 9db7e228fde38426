// The render scale's setting and its automatic control, fed made-up frame times.
#include "engine/render/render_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

bool isWholeStep(float s) {
  const float steps = s / kRenderScaleStep;
  return std::fabs(steps - std::round(steps)) < 1e-4f;
}

struct Step {
  double at;  // seconds of frames fed before it
  float from, to;
};

// Feeds `seconds` of frames, each as long as `frameTime(t, scale)` says, and keeps every
// change of scale. Every frame checks what holds always: the scale within 0.5..1, on a whole
// step, moved by one step at a time and never twice within kMinStepInterval.
std::vector<Step> feed(RenderScaleControl& c, double seconds, const std::function<double(double, float)>& frameTime) {
  std::vector<Step> steps;
  double t = 0;
  float scale = c.scale();
  while (t < seconds) {
    const double ft = frameTime(t, scale);
    const float next = c.frame(ft);
    t += ft;
    EXPECT_GE(next, kMinRenderScale);
    EXPECT_LE(next, kMaxRenderScale);
    EXPECT_TRUE(isWholeStep(next)) << next;
    if (next != scale) {  // a step
      EXPECT_NEAR(std::fabs(next - scale), kRenderScaleStep, 1e-4f) << "at " << t;
      if (!steps.empty()) {
        EXPECT_GE(t - steps.back().at, RenderScaleControl::kMinStepInterval - 0.05) << "at " << t;
      }
      steps.push_back({t, scale, next});
      scale = next;
    }
  }
  return steps;
}

// A frame whose cost is the scene's pixels: `full` seconds at scale 1.
std::function<double(double, float)> pixelBound(double full) {
  return [full](double, float s) { return full * static_cast<double>(s) * static_cast<double>(s); };
}

constexpr double kBudget60 = 1.0 / 60;

TEST(RenderScaleSetting, ParsesAutoOrAScaleFromHalfToOne) {
  struct Case {
    const char* text;
    std::optional<RenderScaleSetting> expected;
  };
  const Case cases[] = {
      {"auto", RenderScaleSetting::autoScale()},
      {"1", RenderScaleSetting::fixed(1)},
      {"0.5", RenderScaleSetting::fixed(0.5f)},
      {"0.85", RenderScaleSetting::fixed(0.85f)},
      {"0.49", std::nullopt},
      {"1.01", std::nullopt},
      {"0", std::nullopt},
      {"-0.7", std::nullopt},
      {"nan", std::nullopt},
      {"inf", std::nullopt},
      {"0.7x", std::nullopt},
      {"Auto", std::nullopt},
      {"", std::nullopt},
      {"70%", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseRenderScale(c.text), c.expected);
  }
  EXPECT_EQ(renderScaleName(RenderScaleSetting::autoScale()), "auto");
  EXPECT_EQ(renderScaleName(RenderScaleSetting::fixed(0.85f)), "0.85");
}

TEST(RenderScaleSetting, QuantisesToWholeStepsInsideTheRange) {
  struct Case {
    float in, out;
  };
  const Case cases[] = {{1, 1},        {0.5f, 0.5f}, {0.77f, 0.75f}, {0.78f, 0.8f},      {0.2f, 0.5f},
                        {3, 1},        {-1, 0.5f},   {NAN, 1},       {INFINITY, 1},      {0.999f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_NEAR(quantiseRenderScale(c.in), c.out, 1e-6f);
  }
}

// The automatic scale, on the sequences that matter: where it starts, what moves it, and
// what must not.
TEST(RenderScaleControl, FollowsTheFrameTimesItIsFed) {
  struct Case {
    const char* name;
    bool software;
    int targetFps;
    double seconds;
    std::function<double(double, float)> frameTime;
    float start, end;         // the scale before the first frame and after the last
    int minSteps, maxSteps;   // changes of scale on the way
  };
  const Case cases[] = {
      // A GPU starts at full scale and keeps it while frames are within the budget.
      {"GpuFastFramesStayAtOne", false, 60, 60, [](double, float) { return 0.008; }, 1, 1, 0, 0},
      {"GpuFramesJustInsideTheBudget", false, 60, 60, [](double, float) { return kBudget60 * 1.02; }, 1, 1, 0, 0},
      // Frames over the budget for less than a second move nothing.
      {"ShortSlowSpellMovesNothing", false, 60, 20,
       [](double t, float) { return std::fmod(t, 4.0) < 0.8 ? 0.03 : 0.008; }, 1, 1, 0, 0},
      // Loading, a hand-over: a long frame now and then, or a few in a row, are not a rate.
      {"SingleLongFramesAreIgnored", false, 60, 30,
       [](double t, float) { return std::fmod(t, 2.0) < 0.01 ? 0.8 : 0.008; }, 1, 1, 0, 0},
      {"FourLongFramesInARowAreIgnored", false, 60, 30,
       [](double t, float) { return std::fmod(t, 3.0) < 0.4 ? 0.12 : 0.008; }, 1, 1, 0, 0},
      {"FiveHitchesInARowAreIgnored", false, 60, 30,
       [](double t, float) { return std::fmod(t, 5.0) < 1.4 ? 0.3 : 0.008; }, 1, 1, 0, 0},
      // Slow frames with a quick one now and then are still a slow rate.
      {"MostlySlowFramesWithQuickOnesBetween", false, 60, 3,
       [n = 0](double, float) mutable { return ++n % 4 == 0 ? 0.008 : 0.04; }, 1, 0.9f, 2, 2},
      // Too slow: down a step at a time to where the frames fit, then it stays.
      {"PixelBoundSettlesWhereItFits", false, 60, 40, pixelBound(kBudget60 * 1.6), 1, 0.8f, 4, 4},
      // Never below half, however slow.
      {"HopelessFramesStopAtHalf", false, 60, 60, [](double, float) { return 0.1; }, 1, 0.5f, 10, 10},
      // Every frame too slow to count alone: a run of them is the rate after all.
      {"EveryFrameAHitchIsARate", false, 60, 60, [](double, float) { return 0.3; }, 1, 0.5f, 10, 10},
      // A software renderer starts lower and climbs where there is room, never past 1.
      {"SoftwareStartsLowerAndClimbs", true, 60, 60, pixelBound(0.006), 0.7f, 1, 6, 6},
      {"SoftwareTooSlowGoesDown", true, 60, 30, pixelBound(kBudget60 * 3), 0.7f, 0.55f, 3, 3},
      // The target is the frame cap: at 30 fps a 25 ms frame is fine; no cap holds 60.
      {"ThirtyFpsCapAllowsSlowerFrames", false, 30, 30, [](double, float) { return 0.025; }, 1, 1, 0, 0},
      {"NoCapHoldsSixty", false, 0, 30, [](double, float) { return 0.025; }, 1, 0.5f, 10, 10},
      // Headroom that is not clear does not step up: at 0.8 the next step is predicted at
      // 0.87 of the budget, over the 0.85 a step up needs.
      {"NoStepUpWithoutClearHeadroom", true, 60, 60, pixelBound(kBudget60 * 1.2), 0.7f, 0.8f, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderScaleControl control(c.software);
    control.setTargetFps(c.targetFps);
    EXPECT_FLOAT_EQ(control.scale(), c.start);
    const std::vector<Step> steps = feed(control, c.seconds, c.frameTime);
    EXPECT_NEAR(control.scale(), c.end, 1e-4f);
    EXPECT_GE(static_cast<int>(steps.size()), c.minSteps);
    EXPECT_LE(static_cast<int>(steps.size()), c.maxSteps);
  }
}

TEST(RenderScaleControl, StepsAreSlowAndWaitForTheirCause) {
  // Far over the budget from the start: the first step comes after a second of it, and each
  // next one after a second of frames at the new scale, never sooner.
  RenderScaleControl control;
  const std::vector<Step> steps = feed(control, 5.5, [](double, float) { return 0.05; });
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_GE(steps[0].at, RenderScaleControl::kStepDownAfter);
  EXPECT_LT(steps[0].at, RenderScaleControl::kStepDownAfter + 0.6);
  for (std::size_t i = 1; i < steps.size(); ++i) {
    EXPECT_GE(steps[i].at - steps[i - 1].at, RenderScaleControl::kStepDownAfter) << i;
    EXPECT_LT(steps[i].at - steps[i - 1].at, RenderScaleControl::kStepDownAfter + 0.6) << i;
  }

  // Headroom steps up only after it has lasted kStepUpAfter.
  RenderScaleControl soft(true);
  const std::vector<Step> up = feed(soft, 4, [](double, float) { return 0.004; });
  ASSERT_FALSE(up.empty());
  EXPECT_GE(up[0].at, RenderScaleControl::kStepUpAfter);
  EXPECT_GT(up[0].to, up[0].from);
}

// A scene whose cost jumps past a scale (a picture that stops fitting a cache, a second
// tile pass): each step up across the jump is taken back a second later. The wait before
// the next try doubles each time it is taken back, so the scale is seen to change less and
// less often instead of going up and down every few seconds.
TEST(RenderScaleControl, AStepUpTakenBackWaitsLongerBeforeTheNext) {
  RenderScaleControl control(true);
  auto jump = [](double, float s) { return s <= 0.81f ? kBudget60 * 0.6 : kBudget60 * 1.3; };
  const std::vector<Step> steps = feed(control, 310, jump);
  std::vector<double> ups;
  for (const Step& s : steps)
    if (s.to > s.from && s.from >= 0.79f) ups.push_back(s.at);
  ASSERT_GE(ups.size(), 3u);
  EXPECT_LE(ups.size(), 10u) << "a try every few seconds would be about 70 in 300 s";
  for (std::size_t i = 2; i < ups.size(); ++i)
    EXPECT_GT(ups[i] - ups[i - 1], ups[i - 1] - ups[i - 2] - 0.5) << "the waits grow (up to their limit)";
  // Whatever the tries, the scale spends its time where the frames fit.
  EXPECT_NEAR(control.scale(), 0.8f, 1e-4f);
}

}  // namespace
}  // namespace engine
