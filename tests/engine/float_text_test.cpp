// Floats as the shortest text that reads back as the same value. The browser build's C++
// library has no floating-point std::to_chars, so it makes the text with printf; both ways
// must give the same characters.
#include "engine/core/float_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <optional>
#include <string>
#include <string_view>

using engine::shortestTextByPrintf;

namespace {

// Without a format or precision, to_chars gives the shortest text that reads back. It writes no
// terminating zero, so the string is cut at the returned end; a float needs at most about 15
// characters of the 32.
std::string byToChars(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

TEST(FloatText, PrintfGivesWhatToCharsGivesForTheValuesTheGameShows) {
  // The values cover both notations, as the shorter one wins: 100 stays "100", 1e7 becomes
  // "1e+07", and 16777216 is written in full. From 2^24 on, neighbouring floats are 2 apart.
  const float values[] = {0.0f,    -0.0f,  1.0f,   1.5f,    2.3f,   -2.3f,    0.1f,   100.0f,  123456.0f,
                          1e7f,    1e10f,  1.5e10f, 1e-3f,  1e-5f,   1.25e-7f, 3.0e38f, 1e-45f, 0.3333333f,
                          16777216.0f, 16777218.0f, std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::min(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  for (float v : values) EXPECT_EQ(shortestTextByPrintf(v), byToChars(v)) << "bits " << std::bit_cast<std::uint32_t>(v);
  EXPECT_EQ(shortestTextByPrintf(std::nanf("")), "nan");
}

TEST(FloatText, PrintfAndToCharsAgreeOnRandomFloatsOfEveryMagnitude) {
  std::mt19937 rng(7);
  int differ = 0;
  std::string first;
  for (int i = 0; i < 200000; ++i) {
    // Random bits rather than random values spread the samples over all exponents, signs and
    // subnormals. About one pattern in 256 is infinite or NaN and is skipped.
    float v = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
    if (!std::isfinite(v)) continue;
    const std::string a = shortestTextByPrintf(v), b = byToChars(v);
    ASSERT_EQ(std::strtof(a.c_str(), nullptr), v) << a << " does not read back";
    // The counter only moves when the texts differ, so just the first pair is kept for the
    // message.
    if (a != b && differ++ == 0) first = a + " against " + b;
  }
  EXPECT_EQ(differ, 0) << "first difference: " << first;
}

}  // namespace

namespace {

std::optional<float> byFromChars(std::string_view text) {
  float v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be used up: "0.5f" stops at the f and "1e" at the e, so both are refused,
  // as is "1e50" for being out of range.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

TEST(FloatText, StrtofReadsWhatFromCharsReadsAndRefusesWhatItRefuses) {
  // Left to itself, strtof takes "+1", " 1" and "0x10" and turns "1e50" into infinity, so the
  // reader under test has to refuse these on its own.
  const char* texts[] = {"0", "1", "0.5", ".5", "-0.75", "1e3", "1E-3", "0.70", "3.4e38", "1e-40", "007",
                         "", "-", "+1", " 1", "1 ", "0x10", "1e", "1.2.3", "abc", "0.5f", "1e50", "-1e50",
                         "inf", "nan", "--1", "1,5"};
  for (const char* t : texts) {
    const auto a = engine::readFloatByStrtof(t), b = byFromChars(t);
    // Must stop the test on a mismatch, since the next line reads both values. NaN is left out
    // there because it never equals itself.
    ASSERT_EQ(a.has_value(), b.has_value()) << "'" << t << "'";
    if (a && !std::isnan(*a)) EXPECT_EQ(*a, *b) << "'" << t << "'";
  }
}

}  // namespace
