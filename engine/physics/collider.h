// Colliders: the shapes a GameObject presents to the physics world, and what a contact
// hands to the behaviours.
//
// A collider belongs to the nearest live Rigidbody on its own object or an ancestor (the
// body's shape is then the compound of all its colliders). A trigger collider never joins a
// body's shape: it is a separate volume that follows its object every step, pushes nothing
// and only reports bodies entering it. A collider with no body above it is static; moving
// its transform in code teleports it.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
struct ColliderHandle;

// One point of a contact, as seen by the behaviour receiving the event.
struct ContactPoint {
  Vec3 point;   // world position of the contact
  Vec3 normal;  // unit, from the other collider towards this one
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
  float separation = 0.0f;  // negative while the two overlap
};

// What onCollisionEnter receives; "other" is the collider that was met.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other collider's body; null for a static collider
  GameObject* gameObject = nullptr;  // the other body's object, or the other collider's when static
  Vec3 relativeVelocity;             // this body's velocity minus the other's, just before the contact
  std::vector<ContactPoint> contacts;
};

enum class ColliderShape { Sphere, Box, Capsule, Mesh };

class Collider : public Component {
 public:
  ~Collider() override;

  // The body this collider moves with: the nearest Rigidbody on its object or an ancestor.
  Rigidbody* attachedRigidbody() const;
  virtual ColliderShape shape() const = 0;

  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool on);
  // Offset of the shape in the object's local space.
  Vec3 center() const { return center_; }
  void setCenter(Vec3 c);

  // Physics material. Two touching colliders use the average of their values.
  float restitution() const { return restitution_; }  // 0 = no bounce, 1 = fully elastic
  void setRestitution(float r);
  float friction() const { return friction_; }
  void setFriction(float f);

  const std::string& tag() const { return gameObject().tag(); }
  int layer() const { return gameObject().layer(); }

  // The physics world's state for this collider while it is live (engine/physics only).
  ColliderHandle* physicsHandle() const { return handle_.get(); }

 protected:
  Collider();
  void onActivated() override;
  void onDeactivated() override;
  // The shape's size changed: the physics world rebuilds it before the next step or query.
  void shapeChanged();

 private:
  friend class PhysicsWorld;
  bool isTrigger_ = false;
  Vec3 center_{};
  float restitution_ = 0.0f;
  float friction_ = 0.6f;
  std::unique_ptr<ColliderHandle> handle_;  // physics-world state while live
};

class SphereCollider : public Collider {
 public:
  ColliderShape shape() const override { return ColliderShape::Sphere; }
  float radius() const { return radius_; }
  void setRadius(float r);

 private:
  float radius_ = 0.5f;
};

class BoxCollider : public Collider {
 public:
  ColliderShape shape() const override { return ColliderShape::Box; }
  Vec3 size() const { return size_; }  // full edge lengths
  void setSize(Vec3 s);

 private:
  Vec3 size_ = Vec3::one();
};

class CapsuleCollider : public Collider {
 public:
  ColliderShape shape() const override { return ColliderShape::Capsule; }
  float radius() const { return radius_; }
  void setRadius(float r);
  // Full height including both caps; never below twice the radius.
  float height() const { return height_; }
  void setHeight(float h);
  int direction() const { return direction_; }  // axis of the capsule: 0 = x, 1 = y, 2 = z
  void setDirection(int axis);

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

// A triangle mesh (three indices per triangle) or, when convex, the convex hull of its
// vertices. A non-convex mesh is static only: on a dynamic or kinematic body its convex hull
// is used instead.
class MeshCollider : public Collider {
 public:
  ColliderShape shape() const override { return ColliderShape::Mesh; }
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  void setMesh(std::vector<Vec3> vertices, std::vector<int> indices);
  bool convex() const { return convex_; }
  void setConvex(bool on);

 private:
  std::vector<Vec3> vertices_;
  std::vector<int> indices_;
  bool convex_ = false;
};

}  // namespace engine
