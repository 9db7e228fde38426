// The one seeded random generator of a running game (owned by the World).
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
  void seed(std::uint64_t s) { gen_.seed(s); }
  // Uniform integer in [lo, hi); lo when the range is empty. Worked out here rather than by
  // std::uniform_int_distribution, whose way of using the bits each C++ library chooses for
  // itself: the same seed gives the same numbers in every build.
  int range(int lo, int hi) {
    if (hi <= lo) return lo;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
    // Draws past the last whole multiple of span are drawn again, so every value is as likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t x;
    do {
      x = gen_();
    } while (x >= limit);
    return static_cast<int>(static_cast<std::int64_t>(lo) + static_cast<std::int64_t>(x % span));
  }
  // Uniform float in [lo, hi] (both ends reachable).
  float range(float lo, float hi) {
    if (hi <= lo) return lo;
    std::uint32_t bits = static_cast<std::uint32_t>(gen_() >> 40);  // 24 random bits
    return lo + (hi - lo) * (static_cast<float>(bits) / static_cast<float>((1u << 24) - 1));
  }
  float value() { return range(0.0f, 1.0f); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace engine
