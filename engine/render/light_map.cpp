/*
 * Bakes the light falling on a flat, axis-aligned surface into a small RGBA picture. A box and a
 * normal become a plane with a texel grid; each texel's centre is lit and shaded, and the results
 * are scaled to bytes by one shared range. The plane's mapU and mapV give the matching texture
 * coordinates, and decodeTexel turns bytes back into light.
 */
#include "engine/render/light_map.h"

#include <algorithm>
#include <cmath>

namespace engine {

Vec3 lampLight(const ShaderLights& lights, Vec3 p, Vec3 n) {
  Vec3 sum{};
  for (const ShaderLight& s : lights.light) {
    // For a light that is not a lamp, position holds the direction its light travels, used as it
    // is without normalizing.
    Vec3 l = -s.position;
    float atten = 1.0f;
    if (s.lamp) {
      Vec3 q = scale(s.position - p, s.inverseFalloff);
      // An offset q of length 1 halves the light, one of length 3 leaves a tenth. Distance counts
      // from the lamp's centre, but direction from the nearest point of its box.
      atten = 1.0f / (1.0f + dot(q, q));
      Vec3 lo = s.position - s.extent, hi = s.position + s.extent;
      Vec3 nearest{clamp(p.x, lo.x, hi.x), clamp(p.y, lo.y, hi.y), clamp(p.z, lo.z, hi.z)};
      l = (nearest - p).normalized();
    }
    // The softly wrapped terminator of the shader.
    sum += s.color * (atten * std::max((dot(n, l) + 0.35f) / 1.35f, 0.0f));
  }
  return sum;
}

float edgeShadeFactor(const Material::EdgeShade& edge, Vec3 p, Vec3 n) {
  if (edge.strength <= 0 || n.y <= 0.5f || p.y >= edge.maxHeight) return 1.0f;
  // Distance to the nearest edge of a rectangle centred on the origin, 0 outside it. With strength
  // 0.4 the factor is 0.6 at the edge and about 0.85 one width inside.
  float d = std::max(std::min(edge.halfSize.x - std::fabs(p.x), edge.halfSize.y - std::fabs(p.z)), 0.0f);
  return 1.0f - edge.strength * std::exp(-d / edge.width);
}

Vec3 LightMapPlane::texelCentre(int column, int row) const {
  Vec3 p{};
  int axis = std::fabs(normal.x) > 0.5f ? 0 : std::fabs(normal.y) > 0.5f ? 1 : 2;
  p[axis] = height;
  p[uAxis] = min.x + (static_cast<float>(column) + 0.5f) / static_cast<float>(width) * size.x;
  p[vAxis] = min.y + (static_cast<float>(row) + 0.5f) / static_cast<float>(rows) * size.y;
  return p;
}

// Dotted with (x, y, z, 1) this gives 0 at min and 1 at the far side: for min -2 and size 4, x = 2
// gives 2 / 4 + 0.5 = 1.
Vec4 LightMapPlane::mapU() const {
  Vec4 m{0, 0, 0, -min.x / size.x};
  (uAxis == 0 ? m.x : uAxis == 1 ? m.y : m.z) = 1.0f / size.x;
  return m;
}

Vec4 LightMapPlane::mapV() const {
  Vec4 m{0, 0, 0, -min.y / size.y};
  (vAxis == 0 ? m.x : vAxis == 1 ? m.y : m.z) = 1.0f / size.y;
  return m;
}

LightMapPlane lightMapPlane(Vec3 lo, Vec3 hi, Vec3 normal, int maxTexels) {
  LightMapPlane plane;
  const float ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
  const int axis = ax >= ay && ax >= az ? 0 : ay >= az ? 1 : 2;
  const float sign = normal[axis] < 0 ? -1.0f : 1.0f;
  plane.normal = Vec3{};
  plane.normal[axis] = sign;
  // The side of the box the normal points out of.
  plane.height = sign > 0 ? hi[axis] : lo[axis];
  // The floor's and the cloth's maps run over x and z, a wall's over its length and height.
  plane.uAxis = axis == 0 ? 2 : 0;
  plane.vAxis = axis == 1 ? 2 : 1;
  plane.min = {lo[plane.uAxis], lo[plane.vAxis]};
  plane.size = {hi[plane.uAxis] - lo[plane.uAxis], hi[plane.vAxis] - lo[plane.vAxis]};
  // Too thin or too coarse to map: width and rows keep their defaults.
  if (plane.size.x <= kEpsilon || plane.size.y <= kEpsilon || maxTexels < 2) return plane;
  // Sides of a power of two: a software renderer builds its shader code per kind of picture,
  // and its warm-up draws with a picture of one texel, a power of two too.
  const float longer = std::max(plane.size.x, plane.size.y);
  auto texels = [&](float side) {
    float want = std::max(side / longer * static_cast<float>(maxTexels), 2.0f);
    // Rounds to the nearest power by exponent, so 96 becomes 128, and a maxTexels of 200 can give
    // 256.
    return std::max(2, 1 << static_cast<int>(std::lround(std::log2(want))));
  };
  plane.width = texels(plane.size.x);
  plane.rows = texels(plane.size.y);
  return plane;
}

LightMapPixels bakeLightMap(const LightMapPlane& plane, const ShaderLights& lights, const Material::EdgeShade* edge) {
  LightMapPixels out;
  if (plane.width <= 0 || plane.rows <= 0) return out;
  const std::size_t count = static_cast<std::size_t>(plane.width) * static_cast<std::size_t>(plane.rows);
  std::vector<Vec4> light(count);
  float most = 0;
  const float share = ambientShare(plane.normal);
  for (int r = 0; r < plane.rows; ++r)
    for (int c = 0; c < plane.width; ++c) {
      Vec3 p = plane.texelCentre(c, r);
      float shade = edge ? edgeShadeFactor(*edge, p, plane.normal) : 1.0f;
      Vec3 l = lampLight(lights, p, plane.normal) * shade;
      light[static_cast<std::size_t>(r) * plane.width + c] = {l.x, l.y, l.z, shade * share};
      most = std::max({most, l.x, l.y, l.z});
    }
  // The brightest texel takes the top of the byte, so a dim wall keeps as many steps as the
  // cloth under the lamp.
  out.range = std::max(most, 1e-4f);
  out.rgba.resize(count * 4);
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f)); };
  for (std::size_t i = 0; i < count; ++i) {
    out.rgba[i * 4] = byte(light[i].x / out.range);
    out.rgba[i * 4 + 1] = byte(light[i].y / out.range);
    out.rgba[i * 4 + 2] = byte(light[i].z / out.range);
    // Ambient share times edge shade, stored without the range.
    out.rgba[i * 4 + 3] = byte(light[i].w);
  }
  return out;
}

// Needs the plane the pixels were baked from, as its width sets the row length. With range 2.5,
// red 1.25 is stored as 128 and comes back as about 1.255.
BakedTexel decodeTexel(const LightMapPixels& pixels, const LightMapPlane& plane, int column, int row) {
  const std::size_t i = (static_cast<std::size_t>(row) * plane.width + column) * 4;
  auto f = [&](std::size_t k) { return static_cast<float>(pixels.rgba[i + k]) / 255.0f; };
  return {Vec3{f(0), f(1), f(2)} * pixels.range, f(3)};
}

}  // namespace engine
