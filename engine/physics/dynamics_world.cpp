#include "engine/physics/dynamics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_backend.h"
#include "engine/physics/collider.h"
#include "engine/physics/shape_builder.h"

namespace engine {

namespace {

// What a contact needs to know of one side: its velocity and, for a lone sphere, its centre
// and radius.
struct ContactSide {
  btVector3 velocity{0, 0, 0};
  btVector3 centre{0, 0, 0};
  btScalar radius = 0;  // 0 unless the object's whole shape is a sphere at its origin
};

ContactSide sideOf(const btCollisionObject* o) {
  ContactSide s;
  if (const btRigidBody* rb = btRigidBody::upcast(o)) s.velocity = rb->getLinearVelocity();
  if (o->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    s.centre = o->getWorldTransform().getOrigin();
    s.radius = static_cast<const btSphereShape*>(o->getCollisionShape())->getRadius();
  }
  return s;
}

bool isSphere(const btCollisionObject& o) { return o.getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE; }

// When (as a fraction of the step) two spheres `gap` apart, closing by `relMotion`, come
// within `reach`; 1 if they do not, or if they already are.
btScalar spheresMeet(const btVector3& gap, const btVector3& relMotion, btScalar reach) {
  btScalar c = gap.length2() - reach * reach;
  btScalar b = gap.dot(relMotion);
  btScalar a = relMotion.length2();
  if (c <= 0 || b >= 0 || a < SIMD_EPSILON) return 1;
  btScalar disc = b * b - a * c;
  if (disc < 0) return 1;
  btScalar t = (-b - btSqrt(disc)) / a;
  return t >= 0 && t < 1 ? t : 1;
}

// Whether a body can move along n at all (a ball with the vertical lock cannot move along the
// cloth's normal, nor turn).
bool canMoveAlong(const btCollisionObject* o, const btVector3& n) {
  const btRigidBody* rb = btRigidBody::upcast(o);
  if (!rb || rb->getInvMass() == 0) return false;
  return (rb->getLinearFactor() * n).length2() > SIMD_EPSILON || rb->getAngularFactor().length2() > 0;
}

// A contact along which neither side can move gives no impulse and, with none, no friction:
// the solver is spared it (a table of balls on the cloth has one per ball). The pair is
// still seen touching, since the events have read it by now.
void dropInert(btPersistentManifold& m) {
  for (int i = m.getNumContacts() - 1; i >= 0; --i) {
    const btVector3& n = m.getContactPoint(i).m_normalWorldOnB;
    if (!canMoveAlong(m.getBody0(), n) && !canMoveAlong(m.getBody1(), n)) m.removeContactPoint(i);
  }
}

// Two spheres overlap: find when, running their relative motion back, they just touched,
// and aim the contact along the line of centres of that moment.
void rewindSpheres(btManifoldPoint& pt, const ContactSide& a, const ContactSide& b, const btVector3& relVel,
                   btScalar internalStep) {
  btVector3 gap = a.centre - b.centre;
  btScalar reach = a.radius + b.radius;
  // |gap - relVel t| = reach for the smallest t >= 0.
  btScalar vv = relVel.length2();
  if (vv < SIMD_EPSILON) return;
  btScalar gv = gap.dot(relVel);
  btScalar disc = gv * gv - vv * (gap.length2() - reach * reach);
  if (disc < 0) return;
  btScalar t = (gv + btSqrt(disc)) / vv;
  // The overlap built up within the last internal step or two; anything older is a resting
  // contact pushed together, whose present normal is the right one.
  if (!(t >= 0) || t > 2 * internalStep) return;
  btVector3 n = gap - relVel * t;
  if (n.length2() < SIMD_EPSILON) return;
  n.normalize();
  // The point is where they touched; the distance is the overlap along the new normal now.
  btVector3 touch = b.centre - b.velocity * t + n * b.radius;
  pt.m_normalWorldOnB = n;
  pt.m_positionWorldOnB = touch;
  pt.m_positionWorldOnA = touch;
  pt.m_distance1 = gap.dot(n) - reach;
}

}  // namespace

void BaizeDynamicsWorld::performDiscreteCollisionDetection() {
  btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
  btDispatcher* d = getDispatcher();
  settleContacts();
  if (onContacts) onContacts();
  for (int i = 0; i < d->getNumManifolds(); ++i) dropInert(*d->getManifoldByIndexInternal(i));
}

void BaizeDynamicsWorld::createPredictiveContacts(btScalar) {
  releasePredictiveContacts();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1.0f);
}

void BaizeDynamicsWorld::integrateTransforms(btScalar timeStep) {
  const int n = m_nonStaticRigidBodies.size();
  moves_.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    btRigidBody* b = m_nonStaticRigidBodies[i];
    Move& mv = moves_[i];
    b->setHitFraction(1.0f);
    b->setUserIndex2(i);
    mv = Move{};
    mv.moving = b->isActive() && !b->isStaticOrKinematicObject();
    if (!mv.moving) continue;
    b->predictIntegratedTransform(timeStep, mv.predicted);
    mv.motion = mv.predicted.getOrigin() - b->getWorldTransform().getOrigin();
    mv.swept = getDispatchInfo().m_useContinuous && b->getCcdSquareMotionThreshold() > 0 &&
               mv.motion.length2() > b->getCcdSquareMotionThreshold();
  }
  // A second pass, when something stopped in the first, sees how far the others really go.
  bool stopped = true;
  for (int pass = 0; pass < 2 && stopped; ++pass) {
    stopped = false;
    for (int i = 0; i < n; ++i) {
      if (!moves_[i].swept || !isSphere(*m_nonStaticRigidBodies[i])) continue;
      moves_[i].fraction = std::min(moves_[i].fraction, firstContact(i));
      stopped = stopped || moves_[i].fraction < 1;
    }
  }
  for (int i = 0; i < n; ++i) {
    btRigidBody* b = m_nonStaticRigidBodies[i];
    Move& mv = moves_[i];
    if (!mv.moving) continue;
    if (mv.swept && !isSphere(*b)) {
      integrateTransformsInternal(&b, 1, timeStep);  // any other shape: Bullet's own sweep
      continue;
    }
    if (mv.fraction < 1.0f) b->predictIntegratedTransform(timeStep * mv.fraction, mv.predicted);
    b->proceedToTransform(mv.predicted);
  }
}

btScalar BaizeDynamicsWorld::firstContact(int i) const {
  const int n = m_nonStaticRigidBodies.size();
  const btRigidBody* b = m_nonStaticRigidBodies[i];
  const Move& mv = moves_[i];
  const btBroadphaseProxy* proxy = b->getBroadphaseHandle();
  const btVector3 from = b->getWorldTransform().getOrigin();
  const btScalar radius = static_cast<const btSphereShape*>(b->getCollisionShape())->getRadius();
  const btScalar r = radius * (1 - kCcdSink);
  const btScalar length = mv.motion.length();
  btVector3 lo = from, hi = from;
  lo.setMin(from + mv.motion);
  hi.setMax(from + mv.motion);
  lo -= btVector3(r, r, r);
  hi += btVector3(r, r, r);
  btScalar best = 1;
  for (int k = 0; k < m_collisionObjects.size(); ++k) {
    const btCollisionObject* o = m_collisionObjects[k];
    const btBroadphaseProxy* op = o->getBroadphaseHandle();
    if (o == b || !op || !o->hasContactResponse()) continue;
    if (!(proxy->m_collisionFilterGroup & op->m_collisionFilterMask) ||
        !(op->m_collisionFilterGroup & proxy->m_collisionFilterMask))
      continue;
    // The other body moves along its own path until it stops, at `otherStop`.
    btVector3 otherMotion(0, 0, 0);
    btScalar otherStop = 1;
    int j = o->getUserIndex2();
    if (j >= 0 && j < n && m_nonStaticRigidBodies[j] == o) {
      otherMotion = moves_[j].motion;
      otherStop = moves_[j].fraction;
    }
    btVector3 olo = op->m_aabbMin, ohi = op->m_aabbMax;
    olo.setMin(op->m_aabbMin + otherMotion);
    ohi.setMax(op->m_aabbMax + otherMotion);
    if (!TestAabbAgainstAabb2(lo, hi, olo, ohi)) continue;
    btScalar t = 1;
    if (isSphere(*o)) {
      btScalar reach = r + static_cast<const btSphereShape*>(o->getCollisionShape())->getRadius();
      btVector3 gap = from - o->getWorldTransform().getOrigin();
      t = spheresMeet(gap, mv.motion - otherMotion, reach);
      if (t > otherStop) {
        // They had not met when the other stopped; from then on only this one moves.
        btScalar s = spheresMeet(gap + (mv.motion - otherMotion) * otherStop, mv.motion * (1 - otherStop), reach);
        t = s < 1 ? otherStop + s * (1 - otherStop) : 1;
      }
    } else if (o->getUserIndex() == kOwnerCollider && length > SIMD_EPSILON) {
      const auto* c = static_cast<const Collider*>(o->getUserPointer());
      const btTransform& pose = o->getWorldTransform();
      float d = sweepSphere(*c, fromBt(pose.getOrigin()), fromBt(pose.getRotation()), fromBt(from),
                            fromBt(mv.motion / length), r, length);
      if (std::isfinite(d)) t = d / length;
    }
    // Anything else (a moving box or compound) is left to the ordinary contacts.
    best = std::min(best, t);
  }
  return best;
}

// Time, in this internal step, at which a contact point closes: 0 for one already touching,
// negative for one that does not close.
btScalar closingTime(const btManifoldPoint& pt, const btVector3& relVel) {
  btScalar closing = -relVel.dot(pt.m_normalWorldOnB);  // > 0 when the two approach
  if (closing <= 0) return -1;
  return pt.getDistance() > 0 ? pt.getDistance() / closing : 0;
}

btScalar* BaizeDynamicsWorld::firstTouchOf(const btCollisionObject* o) {
  int j = o->getUserIndex2();
  if (j >= 0 && j < m_nonStaticRigidBodies.size() && m_nonStaticRigidBodies[j] == o) return &firstTouch_[j];
  return nullptr;
}

void BaizeDynamicsWorld::settleContacts() {
  btDispatcher* d = getDispatcher();
  const int n = m_nonStaticRigidBodies.size();
  firstTouch_.assign(static_cast<std::size_t>(n), BT_LARGE_FLOAT);
  for (int i = 0; i < n; ++i) m_nonStaticRigidBodies[i]->setUserIndex2(i);
  auto responding = [](const btPersistentManifold& m) {
    return m.getNumContacts() > 0 && m.getBody0()->hasContactResponse() && m.getBody1()->hasContactResponse();
  };
  // When, in this internal step, each body first touches something.
  for (int k = 0; k < d->getNumManifolds(); ++k) {
    const btPersistentManifold& m = *d->getManifoldByIndexInternal(k);
    if (!responding(m)) continue;
    btVector3 relVel = sideOf(m.getBody0()).velocity - sideOf(m.getBody1()).velocity;
    for (int i = 0; i < m.getNumContacts(); ++i) {
      btScalar t = closingTime(m.getContactPoint(i), relVel);
      if (t < 0 || t > internalStep) continue;
      for (const btCollisionObject* o : {m.getBody0(), m.getBody1()})
        if (btScalar* first = firstTouchOf(o)) *first = std::min(*first, t);
    }
  }
  // A point still apart that closes in this step, and first for its bodies, is treated as
  // touching; the others wait (the solver takes only points at distance 0 or less, every
  // object's contact processing threshold being 0). Without the wait a ball running into a
  // pocket's corner would bounce off the jaw it has not reached as well as off the cushion it
  // has, and leave faster than it came.
  const btScalar together = 1e-4f * internalStep;
  for (int k = 0; k < d->getNumManifolds(); ++k) {
    btPersistentManifold& m = *d->getManifoldByIndexInternal(k);
    if (!responding(m)) continue;
    ContactSide a = sideOf(m.getBody0()), b = sideOf(m.getBody1());
    btVector3 relVel = a.velocity - b.velocity;
    btScalar first = BT_LARGE_FLOAT;
    for (const btCollisionObject* o : {m.getBody0(), m.getBody1()})
      if (const btScalar* f = firstTouchOf(o)) first = std::min(first, *f);
    for (int i = 0; i < m.getNumContacts(); ++i) {
      btManifoldPoint& pt = m.getContactPoint(i);
      btScalar t = closingTime(pt, relVel);
      if (pt.getDistance() > 0) {
        if (t >= 0 && t <= internalStep && t <= first + together) pt.m_distance1 = 0;
      } else if (a.radius > 0 && b.radius > 0 && t == 0) {
        rewindSpheres(pt, a, b, relVel, internalStep);
      }
    }
  }
}

}  // namespace engine
