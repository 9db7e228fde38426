// The Bullet world as Baize runs it (engine/physics only).
#pragma once

#include <btBulletDynamicsCommon.h>

#include <functional>
#include <vector>

namespace engine {

// The physics world as Baize runs it.
//
// Bullet's continuous collision detection does two things for a fast body: it stops the body
// where a swept sphere first meets something, and it adds a predicted contact that the solver
// resolves before the surfaces meet. The second bounces balls early and with the wrong speed
// (the solver takes the remaining gap off the bounce), so only the first is kept.
//
// After each narrow phase the contacts are settled so that a bounce has exactly the speed the
// restitution says and, between two spheres, the direction of the line of centres at the
// moment they first touched:
// - a point that is still apart and will not close in this internal step is left to wait, and
//   one that will close is treated as touching (else the gap would be taken off the bounce);
// - two spheres found overlapping while closing in get the normal they had when they first
//   touched, found by running their relative motion back; without it a fast glancing contact
//   would push the struck ball off the line of centres by the overlap of one internal step.
//
// Fast spheres (the balls) are swept in closed form instead of by Bullet's general convex
// sweep: a sphere that would move farther than its motion threshold in one internal step
// stops where it first meets something, sunk into it by kCcdSink of its radius so that the
// next narrow phase sees the contact. Two spheres closing on each other meet where both
// their paths bring them together, not where one of them was at the start of the step.
class BaizeDynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  btScalar internalStep = 0;  // length of the internal step being run
  static constexpr btScalar kCcdSink = 0.02f;

  // Called after the narrow phase of each internal step, once the contacts are settled and
  // before the inert ones leave for this step: the events read the contacts here.
  std::function<void()> onContacts;

  void performDiscreteCollisionDetection() override;

 protected:
  void createPredictiveContacts(btScalar timeStep) override;
  void integrateTransforms(btScalar timeStep) override;

 private:
  struct Move {
    btTransform predicted = btTransform::getIdentity();
    btVector3 motion{0, 0, 0};  // of the centre over the whole internal step
    btScalar fraction = 1;      // of the motion it makes
    bool moving = false;
    bool swept = false;
  };
  std::vector<Move> moves_;  // by index in m_nonStaticRigidBodies

  // Fraction of its motion after which sphere body i first meets another collider; 1 if it
  // meets none.
  btScalar firstContact(int i) const;
  std::vector<btScalar> firstTouch_;  // by index in m_nonStaticRigidBodies, while settling

  void settleContacts();
  // The body's entry in firstTouch_; null for an object that is not a moving body.
  btScalar* firstTouchOf(const btCollisionObject* o);
};

}  // namespace engine
