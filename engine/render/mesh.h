// Meshes built in code: sphere, box, rounded box, cylinder, cone, torus, disc and quad.
// Vertices carry a position, a normal and a texture coordinate whose (0, 0) is the top-left
// of the picture (the same convention as the interface), so pictures are uploaded as they
// are stored. Every shape is centred on its origin; axial shapes stand along +y.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

class Mesh {
 public:
  // A ball: u runs once round the equator from -z through +x, v from the top pole (0) to
  // the bottom pole (1), so an equirectangular ball-face picture wraps it without seams.
  static Mesh sphere(float radius, int rings = 16, int segments = 32);
  static Mesh box(Vec3 size);
  // A box whose edges are rounded with `radius` (clamped to half the smallest side).
  static Mesh roundedBox(Vec3 size, float radius, int cornerSegments = 4);
  static Mesh cylinder(float radius, float height, int segments = 24);
  // Base radius at y = -height/2, tip at +height/2.
  static Mesh cone(float radius, float height, int segments = 24);
  // A ring lying in the x-z plane: `radius` to the tube's centre, `tubeRadius` of the tube.
  static Mesh torus(float radius, float tubeRadius, int segments = 32, int tubeSegments = 12);
  // A flat disc in the x-z plane facing +y.
  static Mesh disc(float radius, int segments = 32);
  // A flat rectangle in the x-z plane facing +y (width along x, length along z).
  static Mesh quad(float width, float length);

  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles; cross(b - a, c - a) points outwards
  std::string name;                    // how it was made ("sphere r=0.5 16x32"), for messages

  // Radius of the smallest origin-centred sphere holding every vertex. Measured on the
  // first call and kept, like the uploaded copy: the vertices do not change once drawn.
  float boundingRadius() const;

  // The renderer's handles for the uploaded copy (0 = not uploaded yet).
  mutable unsigned gpuVertexArray = 0;
  mutable unsigned gpuVertexBuffer = 0;
  mutable unsigned gpuIndexBuffer = 0;

 private:
  mutable float boundingRadius_ = -1;  // < 0 until measured
};

}  // namespace engine
