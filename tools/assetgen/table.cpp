// The table: the eight cloths, the ten cloth patterns, wood, rail, diamond sights, pocket
// net and rim, the floor it stands on and the blob shadow under a ball (room.cpp draws the
// rest of the room). The square
// textures tile seamlessly.
#include <string>

#include "game/core/table_colours.h"
#include "tools/assetgen/assets.h"

namespace assetgen {
namespace {

constexpr int kCloth = 512;

// The cloths are painted from their base colours (game/core/table_colours.h).
Image cloth(int index) {
  Image img(kCloth, kCloth);
  Color base = hex(game::kClothColours[static_cast<std::size_t>(index)]);
  std::uint32_t seed = 1000 + index * 7;
  fillAll(img, [&](Vec2 p) {
    float mottle = fbm(p.x / 64, p.y / 64, seed, 4, kCloth / 64);
    float felt = fbm(p.x / 4, p.y / 4, seed + 1, 2, kCloth / 4);
    float grain = hashUnit(static_cast<int>(p.x), static_cast<int>(p.y), seed + 2);
    // The weave: a faint two-pixel twill.
    float weave = ((static_cast<int>(p.x) + static_cast<int>(p.y)) / 2) % 2 == 0 ? 1.0f : -1.0f;
    float k = 1.0f + 0.10f * (mottle - 0.5f) + 0.08f * (felt - 0.5f) + 0.06f * (grain - 0.5f) + 0.012f * weave;
    return shade(base, k);
  });
  return img;
}

// Pattern detail maps: multiplied over the cloth, so they are white with a light grey
// design. ink(p) gives the design's coverage at a point of the tile (0..tile).
template <class Ink>
Image pattern(int tile, float strength, std::uint32_t seed, Ink ink) {
  Image img(kCloth, kCloth);
  fillAll(img, [&](Vec2 p) {
    Vec2 local{std::fmod(p.x, static_cast<float>(tile)), std::fmod(p.y, static_cast<float>(tile))};
    float c = clamp01(ink(local, static_cast<float>(tile)));
    float n = fbm(p.x / 32, p.y / 32, seed, 3, kCloth / 32);
    float v = 1.0f - strength * c - 0.03f * n;
    return Color{v, v, v, 1.0f};
  });
  return img;
}

// Coverage of a line of the given width from a distance.
inline float line(float d, float width) { return clamp01(0.5f - (std::abs(d) - 0.5f * width)); }
inline float solid(float d) { return clamp01(0.5f - d); }
// Distance to the nearest multiple of step.
inline float toGrid(float v, float step) {
  float m = std::fmod(v, step);
  if (m < 0) m += step;
  return std::min(m, step - m);
}

Image tablePattern(int n) {
  std::uint32_t seed = 2000 + n;
  switch (n) {
    case 1:  // argyle: a diagonal lattice with alternate diamonds shaded
      return pattern(64, 0.16f, seed, [](Vec2 p, float t) {
        float a = toGrid(p.x - p.y, t) / std::sqrt(2.0f), b = toGrid(p.x + p.y, t) / std::sqrt(2.0f);
        float lattice = std::max(line(a, 1.4f), line(b, 1.4f));
        float inside = std::abs(p.x - t / 2) + std::abs(p.y - t / 2) < t / 2 ? 0.35f : 0.0f;
        return std::max(lattice, inside);
      });
    case 2:  // diagonal pinstripes in pairs
      return pattern(64, 0.18f, seed, [](Vec2 p, float t) {
        float d = toGrid(p.x + p.y, t / 2) / std::sqrt(2.0f);
        return std::max(line(d - 3.0f, 1.2f), line(d + 3.0f, 1.2f)) * (d < 6 ? 1.0f : 0.0f);
      });
    case 3:  // polka dots on a staggered grid
      return pattern(64, 0.2f, seed, [](Vec2 p, float t) {
        float d = std::min(sdf::circle(p, {t / 2, t / 2}, 7),
                           std::min(std::min(sdf::circle(p, {0, 0}, 7), sdf::circle(p, {t, 0}, 7)),
                                    std::min(sdf::circle(p, {0, t}, 7), sdf::circle(p, {t, t}, 7))));
        return solid(d);
      });
    case 4:  // a close grid of small crosses
      return pattern(32, 0.2f, seed, [](Vec2 p, float t) {
        Vec2 c{t / 2, t / 2};
        float d = std::min(sdf::box(p, c, {6, 1.4f}, 1.0f), sdf::box(p, c, {1.4f, 6}, 1.0f));
        return solid(d);
      });
    case 5:  // waves
      return pattern(128, 0.17f, seed, [](Vec2 p, float t) {
        float wave = 6.0f * std::sin(p.x / t * 2 * kPi);
        float slope = std::sqrt(1 + std::pow(6.0f * 2 * kPi / t * std::cos(p.x / t * 2 * kPi), 2.0f));
        return line(toGrid(p.y - wave, 16) / slope, 1.5f);
      });
    case 6:  // soft checker
      return pattern(64, 0.09f, seed, [](Vec2 p, float t) {
        float h = t / 2;
        float edge = std::min(toGrid(p.x, h), toGrid(p.y, h));
        bool dark = (p.x < h) != (p.y < h);
        return dark ? clamp01(0.5f + edge) : clamp01(0.5f - edge);
      });
    case 7:  // stars
      return pattern(128, 0.18f, seed, [](Vec2 p, float t) {
        static const std::vector<Vec2> a = sdf::starPoints({32, 32}, 11, 4.6f, 5);
        static const std::vector<Vec2> b = sdf::starPoints({96, 96}, 8, 3.4f, 5, 0.3f);
        return std::max(solid(sdf::polygon(p, a)), solid(sdf::polygon(p, b)));
      });
    case 8:  // herringbone zigzags
      return pattern(64, 0.16f, seed, [](Vec2 p, float t) {
        float tri = std::abs(std::fmod(p.x, 32.0f) - 16.0f);  // 0..16
        return line(toGrid(p.y - tri, 16) * 0.707f, 1.4f);
      });
    case 9:  // concentric rings
      return pattern(128, 0.15f, seed, [](Vec2 p, float t) {
        float r = length(p - Vec2{t / 2, t / 2});
        float rings = r < 60 ? line(toGrid(r, 15), 1.5f) : 0.0f;
        float corner = length(Vec2{toGrid(p.x, t), toGrid(p.y, t)});
        return std::max(rings, solid(corner - 3.0f));
      });
    default:  // four-petal flowers
      return pattern(128, 0.17f, seed, [](Vec2 p, float t) {
        Vec2 c{t / 2, t / 2};
        float d = 1e9f;
        for (int i = 0; i < 4; ++i) {
          Vec2 q = rotate(p - c, -i * kPi / 2);
          d = std::min(d, sdf::ellipse(q, {0, -14}, {7, 13}));
        }
        float petals = solid(d) * 0.8f;
        float heart = solid(sdf::circle(p, c, 4.5f));
        float leafD = std::min(sdf::circle(Vec2{toGrid(p.x, t), toGrid(p.y, t)}, {0, 0}, 4),
                               sdf::ring(sdf::circle(p, c, 30), 1.2f));
        return std::max(std::max(petals, heart), solid(leafD) * 0.7f);
      });
  }
}

// Mahogany: rings along x, warped by noise; tiles in both directions.
Color woodAt(Vec2 p, int size, std::uint32_t seed, Color dark, Color light, int rings) {
  float warp = fbm(p.x / 128, p.y / 64, seed, 4, size / 128, size / 64);
  float g = (p.y / size + 0.35f * (warp - 0.5f)) * rings;
  float band = 0.5f + 0.5f * std::sin(2 * kPi * g);
  band = std::pow(band, 2.5f);
  float fibre = fbm(p.x / 48, p.y / 1.5f, seed + 9, 3, size / 48, static_cast<int>(size / 1.5f));
  Color c = mix(light, dark, 0.55f * band + 0.45f * fibre);
  float pores = hashUnit(static_cast<int>(p.x / 3), static_cast<int>(p.y), seed + 3) > 0.97f ? 0.85f : 1.0f;
  return shade(c, pores);
}

Image wood() {
  Image img(512, 512);
  fillAll(img, [](Vec2 p) { return woodAt(p, 512, 3000, hex(0x3A140B), hex(0x7C3A22), 10); });
  return img;
}

// The rail tops: polished wood along x with a thin inlay near the inner (top) edge.
Image rail() {
  Image img(512, 128);
  fillAll(img, [](Vec2 p) {
    Color c = woodAt(Vec2{p.x, p.y * 4}, 512, 3100, hex(0x2E0F08), hex(0x6A2E1A), 10);
    float gloss = std::exp(-std::pow((p.y - 52) / 30.0f, 2.0f)) * 0.12f;
    c = add(c, gloss);
    float inlay = line(p.y - 12, 3.0f);
    return mix(c, hex(0xC9A65A), inlay * 0.9f);
  });
  return img;
}

// A mother-of-pearl diamond sight inlaid in the rail.
Image diamond() {
  Image img(64, 64);
  std::vector<Vec2> outer{{32, 3}, {61, 32}, {32, 61}, {3, 32}};
  std::vector<Vec2> inner{{32, 7}, {57, 32}, {32, 57}, {7, 32}};
  fillShape(
      img, [&](Vec2 p) { return sdf::polygon(p, outer); }, [](Vec2) { return hex(0x7A5A2A); });
  fillShape(
      img, [&](Vec2 p) { return sdf::polygon(p, inner); },
      [](Vec2 p) {
        float n = fbm(p.x / 6, p.y / 6, 3200, 3);
        float t = clamp01((p.y + p.x) / 128);
        Color pearl = mix(hex(0xFFFDF4), hex(0xD9E4EA), t);
        pearl = mix(pearl, hex(0xF1D9E8), 0.5f * n);
        return add(pearl, 0.1f * (1 - t) - 0.05f);
      });
  return img;
}

// The inside of a pocket: a dark net over black, tiling.
Image pocketNet() {
  Image img(128, 128);
  fillAll(img, [](Vec2 p) {
    float a = toGrid(p.x - p.y, 16) / std::sqrt(2.0f), b = toGrid(p.x + p.y, 16) / std::sqrt(2.0f);
    float cord = std::max(line(a, 2.2f), line(b, 2.2f));
    float knot = solid(std::min(length(Vec2{toGrid(p.x, 16), toGrid(p.y, 16)}), 99.0f) - 2.6f);
    float n = fbm(p.x / 16, p.y / 16, 3300, 3, 8);
    Color bg = shade(hex(0x0C0B0A), 0.8f + 0.4f * n);
    return mix(bg, shade(hex(0x5A4A3A), 0.8f + 0.3f * n), std::max(cord, knot));
  });
  return img;
}

// Brushed brass for the pocket rims and corner plates, streaks along x; tiles.
Image pocketRim() {
  Image img(128, 128);
  fillAll(img, [](Vec2 p) {
    float streak = fbm(p.x / 64, p.y / 0.8f, 3400, 3, 2, 160);
    float sheen = 0.5f + 0.5f * std::cos(p.y / 128 * 2 * kPi);
    Color c = mix(hex(0x8A6A28), hex(0xE6C877), 0.35f + 0.45f * sheen);
    return shade(c, 0.88f + 0.24f * streak);
  });
  return img;
}

// Oak floor boards, 64 pixels wide, ends staggered.
Image floorBoards() {
  Image img(512, 512);
  fillAll(img, [](Vec2 p) {
    int column = static_cast<int>(p.x / 64);
    float offset = static_cast<float>((column * 97) % 256);
    float along = std::fmod(p.y + offset, 256.0f);
    int plank = column * 2 + static_cast<int>((p.y + offset) / 256) % 2;
    float tone = 0.85f + 0.3f * hashUnit(plank, 0, 3500);
    Color c = woodAt(Vec2{p.y, p.x * 2}, 512, 3501 + plank % 3, hex(0x7A4E26), hex(0xC08A52), 14);
    c = shade(c, tone);
    float seam = std::max(line(toGrid(p.x, 64), 1.6f), line(toGrid(along, 256), 1.6f));
    return mix(c, hex(0x2A1A0E), seam * 0.85f);
  });
  return img;
}

// The soft dark disc drawn under each ball.
Image blobShadow() {
  Image img(128, 128);
  fillAll(img, [](Vec2 p) {
    float r = length(p - Vec2{64, 64}) / 64;
    float a = std::pow(1.0f - smoothstep(0.0f, 1.0f, r), 1.6f) * 0.8f;
    return Color{0, 0, 0, a};
  });
  return img;
}

}  // namespace

void addTablePictures(Jobs& jobs, const Fonts&) {
  for (int i = 0; i < 8; ++i) jobs.pictures.push_back({"TableTextures/" + std::to_string(i), [i] { return cloth(i); }});
  for (int n = 1; n <= 10; ++n)
    jobs.pictures.push_back({"TablePatterns/" + std::to_string(n), [n] { return tablePattern(n); }});
  jobs.pictures.push_back({"Table/wood", wood});
  jobs.pictures.push_back({"Table/rail", rail});
  jobs.pictures.push_back({"Table/diamond", diamond});
  jobs.pictures.push_back({"Table/pocket", pocketNet});
  jobs.pictures.push_back({"Table/pocketRim", pocketRim});
  jobs.pictures.push_back({"Table/floor", floorBoards});
  jobs.pictures.push_back({"Table/blobShadow", blobShadow});
}

}  // namespace assetgen
