#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/bullet_backend.h"
#include "engine/physics/dynamics_world.h"
#include "engine/physics/shape_builder.h"

namespace engine {

namespace {

// A contact point closer than this counts as touching (units). Bullet keeps points until they
// are 0.02 apart, so a pair that has touched stays touching while it rests or rolls along.
constexpr float kTouchDistance = 0.005f;

// Two touching colliders combine their materials by averaging, so a ball with restitution e
// bounces off a ball or cushion with the same e as it.
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return 0.5f * (a->getRestitution() + b->getRestitution());
}
btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return 0.5f * (a->getFriction() + b->getFriction());
}

struct PairKey {
  const Collider* a;
  const Collider* b;
  bool operator==(const PairKey&) const = default;
};
PairKey makeKey(const Collider* x, const Collider* y) { return x < y ? PairKey{x, y} : PairKey{y, x}; }
struct PairKeyHash {
  std::size_t operator()(const PairKey& k) const {
    auto h = std::hash<const void*>{};
    return h(k.a) * 31u ^ h(k.b);
  }
};

// A pair of colliders seen in contact during the current step.
struct PairRecord {
  Collider* a = nullptr;  // contacts and relativeVelocity are from a's side
  Collider* b = nullptr;
  bool trigger = false;
  bool touched = false;   // came within kTouchDistance (or overlapped, for a trigger) this step
  int firstSubstep = -1;  // the internal step in which it first touched
  Vec3 relativeVelocity;
  std::vector<ContactPoint> contacts;
};

Rigidbody* bodyOf(const Collider& c) {
  const ColliderHandle* h = c.physicsHandle();
  return h ? h->body : nullptr;
}

}  // namespace

// Keeps a trigger from reporting the body it belongs to.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    bool collides = (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
                    (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
    if (!collides) return false;
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    return ownerBody(o0) == nullptr || ownerBody(o0) != ownerBody(o1);
  }
  static const void* ownerBody(const btCollisionObject* o) {
    if (o->getUserIndex() == kOwnerBody) return o->getUserPointer();
    return bodyOf(*static_cast<const Collider*>(o->getUserPointer()));
  }
};

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  // Ball against cushion or cloth in closed form rather than by the general convex test: exact
  // and several times faster, and it is the contact a table has most of.
  btSphereBoxCollisionAlgorithm::CreateFunc sphereBox;
  btSphereBoxCollisionAlgorithm::CreateFunc boxSphere;
  // Sweep and prune: the balls move a little each internal step, which it is quickest at (it
  // measured faster than the dynamic tree on a table). The table lies well inside the bounds.
  // Without the tree it can keep beside itself to speed up Bullet's ray tests: the queries
  // here make their own (queries.cpp), and keeping that tree up to date cost a tenth of a
  // step.
  btAxisSweep3 broadphase{btVector3(-1000, -1000, -1000), btVector3(1000, 1000, 1000), 16384, nullptr, true};
  btSequentialImpulseConstraintSolver solver;
  BaizeDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;

  std::vector<Collider*> colliders;  // live colliders
  std::vector<Rigidbody*> bodies;    // live bodies
  std::vector<Collider*> followers;  // standalone colliders (triggers) that ride on a body
  bool structureDirty = false;

  std::vector<PairRecord> pairs;  // this step's pairs, in the order they were first seen
  std::unordered_map<PairKey, std::size_t, PairKeyHash> pairIndex;
  std::unordered_set<PairKey, PairKeyHash> touching;  // pairs touching at the end of the last step
  int substep = 0;                                    // the internal step being run

  Impl() {
    world.onContacts = [this] { collectContacts(substep); };
    boxSphere.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setForceUpdateAllAabbs(false);
    // Overlaps are pushed apart by moving the bodies, never by giving them speed: otherwise a
    // ball that sinks into another leaves faster than it came.
    world.getSolverInfo().m_splitImpulse = 1;
    world.getSolverInfo().m_splitImpulsePenetrationThreshold = 1e30f;
    // The solver stops iterating once its impulses have settled; a lone contact, the common
    // case on a table, settles in one pass.
    world.getSolverInfo().m_leastSquaresResidualThreshold = 1e-8f;
    // A swept body is stopped by anything it moves into by more than this per internal step.
    world.getDispatchInfo().m_allowedCcdPenetration = 0.01f;
    gCalculateCombinedRestitutionCallback = &averageRestitution;
    gCalculateCombinedFrictionCallback = &averageFriction;
  }

  ~Impl() {
    // Components outlive nothing here (the World tears the scene down first), but be safe.
    for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i)
      world.removeCollisionObject(world.getCollisionObjectArray()[i]);
  }

  void sync();
  void rebuildBody(Rigidbody& b);
  void removeFromWorld(Rigidbody& b);
  void makeStandalone(Collider& c);
  void dropStandalone(Collider& c);
  void teleport();
  void followBodies();
  void collectContacts(int substep);
  void scanManifold(const btPersistentManifold& m, int substep);
  void dispatchEvents(Scene& scene);
};

// ---- structure ------------------------------------------------------------------------------

namespace {

Rigidbody* nearestLiveBody(const Collider& c) {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    if (auto* b = t->gameObject().getComponent<Rigidbody>(); b && b->isActiveAndEnabled()) return b;
  return nullptr;
}

btTransform poseOf(const Transform& t) { return btTransform(toBt(t.rotation()), toBt(t.position())); }

// World pose of a collider's shape: its object's pose with the (scaled) centre offset.
btTransform colliderPose(const Collider& c) {
  const Transform& t = c.transform();
  Vec3 offset = scale(c.center(), t.lossyScale());
  return btTransform(toBt(t.rotation()), toBt(t.position() + t.rotation() * offset));
}

bool movedInChain(const Transform& t) {
  for (const Transform* p = &t; p; p = p->parent())
    if (p->movedByCode()) return true;
  return false;
}

void clearChain(Transform& t) {
  for (Transform* p = &t; p; p = p->parent()) p->clearMovedByCode();
}

}  // namespace

void PhysicsWorld::Impl::removeFromWorld(Rigidbody& b) {
  BodyHandle& h = *b.handle_;
  if (!h.inWorld) return;
  world.removeRigidBody(h.body.get());
  h.inWorld = false;
}

void PhysicsWorld::Impl::dropStandalone(Collider& c) {
  ColliderHandle& h = *c.handle_;
  if (!h.object) return;
  world.removeCollisionObject(h.object.get());
  h.object.reset();
}

void PhysicsWorld::Impl::makeStandalone(Collider& c) {
  ColliderHandle& h = *c.handle_;
  auto obj = std::make_unique<btCollisionObject>();
  obj->setCollisionShape(h.shape.get());
  obj->setUserPointer(&c);
  obj->setUserIndex(kOwnerCollider);
  obj->setContactProcessingThreshold(0.0f);
  obj->setRestitution(c.restitution());
  obj->setFriction(c.friction());
  obj->setWorldTransform(colliderPose(c));
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  obj->setCollisionFlags(flags);
  obj->setActivationState(ISLAND_SLEEPING);
  int grp = c.isTrigger() ? group::kTrigger : group::kStatic;
  int mask = c.isTrigger() ? group::kTriggerMask : group::kStaticMask;
  h.object = std::move(obj);
  world.addCollisionObject(h.object.get(), grp, mask);
}

void PhysicsWorld::Impl::sync() {
  if (!structureDirty) return;
  structureDirty = false;

  // Shapes first: a collider whose size or scale changed gets a new shape.
  for (Collider* c : colliders) {
    ColliderHandle& h = *c->handle_;
    Vec3 s = c->transform().lossyScale();
    if (!h.shapeDirty && s == h.builtScale) continue;
    if (h.inCompound && h.body) {
      removeFromWorld(*h.body);
      h.body->handle_->dirty = true;
      if (h.shape) h.body->handle_->retired.push_back(std::move(h.shape));
    }
    dropStandalone(*c);
    buildShape(*c, h, s);
  }

  // Every collider takes its place: part of the nearest live body, or standalone.
  for (Collider* c : colliders) {
    ColliderHandle& h = *c->handle_;
    Rigidbody* body = nearestLiveBody(*c);
    bool standalone = c->isTrigger() || !body;
    if (standalone) {
      if (h.inCompound) {
        if (h.body) {
          removeFromWorld(*h.body);
          h.body->handle_->dirty = true;
        }
        h.inCompound = false;
      }
      if (h.body != body || !h.object) {
        h.body = body;
        if (body) h.localToBody = poseOf(body->transform()).inverse() * colliderPose(*c);
      }
      if (!h.object) makeStandalone(*c);
    } else {
      dropStandalone(*c);
      if (!h.inCompound || h.body != body) {
        if (h.inCompound && h.body) {
          removeFromWorld(*h.body);
          h.body->handle_->dirty = true;
        }
        h.body = body;
        h.inCompound = true;
        removeFromWorld(*body);
        body->handle_->dirty = true;
      }
    }
  }

  for (Rigidbody* b : bodies)
    if (b->handle_->dirty) rebuildBody(*b);

  followers.clear();
  for (Collider* c : colliders)
    if (c->handle_->object && c->handle_->body) followers.push_back(c);
}

void PhysicsWorld::Impl::rebuildBody(Rigidbody& b) {
  BodyHandle& h = *b.handle_;
  btRigidBody& rb = *h.body;
  removeFromWorld(b);
  h.dirty = false;

  h.colliders.clear();
  for (Collider* c : colliders)
    if (c->handle_->inCompound && c->handle_->body == &b) h.colliders.push_back(c);

  // The shape: the collider's own when it is alone and sits at the body's origin, else a
  // compound of all of them placed relative to the body.
  btTransform bodyPose = poseOf(b.transform());
  btTransform inv = bodyPose.inverse();
  btCollisionShape* shape = nullptr;
  h.compound.reset();
  if (h.colliders.size() == 1) {
    Collider& c = *h.colliders[0];
    btTransform local = inv * colliderPose(c);
    c.handle_->localToBody = local;
    bool atOrigin =
        local.getOrigin().length2() < 1e-12f && std::fabs(std::fabs(local.getRotation().getW()) - 1.0f) < 1e-6f;
    if (atOrigin) shape = c.handle_->shape.get();
  }
  if (!shape && !h.colliders.empty()) {
    h.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(h.colliders.size()));
    for (Collider* c : h.colliders) {
      btTransform local = inv * colliderPose(*c);
      c->handle_->localToBody = local;
      h.compound->addChildShape(local, c->handle_->shape.get());
    }
    shape = h.compound.get();
  }
  h.retired.clear();
  if (!shape) {
    if (!h.empty) h.empty = std::make_unique<btEmptyShape>();
    rb.setCollisionShape(h.empty.get());
    return;  // a body without colliders stays out of the world
  }
  rb.setCollisionShape(shape);

  // Material: the first collider's (a ball has exactly one).
  rb.setRestitution(h.colliders[0]->restitution());
  rb.setFriction(h.colliders[0]->friction());

  int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b.isKinematic()) {
    rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.setMassProps(0.0f, btVector3(0, 0, 0));
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
  } else {
    rb.setCollisionFlags(flags);
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(b.mass(), inertia);
    rb.setMassProps(b.mass(), inertia);
  }
  rb.updateInertiaTensor();
  int c = b.constraints();
  rb.setLinearFactor(btVector3((c & Rigidbody::FreezePositionX) ? 0 : 1, (c & Rigidbody::FreezePositionY) ? 0 : 1,
                               (c & Rigidbody::FreezePositionZ) ? 0 : 1));
  rb.setAngularFactor(btVector3((c & Rigidbody::FreezeRotationX) ? 0 : 1, (c & Rigidbody::FreezeRotationY) ? 0 : 1,
                                (c & Rigidbody::FreezeRotationZ) ? 0 : 1));
  if (b.useGravity()) {
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
  } else {
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
  if (b.continuous()) {
    // Swept whenever it moves more than half its thinnest extent in one internal step. A
    // sphere is swept in closed form (see BaizeDynamicsWorld); any other shape by Bullet, with
    // a sphere a little smaller than that extent, so that it stops sunk into what it met and
    // the next narrow phase finds the contact.
    btVector3 lo, hi;
    shape->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 half = (hi - lo) * 0.5f;
    float r = std::min({half.x(), half.y(), half.z()});
    rb.setCcdMotionThreshold(0.5f * r);
    rb.setCcdSweptSphereRadius(0.98f * r);
  } else {
    rb.setCcdMotionThreshold(0.0f);
    rb.setCcdSweptSphereRadius(0.0f);
  }
  rb.setWorldTransform(bodyPose);
  rb.setInterpolationWorldTransform(bodyPose);
  rb.setActivationState(DISABLE_DEACTIVATION);
  int grp = b.isKinematic() ? group::kKinematic : group::kDynamic;
  int mask = b.isKinematic() ? group::kKinematicMask : group::kDynamicMask;
  world.addRigidBody(&rb, grp, mask);
  h.inWorld = true;
  if (!b.useGravity()) rb.setGravity(btVector3(0, 0, 0));
}

// ---- component hooks --------------------------------------------------------------------------

void PhysicsWorld::addCollider(Collider& c) {
  c.handle_ = std::make_unique<ColliderHandle>();
  impl_->colliders.push_back(&c);
  impl_->structureDirty = true;
}

void PhysicsWorld::removeCollider(Collider& c) {
  Impl& m = *impl_;
  ColliderHandle& h = *c.handle_;
  m.dropStandalone(c);
  if (h.inCompound && h.body && h.body->handle_) {
    // The body's compound still points at this shape: keep it alive until the rebuild.
    m.removeFromWorld(*h.body);
    h.body->handle_->dirty = true;
    if (h.shape) h.body->handle_->retired.push_back(std::move(h.shape));
  }
  std::erase(m.colliders, &c);
  std::erase(m.followers, &c);
  std::erase_if(m.touching, [&](const PairKey& k) { return k.a == &c || k.b == &c; });
  c.handle_.reset();
  m.structureDirty = true;
}

void PhysicsWorld::colliderChanged(Collider& c) {
  if (!c.handle_) return;
  c.handle_->shapeDirty = true;
  impl_->structureDirty = true;
}

void PhysicsWorld::addBody(Rigidbody& b) {
  b.handle_ = std::make_unique<BodyHandle>();
  btRigidBody::btRigidBodyConstructionInfo info(b.mass(), nullptr, nullptr);
  b.handle_->body = std::make_unique<btRigidBody>(info);
  btRigidBody& rb = *b.handle_->body;
  rb.setUserPointer(&b);
  rb.setUserIndex(kOwnerBody);
  rb.setContactProcessingThreshold(0.0f);
  rb.setFlags(rb.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);  // spheres and boxes need none
  rb.setWorldTransform(poseOf(b.transform()));
  rb.setLinearVelocity(b.isKinematic() ? btVector3(0, 0, 0) : toBt(b.storedVelocity_));
  rb.setAngularVelocity(b.isKinematic() ? btVector3(0, 0, 0) : toBt(b.storedAngularVelocity_));
  rb.setSleepingThresholds(0.0f, 0.0f);
  impl_->bodies.push_back(&b);
  impl_->structureDirty = true;
}

void PhysicsWorld::removeBody(Rigidbody& b) {
  Impl& m = *impl_;
  BodyHandle& h = *b.handle_;
  b.storedVelocity_ = fromBt(h.body->getLinearVelocity());
  b.storedAngularVelocity_ = fromBt(h.body->getAngularVelocity());
  m.removeFromWorld(b);
  for (Collider* c : m.colliders) {
    ColliderHandle& ch = *c->handle_;
    if (ch.body != &b) continue;
    if (ch.inCompound && ch.shape) ch.shapeDirty = true;  // the compound goes away with the body
    ch.body = nullptr;
    ch.inCompound = false;
    if (c->isTrigger()) m.dropStandalone(*c);  // re-made with its new owner (or none) at sync
  }
  std::erase(m.bodies, &b);
  b.handle_.reset();
  m.structureDirty = true;
}

void PhysicsWorld::bodyChanged(Rigidbody& b) {
  if (!b.handle_) return;
  impl_->removeFromWorld(b);
  b.handle_->dirty = true;
  impl_->structureDirty = true;
}

// ---- the step ---------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>()) {
  impl_->world.setGravity(toBt(gravity_));
  setBounceThreshold(bounceThreshold_);
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(Vec3 g) {
  gravity_ = g;
  impl_->world.setGravity(toBt(g));
  for (Rigidbody* b : impl_->bodies)
    if (!b->useGravity()) b->handle_->body->setGravity(btVector3(0, 0, 0));
}

void PhysicsWorld::setSubsteps(int n) { substeps_ = clamp(n, 1, 16); }

void PhysicsWorld::setBounceThreshold(float speed) {
  bounceThreshold_ = std::isfinite(speed) ? std::max(speed, 0.0f) : 0.0f;
  impl_->world.getSolverInfo().m_restitutionVelocityThreshold = bounceThreshold_;
}

void PhysicsWorld::syncStructure() { impl_->sync(); }
const std::vector<Collider*>& PhysicsWorld::liveColliders() const { return impl_->colliders; }

std::size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

void PhysicsWorld::Impl::teleport() {
  for (Rigidbody* b : bodies) {
    BodyHandle& h = *b->handle_;
    btRigidBody& rb = *h.body;
    if (movedInChain(b->transform())) {
      btTransform pose = poseOf(b->transform());
      rb.setWorldTransform(pose);
      rb.setInterpolationWorldTransform(pose);
      rb.setInterpolationLinearVelocity(btVector3(0, 0, 0));
      rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
      if (h.inWorld) world.updateSingleAabb(&rb);
    }
    h.frozenPosition = rb.getWorldTransform().getOrigin();
  }
  for (Collider* c : colliders) {
    ColliderHandle& h = *c->handle_;
    if (!h.object || !movedInChain(c->transform())) continue;
    if (h.body) h.localToBody = poseOf(h.body->transform()).inverse() * colliderPose(*c);
    h.object->setWorldTransform(colliderPose(*c));
    world.updateSingleAabb(h.object.get());
  }
  for (Rigidbody* b : bodies) clearChain(b->transform());
  for (Collider* c : colliders) clearChain(c->transform());
}

// Triggers that belong to a body go where the body went; one whose body has not moved keeps
// its place in the broadphase as it is (most balls rest most of the time).
void PhysicsWorld::Impl::followBodies() {
  for (Collider* c : followers) {
    ColliderHandle& h = *c->handle_;
    if (!h.object || !h.body || !h.body->handle_ || !h.body->handle_->inWorld) continue;
    btTransform pose = h.body->handle_->body->getWorldTransform() * h.localToBody;
    if (pose == h.object->getWorldTransform()) continue;
    h.object->setWorldTransform(pose);
    world.updateSingleAabb(h.object.get());
  }
}

void PhysicsWorld::Impl::scanManifold(const btPersistentManifold& m, int substep) {
  int n = m.getNumContacts();
  if (n == 0) return;
  const btCollisionObject* o0 = m.getBody0();
  const btCollisionObject* o1 = m.getBody1();
  auto resolve = [](const btCollisionObject* o, int childIndex) -> Collider* {
    if (o->getUserIndex() == kOwnerCollider) return static_cast<Collider*>(o->getUserPointer());
    auto* b = static_cast<Rigidbody*>(o->getUserPointer());
    const auto& list = b->handle_->colliders;
    if (list.size() == 1) return list[0];
    if (childIndex >= 0 && childIndex < static_cast<int>(list.size())) return list[childIndex];
    return list.empty() ? nullptr : list[0];
  };
  for (int i = 0; i < n; ++i) {
    const btManifoldPoint& pt = m.getContactPoint(i);
    Collider* ca = resolve(o0, pt.m_index0);
    Collider* cb = resolve(o1, pt.m_index1);
    if (!ca || !cb) continue;
    PairKey key = makeKey(ca, cb);
    auto [it, added] = pairIndex.try_emplace(key, pairs.size());
    if (added) {
      PairRecord r;
      r.a = ca;
      r.b = cb;
      r.trigger = ca->isTrigger() || cb->isTrigger();
      pairs.push_back(std::move(r));
    }
    PairRecord& r = pairs[it->second];
    float d = pt.getDistance();
    bool touchingNow = r.trigger ? d < 0.0f : d <= kTouchDistance;
    if (!touchingNow) continue;
    if (!r.touched) {
      r.touched = true;
      r.firstSubstep = substep;
      Rigidbody* ba = bodyOf(*r.a);
      Rigidbody* bb = bodyOf(*r.b);
      Vec3 va = ba && ba->physicsHandle() ? fromBt(ba->physicsHandle()->velocityBefore) : Vec3{};
      Vec3 vb = bb && bb->physicsHandle() ? fromBt(bb->physicsHandle()->velocityBefore) : Vec3{};
      r.relativeVelocity = va - vb;
    }
    if (r.firstSubstep != substep || r.trigger) continue;
    // Bullet's normal points from body 1 towards body 0; turn it to point towards r.a.
    Vec3 normal = fromBt(pt.m_normalWorldOnB);
    if (r.a != ca) normal = -normal;
    Vec3 point = (fromBt(pt.getPositionWorldOnA()) + fromBt(pt.getPositionWorldOnB())) * 0.5f;
    r.contacts.push_back(ContactPoint{point, normal, r.a, r.b, d});
  }
}

void PhysicsWorld::Impl::collectContacts(int substep) {
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
    scanManifold(*dispatcher.getManifoldByIndexInternal(i), substep);
}

namespace {

// Who hears that `self` began touching `other`: the behaviours on self's object and, when its
// body sits on an ancestor, those on the body's object.
ContactHearers hearers(const Collider& self, const Collider& other) {
  ContactHearers who;
  who.object = &self.gameObject();
  Rigidbody* body = bodyOf(self);
  if (body && &body->gameObject() != &self.gameObject()) who.bodyObject = &body->gameObject();
  who.other = &other;
  return who;
}

Collision collisionFor(const PairRecord& r, bool fromA) {
  Collision col;
  Collider* self = fromA ? r.a : r.b;
  Collider* other = fromA ? r.b : r.a;
  col.collider = other;
  col.rigidbody = bodyOf(*other);
  col.gameObject = col.rigidbody ? &col.rigidbody->gameObject() : &other->gameObject();
  col.relativeVelocity = fromA ? r.relativeVelocity : -r.relativeVelocity;
  col.contacts.reserve(r.contacts.size());
  for (const ContactPoint& p : r.contacts) {
    if (fromA)
      col.contacts.push_back(p);
    else
      col.contacts.push_back(ContactPoint{p.point, -p.normal, self, other, p.separation});
  }
  return col;
}

}  // namespace

void PhysicsWorld::Impl::dispatchEvents(Scene& scene) {
  // Decide first which pairs are new, then hand them out: handlers may change the world.
  std::unordered_set<PairKey, PairKeyHash> now;
  std::vector<std::size_t> entered;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const PairRecord& r = pairs[i];
    PairKey key = makeKey(r.a, r.b);
    bool was = touching.contains(key);
    // A pair that touched before stays touching while Bullet keeps its manifold points.
    if (r.touched || was) now.insert(key);
    if (r.touched && !was) entered.push_back(i);
  }
  touching.swap(now);

  // Copy the records: a handler that deactivates an object changes `touching` and the lists.
  std::vector<PairRecord> events;
  events.reserve(entered.size());
  for (std::size_t i : entered) events.push_back(pairs[i]);
  for (const PairRecord& r : events) {
    if (!r.a->isActiveAndEnabled() || !r.b->isActiveAndEnabled()) continue;
    if (r.trigger) {
      Collider& trig = r.a->isTrigger() ? *r.a : *r.b;
      Collider& other = r.a->isTrigger() ? *r.b : *r.a;
      scene.triggerEnter(hearers(trig, other), other);
      scene.triggerEnter(hearers(other, trig), trig);
    } else {
      Collision forA = collisionFor(r, true);
      Collision forB = collisionFor(r, false);
      scene.collisionEnter(hearers(*r.a, *r.b), forA);
      scene.collisionEnter(hearers(*r.b, *r.a), forB);
    }
  }
}

void PhysicsWorld::step(float dt) {
  Impl& m = *impl_;
  // Last step's records go first, so nothing stale survives an early return.
  m.pairs.clear();
  m.pairIndex.clear();
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;

  // Structure and teleports: colliders and bodies that came or went, transforms moved in code.
  m.sync();
  m.teleport();
  m.followBodies();

  // Internal steps. Continuous forces are given again before each, since Bullet clears them.
  const float h = dt / static_cast<float>(substeps_);
  m.world.internalStep = h;
  for (int s = 0; s < substeps_; ++s) {
    m.substep = s;
    for (Rigidbody* b : m.bodies) {
      BodyHandle& bh = *b->handle_;
      bh.velocityBefore = bh.body->getLinearVelocity();
      if (bh.inWorld && !b->isKinematic() && b->pendingForce_ != Vec3{})
        bh.body->applyCentralForce(toBt(b->pendingForce_));
    }
    m.world.stepSimulation(h, 0, h);
    for (Rigidbody* b : m.bodies) {
      BodyHandle& bh = *b->handle_;
      if (!bh.inWorld || b->isKinematic()) continue;
      btRigidBody& rb = *bh.body;
      int c = b->constraints();
      if (c & Rigidbody::FreezePosition) {
        // Hold frozen coordinates exactly where the step began.
        btTransform t = rb.getWorldTransform();
        btVector3 p = t.getOrigin();
        btVector3 v = rb.getLinearVelocity();
        for (int axis = 0; axis < 3; ++axis) {
          if (!(c & (Rigidbody::FreezePositionX << axis))) continue;
          p[axis] = bh.frozenPosition[axis];
          v[axis] = 0.0f;
        }
        t.setOrigin(p);
        rb.setWorldTransform(t);
        rb.setLinearVelocity(v);
      }
      if (b->drag() > 0.0f) rb.setLinearVelocity(rb.getLinearVelocity() / (1.0f + b->drag() * h));
    }
    m.followBodies();
  }

  // Poses back to the scene; forces are used up.
  for (Rigidbody* b : m.bodies) {
    b->pendingForce_ = Vec3{};
    BodyHandle& bh = *b->handle_;
    if (!bh.inWorld || b->isKinematic()) continue;
    const btTransform& t = bh.body->getWorldTransform();
    b->transform().setWorldPoseFromPhysics(fromBt(t.getOrigin()), fromBt(t.getRotation()));
  }

  m.dispatchEvents(scene_);
}

}  // namespace engine
