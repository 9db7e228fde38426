// Ray casts, sphere casts and sphere overlaps, solved in closed form against each collider's
// exact shape (sphere, box, capsule, triangles) so that hit points, normals and distances
// are as exact as float arithmetic allows. A sphere cast is a ray cast against the shape
// grown by the sphere's radius: a box grows into three slabs and twelve edge capsules, a
// triangle into a thick triangle and three edge capsules.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/object.h"
#include "engine/physics/bullet_backend.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/shape_builder.h"

namespace engine {

namespace {

constexpr float kNoHit = std::numeric_limits<float>::infinity();

// ---- ray against primitives (origin outside; unit direction; entry distance or kNoHit)

float raySphere(Vec3 o, Vec3 d, Vec3 c, float r) {
  Vec3 m = o - c;
  float b = dot(m, d);
  float cc = dot(m, m) - r * r;
  if (cc >= 0.0f && b >= 0.0f) return kNoHit;  // outside (or on the surface) and not moving in
  // The squared miss distance from the part of m across the ray, not from |m|² - b², which
  // loses the digits that matter for a near graze from far away.
  Vec3 across = m - d * b;
  float disc = r * r - dot(across, across);
  if (disc < 0.0f) return kNoHit;
  return std::max(-b - std::sqrt(disc), 0.0f);
}

// Capsule from p to q with radius r: the finite cylinder, then the end spheres.
float rayCapsule(Vec3 o, Vec3 d, Vec3 p, Vec3 q, float r) {
  Vec3 axis = q - p;
  float len2 = dot(axis, axis);
  if (len2 < 1e-12f) return raySphere(o, d, p, r);
  float best = std::min(raySphere(o, d, p, r), raySphere(o, d, q, r));
  // Cylinder: components perpendicular to the axis.
  Vec3 m = o - p;
  float md = dot(m, axis), nd = dot(d, axis);
  Vec3 mPerp = m - axis * (md / len2);
  Vec3 dPerp = d - axis * (nd / len2);
  float a = dot(dPerp, dPerp);
  if (a > 1e-12f) {
    float b = dot(mPerp, dPerp);
    float c = dot(mPerp, mPerp) - r * r;
    float disc = b * b - a * c;
    if (disc >= 0.0f) {
      float t = (-b - std::sqrt(disc)) / a;
      if (t < 0.0f && c <= 0.0f && b < 0.0f) t = 0.0f;  // starts on the surface, moving in
      if (t >= 0.0f) {
        float s = (md + t * nd) / len2;
        if (s >= 0.0f && s <= 1.0f) best = std::min(best, t);
      }
    }
  }
  return best;
}

// Axis-aligned box centred at the origin with half extents h; `axisHit` is the entry axis.
float rayBox(Vec3 o, Vec3 d, Vec3 h, int& axisHit) {
  float tmin = 0.0f, tmax = kNoHit;
  axisHit = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < -h[i] || o[i] > h[i]) return kNoHit;
      continue;
    }
    float inv = 1.0f / d[i];
    float t0 = (-h[i] - o[i]) * inv, t1 = (h[i] - o[i]) * inv;
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > tmin) {
      tmin = t0;
      axisHit = i;
    }
    tmax = std::min(tmax, t1);
    if (tmin > tmax) return kNoHit;
  }
  return tmin;
}

// Two-sided triangle (Moller-Trumbore).
float rayTriangle(Vec3 o, Vec3 d, Vec3 a, Vec3 b, Vec3 c) {
  Vec3 e1 = b - a, e2 = c - a;
  Vec3 p = cross(d, e2);
  float det = dot(e1, p);
  if (std::fabs(det) < 1e-12f) return kNoHit;
  float inv = 1.0f / det;
  Vec3 s = o - a;
  float u = dot(s, p) * inv;
  if (u < 0.0f || u > 1.0f) return kNoHit;
  Vec3 q = cross(s, e1);
  float v = dot(d, q) * inv;
  if (v < 0.0f || u + v > 1.0f) return kNoHit;
  float t = dot(e2, q) * inv;
  return t >= 0.0f ? t : kNoHit;
}

// ---- closest points

Vec3 closestOnSegment(Vec3 x, Vec3 p, Vec3 q) {
  Vec3 axis = q - p;
  float len2 = dot(axis, axis);
  if (len2 < 1e-12f) return p;
  return p + axis * clamp01(dot(x - p, axis) / len2);
}

// Ericson, Real-Time Collision Detection, 5.1.5.
Vec3 closestOnTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
  Vec3 ab = b - a, ac = c - a, ap = p - a;
  float d1 = dot(ab, ap), d2 = dot(ac, ap);
  if (d1 <= 0.0f && d2 <= 0.0f) return a;
  Vec3 bp = p - b;
  float d3 = dot(ab, bp), d4 = dot(ac, bp);
  if (d3 >= 0.0f && d4 <= d3) return b;
  float vc = d1 * d4 - d3 * d2;
  if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
  Vec3 cp = p - c;
  float d5 = dot(ab, cp), d6 = dot(ac, cp);
  if (d6 >= 0.0f && d5 <= d6) return c;
  float vb = d5 * d2 - d1 * d6;
  if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
  float va = d3 * d6 - d5 * d4;
  if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

// ---- a collider in world space

struct Geom {
  ColliderShape kind = ColliderShape::Sphere;
  Vec3 centre;
  Quat rotation;
  float radius = 0.0f;     // sphere, capsule
  Vec3 half;               // box
  Vec3 p, q;               // capsule segment
  bool hull = false;       // triangles bound a convex solid
  std::vector<Vec3> tris;  // world triangles (3 points each), meshes and hulls
  Vec3 hullInside;         // a point inside the hull
};

// The collider at a given pose of its shape (its object's pose with the centre offset).
Geom geomAt(const Collider& c, const ColliderHandle& h, Vec3 shapePos, Quat shapeRot) {
  Vec3 s = h.builtScale;
  Vec3 as{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
  Geom g;
  g.kind = c.shape();
  g.rotation = shapeRot;
  g.centre = shapePos;
  switch (g.kind) {
    case ColliderShape::Sphere:
      g.radius = static_cast<const SphereCollider&>(c).radius() * std::max({as.x, as.y, as.z});
      break;
    case ColliderShape::Box:
      g.half = scale(static_cast<const BoxCollider&>(c).size(), as) * 0.5f;
      g.half = {std::fabs(g.half.x), std::fabs(g.half.y), std::fabs(g.half.z)};
      break;
    case ColliderShape::Capsule: {
      auto& cc = static_cast<const CapsuleCollider&>(c);
      int axis = cc.direction();
      g.radius = cc.radius() * std::max(as[(axis + 1) % 3], as[(axis + 2) % 3]);
      float halfSeg = std::max(cc.height() * as[axis] * 0.5f - g.radius, 0.0f);
      Vec3 e{};
      e[axis] = 1.0f;
      Vec3 w = g.rotation * e;
      g.p = g.centre - w * halfSeg;
      g.q = g.centre + w * halfSeg;
      break;
    }
    case ColliderShape::Mesh: {
      if (!h.hullTriangles.empty()) {
        g.hull = true;
        Vec3 sum{};
        for (Vec3 v : h.hullTriangles) {
          g.tris.push_back(g.centre + g.rotation * v);
          sum += g.tris.back();
        }
        g.hullInside = sum / static_cast<float>(g.tris.size());
      } else {
        for (int i : h.meshIndices) g.tris.push_back(g.centre + g.rotation * fromBt(h.meshVertices[i]));
      }
      break;
    }
  }
  return g;
}

Geom geomOf(const Collider& c, const ColliderHandle& h) {
  const Transform& t = c.transform();
  Quat rot = t.rotation();
  return geomAt(c, h, t.position() + rot * scale(c.center(), t.lossyScale()), rot);
}

bool insideHull(const Geom& g, Vec3 x) {
  for (std::size_t i = 0; i + 2 < g.tris.size(); i += 3) {
    Vec3 n = cross(g.tris[i + 1] - g.tris[i], g.tris[i + 2] - g.tris[i]);
    if (dot(n, g.hullInside - g.tris[i]) > 0.0f) n = -n;  // outward
    if (dot(n, x - g.tris[i]) > 0.0f) return false;
  }
  return !g.tris.empty();
}

// Closest point of the (solid) shape to x; `inside` is set when x lies within the solid.
Vec3 closestPoint(const Geom& g, Vec3 x, bool& inside) {
  inside = false;
  switch (g.kind) {
    case ColliderShape::Sphere: {
      Vec3 d = x - g.centre;
      float len = d.length();
      if (len <= g.radius) {
        inside = len < g.radius;
        return x;
      }
      return g.centre + d * (g.radius / len);
    }
    case ColliderShape::Box: {
      Vec3 l = g.rotation.inverse() * (x - g.centre);
      Vec3 cl{clamp(l.x, -g.half.x, g.half.x), clamp(l.y, -g.half.y, g.half.y), clamp(l.z, -g.half.z, g.half.z)};
      inside = cl == l && std::fabs(l.x) < g.half.x && std::fabs(l.y) < g.half.y && std::fabs(l.z) < g.half.z;
      return g.centre + g.rotation * cl;
    }
    case ColliderShape::Capsule: {
      Vec3 s = closestOnSegment(x, g.p, g.q);
      Vec3 d = x - s;
      float len = d.length();
      if (len <= g.radius) {
        inside = len < g.radius;
        return x;
      }
      return s + d * (g.radius / len);
    }
    case ColliderShape::Mesh: {
      if (g.hull && insideHull(g, x)) {
        inside = true;
        return x;
      }
      Vec3 best = x;
      float bestD = kNoHit;
      for (std::size_t i = 0; i + 2 < g.tris.size(); i += 3) {
        Vec3 cp = closestOnTriangle(x, g.tris[i], g.tris[i + 1], g.tris[i + 2]);
        float d2 = (cp - x).sqrLength();
        if (d2 < bestD) {
          bestD = d2;
          best = cp;
        }
      }
      return best;
    }
  }
  return x;
}

// Distance the centre of a sphere of radius r travels along unit d from o before it meets the
// shape; kNoHit if it does not within maxDistance. The caller has checked that the sphere
// does not overlap the shape at o.
float sweep(const Geom& g, Vec3 o, Vec3 d, float r) {
  switch (g.kind) {
    case ColliderShape::Sphere:
      return raySphere(o, d, g.centre, g.radius + r);
    case ColliderShape::Capsule:
      return rayCapsule(o, d, g.p, g.q, g.radius + r);
    case ColliderShape::Box: {
      Quat inv = g.rotation.inverse();
      Vec3 lo = inv * (o - g.centre), ld = inv * d;
      int axis = 0;
      if (r <= 0.0f) return rayBox(lo, ld, g.half, axis);
      // The box grown by r on every side holds the rounded one: a miss there is a miss, and an
      // entry through the middle of a face is the answer. Only near an edge or a corner do the
      // edges have to be looked at.
      float entry = rayBox(lo, ld, g.half + Vec3{r, r, r}, axis);
      if (entry == kNoHit) return kNoHit;
      if (axis >= 0) {
        Vec3 at = lo + ld * entry;
        int j = (axis + 1) % 3, k = (axis + 2) % 3;
        if (std::fabs(at[j]) <= g.half[j] && std::fabs(at[k]) <= g.half[k]) return entry;
      }
      float best = kNoHit;
      for (int i = 0; i < 3; ++i) {
        Vec3 h = g.half;
        h[i] += r;
        best = std::min(best, rayBox(lo, ld, h, axis));
      }
      // The twelve edges, each a capsule of radius r.
      for (int i = 0; i < 3; ++i) {
        int j = (i + 1) % 3, k = (i + 2) % 3;
        for (int sj = -1; sj <= 1; sj += 2)
          for (int sk = -1; sk <= 1; sk += 2) {
            Vec3 p{}, q{};
            p[i] = -g.half[i];
            q[i] = g.half[i];
            p[j] = q[j] = sj * g.half[j];
            p[k] = q[k] = sk * g.half[k];
            best = std::min(best, rayCapsule(lo, ld, p, q, r));
          }
      }
      return best;
    }
    case ColliderShape::Mesh: {
      float best = kNoHit;
      for (std::size_t i = 0; i + 2 < g.tris.size(); i += 3) {
        Vec3 a = g.tris[i], b = g.tris[i + 1], c = g.tris[i + 2];
        if (r <= 0.0f) {
          best = std::min(best, rayTriangle(o, d, a, b, c));
          continue;
        }
        // A triangle the sphere already overlaps is passed over, as a whole shape would be.
        Vec3 cp = closestOnTriangle(o, a, b, c);
        if ((cp - o).sqrLength() < r * r * (1.0f - 1e-5f)) continue;
        Vec3 n = cross(b - a, c - a).normalized();
        Vec3 off = n * r;
        best = std::min(best, rayTriangle(o, d, a + off, b + off, c + off));
        best = std::min(best, rayTriangle(o, d, a - off, b - off, c - off));
        best = std::min({best, rayCapsule(o, d, a, b, r), rayCapsule(o, d, b, c, r), rayCapsule(o, d, c, a, r)});
      }
      return best;
    }
  }
  return kNoHit;
}

// Surface normal of the shape at a point on its surface reached by a ray along d.
Vec3 surfaceNormal(const Geom& g, Vec3 x, Vec3 d) {
  switch (g.kind) {
    case ColliderShape::Sphere:
      return (x - g.centre).normalized();
    case ColliderShape::Capsule:
      return (x - closestOnSegment(x, g.p, g.q)).normalized();
    case ColliderShape::Box: {
      Vec3 l = g.rotation.inverse() * (x - g.centre);
      int axis = 0;
      float bestGap = kNoHit;
      for (int i = 0; i < 3; ++i) {
        float gap = std::fabs(g.half[i] - std::fabs(l[i]));
        if (gap < bestGap) {
          bestGap = gap;
          axis = i;
        }
      }
      Vec3 n{};
      n[axis] = l[axis] >= 0.0f ? 1.0f : -1.0f;
      return g.rotation * n;
    }
    case ColliderShape::Mesh: {
      Vec3 best{};
      float bestD = kNoHit;
      for (std::size_t i = 0; i + 2 < g.tris.size(); i += 3) {
        Vec3 cp = closestOnTriangle(x, g.tris[i], g.tris[i + 1], g.tris[i + 2]);
        float d2 = (cp - x).sqrLength();
        if (d2 < bestD) {
          bestD = d2;
          best = cross(g.tris[i + 1] - g.tris[i], g.tris[i + 2] - g.tris[i]).normalized();
        }
      }
      return dot(best, d) > 0.0f ? -best : best;
    }
  }
  return -d;
}

bool onMask(const Collider& c, int layerMask, QueryTriggers triggers) {
  if (triggers == QueryTriggers::Ignore && c.isTrigger()) return false;
  return ((static_cast<unsigned>(layerMask) >> c.gameObject().layer()) & 1u) != 0;
}

// The ray passes farther than `reach` from the collider's bounding sphere.
bool missesBounds(const Collider& c, const ColliderHandle& h, Vec3 o, Vec3 d, float reach, float maxDistance) {
  const Transform& t = c.transform();
  Vec3 centre = t.position() + t.rotation() * scale(c.center(), t.lossyScale());
  float R = h.boundRadius + reach;
  Vec3 m = o - centre;
  float along = -dot(m, d);
  if (along < -R || along > maxDistance + R) return true;
  Vec3 closest = m + d * clamp(along, 0.0f, maxDistance);
  return closest.sqrLength() > R * R;
}

}  // namespace

float sweepSphere(const Collider& c, Vec3 shapePos, Quat shapeRot, Vec3 origin, Vec3 dir, float radius,
                  float maxDistance) {
  const ColliderHandle* h = c.physicsHandle();
  if (!h || !h->shape) return kNoHit;
  // The path passes farther than the reach from the shape's bounding sphere.
  float reach = h->boundRadius + radius;
  Vec3 m = origin - shapePos;
  float along = clamp(-dot(m, dir), 0.0f, maxDistance);
  if ((m + dir * along).sqrLength() > reach * reach) return kNoHit;
  Geom g = geomAt(c, *h, shapePos, shapeRot);
  bool inside = false;
  Vec3 cp = closestPoint(g, origin, inside);
  if (inside || (cp - origin).sqrLength() <= radius * radius) return kNoHit;
  float t = sweep(g, origin, dir, radius);
  return t <= maxDistance ? t : kNoHit;
}

bool PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 dir, RaycastHit& hit, float maxDistance, int layerMask,
                              QueryTriggers triggers) {
  syncStructure();
  Vec3 d = dir.normalized();
  if (d == Vec3{} || !(maxDistance >= 0.0f) || !(radius >= 0.0f)) return false;
  float r = radius;
  float best = kNoHit;
  Collider* bestCollider = nullptr;
  Geom bestGeom;
  for (Collider* c : liveColliders()) {
    const ColliderHandle* h = c->physicsHandle();
    if (!h || !h->shape || !onMask(*c, layerMask, triggers)) continue;
    if (missesBounds(*c, *h, origin, d, r, std::min(maxDistance, best))) continue;
    Geom g = geomOf(*c, *h);
    bool inside = false;
    Vec3 cp = closestPoint(g, origin, inside);
    // Already overlapping at the origin: not what the cast runs into. Merely touching is a
    // hit at distance 0 when the sphere moves into the shape.
    if (inside) continue;
    float gap = (cp - origin).length() - r;
    if (gap < -1e-5f * std::max(r, 1.0f) && g.kind != ColliderShape::Mesh) continue;
    float t = sweep(g, origin, d, r);
    if (t > maxDistance || t >= best) continue;
    best = t;
    bestCollider = c;
    bestGeom = std::move(g);
  }
  if (!bestCollider) return false;

  Vec3 at = origin + d * best;  // where the sphere's centre is at the hit
  hit = RaycastHit{};
  hit.collider = bestCollider;
  hit.rigidbody = bestCollider->physicsHandle()->body;
  hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &bestCollider->transform();
  hit.distance = best;
  if (r > 0.0f) {
    bool inside = false;
    hit.point = closestPoint(bestGeom, at, inside);
    Vec3 n = at - hit.point;
    hit.normal = n.sqrLength() > 1e-14f ? n.normalized() : surfaceNormal(bestGeom, hit.point, d);
  } else {
    hit.point = at;
    hit.normal = surfaceNormal(bestGeom, at, d);
  }
  return true;
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 dir, RaycastHit& hit, float maxDistance, int layerMask,
                           QueryTriggers triggers) {
  return sphereCast(origin, 0.0f, dir, hit, maxDistance, layerMask, triggers);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 centre, float radius, int layerMask, QueryTriggers triggers) {
  syncStructure();
  std::vector<Collider*> out;
  for (Collider* c : liveColliders()) {
    const ColliderHandle* h = c->physicsHandle();
    if (!h || !h->shape || !onMask(*c, layerMask, triggers)) continue;
    const Transform& t = c->transform();
    Vec3 pos = t.position() + t.rotation() * scale(c->center(), t.lossyScale());
    float reach = h->boundRadius + radius;
    if ((pos - centre).sqrLength() >= reach * reach) continue;
    Geom g = geomOf(*c, *h);
    bool inside = false;
    Vec3 cp = closestPoint(g, centre, inside);
    if (inside || (cp - centre).sqrLength() < radius * radius) out.push_back(c);
  }
  return out;
}

}  // namespace engine
