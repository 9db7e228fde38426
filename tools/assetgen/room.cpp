// The room round the table and the finer parts of the table's look: the cloth's nap, the
// soft shadow under the cue, the panelled walls with their skirting, the pictures that hang
// on them, their gilt frames and the lamp's glowing diffuser.
#include "tools/assetgen/assets.h"

namespace assetgen {
namespace {

// The cloth's nap: fine fibres lying mostly one way, mid grey on average so that the
// renderer's 0.5 + nap leaves the cloth's colour as it is. Tiles.
Image nap() {
  constexpr int kSize = 256;
  Image img(kSize, kSize);
  fillAll(img, [](Vec2 p) {
    float fibre = fbm(p.x / 2.0f, p.y / 9.0f, 5100, 3, kSize / 2, kSize / 9);
    float tuft = fbm(p.x / 8.0f, p.y / 8.0f, 5101, 2, kSize / 8);
    float speck = hashUnit(static_cast<int>(p.x), static_cast<int>(p.y), 5102);
    float v = 0.5f + 0.22f * (fibre - 0.5f) + 0.12f * (tuft - 0.5f) + 0.08f * (speck - 0.5f);
    return Color{v, v, v, 1};
  });
  return img;
}

// The cue's shadow strip: dark along the middle, soft at the sides (u across the cue, v
// along it), a little fainter towards the butt, which stands higher over the cloth.
Image cueShadow() {
  Image img(64, 256);
  fillAll(img, [](Vec2 p) {
    float across = (p.x - 32) / 32;
    float along = p.y / 256;
    float core = std::exp(-across * across * 5.5f);
    float ends = smoothstep(0.0f, 0.04f, along) * smoothstep(1.0f, 0.9f, along);
    return Color{0, 0, 0, core * ends * (1.0f - 0.45f * along)};
  });
  return img;
}

// The walls: a damask paper above a dado rail, dark panelled wainscot below. One picture
// spans the wall's height (v from the top); it repeats along the wall.
Image wall() {
  constexpr int kW = 512, kH = 512;
  constexpr float kDado = 396;  // the rail's row; the wainscot below it
  Image img(kW, kH);
  fillAll(img, [](Vec2 p) {
    if (p.y < kDado - 8) {
      // Damask: a diamond lattice of soft medallions on a deep green ground.
      float n = fbm(p.x / 48, p.y / 48, 5200, 3, kW / 48);
      Color ground = shade(hex(0x1C3428), 0.9f + 0.2f * n);
      Vec2 cell{std::fmod(p.x, 64.0f) - 32, std::fmod(p.y, 80.0f) - 40};
      Vec2 off{std::fmod(p.x + 32, 64.0f) - 32, std::fmod(p.y + 40, 80.0f) - 40};
      auto medallion = [](Vec2 q) {
        float r = length(Vec2{q.x, q.y * 0.8f});
        float petals = 9 + 3 * std::cos(4 * std::atan2(q.y, q.x));
        return clamp01(0.5f - (r - petals)) * 0.8f + clamp01(0.5f - std::abs(r - 14)) * 0.5f;
      };
      float ink = std::max(medallion(cell), medallion(off) * 0.6f);
      return mix(ground, hex(0x3A5E48), ink * 0.6f);
    }
    if (p.y < kDado + 8) {
      // The dado rail: a rounded moulding, lit from above.
      float t = (p.y - (kDado - 8)) / 16;
      float light = 0.55f + 0.6f * std::sin(t * kPi) - 0.25f * t;
      return shade(hex(0x5A3420), light);
    }
    // Wainscot: raised panels 128 wide with a bevelled frame.
    Color wood = shade(hex(0x3A2216), 0.85f + 0.3f * fbm(p.x / 96, p.y / 6, 5201, 3, kW / 96, kH / 6));
    float px = std::fmod(p.x, 128.0f), py = p.y - (kDado + 8);
    float panelH = kH - (kDado + 8);
    float edge = std::min(std::min(px - 14, 114 - px), std::min(py - 14, panelH - 20 - py));
    if (edge < 0) return shade(wood, 0.92f);
    float bevel = edge < 6 ? (px < 64 ? 1.15f : 0.8f) : 1.0f;
    if (edge < 6 && std::min(py - 14, panelH - 20 - py) < std::min(px - 14, 114 - px))
      bevel = py < panelH / 2 ? 1.2f : 0.75f;
    return shade(wood, 1.05f * bevel);
  });
  return img;
}

// Skirting along the foot of the walls: painted dark wood with a moulded top.
Image skirting() {
  Image img(256, 64);
  fillAll(img, [](Vec2 p) {
    float n = fbm(p.x / 32, p.y / 4, 5300, 3, 8, 16);
    Color c = shade(hex(0x2A1A12), 0.9f + 0.2f * n);
    if (p.y < 14) c = shade(c, 0.8f + 0.6f * std::sin(p.y / 14 * kPi));
    if (p.y > 58) c = shade(c, 0.6f);
    return c;
  });
  return img;
}

// A gilt frame: bands of worn gold across v (the frame's box shows it on every face).
Image frame() {
  Image img(128, 128);
  fillAll(img, [](Vec2 p) {
    float streak = fbm(p.x / 32, p.y / 2, 5400, 3, 4, 64);
    float bands = 0.5f + 0.5f * std::cos(p.y / 128 * 6 * kPi);
    Color c = mix(hex(0x6A4A18), hex(0xD8B05A), 0.3f + 0.5f * bands);
    return shade(c, 0.85f + 0.3f * streak);
  });
  return img;
}

// Landscapes for the walls: a sky graded to the horizon, layered hills, a low sun or moon
// and its light on water. `seed` varies the hills; the palettes make dusk or morning.
struct Scene {
  Color skyTop, skyLow, sun, hillFar, hillNear, water;
  float sunX, sunY, horizon;
};

Image painting(const Scene& s, std::uint32_t seed) {
  constexpr int kW = 512, kH = 352;
  Image img(kW, kH);
  fillAll(img, [&](Vec2 p) {
    float u = p.x / kW, v = p.y / kH;
    Color c = mix(s.skyTop, s.skyLow, smoothstep(0.0f, s.horizon, v));
    float sun = length(Vec2{u - s.sunX, (v - s.sunY) * kH / kW});
    c = mix(c, s.sun, clamp01(1.0f - sun / 0.05f) + 0.35f * std::exp(-sun * 9.0f));
    float clouds = fbm(u * 6, v * 18, seed + 3, 4);
    c = mix(c, mix(s.skyLow, s.sun, 0.3f), smoothstep(0.55f, 0.8f, clouds) * 0.5f * (1 - v));
    if (v > s.horizon) {
      float glint = std::exp(-std::pow((u - s.sunX) * 14.0f, 2.0f)) * (0.5f + 0.5f * fbm(u * 40, v * 90, seed + 4, 2));
      c = mix(shade(s.water, 0.8f + 0.4f * (v - s.horizon)), s.sun, glint * 0.6f);
    }
    for (int layer = 0; layer < 2; ++layer) {
      float base = s.horizon - (layer == 0 ? 0.12f : 0.02f);
      float ridge = base - 0.16f * fbm(u * (3 + 2 * layer), static_cast<float>(layer), seed + layer, 4) +
                    (layer == 1 ? 0.25f * smoothstep(0.45f, 1.0f, u) : 0.0f);
      float bottom = layer == 0 ? s.horizon : 1.1f;
      if (v > ridge && v < bottom) {
        Color hill = layer == 0 ? s.hillFar : s.hillNear;
        c = mix(c, shade(hill, 0.85f + 0.3f * fbm(u * 30, v * 30, seed + 7, 3)), clamp01((v - ridge) * kH));
      }
    }
    // Canvas texture and a little varnish darkening at the edges.
    float weave = 0.97f + 0.03f * hashUnit(static_cast<int>(p.x), static_cast<int>(p.y), seed + 9);
    float vignette = 1.0f - 0.25f * std::pow(length(Vec2{u - 0.5f, v - 0.5f}) * 1.4f, 2.0f);
    return shade(c, weave * vignette);
  });
  return img;
}

// The lamp's diffuser seen from below: bright in the middle, warmer at the rim.
Image lampGlow() {
  Image img(64, 128);
  fillAll(img, [](Vec2 p) {
    float u = std::abs(p.x - 32) / 32, v = std::abs(p.y - 64) / 64;
    float edge = std::max(u, v);
    Color c = mix(hex(0xFFF8E8), hex(0xE8C890), smoothstep(0.5f, 1.0f, edge));
    return shade(c, edge > 0.94f ? 0.5f : 1.0f);
  });
  return img;
}

}  // namespace

void addRoomPictures(Jobs& jobs, const Fonts&) {
  jobs.pictures.push_back({"Table/nap", nap});
  jobs.pictures.push_back({"Table/cueShadow", cueShadow});
  jobs.pictures.push_back({"Room/wall", wall});
  jobs.pictures.push_back({"Room/skirting", skirting});
  jobs.pictures.push_back({"Room/frame", frame});
  jobs.pictures.push_back({"Room/lampGlow", lampGlow});
  jobs.pictures.push_back({"Room/painting0", [] {
                             return painting({hex(0x2A2A5A), hex(0xE89A5A), hex(0xFFE2A0), hex(0x4A3A5A), hex(0x1E2A22),
                                              hex(0x3A4A6A), 0.7f, 0.36f, 0.62f},
                                             5500);
                           }});
  jobs.pictures.push_back({"Room/painting1", [] {
                             return painting({hex(0x6A9AD0), hex(0xD8E4E8), hex(0xFFFFF0), hex(0x6A8A9A), hex(0x3A5A2A),
                                              hex(0x4A7A9A), 0.25f, 0.3f, 0.66f},
                                             5600);
                           }});
}

}  // namespace assetgen
