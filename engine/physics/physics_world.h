// The physics service on Bullet: rigid bodies, colliders, triggers, casts and contact events.
//
// One fixed step (step) runs several internal steps of Bullet so that contacts between fast
// balls are resolved finely. Events are collected during the step and handed to the scene
// after it, which delivers them to the behaviours. Casts and overlaps work on the colliders' current transforms, so an
// object moved in code is found where it now is.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

class Scene;
class Registry;
class Transform;

// Whether a cast or overlap reports trigger colliders. Queries hit triggers unless told not to.
enum class QueryTriggers { Collide, Ignore };

inline constexpr int kAllLayers = -1;  // bit n of a layer mask = layer n

struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's attached body, if any
  Transform* transform = nullptr;  // the body's transform, or the collider's when it has none
  Vec3 point;                      // the point on the surface hit
  Vec3 normal;                     // surface normal there, pointing out of the surface hit
  float distance = 0.0f;           // how far the ray origin (or the sphere's centre) travelled
};

class PhysicsWorld {
 public:
  // Contact events go to `scene`, whose colliders and bodies register here.
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // One fixed step of `dt` seconds: bodies whose transform was moved by code are teleported,
  // the simulation advances, poses are written back, then contact and trigger events that
  // began in this step are handed to the scene, in the order they began.
  void step(float dt);

  Vec3 gravity() const { return gravity_; }
  void setGravity(Vec3 g);
  // Internal steps per fixed step (1 to 16; 4 by default).
  int substeps() const { return substeps_; }
  void setSubsteps(int n);
  // Contacts closing slower than this (units per second) do not bounce, whatever their
  // restitution: a ball rolling gently along a cushion into a pocket's jaws stays against
  // them instead of drifting off. 1 by default; 0 lets everything bounce.
  float bounceThreshold() const { return bounceThreshold_; }
  void setBounceThreshold(float speed);

  // ---- queries
  // Nearest collider on `layerMask` met by the ray from `origin` along `dir` within
  // `maxDistance`. Colliders that contain the origin are not reported.
  bool raycast(Vec3 origin, Vec3 dir, RaycastHit& hit, float maxDistance = 1e30f, int layerMask = kAllLayers,
               QueryTriggers triggers = QueryTriggers::Collide);
  // Nearest collider met by a sphere of `radius` whose centre moves from `origin` along
  // `dir` within `maxDistance`. Colliders the sphere already overlaps at the origin are not
  // reported (the cast looks for what it runs into, not what it starts in); one it merely
  // touches at the origin and moves into is hit at distance 0.
  bool sphereCast(Vec3 origin, float radius, Vec3 dir, RaycastHit& hit, float maxDistance = 1e30f,
                  int layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
  // Every collider on `layerMask` that the sphere overlaps (touching is not overlapping).
  std::vector<Collider*> overlapSphere(Vec3 centre, float radius, int layerMask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::Collide);

  // Live colliders and bodies (for tests and tools).
  std::size_t colliderCount() const;
  std::size_t bodyCount() const;

  struct Impl;

 private:
  friend class Collider;
  friend class Rigidbody;
  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void colliderChanged(Collider& c);
  void addBody(Rigidbody& b);
  void removeBody(Rigidbody& b);
  void bodyChanged(Rigidbody& b);  // kinematic flag, mass, gravity or CCD changed
  void syncStructure();            // bodies and colliders that came, went or changed
  const std::vector<Collider*>& liveColliders() const;

  Scene& scene_;
  Vec3 gravity_{0.0f, -9.81f, 0.0f};
  int substeps_ = 4;
  float bounceThreshold_ = 1.0f;
  std::unique_ptr<Impl> impl_;
};

void registerPhysicsTypes(Registry& registry);

}  // namespace engine
