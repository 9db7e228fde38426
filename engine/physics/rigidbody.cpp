/*
 * Keeps a body's motion state in one of two places: while handle_ is set, velocities are read from
 * and written to the Bullet body, otherwise they sit in the stored fields. Activation and
 * deactivation hand the body to the physics world and take it out again. Changes of mass, gravity,
 * kinematic or continuous mode update the field first and then, for a live body, tell the world
 * through bodyChanged. Lasting forces gather in pendingForce_, while instant ones go through
 * setVelocity and so lose their frozen axes.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/core/services.h"
#include "engine/physics/bullet_backend.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {

Vec3 withoutFrozen(Vec3 v, int constraints) {
  if (constraints & Rigidbody::FreezePositionX) v.x = 0.0f;
  if (constraints & Rigidbody::FreezePositionY) v.y = 0.0f;
  if (constraints & Rigidbody::FreezePositionZ) v.z = 0.0f;
  return v;
}

}  // namespace

// Defined here and not in the header, where BodyHandle is only declared: the unique_ptr needs the
// complete type to delete it.
Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

void Rigidbody::onActivated() { services().physics().addBody(*this); }
void Rigidbody::onDeactivated() { services().physics().removeBody(*this); }

Vec3 Rigidbody::velocity() const {
  if (kinematic_) return {};
  return handle_ ? fromBt(handle_->body->getLinearVelocity()) : storedVelocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
  if (kinematic_) return;
  v = withoutFrozen(v, constraints_);
  if (handle_)
    handle_->body->setLinearVelocity(toBt(v));
  else
    storedVelocity_ = v;
}

Vec3 Rigidbody::angularVelocity() const {
  if (kinematic_) return {};
  return handle_ ? fromBt(handle_->body->getAngularVelocity()) : storedAngularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
  if (kinematic_) return;
  if (constraints_ & FreezeRotationX) w.x = 0.0f;
  if (constraints_ & FreezeRotationY) w.y = 0.0f;
  if (constraints_ & FreezeRotationZ) w.z = 0.0f;
  if (handle_)
    handle_->body->setAngularVelocity(toBt(w));
  else
    storedAngularVelocity_ = w;
}

void Rigidbody::setKinematic(bool on) {
  if (kinematic_ == on) return;
  kinematic_ = on;
  // Either way the body starts from rest: a kinematic body keeps no velocity, and one that
  // is released moves only once something pushes it.
  storedVelocity_ = {};
  storedAngularVelocity_ = {};
  pendingForce_ = {};
  if (handle_) {
    // Written straight to the Bullet body, since setVelocity returns early once kinematic_ is
    // true.
    handle_->body->setLinearVelocity(btVector3(0, 0, 0));
    handle_->body->setAngularVelocity(btVector3(0, 0, 0));
    services().physics().bodyChanged(*this);
  }
}

void Rigidbody::setConstraints(int flags) {
  // Drops bits that are no constraint, so the comparison below sees only real changes; a lone bit
  // 1 becomes 0, the same as None.
  flags &= FreezeAll;
  if (flags == constraints_) return;
  // Must be stored before the two calls below, because the velocity setters filter by constraints_
  // and would otherwise still use the old flags.
  constraints_ = flags;
  setVelocity(velocity());  // drops the frozen components
  setAngularVelocity(angularVelocity());
  if (handle_) {
    btRigidBody& rb = *handle_->body;
    rb.setLinearFactor(btVector3((flags & FreezePositionX) ? 0 : 1, (flags & FreezePositionY) ? 0 : 1,
                                 (flags & FreezePositionZ) ? 0 : 1));
    rb.setAngularFactor(btVector3((flags & FreezeRotationX) ? 0 : 1, (flags & FreezeRotationY) ? 0 : 1,
                                  (flags & FreezeRotationZ) ? 0 : 1));
    // A newly frozen axis holds the coordinate the body has now.
    handle_->frozenPosition = rb.getWorldTransform().getOrigin();
  }
}

void Rigidbody::setMass(float m) {
  // Zero and negative masses are raised to the floor, which keeps the division by mass_ in
  // addForce defined.
  mass_ = std::max(m, 1e-6f);
  if (handle_) services().physics().bodyChanged(*this);
}

void Rigidbody::setDrag(float d) { drag_ = std::max(d, 0.0f); }

void Rigidbody::setUseGravity(bool on) {
  if (useGravity_ == on) return;
  useGravity_ = on;
  if (handle_) services().physics().bodyChanged(*this);
}

void Rigidbody::setContinuous(bool on) {
  if (continuous_ == on) return;
  continuous_ = on;
  if (handle_) services().physics().bodyChanged(*this);
}

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
  if (kinematic_) return;
  switch (mode) {
    case ForceMode::Force:
      pendingForce_ += force;
      break;
    case ForceMode::Acceleration:
      // Stored as a force, using the mass at the time of this call: with mass 2, an acceleration
      // of (0, 3, 0) adds (0, 6, 0).
      pendingForce_ += force * mass_;
      break;
    case ForceMode::Impulse:
      setVelocity(velocity() + force / mass_);
      break;
    case ForceMode::VelocityChange:
      setVelocity(velocity() + force);
      break;
  }
}

// Outside a step the transform and the body agree, and a transform moved in code is where
// the body will be teleported; so the transform is the answer.
Vec3 Rigidbody::position() const { return transform().position(); }
Quat Rigidbody::rotation() const { return transform().rotation(); }

}  // namespace engine
