/*
 * Builds Bullet shapes from the colliders' settings and their object's scale, and tells the
 * physics world when a setting changes. Setters store the value and then call shapeChanged, which
 * reaches the world only while the collider has a handle; before that the value simply waits for
 * buildShape to read it. Activation and deactivation add the collider to the world and remove it.
 */
#include "engine/physics/collider.h"

#include <LinearMath/btConvexHullComputer.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/physics/bullet_backend.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_builder.h"

namespace engine {

namespace {

// Box and hull margins lie inside Bullet's box but outside its hull; keep both thin so the
// simulated surface is where the collider says.
constexpr float kThinMargin = 0.004f;

// The sign of a scale is ignored, so a mirrored object still gets positive sizes.
float maxAbs(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
Vec3 absVec(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Triangles of the convex hull of `points` (three points per triangle), for casts.
std::vector<Vec3> hullTriangles(const std::vector<Vec3>& points) {
  std::vector<Vec3> out;
  // Fewer than four points enclose no volume, so there are no triangles to cast against.
  if (points.size() < 4) return out;
  btConvexHullComputer hull;
  hull.compute(&points[0].x, sizeof(Vec3), static_cast<int>(points.size()), 0.0f, 0.0f);
  for (int f = 0; f < hull.faces.size(); ++f) {
    const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
    const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace();
    Vec3 a = fromBt(hull.vertices[first->getSourceVertex()]);
    // Splits each face into a fan around its first corner: corners 0, 1, 2, 3 give 0-1-2 and
    // 0-2-3, and the edge back to 0 ends the loop.
    while (e->getTargetVertex() != first->getSourceVertex()) {
      out.push_back(a);
      out.push_back(fromBt(hull.vertices[e->getSourceVertex()]));
      out.push_back(fromBt(hull.vertices[e->getTargetVertex()]));
      e = e->getNextEdgeOfFace();
    }
  }
  return out;
}

}  // namespace

// Replaces whatever shape the handle still owns, so no Bullet object may be using that one any
// more. The shape goes before meshArrays because a triangle mesh shape points into the arrays. The
// centre offset is not applied here.
void buildShape(const Collider& c, ColliderHandle& h, Vec3 s) {
  h.shape.reset();
  h.meshArrays.reset();
  h.hullTriangles.clear();
  h.builtScale = s;
  h.shapeDirty = false;
  switch (c.shape()) {
    case ColliderShape::Sphere: {
      auto& sc = static_cast<const SphereCollider&>(c);
      // A sphere cannot be stretched, so the largest axis counts: radius 0.5 at scale (1, -3, 2)
      // becomes 1.5.
      h.shape = std::make_unique<btSphereShape>(std::max(sc.radius() * maxAbs(s), 1e-4f));
      break;
    }
    case ColliderShape::Box: {
      auto& bc = static_cast<const BoxCollider&>(c);
      Vec3 half = scale(absVec(bc.size()), absVec(s)) * 0.5f;
      auto box = std::make_unique<btBoxShape>(toBt(half));
      // Bullet takes the margin out of the half extents, so a box thinner than the margin needs a
      // smaller one: a half extent of 0.001 gives a margin of 0.001.
      box->setMargin(std::min({kThinMargin, half.x, half.y, half.z}));
      h.shape = std::move(box);
      break;
    }
    case ColliderShape::Capsule: {
      auto& cc = static_cast<const CapsuleCollider&>(c);
      int axis = cc.direction();
      Vec3 as = absVec(s);
      float radialScale = std::max(as[(axis + 1) % 3], as[(axis + 2) % 3]);
      float r = std::max(cc.radius() * radialScale, 1e-4f);
      // Bullet wants the length between the cap centres, not the full height. Height 2 and radius
      // 0.5 leave 1; with the radius doubled by scale nothing is left, and the capsule is a
      // sphere.
      float straight = std::max(cc.height() * as[axis] - 2.0f * r, 0.0f);
      if (axis == 0)
        h.shape = std::make_unique<btCapsuleShapeX>(r, straight);
      else if (axis == 2)
        h.shape = std::make_unique<btCapsuleShapeZ>(r, straight);
      else
        h.shape = std::make_unique<btCapsuleShape>(r, straight);
      break;
    }
    case ColliderShape::Mesh: {
      auto& mc = static_cast<const MeshCollider&>(c);
      std::vector<Vec3> points;
      points.reserve(mc.vertices().size());
      for (Vec3 v : mc.vertices()) points.push_back(scale(v, s));
      // A trigger never joins a body's shape, so it may keep its triangles even below a Rigidbody.
      bool onBody = !c.isTrigger() && c.attachedRigidbody() != nullptr;
      bool triangles = !mc.convex() && !onBody && mc.indices().size() >= 3;
      if (!mc.convex() && onBody)
        log::warn("MeshCollider on " + c.gameObject().path() + ": a moving mesh uses its convex hull");
      if (triangles) {
        // Bullet keeps pointers to these vectors and does not copy them, so they live in the
        // handle and must not be resized while the shape exists.
        h.meshVertices.clear();
        for (Vec3 p : points) h.meshVertices.push_back(toBt(p));
        h.meshIndices = mc.indices();
        h.meshIndices.resize(h.meshIndices.size() / 3 * 3);
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(h.meshIndices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(h.meshIndices.data());
        part.m_triangleIndexStride = 3 * sizeof(int);
        part.m_numVertices = static_cast<int>(h.meshVertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(h.meshVertices.data());
        part.m_vertexStride = sizeof(btVector3);
        part.m_vertexType = PHY_FLOAT;
        h.meshArrays = std::make_unique<btTriangleIndexVertexArray>();
        h.meshArrays->addIndexedMesh(part, PHY_INTEGER);
        // The constructor builds its search tree from the triangles at once, so the arrays must be
        // complete by now.
        auto mesh = std::make_unique<btBvhTriangleMeshShape>(h.meshArrays.get(), true);
        mesh->setMargin(kThinMargin);
        h.shape = std::move(mesh);
      } else {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds, which are then worked out once after the last point.
        // An empty mesh gets a single point at the origin so that the hull is never without one.
        for (Vec3 p : points) hull->addPoint(toBt(p), false);
        if (points.empty()) hull->addPoint(btVector3(0, 0, 0), false);
        hull->recalcLocalAabb();
        hull->setMargin(kThinMargin);
        h.shape = std::move(hull);
        h.hullTriangles = hullTriangles(points);
      }
      break;
    }
  }
  btVector3 centre;
  btScalar radius;
  h.shape->getBoundingSphere(centre, radius);
  // Bullet's sphere may sit off the shape's origin; adding that distance makes one around the
  // origin that still holds everything: 0.3 away with radius 0.5 gives 0.8.
  h.boundRadius = centre.length() + radius;
}

// ---- Collider -----------------------------------------------------------------------------------

Collider::Collider() = default;
// Defined here because ColliderHandle is incomplete in the header and unique_ptr needs the full
// type to delete it.
Collider::~Collider() = default;

// Walks up from the collider's own object on every call and caches nothing, so a change of parent
// shows at once.
Rigidbody* Collider::attachedRigidbody() const {
  for (const Transform* t = &transform(); t; t = t->parent())
    if (auto* b = t->gameObject().getComponent<Rigidbody>()) return b;
  return nullptr;
}

void Collider::onActivated() { services().physics().addCollider(*this); }
void Collider::onDeactivated() { services().physics().removeCollider(*this); }

void Collider::shapeChanged() {
  if (handle_) services().physics().colliderChanged(*this);
}

void Collider::setTrigger(bool on) {
  if (isTrigger_ == on) return;
  isTrigger_ = on;
  if (handle_) {
    // Leaving a body's compound or joining one: the simplest sound way is to re-enter.
    services().physics().removeCollider(*this);
    services().physics().addCollider(*this);
  }
}

void Collider::setCenter(Vec3 c) {
  center_ = c;
  shapeChanged();
}

void Collider::setRestitution(float r) {
  restitution_ = clamp01(r);
  shapeChanged();
}

void Collider::setFriction(float f) {
  friction_ = std::max(f, 0.0f);
  shapeChanged();
}

void SphereCollider::setRadius(float r) {
  radius_ = std::max(r, 0.0f);
  shapeChanged();
}

void BoxCollider::setSize(Vec3 s) {
  size_ = s;
  shapeChanged();
}

void CapsuleCollider::setRadius(float r) {
  radius_ = std::max(r, 0.0f);
  shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
  // A height below twice the radius is stored as given and only evened out in buildShape, so
  // radius and height can be set in either order.
  height_ = std::max(h, 0.0f);
  shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
  // buildShape uses the direction as an index into the scale, so it must stay within 0 to 2.
  direction_ = clamp(axis, 0, 2);
  shapeChanged();
}

void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<int> indices) {
  // Stored first because the check below compares the indices with the new vertex count. One or
  // two indices left over at the end are ignored: 8 indices make two triangles.
  vertices_ = std::move(vertices);
  indices_.clear();
  // Triangles naming a vertex that does not exist are dropped.
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    bool ok = true;
    for (std::size_t k = 0; k < 3; ++k)
      ok = ok && indices[i + k] >= 0 && indices[i + k] < static_cast<int>(vertices_.size());
    if (!ok) {
      log::error("MeshCollider on " + gameObject().path() + ": triangle " + std::to_string(i / 3) +
                 " names a vertex that does not exist; dropped");
      continue;
    }
    indices_.insert(indices_.end(), indices.begin() + i, indices.begin() + i + 3);
  }
  shapeChanged();
}

void MeshCollider::setConvex(bool on) {
  convex_ = on;
  shapeChanged();
}

}  // namespace engine
