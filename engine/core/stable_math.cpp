// Built with -ffp-contract=off (engine/CMakeLists.txt): a fused multiply-add rounds once
// where the code says twice, so a compiler allowed to fuse on one machine would give other
// bits there.
#include "engine/core/stable_math.h"

#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kPi = 3.14159265358979323846;

// pi/2 in three parts (the first with 33 significant bits, so k * kPio2a is exact for any
// |k| < 2^20): x - k*pi/2 loses nothing for the angles a game has.
constexpr double kPio2a = 1.57079632673412561417e+00;
constexpr double kPio2b = 6.07710050630396597660e-11;
constexpr double kPio2c = 2.02226624871116645580e-21;

// Taylor series on |r| <= pi/4: the first term left out is below 1e-19 of the result.
double sinKernel(double r) {
  const double r2 = r * r;
  double p = 1.0 / 355687428096000.0;                   // 1/17!
  p = p * r2 - 1.0 / 1307674368000.0;                   // 1/15!
  p = p * r2 + 1.0 / 6227020800.0;                      // 1/13!
  p = p * r2 - 1.0 / 39916800.0;                        // 1/11!
  p = p * r2 + 1.0 / 362880.0;                          // 1/9!
  p = p * r2 - 1.0 / 5040.0;                            // 1/7!
  p = p * r2 + 1.0 / 120.0;                             // 1/5!
  p = p * r2 - 1.0 / 6.0;                               // 1/3!
  return r + r * r2 * p;
}

double cosKernel(double r) {
  const double r2 = r * r;
  double p = 1.0 / 6402373705728000.0;                  // 1/18!
  p = p * r2 - 1.0 / 20922789888000.0;                  // 1/16!
  p = p * r2 + 1.0 / 87178291200.0;                     // 1/14!
  p = p * r2 - 1.0 / 479001600.0;                       // 1/12!
  p = p * r2 + 1.0 / 3628800.0;                         // 1/10!
  p = p * r2 - 1.0 / 40320.0;                           // 1/8!
  p = p * r2 + 1.0 / 720.0;                             // 1/6!
  p = p * r2 - 1.0 / 24.0;                              // 1/4!
  p = p * r2 + 0.5;                                     // 1/2!
  return 1.0 - r2 * p;
}

// x = k*pi/2 + r with |r| <= pi/4 (a little more for huge x, where no game angle goes);
// the quarter k mod 4.
double reduce(double x, int& quarter) {
  const double k = std::floor(x * (2.0 / kPi) + 0.5);
  const double r = ((x - k * kPio2a) - k * kPio2b) - k * kPio2c;
  quarter = static_cast<int>(std::fmod(k, 4.0));
  if (quarter < 0) quarter += 4;
  return r;
}

// atan on [0, 1]: three halvings, atan(t) = 2 atan(t / (1 + sqrt(1 + t^2))), bring t under
// 0.1, where the series' first term left out is below 1e-20.
double atanKernel(double t) {
  for (int i = 0; i < 3; ++i) t = t / (1.0 + std::sqrt(1.0 + t * t));
  const double t2 = t * t;
  double p = 1.0 / 17.0;
  p = -p * t2 + 1.0 / 15.0;
  p = -p * t2 + 1.0 / 13.0;
  p = -p * t2 + 1.0 / 11.0;
  p = -p * t2 + 1.0 / 9.0;
  p = -p * t2 + 1.0 / 7.0;
  p = -p * t2 + 1.0 / 5.0;
  p = -p * t2 + 1.0 / 3.0;
  return 8.0 * (t - t * t2 * p);
}

}  // namespace

float stableSin(float radians) {
  if (!std::isfinite(radians)) return std::numeric_limits<float>::quiet_NaN();
  if (radians == 0) return radians;  // keeps the sign of a zero
  int q = 0;
  const double r = reduce(radians, q);
  const double v = q == 0 ? sinKernel(r) : q == 1 ? cosKernel(r) : q == 2 ? -sinKernel(r) : -cosKernel(r);
  return static_cast<float>(v);
}

float stableCos(float radians) {
  if (!std::isfinite(radians)) return std::numeric_limits<float>::quiet_NaN();
  int q = 0;
  const double r = reduce(radians, q);
  const double v = q == 0 ? cosKernel(r) : q == 1 ? -sinKernel(r) : q == 2 ? -cosKernel(r) : sinKernel(r);
  return static_cast<float>(v);
}

float stableTan(float radians) {
  if (!std::isfinite(radians)) return std::numeric_limits<float>::quiet_NaN();
  if (radians == 0) return radians;
  int q = 0;
  const double r = reduce(radians, q);
  const double s = sinKernel(r), c = cosKernel(r);
  return static_cast<float>(q % 2 == 0 ? s / c : -c / s);
}

float stableAtan2(float y, float x) {
  if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<float>::quiet_NaN();
  const double ay = std::fabs(static_cast<double>(y)), ax = std::fabs(static_cast<double>(x));
  double a;
  if (std::isinf(ay) || std::isinf(ax)) {
    a = std::isinf(ay) && std::isinf(ax) ? kPi / 4 : std::isinf(ay) ? kHalfPi : 0.0;
  } else if (ay == 0 && ax == 0) {
    a = 0;
  } else if (ay <= ax) {
    a = atanKernel(ay / ax);
  } else {
    a = kHalfPi - atanKernel(ax / ay);
  }
  if (std::signbit(x)) a = kPi - a;
  return static_cast<float>(std::signbit(y) ? -a : a);
}

float stableHypot(float x, float y) {
  if (std::isinf(x) || std::isinf(y)) return std::numeric_limits<float>::infinity();
  // The squares of floats are exact in double and their sum cannot overflow there.
  const double dx = x, dy = y;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

float stableAsin(float x) {
  if (std::isnan(x) || std::fabs(x) > 1) return std::numeric_limits<float>::quiet_NaN();
  const double d = x;
  // (1 - x)(1 + x) is exact for a float x, unlike 1 - x*x near 1.
  const double c = std::sqrt((1.0 - d) * (1.0 + d));
  const double a = std::fabs(d) <= c ? atanKernel(std::fabs(d) / c) : kHalfPi - atanKernel(c / std::fabs(d));
  return static_cast<float>(std::signbit(x) ? -a : a);
}

float stableAcos(float x) {
  if (std::isnan(x) || std::fabs(x) > 1) return std::numeric_limits<float>::quiet_NaN();
  const double d = x;
  const double s = std::sqrt((1.0 - d) * (1.0 + d));
  const double ad = std::fabs(d);
  // The angle from the x axis of (|x|, s), then mirrored for a negative x.
  const double a = s <= ad ? atanKernel(s / ad) : kHalfPi - atanKernel(ad / s);
  return static_cast<float>(std::signbit(x) ? kPi - a : a);
}

}  // namespace engine
