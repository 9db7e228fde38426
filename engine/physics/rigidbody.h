// Rigidbody: makes its object (and the colliders below it that have no nearer body) move
// under gravity, forces and contacts. Bodies never sleep.
#pragma once

#include <memory>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

struct BodyHandle;

enum class ForceMode {
  Force,           // newtons, spread over the coming step (mass matters)
  Acceleration,    // units/s², spread over the coming step (mass ignored)
  Impulse,         // applied at once: velocity changes by impulse / mass
  VelocityChange,  // applied at once: velocity changes by the vector itself
};

class Rigidbody : public Component {
 public:
  // Constraint bits; a frozen position axis keeps its coordinate exactly, a frozen rotation
  // axis never turns.
  enum Constraints {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
  };

  Rigidbody();
  ~Rigidbody() override;

  // World velocity. A kinematic body reports zero and ignores writes; a write has its frozen
  // axes removed.
  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  float speed() const { return velocity().length(); }
  Vec3 angularVelocity() const;  // radians per second
  void setAngularVelocity(Vec3 w);

  // A kinematic body is moved only by code (its transform); contacts do not move it and it
  // keeps no velocity. Dynamic bodies still collide with it.
  bool isKinematic() const { return kinematic_; }
  void setKinematic(bool on);

  int constraints() const { return constraints_; }
  void setConstraints(int flags);

  float mass() const { return mass_; }
  void setMass(float m);  // raised to at least 1e-6
  // Linear drag: the velocity is divided by (1 + drag × dt) every internal step.
  float drag() const { return drag_; }
  void setDrag(float d);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on);
  // Continuous collision detection: a fast body is stopped where it first meets a collider
  // instead of passing through it between two steps.
  bool continuous() const { return continuous_; }
  void setContinuous(bool on);

  // Force and Acceleration act over the coming physics step (they are used up by it);
  // Impulse and VelocityChange change the velocity at once. Kinematic bodies ignore them.
  void addForce(Vec3 force, ForceMode mode = ForceMode::Force);

  // World position and rotation of the body (its object's transform outside a step).
  Vec3 position() const;
  Quat rotation() const;

  // The physics world's state for this body while it is live (engine/physics only).
  BodyHandle* physicsHandle() const { return handle_.get(); }
  Vec3 pendingForce() const { return pendingForce_; }

 protected:
  void onActivated() override;
  void onDeactivated() override;

 private:
  friend class PhysicsWorld;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  bool kinematic_ = false;
  bool useGravity_ = true;
  bool continuous_ = false;
  int constraints_ = None;
  Vec3 pendingForce_{};    // world force for the coming step (Force and Acceleration × mass)
  Vec3 storedVelocity_{};  // kept while the body is not in the physics world
  Vec3 storedAngularVelocity_{};
  std::unique_ptr<BodyHandle> handle_;  // physics-world state while live
};

}  // namespace engine
