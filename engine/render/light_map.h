// Light maps: the diffuse light of the two lamps on a surface that never moves (the cloth,
// the floor, the walls), worked out on the CPU once, when the lights are known, and read by
// the mesh shader's baked variant in place of the lamps. The formulas here are the mesh
// shader's (kMeshFs) written again in C++: a texel holds exactly what the lit program would
// compute at its centre, so the two agree wherever both are drawn.
//
// A map lies on one face of a renderer's world box (the face looking along `normal`): its
// texels run over the two other world axes. RGB holds the lamps' light (the wrapped
// terminator and each lamp's falloff) times the cloth's darkening at the cushions, scaled
// into 0..1 by `range`; alpha holds that darkening times the ambient hemisphere's share for
// the normal, so the ambient colour (which the game changes in the top view) stays a uniform.
// Pure data and maths, no GL: the tests compare texels with the shader's formula.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"

namespace engine {

// One light as the mesh shader sees it.
struct ShaderLight {
  bool lamp = false;  // a lamp at `position`; otherwise a directional light along `position`
  Vec3 position{0, -1, 0};
  Vec3 color{0, 0, 0};    // colour × intensity; black = no light
  Vec3 inverseFalloff{};  // 1 / falloff per axis (0 = no weakening on that axis)
  Vec3 extent{};          // half size of the lamp's glowing box
  bool operator==(const ShaderLight&) const = default;
};

// The key and the fill light, in the order of the shader's uLight[2].
struct ShaderLights {
  ShaderLight light[2];
  bool operator==(const ShaderLights&) const = default;
};

// The lamps' diffuse light at `p` on a face with unit normal `n`, without the ambient.
Vec3 lampLight(const ShaderLights& lights, Vec3 p, Vec3 n);
// The cloth's darkening at the cushions at `p` with normal `n`: 1 where there is none.
float edgeShadeFactor(const Material::EdgeShade& edge, Vec3 p, Vec3 n);
// The ambient hemisphere's share for a normal: 0.8 + 0.2 n.y.
inline float ambientShare(Vec3 n) { return 0.8f + 0.2f * n.y; }

// Where a light map lies in the world and how many texels it has.
struct LightMapPlane {
  Vec3 normal;      // the face's unit normal (a world axis)
  int uAxis = 0;    // world axis (0 x, 1 y, 2 z) along the map's columns
  int vAxis = 2;    // ... and along its rows
  float height = 0; // the face's coordinate along the normal's axis
  Vec2 min, size;   // the rectangle covered, in (uAxis, vAxis) coordinates
  int width = 0, rows = 0;
  // The world point at the centre of texel (column, row), as linear filtering samples it.
  Vec3 texelCentre(int column, int row) const;
  // The shader's map coordinates: u = dot(world, mapU.xyz) + mapU.w, v likewise.
  Vec4 mapU() const;
  Vec4 mapV() const;
  bool operator==(const LightMapPlane&) const = default;
};

// The plane over the face of the world box [lo, hi] that looks along `normal` (its largest
// component picks the axis), with `maxTexels` (a power of two) along its longer side and
// sides of powers of two (`width` 0 when the face has no area).
LightMapPlane lightMapPlane(Vec3 lo, Vec3 hi, Vec3 normal, int maxTexels = 256);

struct LightMapPixels {
  std::vector<std::uint8_t> rgba;  // rows from v = min upwards, RGBA8
  float range = 1;                 // the light a texel's 255 stands for
};

// Bakes the map of `plane` under `lights`, with the cloth's darkening `edge` (nullptr: none).
LightMapPixels bakeLightMap(const LightMapPlane& plane, const ShaderLights& lights, const Material::EdgeShade* edge);

// What a texel gives back once filtered, as the baked shader uses it: the light (without
// the ambient) and the share of the ambient colour.
struct BakedTexel {
  Vec3 lamps;
  float ambient;
};
BakedTexel decodeTexel(const LightMapPixels& pixels, const LightMapPlane& plane, int column, int row);

}  // namespace engine
