// Bullet state behind the physics components. Included only by engine/physics sources:
// no Bullet type leaves this folder.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Collider;
class Rigidbody;

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// Broadphase groups. Static colliders meet only dynamic bodies; triggers meet dynamic and
// kinematic bodies but never each other or static colliders.
namespace group {
inline constexpr int kDynamic = 1;
inline constexpr int kStatic = 2;
inline constexpr int kKinematic = 4;
inline constexpr int kTrigger = 16;
inline constexpr int kDynamicMask = kDynamic | kStatic | kKinematic | kTrigger;
inline constexpr int kStaticMask = kDynamic;
inline constexpr int kKinematicMask = kDynamic | kTrigger;
inline constexpr int kTriggerMask = kDynamic | kKinematic;
}  // namespace group

// What btCollisionObject::getUserIndex says the user pointer is.
inline constexpr int kOwnerCollider = 1;
inline constexpr int kOwnerBody = 2;

struct ColliderHandle {
  // The collider's shape with its object's scale applied; centre offset not included.
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> meshArrays;  // for a static triangle mesh
  std::vector<btVector3> meshVertices;                     // scaled, referenced by meshArrays
  std::vector<int> meshIndices;
  // Local-space triangles of a convex hull, for casts (3 points per triangle).
  std::vector<Vec3> hullTriangles;
  Vec3 builtScale = Vec3::one();
  float boundRadius = 0.0f;  // of the scaled shape around its centre, for casts
  bool shapeDirty = true;

  // Standalone object: a static collider or a trigger.
  std::unique_ptr<btCollisionObject> object;
  // Non-trigger: the body whose shape this collider is part of (inCompound). Trigger: the
  // body it follows, if any.
  Rigidbody* body = nullptr;
  bool inCompound = false;
  btTransform localToBody = btTransform::getIdentity();  // pose relative to `body`
};

struct BodyHandle {
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;               // when the body has several or offset colliders
  std::unique_ptr<btEmptyShape> empty;                     // shape of a body without colliders
  std::vector<Collider*> colliders;                        // compound children in order, or the single one
  std::vector<std::unique_ptr<btCollisionShape>> retired;  // shapes freed at the next rebuild
  bool inWorld = false;
  bool dirty = true;
  btVector3 frozenPosition;  // position at the step's start (frozen axes)
  btVector3 velocityBefore;  // before the current internal step
};

}  // namespace engine
