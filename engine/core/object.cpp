/*
 * Keeps the scene tree's world poses and turns activation changes into component hooks. Transform
 * setters write local values and mark the subtree dirty; the next world read rebuilds the cached
 * matrix and rotation, ancestors first. An activation change runs from setActive, setParent or
 * attach into refreshLive, which compares a component's wanted state with live_ and fires a hook
 * only on a difference. Behaviour builds awake, onEnable and onDisable on those hooks, queues
 * start with the scene and reports deactivation and destruction to the scheduler.
 */
#include "engine/core/object.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/core/scheduled_calls.h"
#include "engine/core/services.h"

namespace engine {

// ---- Transform ----------------------------------------------------------------------------

void Transform::markDirty() {
  if (dirty_) return;  // a dirty node's subtree is dirty already
  dirty_ = true;
  for (Transform* c : children_) c->markDirty();
}

// Fetching the parent's matrix cleans every ancestor before this node is marked clean. A clean
// node therefore has no dirty ancestor, which is what lets markDirty stop early.
void Transform::updateWorld() const {
  if (!dirty_) return;
  Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
  if (parent_) {
    world_ = parent_->localToWorldMatrix() * local;
    // Composed from quaternions because the axes of world_ also carry scale. Normalising keeps
    // rounding error from growing down a deep chain.
    worldRotation_ = (parent_->rotation() * localRotation_).normalized();
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

const Mat4& Transform::localToWorldMatrix() const {
  updateWorld();
  return world_;
}

Vec3 Transform::position() const {
  const Mat4& m = localToWorldMatrix();
  return {m(0, 3), m(1, 3), m(2, 3)};
}

Quat Transform::rotation() const {
  updateWorld();
  return worldRotation_;
}

// Multiplies local scales component by component up the chain and ignores rotation: 3 under a
// parent of 2 gives 6. Below a rotated node with a non-uniformly scaled ancestor it can differ
// from the scale inside the world matrix.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  if (parent_) s = scale(parent_->lossyScale(), s);
  return s;
}

// Only this node's movedByCode_ is raised; children carried along become dirty but keep their own
// flag.
void Transform::setLocalPosition(Vec3 p) {
  localPosition_ = p;
  movedByCode_ = true;
  markDirty();
}

void Transform::setLocalRotation(Quat q) {
  localRotation_ = q.normalized();
  movedByCode_ = true;
  markDirty();
}

void Transform::setLocalScale(Vec3 s) {
  localScale_ = s;
  markDirty();
}

void Transform::setPosition(Vec3 p) {
  if (parent_) setLocalPosition(parent_->inverseTransformPoint(p));
  else setLocalPosition(p);
}

// World rotation is parent * local, so local is inverse(parent) * world: a world yaw of 90 under a
// parent yawed 30 stores 60.
void Transform::setRotation(Quat q) {
  if (parent_) setLocalRotation(parent_->rotation().inverse() * q);
  else setLocalRotation(q);
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
  setPosition(p);
  setRotation(q);
}

// Restoring the old flag, rather than clearing it, keeps an earlier move by code pending for
// physics.
void Transform::setWorldPoseFromPhysics(Vec3 p, Quat q) {
  bool was = movedByCode_;
  setPosition(p);
  setRotation(q);
  movedByCode_ = was;
}

Vec3 Transform::inverseTransformPoint(Vec3 p) const {
  // The exact inverse of the world matrix, whatever the chain of rotations and scales.
  const Mat4& m = localToWorldMatrix();
  Mat4 inv = m.inverse();
  // Mat4::inverse returns identity for a singular matrix, so an identity result counts as a real
  // inverse only when m is itself identity.
  if (!(inv == Mat4::identity()) || m == Mat4::identity()) return inv.transformPoint(p);
  // A zero scale somewhere: undo translation and rotation, and the scales that are not zero.
  Vec3 d = rotation().inverse() * (p - position());
  Vec3 s = lossyScale();
  // A flattened axis yields 0 instead of a division by zero: an offset of (4, 5, 6) under scale
  // (2, 0, 1) becomes (2, 0, 6).
  auto safe = [](float v) { return std::fabs(v) < 1e-12f ? 0.0f : 1.0f / v; };
  return {d.x * safe(s.x), d.y * safe(s.y), d.z * safe(s.z)};
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
  Vec3 dir = target - position();
  // A target within about 1e-6 of the node gives no direction, so the rotation stays as it is.
  if (dir.sqrLength() < 1e-12f) return;
  setRotation(Quat::lookRotation(dir, worldUp));
}

// Multiplying on the right turns about the node's own axes, on the left about the world axes.
void Transform::rotate(Vec3 eulerDegrees, Space relativeTo) {
  Quat q = Quat::euler(eulerDegrees);
  if (relativeTo == Space::Self) setLocalRotation(localRotation_ * q);
  else setRotation(q * rotation());
}

void Transform::rotate(Vec3 axis, float degrees, Space relativeTo) {
  if (relativeTo == Space::Self) {
    setLocalRotation(localRotation_ * Quat::angleAxis(degrees, axis));
  } else {
    setRotation(Quat::angleAxis(degrees, axis) * rotation());
  }
}

// Self turns delta by rotation alone, so the distance covered is in world units whatever the
// node's scale.
void Transform::translate(Vec3 delta, Space relativeTo) {
  if (relativeTo == Space::Self) setPosition(position() + transformDirection(delta));
  else setPosition(position() + delta);
}

// Afterwards the node is in neither a child list nor the root list; setParent must add it to one
// straight away.
void Transform::removeFromParent() {
  if (parent_) std::erase(parent_->children_, this);
  else owner_->scene().removeRoot(*owner_);
  parent_ = nullptr;
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent && (newParent == this || newParent->isChildOf(*this))) {
    log::error("setParent: " + owner_->path() + " cannot become a child of its own descendant");
    return;
  }
  // The world pose has to be read before unlinking, since these getters go through parent_.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  removeFromParent();
  parent_ = newParent;
  if (newParent) newParent->children_.push_back(this);
  else owner_->scene().addRoot(*owner_);
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = parent_->inverseTransformPoint(wp);
      localRotation_ = (parent_->rotation().inverse() * wr).normalized();
      Vec3 ps = parent_->lossyScale();
      // Divides out the new parent's scale: world 6 under a parent of 2 stores 3. Where the
      // parent's scale is zero the world value is stored undivided.
      auto div = [](float a, float b) { return std::fabs(b) < 1e-12f ? a : a / b; };
      localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  movedByCode_ = true;
  // With the flag cleared, markDirty cannot return early and reaches the children, whose cached
  // poses came from the old parent.
  dirty_ = false;
  markDirty();
  // Runs last so that hooks fired by the new parent's active state see the finished links and
  // placement.
  owner_->refreshActiveInHierarchy();
}

void Transform::setAsFirstSibling() {
  if (parent_) {
    auto& list = parent_->children_;
    std::erase(list, this);
    list.insert(list.begin(), this);
  } else {
    owner_->scene().moveRoot(*owner_, true);
  }
}

void Transform::setAsLastSibling() {
  if (parent_) {
    std::erase(parent_->children_, this);
    parent_->children_.push_back(this);
  } else {
    owner_->scene().moveRoot(*owner_, false);
  }
}

int Transform::siblingIndex() const {
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
  }
  return owner_->scene().rootIndex(*owner_);
}

// Strict: a node is not its own child, which is why setParent tests for itself separately.
bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* p = parent_; p; p = p->parent_)
    if (p == &ancestor) return true;
  return false;
}

// Empty parts are skipped, so "a//b/" equals "a/b" and an empty path returns this node. The first
// child with a matching name is taken without backtracking: if it lacks the next part, a later
// sibling of the same name is not tried.
Transform* Transform::find(std::string_view path) const {
  const Transform* node = this;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* c : node->children_)
      if (c->owner_->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    node = next;
  }
  return const_cast<Transform*>(node);
}

// ---- Component ----------------------------------------------------------------------------

Transform& Component::transform() const { return owner_->transform(); }
// These accessors go through owner_, which is null until attach sets it, so a component's
// constructor must not call them.
Scene& Component::scene() const { return owner_->scene(); }
Services& Component::services() const { return owner_->scene().services(); }
World& Component::world() const { return owner_->world(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  refreshLive();
}

void Component::refreshLive() {
  bool shouldLive = enabled_ && owner_->inScene_ && owner_->activeInHierarchy_ && !owner_->destroyed_;
  if (shouldLive == live_) return;
  // Stored before the hook runs, so a hook that switches the component or object off again
  // re-enters with the current state.
  live_ = shouldLive;
  if (live_) onActivated();
  else onDeactivated();
}

// ---- Behaviour ----------------------------------------------------------------------------

void Behaviour::onActivated() {
  if (!awoken_) {
    awoken_ = true;
    awake();
    if (!isActiveAndEnabled()) return;  // awake may deactivate its own object
  }
  // Set before the call so that an onEnable which deactivates its own object still gets its
  // onDisable.
  enableHeard_ = true;
  onEnable();
  if (!started_ && !startQueued_) {
    // Keeps a behaviour that is switched off and on before its start has run from being queued
    // twice.
    startQueued_ = true;
    scene().queueStart(*this);
  }
}

void Behaviour::onDeactivated() {
  // onDisable pairs with an onEnable: an awake that switched its own object off heard neither.
  if (enableHeard_) {
    enableHeard_ = false;
    onDisable();
  }
  // Reported even when onDisable was skipped, because awake may already have scheduled calls.
  services().scheduler().onOwnerDeactivated(*this);
}

void Behaviour::onDestroyed() {
  // A behaviour that never woke (its scene failed to load, or it was always inactive) has
  // nothing to tear down.
  if (awoken_) onDestroy();
  services().scheduler().onOwnerDestroyed(*this);
}

void Behaviour::invoke(std::string_view operation, float delay) {
  services().scheduler().invoke(*this, operation, delay);
}
void Behaviour::invokeRepeating(std::string_view operation, float delay, float period) {
  services().scheduler().invokeRepeating(*this, operation, delay, period);
}
void Behaviour::cancelInvoke(std::string_view operation) { services().scheduler().cancel(*this, operation); }
void Behaviour::cancelInvoke() { services().scheduler().cancelAll(*this); }
bool Behaviour::isInvoking(std::string_view operation) const {
  return services().scheduler().isInvoking(*this, operation);
}

// ---- GameObject ---------------------------------------------------------------------------

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {}

// Members are destroyed in reverse order of declaration, so component destructors run while
// transform_ still exists.
GameObject::~GameObject() = default;

World& GameObject::world() const { return scene_->world(); }

void GameObject::setActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  refreshActiveInHierarchy();
}

void GameObject::refreshActiveInHierarchy() {
  GameObject* p = parent();
  bool now = activeSelf_ && !destroyed_ && (p ? p->activeInHierarchy_ : true);
  // The walk stops where nothing changes: a child with activeSelf_ off stays inactive when its
  // parent is activated, and its subtree is not visited.
  if (now == activeInHierarchy_) {
    return;
  }
  // Must be stored before the walk, because children and refreshLive both read it.
  activeInHierarchy_ = now;
  // Parents before children on activation; children before parents on deactivation, so a
  // behaviour's onDisable still sees its parent active (as it was when it was enabled).
  if (now) {
    // Indexed loops, because hooks may add components or children and a growing vector would
    // invalidate iterators.
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->refreshLive();
    for (std::size_t i = 0; i < transform_.children_.size(); ++i)
      transform_.children_[i]->owner_->refreshActiveInHierarchy();
  } else {
    for (std::size_t i = 0; i < transform_.children_.size(); ++i)
      transform_.children_[i]->owner_->refreshActiveInHierarchy();
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->refreshLive();
  }
}

std::string GameObject::path() const {
  std::string p = name_;
  for (Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
  return p;
}

GameObject* GameObject::parent() const {
  Transform* p = transform_.parent();
  return p ? &p->gameObject() : nullptr;
}

GameObject* GameObject::find(std::string_view relativePath) const {
  Transform* t = transform_.find(relativePath);
  return t ? &t->gameObject() : nullptr;
}

// Matches the exact class registered under the name, unlike the template getComponent, whose
// dynamic_cast also accepts derived classes. An unregistered name gives nullptr.
Component* GameObject::getComponent(std::string_view typeName) const {
  const TypeInfo* info = scene_->services().registry().find(typeName);
  if (!info) return nullptr;
  for (auto& c : components_) {
    const Component& component = *c;
    if (std::type_index(typeid(component)) == info->type()) return c.get();
  }
  return nullptr;
}

void GameObject::attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.owner_ = this;
  components_.push_back(std::move(component));
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    behaviours_.push_back(b);
    scene_->registerBehaviour(*b);
  }
  // Comes last so that hooks find the component already listed and registered. On an active object
  // in the scene, awake and onEnable run here, before addComponent returns.
  c.refreshLive();
}

}  // namespace engine
