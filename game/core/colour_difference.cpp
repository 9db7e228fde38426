/*
 * Measures colour difference by taking sRGB through linear light and XYZ to Lab, where
 * straight-line distance roughly follows what the eye sees; two helpers blend and unpack colours.
 */
#include "game/core/colour_difference.h"

#include <cmath>

namespace game {

namespace {

float linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

struct Lab {
  float l, a, b;
};

Lab toLab(engine::Color c) {
  const float r = linear(c.r), g = linear(c.g), b = linear(c.b);
  // sRGB to XYZ (D65), relative to the white point.
  const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
  const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
  const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
  // The straight segment replaces the cube root near black, where the root is too steep. White has
  // y = 1 and gives l = 100; black gives 16/116 and so l = 0.
  auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
  return {116.0f * f(y) - 16.0f, 500.0f * (f(x) - f(y)), 200.0f * (f(y) - f(z))};
}

}  // namespace

float colourDifference(engine::Color a, engine::Color b) {
  const Lab p = toLab(a), q = toLab(b);
  return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

engine::Color blendedOn(engine::Color over, engine::Color under) {
  // With alpha 0.25, a channel of 1 over 0 gives 0.25.
  auto mix = [&](float o, float u) { return over.a * o + (1 - over.a) * u; };
  return {mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b), 1};
}

// Bits above the lower 24 are ignored.
engine::Color rgb(std::uint32_t hex) {
  return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
          static_cast<float>(hex & 0xFF) / 255.0f, 1};
}

}  // namespace game
