/*
 * Builds triangle meshes from a few measurements. The shape builders give addGrid a formula for
 * the vertex at (u, v), close flat ends with addCap, or do both; a plain box is a rounded one with
 * radius 0. Both helpers append their vertices first and then hand indices to addTriangle, which
 * reads the positions back to settle the winding. New indices count on from the vertices already
 * present, so one mesh can be put together from several parts.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {

// Numbers keep three significant digits and unused ones print as 0: a disc of radius 0.5 with 32
// segments becomes "disc 0.5 32 0". Text too long for the buffer is cut short.
std::string describe(const char* shape, float a, float b = 0, float c = 0) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%s %.3g %.3g %.3g", shape, a, b, c);
  return buf;
}

// Adds the triangle (a, b, c), turned so that its face normal agrees with `outward`.
void addTriangle(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, Vec3 outward) {
  Vec3 pa = m.vertices[a].position, pb = m.vertices[b].position, pc = m.vertices[c].position;
  // With a = (0,0,0), b = (1,0,0), c = (0,0,1) the cross product is (0,-1,0); against an upward
  // `outward` the dot is -1, so b and c change places. A zero dot keeps the order given.
  if (dot(cross(pb - pa, pc - pa), outward) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// Adds a grid of (cols + 1) x (rows + 1) vertices from `at(u, v)`, u and v from 0 to 1, and
// its triangles facing the vertex normals.
template <class At>
void addGrid(Mesh& m, int cols, int rows, At at) {
  // Taken before any vertex is pushed, so that the grid's indices start after the parts already in
  // the mesh.
  auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= cols; ++c) m.vertices.push_back(at(float(c) / cols, float(r) / rows));
  // Row by row, matching the push order above. A row holds cols + 1 vertices, because a closed
  // shape repeats its first column at u = 1 to let the texture end there.
  auto idx = [&](int c, int r) { return base + static_cast<std::uint32_t>(r * (cols + 1) + c); };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      std::uint32_t a = idx(c, r), b = idx(c + 1, r), cc = idx(c + 1, r + 1), d = idx(c, r + 1);
      // Left unnormalised, since only the sign of its dot product with the face normal is used.
      Vec3 n = m.vertices[a].normal + m.vertices[b].normal + m.vertices[cc].normal + m.vertices[d].normal;
      // Degenerate triangles at poles are harmless; they are skipped by the rasteriser.
      addTriangle(m, a, b, cc, n);
      addTriangle(m, a, cc, d, n);
    }
}

// A flat fan closing an axial shape at height y, facing `up` (+1) or down (-1).
void addCap(Mesh& m, float radius, float y, float up, int segments) {
  auto centre = static_cast<std::uint32_t>(m.vertices.size());
  Vec3 n{0, up, 0};
  m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
  // The rim's last point repeats its first, so the final triangle needs no wrap-around index.
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * s / segments;
    float x = std::sin(a), z = -std::cos(a);
    m.vertices.push_back({{x * radius, y, z * radius}, n, {0.5f + 0.5f * x, 0.5f - 0.5f * z}});
  }
  for (int s = 0; s < segments; ++s)
    addTriangle(m, centre, centre + 1 + static_cast<std::uint32_t>(s), centre + 2 + static_cast<std::uint32_t>(s), n);
}

}  // namespace

float Mesh::boundingRadius() const {
  // An empty mesh measures 0, which also counts as measured.
  if (boundingRadius_ >= 0) return boundingRadius_;
  float r = 0;
  for (const MeshVertex& v : vertices) r = std::max(r, v.position.length());
  boundingRadius_ = r;
  return r;
}

Mesh Mesh::sphere(float radius, int rings, int segments) {
  rings = std::max(rings, 2);
  segments = std::max(segments, 3);
  Mesh m;
  m.name = describe("sphere", radius, float(rings), float(segments));
  addGrid(m, segments, rings, [&](float u, float v) {
    float theta = v * kPi;    // from the top pole
    float phi = u * 2 * kPi;  // round the equator, starting at -z
    Vec3 n{std::sin(theta) * std::sin(phi), std::cos(theta), -std::sin(theta) * std::cos(phi)};
    return MeshVertex{n * radius, n, {u, v}};
  });
  return m;
}

Mesh Mesh::box(Vec3 size) { return roundedBox(size, 0.0f, 1); }

Mesh Mesh::roundedBox(Vec3 size, float radius, int cornerSegments) {
  Vec3 h = size * 0.5f;
  // Past half the smallest side the inner box would turn inside out.
  radius = clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
  Mesh m;
  m.name = describe(radius > 0 ? "roundedBox" : "box", size.x, size.y, size.z);
  Vec3 inner{h.x - radius, h.y - radius, h.z - radius};
  // Each face is a grid over the cube's face; a point is pushed onto the rounded surface by
  // clamping to the inner box and stepping out along the direction to it by the radius.
  int n = radius > 0 ? std::max(cornerSegments, 1) * 2 + 1 : 1;
  const Vec3 axes[6][3] = {
      {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}},
  };
  for (const auto& face : axes) {
    Vec3 normal = face[0], du = face[1], dv = face[2];
    addGrid(m, n, n, [&](float u, float v) {
      // For size 2 and radius 0.5, h is 1 and inner 0.5. The corner (1,-1,1) has its core at
      // (0.5,-0.5,0.5) and lands near 0.79 on each axis, while a face's middle steps straight back
      // out to 1 and stays flat.
      Vec3 onCube = scale(normal + du * (2 * u - 1) + dv * (2 * v - 1), h);
      Vec3 core{clamp(onCube.x, -inner.x, inner.x), clamp(onCube.y, -inner.y, inner.y),
                clamp(onCube.z, -inner.z, inner.z)};
      Vec3 out = radius > 0 ? (onCube - core).normalized() : normal;
      // A unit direction has squared length 1; anything under a half means there was no usable
      // direction.
      if (out.sqrLength() < 0.5f) out = normal;
      return MeshVertex{radius > 0 ? core + out * radius : onCube, out, {u, v}};
    });
  }
  return m;
}

Mesh Mesh::cylinder(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  Mesh m;
  m.name = describe("cylinder", radius, height, float(segments));
  float hh = height * 0.5f;
  addGrid(m, segments, 1, [&](float u, float v) {
    float a = u * 2 * kPi;
    Vec3 n{std::sin(a), 0, -std::cos(a)};
    return MeshVertex{{n.x * radius, hh - v * height, n.z * radius}, n, {u, v}};
  });
  // The caps have rim vertices of their own, with vertical normals, which keeps the edge sharp
  // instead of shading it smoothly into the side.
  addCap(m, radius, hh, 1, segments);
  addCap(m, radius, -hh, -1, segments);
  return m;
}

Mesh Mesh::cone(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  Mesh m;
  m.name = describe("cone", radius, height, float(segments));
  float hh = height * 0.5f;
  // The side's normal rises by radius / height for each unit outwards: radius 1 and height 2 give
  // 0.5. The floor on height avoids dividing by zero.
  float slope = radius / std::max(height, kEpsilon);
  addGrid(m, segments, 1, [&](float u, float v) {
    float a = u * 2 * kPi;
    Vec3 n = Vec3{std::sin(a), slope, -std::cos(a)}.normalized();
    // At v = 0 the whole row meets at the tip, yet each column keeps its own normal for shading.
    float r = radius * v;
    return MeshVertex{{std::sin(a) * r, hh - v * height, -std::cos(a) * r}, n, {u, v}};
  });
  addCap(m, radius, -hh, -1, segments);
  return m;
}

Mesh Mesh::torus(float radius, float tubeRadius, int segments, int tubeSegments) {
  segments = std::max(segments, 3);
  tubeSegments = std::max(tubeSegments, 3);
  Mesh m;
  m.name = describe("torus", radius, tubeRadius, float(segments));
  addGrid(m, segments, tubeSegments, [&](float u, float v) {
    float a = u * 2 * kPi, b = v * 2 * kPi;
    Vec3 ring{std::sin(a), 0, -std::cos(a)};
    // Already of unit length, as `ring` is a horizontal unit vector and the other term is
    // vertical. b = 0 faces away from the centre, a quarter turn faces up.
    Vec3 n = ring * std::cos(b) + Vec3{0, std::sin(b), 0};
    return MeshVertex{ring * radius + n * tubeRadius, n, {u, v}};
  });
  return m;
}

Mesh Mesh::disc(float radius, int segments) {
  Mesh m;
  m.name = describe("disc", radius, float(segments));
  addCap(m, radius, 0, 1, std::max(segments, 3));
  return m;
}

// v = 0 lies on the +z edge, so the picture's top points towards +z.
Mesh Mesh::quad(float width, float length) {
  Mesh m;
  m.name = describe("quad", width, length);
  addGrid(m, 1, 1, [&](float u, float v) {
    return MeshVertex{{(u - 0.5f) * width, 0, (0.5f - v) * length}, {0, 1, 0}, {u, v}};
  });
  return m;
}

}  // namespace engine
