// The six cue designs as pictures wrapped round the cue's cylinder: u runs round the
// cue, v along it from the tip (top row) to the butt (bottom row).
#include <string>

#include "tools/assetgen/assets.h"

namespace assetgen {
namespace {

// Drawn 128 texels round and kept at 64: the cue is at most about 40 pixels wide on a
// 1920 × 1080 screen (its tile on the cue screen; at the table it is thinner), and shows
// half its round at once. Along it, 1024 stay: the tile shows the whole length over 760
// pixels, and at the table the butt is close to the camera.
constexpr int kAround = 128, kAlong = 1024, kAroundShrink = 2;

// Where each section ends, as a fraction of the length from the tip.
constexpr float kTipEnd = 0.006f, kFerruleEnd = 0.03f, kShaftEnd = 0.50f, kJointEnd = 0.52f, kForearmEnd = 0.72f,
                kWrapStart = 0.728f, kWrapEnd = 0.87f, kBumperStart = 0.985f;

enum class Decor { Points, Inlays, Rings, Waves, Flames, Blocks };
enum class Wrap { Linen, Leather, Stacked };

struct CueDesign {
  Color forearm, decor, veneer, wrapA, wrapB, sleeve, collar;
  Decor style;
  Wrap wrap;
  // Being a whole number, it lets the last repeat close exactly where u wraps from 1 to 0. The
  // other styles use it too, for their diamonds, sine periods and columns.
  int count;  // points, inlays or flames round the cue
};

// The position here is both the index cue takes and the number in the picture's path; the loop in
// addCuePictures repeats the size 6.
const CueDesign kDesigns[6] = {
    // 0: maple and ebony points, tan linen
    {hex(0xD9B27A), hex(0x1A120C), hex(0xE8E0CC), hex(0xB89A6A), hex(0x8A6E48), hex(0x1A120C), hex(0xE8E0CC),
     Decor::Points, Wrap::Linen, 4},
    // 1: rosewood with pearl diamonds, black leather
    {hex(0x5A2416), hex(0xF6F1E6), hex(0xC9A65A), hex(0x1C1A18), hex(0x2A2622), hex(0x3E180E), hex(0xC9A65A),
     Decor::Inlays, Wrap::Leather, 4},
    // 2: crimson lacquer with gold rings, black linen
    {hex(0x9E1620), hex(0xD8B45A), hex(0x1A1A1A), hex(0x222222), hex(0x3A3A3A), hex(0x6E0E16), hex(0xD8B45A),
     Decor::Rings, Wrap::Linen, 6},
    // 3: ocean blue with white waves, stacked silver rings
    {hex(0x17407A), hex(0xE6F0F8), hex(0x7FB2D9), hex(0xB8C0C8), hex(0x6A7480), hex(0x0E2A52), hex(0xC8CED6),
     Decor::Waves, Wrap::Stacked, 3},
    // 4: ebony with flames, red leather
    {hex(0x141212), hex(0xF5A623), hex(0xC8261A), hex(0x7A1410), hex(0x5A0E0C), hex(0x141212), hex(0xB0B0B0),
     Decor::Flames, Wrap::Leather, 5},
    // 5: emerald with gold blocks, green linen
    {hex(0x0F5A3A), hex(0xD9B74E), hex(0x0A2A1C), hex(0x2F6A4A), hex(0x1E4A32), hex(0x0A3A24), hex(0xD9B74E),
     Decor::Blocks, Wrap::Linen, 6},
};

// Turns a distance in pixels into coverage with a one-pixel soft edge: -0.5 or less gives 1, 0
// gives a half, 0.5 or more gives 0. Callers divide by the pixel size first.
inline float cover(float d) { return clamp01(0.5f - d); }

Color maple(Vec2 p, std::uint32_t seed) {
  float streak = fbm(p.x / 16, p.y / 128, seed, 4, kAround / 16, kAlong / 128);
  float fleck = hashUnit(static_cast<int>(p.x / 2), static_cast<int>(p.y / 6), seed + 1);
  Color c = mix(hex(0xEBD3A4), hex(0xCFA96E), streak);
  return shade(c, fleck > 0.96f ? 0.93f : 1.0f);
}

// Forearm decoration. s: position round the cue in units of one repeat (-0.5..0.5 at
// the centre of a repeat), t: 0 at the joint, 1 at the wrap; ps, pt the pixel sizes.
Color forearm(const CueDesign& d, Vec2 p, float s, float t, float ps, float pt, std::uint32_t seed) {
  float grain = fbm(p.x / 12, p.y / 96, seed + 5, 3, kAround / 12, kAlong / 96);
  Color c = shade(d.forearm, 0.88f + 0.24f * grain);
  // Except in Blocks, the veneer goes down first and slightly larger, then the decor over it,
  // which leaves a thin veneer border showing.
  switch (d.style) {
    case Decor::Points: {
      // Half the width of a point: 0 at t = 0.1, 0.23 at t = 0.55 and 0.46 at the wrap, so the
      // sharp end faces the joint.
      float w = 0.46f * clamp01((t - 0.1f) / 0.9f);
      float ds = (std::abs(s) - w) / ps;
      // Up to t = 0.1 the width is 0, yet cover would still draw a line along s = 0, so the last
      // factor switches it off.
      c = mix(c, d.veneer, cover(ds - 0.035f / ps) * (t > 0.1f ? 1.0f : 0.0f));
      c = mix(c, shade(d.decor, 0.9f + 0.2f * grain), cover(ds) * (t > 0.1f ? 1.0f : 0.0f));
      break;
    }
    case Decor::Inlays: {
      for (float centre : {0.3f, 0.65f}) {
        float dd = (std::abs(s) * ps / ps) / 0.28f + std::abs(t - centre) / 0.12f - 1.0f;
        // dd has no unit, so it is divided by its change per pixel, the smaller of the two
        // directions. Four repeats give min(0.112, 0.041).
        float px = std::min(ps / 0.28f, pt / 0.12f);
        c = mix(c, d.veneer, cover((dd - 0.18f) / px));
        c = mix(c, mix(d.decor, hex(0xDDE6EE), 0.4f * grain), cover(dd / px));
      }
      break;
    }
    case Decor::Rings: {
      for (float centre : {0.15f, 0.5f, 0.85f}) {
        c = mix(c, d.veneer, cover((std::abs(t - centre) - 0.03f) / pt));
        c = mix(c, d.decor, cover((std::abs(t - centre) - 0.018f) / pt));
      }
      // A slim diamond between rings.
      float dd = std::abs(s) / 0.2f + std::abs(t - 0.325f) / 0.08f - 1.0f;
      c = mix(c, d.decor, cover(dd / std::min(ps / 0.2f, pt / 0.08f)));
      dd = std::abs(s) / 0.2f + std::abs(t - 0.675f) / 0.08f - 1.0f;
      c = mix(c, d.decor, cover(dd / std::min(ps / 0.2f, pt / 0.08f)));
      break;
    }
    case Decor::Waves: {
      for (int k = 0; k < 4; ++k) {
        // The sine makes one full period per repeat, so neighbouring repeats join; adding k shifts
        // the phase from band to band.
        float centre = 0.15f + 0.23f * k + 0.06f * std::sin(2 * kPi * (s + 0.5f) + k);
        float dist = std::abs(t - centre) - 0.035f;
        c = mix(c, d.veneer, cover((dist - 0.015f) / pt));
        c = mix(c, d.decor, cover(dist / pt));
      }
      break;
    }
    case Decor::Flames: {
      float wiggle = fbm((s + 0.5f) * 4, t * 6, seed + 8, 3, 4, 0);
      // Measured from the wrap towards the joint: about 0.82 at the middle of a repeat, near 0 at
      // its borders, varied by noise. max keeps the base of the fractional power from going
      // negative, which would give NaN.
      float height = 0.82f * std::pow(std::max(0.0f, 1.0f - std::abs(2 * s)), 1.3f) + 0.12f * (wiggle - 0.5f);
      float dist = ((1.0f - t) - height) / pt;  // < 0 inside the flame
      // The 0.05 floor avoids dividing by a height that is zero or negative near the borders of a
      // repeat.
      Color flame = mix(d.decor, hex(0xFFE27A), clamp01((1.0f - t) / std::max(height, 0.05f)));
      c = mix(c, d.veneer, cover(dist - 0.02f / pt));
      c = mix(c, flame, cover(dist + 0.012f / pt));
      break;
    }
    case Decor::Blocks: {
      int row = static_cast<int>(t * 6);
      bool on = (row + (s < 0 ? 0 : 1)) % 2 == 0;
      // Pixels to the nearest border of the row or the repeat; the fill starts 1 pixel in and is
      // full at 2.
      float inset = std::min((0.5f - std::abs(std::fmod(t * 6, 1.0f) - 0.5f)) / 6 / pt, (0.5f - std::abs(s)) / ps);
      if (on) c = mix(c, d.decor, clamp01(inset - 1.0f));
      float ds = std::min(std::abs(s) / ps, (0.5f - std::abs(s)) / ps);
      c = mix(c, d.veneer, cover(ds - 0.6f));
      break;
    }
  }
  return c;
}

Color wrapAt(const CueDesign& d, Vec2 p, float t, std::uint32_t seed) {
  switch (d.wrap) {
    case Wrap::Linen: {
      // Threads wound round the cue: a fine diagonal cross-hatch.
      int a = static_cast<int>(p.x + p.y * 0.5f) % 4, b = static_cast<int>(p.x - p.y * 0.5f + 4096) % 4;
      float n = hashUnit(static_cast<int>(p.x), static_cast<int>(p.y), seed);
      // The 4096 added for b keeps the sum positive, since % on a negative number gives a negative
      // remainder. As a multiple of 4 it does not shift the pattern.
      Color c = (a < 2) != (b < 2) ? d.wrapA : d.wrapB;
      return shade(c, 0.9f + 0.2f * n);
    }
    case Wrap::Leather: {
      float n = fbm(p.x / 4, p.y / 4, seed, 4, kAround / 4, kAlong / 4);
      float pit = hashUnit(static_cast<int>(p.x / 2), static_cast<int>(p.y / 2), seed + 1) > 0.9f ? 0.9f : 1.0f;
      return shade(mix(d.wrapA, d.wrapB, n), pit);
    }
    case Wrap::Stacked: {
      float ring = std::fmod(t * 48, 1.0f);
      Color c = ring < 0.5f ? d.wrapA : d.wrapB;
      float seam = std::min(ring, 1 - ring) * 48 * kAlong / 1000;
      return shade(c, 0.8f + 0.2f * clamp01(seam));
    }
  }
  return d.wrapA;
}

Image cue(int index) {
  const CueDesign& d = kDesigns[index];
  std::uint32_t seed = 5000 + index * 31;
  Image img(kAround, kAlong);
  const float pt = 1.0f / kAlong;
  fillAll(img, [&](Vec2 p) {
    float u = p.x / kAround, v = p.y / kAlong;
    Color c;
    if (v < kTipEnd) {
      c = shade(hex(0x3C6CB0), 0.85f + 0.3f * hashUnit(static_cast<int>(p.x), static_cast<int>(p.y), seed));
    } else if (v < kFerruleEnd) {
      c = shade(hex(0xF3EFE4), 0.97f + 0.03f * std::sin(p.y * 1.7f));
    } else if (v < kShaftEnd) {
      c = maple(p, seed);
    } else if (v < kJointEnd) {
      float t = (v - kShaftEnd) / (kJointEnd - kShaftEnd);
      c = t < 0.2f || t > 0.8f ? d.collar : hex(0x161616);
      if (std::abs(t - 0.5f) < 0.08f) c = d.collar;
    } else if (v < kForearmEnd) {
      float t = (v - kJointEnd) / (kForearmEnd - kJointEnd);
      float reps = u * d.count;
      float s = reps - std::floor(reps) - 0.5f;
      c = forearm(d, p, s, t, static_cast<float>(d.count) / kAround, pt / (kForearmEnd - kJointEnd), seed);
    } else if (v < kWrapStart) {
      c = d.collar;
    } else if (v < kWrapEnd) {
      c = wrapAt(d, p, (v - kWrapStart) / (kWrapEnd - kWrapStart), seed + 2);
    } else if (v < kBumperStart) {
      float grain = fbm(p.x / 12, p.y / 96, seed + 6, 3, kAround / 12, kAlong / 96);
      c = shade(d.sleeve, 0.9f + 0.2f * grain);
      float t = (v - kWrapEnd) / (kBumperStart - kWrapEnd);
      c = mix(c, d.collar, cover((std::abs(t - 0.12f) - 0.02f) / (pt / (kBumperStart - kWrapEnd))));
    } else {
      c = shade(hex(0x101010), 0.9f + 0.2f * hashUnit(static_cast<int>(p.x), static_cast<int>(p.y), seed + 3));
    }
    return c;
  });
  return img.shrunk(kAroundShrink, 1);
}

}  // namespace

void addCuePictures(Jobs& jobs, const Fonts&) {
  // i is captured by value because the job can run after the loop has ended.
  for (int i = 0; i < 6; ++i) jobs.pictures.push_back({"Cues/" + std::to_string(i), [i] { return cue(i); }});
}

}  // namespace assetgen
