/*
 * Keeps the object tree and drives its behaviours through each frame. Objects are owned by
 * objects_ while the other lists hold plain pointers, so destruction comes in two steps:
 * destroyRecursive runs the hooks, blanks the behaviour entries and queues the object, and
 * endFrame frees it later. In between, pointers to a destroyed object still point at valid memory.
 * A behaviour first passes through runStarts, and the update phases then reach it through
 * forEachLive. Lists that hooks may change are copied or walked by index, and endFrame must run
 * outside such a pass.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/services.h"

namespace engine {

// A null world is accepted here, but world() dereferences the pointer, so nothing in such a scene
// may call it.
Scene::Scene(Services& services, World* world) : services_(services), world_(world) {}

// The hooks run in the destructor's body, while the scene's own members still exist. After an
// earlier destroyAll the lists are empty and this does nothing.
Scene::~Scene() { destroyAll(); }

// ---- the root list ------------------------------------------------------------------------

void Scene::removeRoot(GameObject& object) { std::erase(roots_, &object); }

void Scene::moveRoot(GameObject& object, bool first) {
  std::erase(roots_, &object);
  if (first) roots_.insert(roots_.begin(), &object);
  else roots_.push_back(&object);
}

// A root that is not in the list gives the list's size, not -1.
int Scene::rootIndex(const GameObject& object) const {
  auto it = std::find(roots_.begin(), roots_.end(), &object);
  return static_cast<int>(it - roots_.begin());
}

// ---- building and destroying --------------------------------------------------------------

GameObject& Scene::constructObject(std::string name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& o = *obj;
  // Moving the owner does not move the object, so `o` stays valid here and when objects_ grows.
  objects_.push_back(std::move(obj));
  if (parent) {
    o.transform_.parent_ = &parent->transform_;
    parent->transform_.children_.push_back(&o.transform_);
  } else {
    roots_.push_back(&o);
  }
  return o;
}

void Scene::placeInScene(GameObject& object) {
  object.inScene_ = true;
  for (Transform* c : object.transform_.children_) placeInScene(c->gameObject());
}

void Scene::endConstruction(GameObject& root) {
  placeInScene(root);
  // The whole subtree is marked as placed before this, and the refresh then starts from an
  // inactive root.
  root.activeInHierarchy_ = false;
  root.refreshActiveInHierarchy();
}

GameObject& Scene::createObject(std::string name, GameObject* parent) {
  GameObject& o = constructObject(std::move(name), parent);
  o.inScene_ = true;
  o.refreshActiveInHierarchy();
  return o;
}

void Scene::destroyRecursive(GameObject& object) {
  if (object.destroyed_) return;
  // The copy keeps the loop valid when a hook changes the child list. Children go first, so a
  // parent's components hear their end after those of its descendants.
  for (Transform* c : std::vector<Transform*>(object.transform_.children_)) destroyRecursive(c->gameObject());
  object.destroyed_ = true;
  // Going inactive runs onDisable/onDeactivated, then every component hears its end.
  object.activeInHierarchy_ = true;
  object.refreshActiveInHierarchy();
  for (auto& c : object.components_) {
    // Catches components still live after the refresh. The flag drops before the call, so the hook
    // already sees the component as not live.
    if (c->live_) {
      c->live_ = false;
      c->onDeactivated();
    }
    c->onDestroyed();
  }
  // Passes under way skip the holes; endFrame closes them.
  for (Behaviour* b : object.behaviours_) {
    // Blanking instead of erasing keeps every index in place for a loop in runStarts or
    // forEachLive that is further up the call stack.
    std::replace(behaviours_.begin(), behaviours_.end(), b, static_cast<Behaviour*>(nullptr));
    std::replace(pendingStarts_.begin(), pendingStarts_.end(), b, static_cast<Behaviour*>(nullptr));
  }
  doomed_.push_back(&object);
}

void Scene::destroy(GameObject& object) {
  if (object.destroyed_) return;
  destroyRecursive(object);
  // Only the top object is unlinked; its descendants stay attached to it until endFrame frees them
  // together.
  object.transform_.removeFromParent();
}

void Scene::destroySceneObjects() {
  for (GameObject* r : std::vector<GameObject*>(roots_))
    if (!r->survivesSceneChange()) destroy(*r);
}

void Scene::destroyAll() {
  // Components leave physics, the interface and the renderer through their usual hooks, so
  // this runs while the services still exist.
  for (GameObject* r : std::vector<GameObject*>(roots_)) destroyRecursive(*r);
  objects_.clear();
  roots_.clear();
  behaviours_.clear();
  pendingStarts_.clear();
  doomed_.clear();
}

// The objects stay in objects_ and their behaviours stay registered, so they keep running; the
// returned pointers own nothing. With roots A, S, B where S survives, A and B are returned and S
// alone remains.
std::vector<GameObject*> Scene::setSceneAside() {
  std::vector<GameObject*> aside;
  for (GameObject* r : roots_)
    if (!r->survivesSceneChange() && !r->destroyed()) aside.push_back(r);
  std::erase_if(roots_, [&](GameObject* r) { return std::find(aside.begin(), aside.end(), r) != aside.end(); });
  return aside;
}

void Scene::restoreScene(const std::vector<GameObject*>& setAside) {
  // Before the roots built since, as they were.
  roots_.insert(roots_.begin(), setAside.begin(), setAside.end());
}

// ---- finding ------------------------------------------------------------------------------

GameObject* Scene::find(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  // For "/Canvas/AllParent/InGame" the leading slash is dropped, `first` is "Canvas" and the root
  // searches for "AllParent/InGame". When several roots share a name, each is tried until one
  // resolves the rest.
  std::size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (GameObject* r : roots_) {
    if (r->name() != first || r->destroyed()) continue;
    if (slash == std::string_view::npos) return r;
    if (GameObject* g = r->find(path.substr(slash + 1))) return g;
  }
  return nullptr;
}

namespace {

GameObject* findByNameIn(GameObject& o, std::string_view name) {
  if (o.name() == name) return &o;
  for (Transform* c : o.transform().children())
    if (GameObject* g = findByNameIn(c->gameObject(), name)) return g;
  return nullptr;
}

void visit(GameObject& o, const std::function<void(GameObject&)>& fn) {
  fn(o);
  for (std::size_t i = 0; i < o.transform().childCount(); ++i) visit(o.transform().child(i)->gameObject(), fn);
}

}  // namespace

GameObject* Scene::findByName(std::string_view name) const {
  // A separate pass over the roots lets a later root win over a deeper object of the same name
  // under an earlier one.
  for (GameObject* r : roots_)
    if (r->name() == name && !r->destroyed()) return r;
  for (GameObject* r : roots_)
    if (GameObject* g = findByNameIn(*r, name); g && !g->destroyed()) return g;
  return nullptr;
}

void Scene::forEachObject(const std::function<void(GameObject&)>& fn) const {
  for (GameObject* r : std::vector<GameObject*>(roots_)) visit(*r, fn);
}

bool Scene::sendMessage(std::string_view objectName, std::string_view operation, const Arg& arg) {
  Registry& registry = services_.registry();
  // Names are gathered before any call, so an operation that creates or moves objects cannot
  // disturb the walk.
  std::vector<GameObject*> named;
  forEachObject([&](GameObject& o) {
    if (o.name() == objectName && !o.destroyed()) named.push_back(&o);
  });
  for (GameObject* o : named) {
    std::vector<Behaviour*> receivers;
    for (Behaviour* b : o->behaviours()) {
      const TypeInfo* info = registry.typeOf(*b);
      const OperationInfo* op = info ? info->findOperation(operation) : nullptr;
      // The argument's kind must match too: an operation of the right name but another kind does
      // not count as a receiver.
      if (op && op->kind == argKindOf(arg)) receivers.push_back(b);
    }
    // An object without a receiver passes the message on to the next of the same name.
    if (receivers.empty()) continue;
    for (Behaviour* b : receivers) registry.call(*b, operation, arg);
    return true;
  }
  log::error("sendMessage: no object named '" + std::string(objectName) + "' has an operation '" +
             std::string(operation) + "' taking " + argKindName(argKindOf(arg)));
  return false;
}

// ---- frame phases -------------------------------------------------------------------------

void Scene::runStarts() {
  // Starts made live by other starts run in the same pass.
  for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
    Behaviour* b = pendingStarts_[i];
    if (!b || b->started_ || !b->isActiveAndEnabled()) continue;
    // Set before the call, so a second queue entry for the same behaviour, or a nested pass, does
    // not start it twice.
    b->started_ = true;
    b->start();
  }
  // Keep the ones that were not live; they start once they are.
  std::erase_if(pendingStarts_, [](Behaviour* b) { return !b || b->started_; });
  for (Behaviour* b : pendingStarts_) b->startQueued_ = true;
}

template <class Hook>
void Scene::forEachLive(Hook hook) {
  // Behaviours added during the pass wait for the next one (they have not started).
  std::size_t n = behaviours_.size();
  // Indexing survives a hook that registers behaviours and makes the vector reallocate.
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    // Checked at each behaviour's turn, so one disabled by an earlier hook is skipped in this same
    // pass.
    if (b && b->started_ && b->isActiveAndEnabled()) hook(*b);
  }
}

void Scene::fixedUpdate() {
  forEachLive([](Behaviour& b) { b.fixedUpdate(); });
}

void Scene::update() {
  forEachLive([](Behaviour& b) { b.update(); });
}

void Scene::lateUpdate() {
  forEachLive([](Behaviour& b) { b.lateUpdate(); });
}

void Scene::applicationPause(bool paused) {
  forEachLive([paused](Behaviour& b) { b.onApplicationPause(paused); });
}

void Scene::applicationQuit() {
  forEachLive([](Behaviour& b) { b.onApplicationQuit(); });
}

void Scene::endFrame() {
  std::erase(behaviours_, nullptr);
  if (doomed_.empty()) return;
  std::vector<GameObject*> doomed;
  // Swapped out first, so anything queued while objects are being freed lands in a fresh list for
  // the next call.
  doomed.swap(doomed_);
  std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& o) {
    return std::find(doomed.begin(), doomed.end(), o.get()) != doomed.end();
  });
}

// ---- contact events -----------------------------------------------------------------------

std::vector<Behaviour*> Scene::liveHearers(const ContactHearers& who) const {
  std::vector<Behaviour*> out;
  auto addFrom = [&](const GameObject& o) {
    for (Behaviour* b : o.behaviours())
      if (b->isActiveAndEnabled()) out.push_back(b);
  };
  addFrom(*who.object);
  if (who.bodyObject) addFrom(*who.bodyObject);
  return out;
}

// The hearers are chosen before the first of them runs: one that a handler wakes hears the
// next event, not this one. A handler may deactivate a hearer still to come, or the other
// collider, and the rest of them then hear nothing.
void Scene::collisionEnter(const ContactHearers& who, const Collision& collision) {
  for (Behaviour* b : liveHearers(who))
    if (b->isActiveAndEnabled() && who.other->isActiveAndEnabled()) b->onCollisionEnter(collision);
}

void Scene::triggerEnter(const ContactHearers& who, Collider& other) {
  for (Behaviour* b : liveHearers(who))
    if (b->isActiveAndEnabled() && who.other->isActiveAndEnabled()) b->onTriggerEnter(other);
}

}  // namespace engine
