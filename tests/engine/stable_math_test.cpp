// The trigonometry that must give the same bits on every machine: within half an ulp of the
// true value (long double is the reference) nearly always and never a whole ulp off, and the
// special values the C library gives.
#include "engine/core/stable_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace {

// How far `got` is from the true value, in ulps of float at the true value.
double ulpsOff(float got, long double truth) {
  const float nearest = static_cast<float>(truth);
  // The gap from the nearest float to the next one away from zero, taken on the magnitude so that
  // negative values work too. At 1.0 it is 2^-23. At zero it is the smallest subnormal, so the
  // division below never divides by zero.
  const long double ulp = std::nextafter(std::fabs(nearest), std::numeric_limits<float>::infinity()) - std::fabs(nearest);
  return static_cast<double>(std::fabs(static_cast<long double>(got) - truth) / ulp);
}

struct Accuracy {
  double worst = 0;
  int notNearest = 0;
  void add(float got, long double truth) {
    worst = std::max(worst, ulpsOff(got, truth));
    // Counts results that differ from the reference rounded to float, even when the error is only
    // just over half an ulp.
    if (got != static_cast<float>(truth)) ++notNearest;
  }
};

TEST(StableMath, WithinHalfAnUlpOverTheAnglesAndLengthsOfATable) {
  // A fixed seed, so a failure comes back on the next run.
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> angle(-50.0f, 50.0f), coord(-4.0f, 4.0f), tiny(-1e-3f, 1e-3f);
  Accuracy sin, cos, tan, atan2, hypot;
  for (int i = 0; i < 200000; ++i) {
    // Every tenth angle lies within a thousandth of zero, which the wide range would hardly ever
    // hit. Every seventh x below is just as small, which puts atan2 close to the vertical axis.
    const float a = i % 10 == 0 ? tiny(rng) : angle(rng);
    const float y = coord(rng), x = i % 7 == 0 ? tiny(rng) : coord(rng);
    sin.add(engine::stableSin(a), std::sin(static_cast<long double>(a)));
    cos.add(engine::stableCos(a), std::cos(static_cast<long double>(a)));
    // Angles next to a pole of the tangent are left out.
    if (std::fabs(std::cos(static_cast<long double>(a))) > 1e-3L)
      tan.add(engine::stableTan(a), std::tan(static_cast<long double>(a)));
    atan2.add(engine::stableAtan2(y, x), std::atan2(static_cast<long double>(y), static_cast<long double>(x)));
    hypot.add(engine::stableHypot(x, y), std::hypot(static_cast<long double>(x), static_cast<long double>(y)));
  }
  for (auto [name, acc] : {std::pair{"sin", sin}, {"cos", cos}, {"tan", tan}, {"atan2", atan2}, {"hypot", hypot}}) {
    // Correct rounding gives at most 0.5. The small margin and the two allowed misses per
    // function, out of 200000 samples, cover values almost halfway between two floats.
    EXPECT_LT(acc.worst, 0.5001) << name;
    EXPECT_LE(acc.notNearest, 2) << name << ": not the nearest float";
  }
}

TEST(StableMath, SpecialValuesAsTheCLibraryGivesThem) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const float pi = 3.14159265358979f, halfPi = 1.57079632679490f;
  struct Case {
    float y, x, atan2;
  } cases[] = {{0.0f, 1.0f, 0.0f},   {-0.0f, 1.0f, -0.0f}, {0.0f, -1.0f, pi},      {-0.0f, -1.0f, -pi},
               {0.0f, -0.0f, pi},    {1.0f, 0.0f, halfPi}, {-1.0f, 0.0f, -halfPi}, {inf, 1.0f, halfPi},
               {1.0f, inf, 0.0f},    {1.0f, -inf, pi},     {inf, inf, pi / 4},     {-inf, -inf, -3 * pi / 4},
               {1.0f, 1.0f, pi / 4}, {-1.0f, -1.0f, -3 * pi / 4}};
  for (const Case& c : cases) {
    const float got = engine::stableAtan2(c.y, c.x);
    EXPECT_EQ(got, c.atan2) << c.y << ", " << c.x;
    // 0.0 and -0.0 compare equal, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(got), std::signbit(c.atan2)) << c.y << ", " << c.x;
  }
  EXPECT_TRUE(std::isnan(engine::stableAtan2(nan, 1.0f)));
  EXPECT_TRUE(std::isnan(engine::stableSin(inf)));
  EXPECT_TRUE(std::isnan(engine::stableCos(nan)));
  EXPECT_TRUE(std::signbit(engine::stableSin(-0.0f)));
  EXPECT_EQ(engine::stableCos(0.0f), 1.0f);
  // The float nearest to half pi is off by less than 1e-7, and the sine falls short of 1 by about
  // the square of that, so it rounds to exactly 1.
  EXPECT_EQ(engine::stableSin(halfPi), 1.0f);
  EXPECT_EQ(engine::stableHypot(3.0f, 4.0f), 5.0f);
  // An infinite side wins even over a NaN, as the C library's hypot has it.
  EXPECT_EQ(engine::stableHypot(-inf, nan), inf);
}

}  // namespace
