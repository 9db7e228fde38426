// Ball pictures: the interface balls "GuiBalls/1".."24" (lit, with a soft shadow) and the
// unlit surface maps "BallFaces/..." that the 3D balls wrap around themselves.
#include <string>

#include "game/core/table_colours.h"
#include "tools/assetgen/assets.h"

namespace assetgen {
namespace {

const Color kIvory = hex(0xF7F3E8);
const Color kInk = hex(0x161616);

Color poolColor(int n) {
  static const std::uint32_t kColors[8] = {0xF2C300, 0x1747B5, 0xD0211C, 0x5A2D8C,
                                           0xF06A13, 0x0E7F45, 0x7B1A1D, 0x121212};
  return hex(kColors[(n - 1) % 8]);
}

// Snooker balls by value: 1 a red, 2..7 yellow, green, brown, blue, pink, black.
Color snookerColor(int value) {
  static const std::uint32_t kColors[8] = {0, game::kSnookerRed, 0xF3CB12, 0x0B7A3B, 0x6E3B1C, 0x1A4DB8, 0xF28DB2, 0x121212};
  return hex(kColors[std::clamp(value, 1, 7)]);
}

const Color kUkRed = hex(0xC8161D);
const Color kUkYellow = hex(0xF5C400);

// What is painted on a ball. Number circles sit on the +z and -z sides.
struct BallDesign {
  Color base;
  bool stripe = false;    // white caps at the poles, the colour a band round the middle
  int number = 0;         // 0 = no number circle
  bool markDots = false;  // the pool cue ball's small red spots
  float circle = 0.5f;    // number circle, in ball radii (seen face on): large enough to read down the table
};

// The colour-blind help's snooker balls carry their value in a smaller circle.
constexpr float kValueCircleRadius = 0.34f;
constexpr float kStripeHalf = 0.56f;  // half height of the stripe band, in ball radii

// The digits of a number, sized to sit in the number circle at ppr pixels per ball radius.
struct Digits {
  Mask mask;
  float squeeze = 1.0f;  // horizontal squeeze for two digits
};

Digits makeDigits(const Font& font, int number, float ppr, float circle) {
  Digits d;
  std::string text = std::to_string(number);
  d.mask = font.render(text, 1.28f * circle * ppr, 3);
  d.squeeze = text.size() > 1 ? 0.82f : 1.0f;
  return d;
}

// Surface colour at a point of the ball. dirY is the height of the point (-1..1);
// (tx, ty) are its coordinates on the nearer number side, right and down in ball radii,
// as seen from outside; facing > 0 there. edge is the size of one pixel in ball radii.
Color ballAlbedo(const BallDesign& b, const Digits* digits, float ppr, float dirY, float tx, float ty, float facing,
                 float edge, float noise) {
  Color c = b.base;
  if (b.stripe) {
    float d = std::abs(dirY) - kStripeHalf;
    c = mix(c, kIvory, clamp01(0.5f + d / edge));
  }
  if (b.number > 0 && facing > 0) {
    float r = std::sqrt(tx * tx + ty * ty);
    float inCircle = clamp01(0.5f - (r - b.circle) / edge);
    c = mix(c, kIvory, inCircle);
    if (digits && inCircle > 0) {
      float mx = digits->mask.width * 0.5f + tx * ppr / digits->squeeze;
      float my = digits->mask.height * 0.5f + ty * ppr;
      float ink = digits->mask.sample(mx, my);
      if (b.number == 6 || b.number == 9) {
        // The underline that tells a 6 from a 9.
        const float k = b.circle / 0.5f;
        float bar = sdf::box({tx, ty}, {0, 0.275f * k}, {0.13f * k, 0.026f * k}, 0.02f * k);
        ink = std::max(ink, clamp01(0.5f - bar / edge));
      }
      c = mix(c, kInk, ink);
    }
  }
  if (b.markDots) {
    // Spots at the four sides round the equator.
    float best = facing > 0 ? std::sqrt(tx * tx + ty * ty) : 1e9f;
    c = mix(c, hex(0xC0262B), clamp01(0.5f - (best - 0.085f) / edge));
  }
  // Faint mottling of the resin: relative, plus a little absolute so that the black
  // ball shows it too.
  return add(shade(c, 1.0f + 0.05f * (noise - 0.5f)), 0.03f * (noise - 0.5f));
}

// ---- Interface balls -------------------------------------------------------------

constexpr int kGuiSize = 128;
const Vec2 kGuiCentre{64.0f, 61.0f};
constexpr float kGuiRadius = 54.0f;

struct Lit {
  float nx, ny, nz;  // view-space normal, y down
};

// Lights a ball pixel: a key light from the upper left, ambient, a rim of reflected room
// light and a sharp highlight.
Color lightBall(Color albedo, Lit n) {
  const float lx = -0.45f, ly = -0.6f, lz = 0.66f;
  float diff = std::max(0.0f, n.nx * lx + n.ny * ly + n.nz * lz);
  float hx = lx, hy = ly, hz = lz + 1.0f;
  float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
  float glint = std::max(0.0f, (n.nx * hx + n.ny * hy + n.nz * hz) / hl);
  float bounce = std::max(0.0f, n.ny) * 0.12f;
  float rim = std::pow(1.0f - n.nz, 3.0f) * 0.22f;
  Color c = shade(albedo, 0.32f + 0.78f * diff + bounce);
  float s = std::pow(glint, 70.0f) * 0.95f + std::pow(glint, 9.0f) * 0.10f + rim;
  return {c.r + s, c.g + s, c.b + s, 1.0f};
}

template <class Albedo>
Image guiBall(Albedo albedo) {
  Image img(kGuiSize, kGuiSize);
  // Contact shadow below and to the right.
  fillShape(
      img,
      [](Vec2 p) {
        return sdf::ellipse(p, kGuiCentre + Vec2{5, 8}, {kGuiRadius * 0.98f, kGuiRadius * 0.9f});
      },
      [](Vec2) { return hex(0x000000, 0.42f); }, 14.0f);
  fillShape(
      img, [](Vec2 p) { return sdf::circle(p, kGuiCentre, kGuiRadius); },
      [&](Vec2 p) {
        float nx = (p.x - kGuiCentre.x) / kGuiRadius, ny = (p.y - kGuiCentre.y) / kGuiRadius;
        float rr = nx * nx + ny * ny;
        if (rr > 0.995f) {
          float k = std::sqrt(0.995f / rr);
          nx *= k, ny *= k, rr = 0.995f;
        }
        Lit n{nx, ny, std::sqrt(1.0f - rr)};
        return lightBall(albedo(n, p), n);
      });
  return img;
}

Image guiPoolBall(const Fonts& fonts, int number) {
  BallDesign b{poolColor(number), number > 8, number};
  Digits digits = makeDigits(fonts.bold, number, kGuiRadius, b.circle);
  return guiBall([&](Lit n, Vec2 p) {
    float noise = fbm(p.x / 9, p.y / 9, 17 + number, 3);
    return ballAlbedo(b, &digits, kGuiRadius, -n.ny, n.nx, n.ny, 1.0f, 1.0f / kGuiRadius, noise);
  });
}

Image guiPlainBall(Color c, int seed) {
  BallDesign b{c};
  return guiBall([&](Lit, Vec2 p) {
    return ballAlbedo(b, nullptr, kGuiRadius, 0, 0, 0, 0, 1.0f / kGuiRadius, fbm(p.x / 9, p.y / 9, seed, 3));
  });
}

// The snooker "any colour" marker: the six colours as wedges of one ball.
Image guiAnyColourBall() {
  return guiBall([](Lit n, Vec2 p) {
    float a = std::atan2(n.ny, n.nx) + kPi;  // 0..2pi
    float sector = a / (2 * kPi) * 6;
    int i = static_cast<int>(sector) % 6;
    float f = sector - std::floor(sector);
    Color c = snookerColor(2 + i);
    // Soften the seams over about a pixel of arc.
    float arcPx = std::max(1.0f, std::sqrt(n.nx * n.nx + n.ny * n.ny) * kGuiRadius * 2 * kPi / 6);
    if (f * arcPx < 0.5f) c = mix(snookerColor(2 + (i + 5) % 6), c, 0.5f + f * arcPx);
    return c;
  });
}

Image guiEmptyRing() {
  Image img(kGuiSize, kGuiSize);
  fillShape(
      img, [](Vec2 p) { return sdf::circle(p, kGuiCentre, kGuiRadius - 2); },
      [](Vec2 p) {
        float t = clamp01((p.y - kGuiCentre.y + kGuiRadius) / (2 * kGuiRadius));
        return withAlpha(mix(hex(0x000000), hex(0x1B2A22), t), 0.22f);
      });
  fillShape(
      img, [](Vec2 p) { return sdf::ring(sdf::circle(p, kGuiCentre, kGuiRadius - 3), 5.0f); },
      [](Vec2 p) {
        float t = clamp01((p.y - kGuiCentre.y + kGuiRadius) / (2 * kGuiRadius));
        return withAlpha(mix(hex(0xFFFFFF), hex(0xB8C2BE), t), 0.9f);
      });
  return img;
}

// ---- Surface maps ----------------------------------------------------------------

// Drawn at 512 × 256 and kept at 256 × 128, the size a ball is seen at: the cue ball in the
// player's view, the camera at its nearest, is 34 pixels across at 1280 × 720 (51 at
// 1920 × 1080), and a ball rolling nearer still stays under 80; at 80 pixels a ball shows 40
// pixels a radian at its centre, where 256 texels round it give 41. The larger face was
// only ever seen through its smaller mipmaps.
constexpr int kFaceW = 512, kFaceH = 256, kFaceShrink = 2;

// Equirectangular: u = 0.5 faces +z, v = 0 is the top (+y), and u grows towards -x, so
// that the map reads the right way round both as a file and on the ball seen from
// outside: direction(u, v) = (-sin(phi) sin(theta), cos(theta), cos(phi) sin(theta)) with
// phi = 2 pi (u - 0.5), theta = pi v.
Image ballFace(const BallDesign& b, const Fonts& fonts, std::uint32_t seed) {
  const float ppr = 160.0f;
  Digits digits;
  if (b.number > 0) digits = makeDigits(fonts.bold, b.number, ppr, b.circle);
  Image img(kFaceW, kFaceH);
  const float edge = kPi / kFaceH * 1.2f;
  std::vector<float> sinPhi(kFaceW), cosPhi(kFaceW);
  for (int x = 0; x < kFaceW; ++x) {
    float phi = 2 * kPi * ((x + 0.5f) / kFaceW - 0.5f);
    sinPhi[x] = std::sin(phi), cosPhi[x] = std::cos(phi);
  }
  for (int y = 0; y < kFaceH; ++y) {
    float theta = kPi * (y + 0.5f) / kFaceH;
    float sinTheta = std::sin(theta), dy = std::cos(theta);
    // The band edge runs along rows, where a pixel spans less height near the poles.
    float stripeEdge = edge * std::max(0.05f, sinTheta);
    for (int x = 0; x < kFaceW; ++x) {
      float dx = -sinPhi[x] * sinTheta, dz = cosPhi[x] * sinTheta;
      // Seen from outside on the +z side, the viewer's right is -x; on the -z side, +x.
      float tx = dz >= 0 ? -dx : dx, ty = -dy, facing = std::abs(dz);
      if (b.markDots) {
        // Spots on all four sides: pick the nearest of +-z and +-x.
        if (std::abs(dx) > std::abs(dz)) tx = dx >= 0 ? dz : -dz, facing = std::abs(dx);
      }
      float noise = fbm(x / 32.0f, y / 32.0f, seed, 3, kFaceW / 32);  // wraps round u
      Color c =
          ballAlbedo(b, b.number ? &digits : nullptr, ppr, dy, tx, ty, facing, b.stripe ? stripeEdge : edge, noise);
      img.set(x, y, c);
    }
  }
  return img.shrunk(kFaceShrink, kFaceShrink);
}

}  // namespace

void addBallPictures(Jobs& jobs, const Fonts& fonts) {
  const Fonts* f = &fonts;
  // Interface balls: entries 0..14 pool 1..15, 15 a red, 16..21 the colours, 22 any colour,
  // 23 the empty ring; the file number is the entry + 1.
  for (int n = 1; n <= 15; ++n)
    jobs.pictures.push_back({"GuiBalls/" + std::to_string(n), [f, n] { return guiPoolBall(*f, n); }});
  for (int v = 1; v <= 7; ++v)
    jobs.pictures.push_back(
        {"GuiBalls/" + std::to_string(15 + v), [v] { return guiPlainBall(snookerColor(v), 40 + v); }});
  jobs.pictures.push_back({"GuiBalls/23", [] { return guiAnyColourBall(); }});
  jobs.pictures.push_back({"GuiBalls/24", [] { return guiEmptyRing(); }});

  for (int n = 1; n <= 15; ++n) {
    BallDesign pool{poolColor(n), n > 8, n};
    jobs.pictures.push_back(
        {"BallFaces/pool/" + std::to_string(n), [f, pool, n] { return ballFace(pool, *f, 100 + n); }});
    BallDesign uk{n < 8 ? kUkRed : n > 8 ? kUkYellow : poolColor(8), false, n == 8 ? 8 : 0};
    jobs.pictures.push_back({"BallFaces/uk/" + std::to_string(n), [f, uk, n] { return ballFace(uk, *f, 200 + n); }});
  }
  for (int n = 1; n <= 21; ++n) {
    BallDesign s{snookerColor(n <= 15 ? 1 : n - 14)};
    jobs.pictures.push_back({"BallFaces/snooker/" + std::to_string(n), [f, s, n] { return ballFace(s, *f, 300 + n); }});
  }
  // The colour-blind help's sets: snooker balls with their value, UK yellows with a band.
  for (int n = 1; n <= 21; ++n) {
    const int value = n <= 15 ? 1 : n - 14;
    BallDesign s{snookerColor(value), false, value};
    s.circle = kValueCircleRadius;
    jobs.pictures.push_back(
        {"BallFaces/snookerValue/" + std::to_string(n), [f, s, n] { return ballFace(s, *f, 300 + n); }});
  }
  for (int n = 9; n <= 15; ++n) {
    BallDesign uk{kUkYellow, true, 0};
    jobs.pictures.push_back(
        {"BallFaces/ukBanded/" + std::to_string(n), [f, uk, n] { return ballFace(uk, *f, 200 + n); }});
  }
  BallDesign poolCue{kIvory};
  poolCue.markDots = true;
  jobs.pictures.push_back({"BallFaces/cue/0", [f, poolCue] { return ballFace(poolCue, *f, 400); }});
  jobs.pictures.push_back({"BallFaces/cue/1", [f] { return ballFace(BallDesign{hex(0xF4F1E6)}, *f, 401); }});
}

}  // namespace assetgen
