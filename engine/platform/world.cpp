#include "engine/platform/world.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/plugin_bridge.h"
#include "engine/platform/prefs.h"
#include "engine/platform/resources.h"
#include "engine/platform/scene_manager.h"
#include "engine/render/render_scene.h"
#include "engine/ui/ui_system.h"

namespace engine {

World::World(WorldConfig config) : scheduler_(registry_, clock_), random_(config.seed) {
  screen_.width = config.screenWidth;
  screen_.height = config.screenHeight;
  resources_ = std::make_unique<Resources>(config.assetDir);
  prefs_ = std::make_unique<Prefs>();
  physics_ = std::make_unique<PhysicsWorld>(*this);
  ui_ = std::make_unique<UiSystem>(*this);
  render_ = std::make_unique<RenderScene>(*this);
  audio_ = std::make_unique<AudioSystem>(*this);
  scenes_ = std::make_unique<SceneManager>(*this);
  setPlugin(nullptr);
  registerEngineTypes(registry_);
}

World::~World() {
  // Tear the scene down while the services still exist: components leave physics, the
  // interface and the renderer through their usual hooks.
  for (GameObject* r : std::vector<GameObject*>(roots_)) destroyRecursive(*r);
  objects_.clear();
  roots_.clear();
}

void World::setPlugin(std::unique_ptr<PluginBridge> plugin) {
  if (!plugin) plugin = std::make_unique<NullPluginBridge>();
  plugin->world_ = this;
  // The receiver object told the old bridge who it is; the new one answers to it too.
  if (plugin_ && plugin->receiver_.objectName.empty()) plugin->receiver_ = plugin_->receiver_;
  plugin_ = std::move(plugin);
}

GameObject& World::constructObject(std::string name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& o = *obj;
  objects_.push_back(std::move(obj));
  if (parent) {
    o.transform_.parent_ = &parent->transform_;
    parent->transform_.children_.push_back(&o.transform_);
  } else {
    roots_.push_back(&o);
  }
  return o;
}

void World::placeInWorld(GameObject& object) {
  object.inWorld_ = true;
  for (Transform* c : object.transform_.children_) placeInWorld(c->gameObject());
}

void World::endConstruction(GameObject& root) {
  placeInWorld(root);
  root.activeInHierarchy_ = false;
  root.refreshActiveInHierarchy();
}

GameObject& World::createObject(std::string name, GameObject* parent) {
  GameObject& o = constructObject(std::move(name), parent);
  o.inWorld_ = true;
  o.refreshActiveInHierarchy();
  return o;
}

void World::destroyRecursive(GameObject& object) {
  if (object.destroyed_) return;
  for (Transform* c : std::vector<Transform*>(object.transform_.children_)) destroyRecursive(c->gameObject());
  object.destroyed_ = true;
  // Going inactive runs onDisable/onDeactivated, then every component hears its end.
  object.activeInHierarchy_ = true;
  object.refreshActiveInHierarchy();
  for (auto& c : object.components_) {
    if (c->live_) {
      c->live_ = false;
      c->onDeactivated();
    }
    c->onDestroyed();
  }
  for (auto& c : object.components_)
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
      std::replace(behaviours_.begin(), behaviours_.end(), b, static_cast<Behaviour*>(nullptr));
      std::replace(pendingStarts_.begin(), pendingStarts_.end(), b, static_cast<Behaviour*>(nullptr));
    }
  doomed_.push_back(&object);
}

void World::destroy(GameObject& object) {
  if (object.destroyed_) return;
  destroyRecursive(object);
  object.transform_.removeFromParent();
}

void World::destroySceneObjects() {
  for (GameObject* r : std::vector<GameObject*>(roots_))
    if (!r->survivesSceneChange()) destroy(*r);
}

std::vector<GameObject*> World::setSceneAside() {
  std::vector<GameObject*> aside;
  for (GameObject* r : roots_)
    if (!r->survivesSceneChange() && !r->destroyed()) aside.push_back(r);
  std::erase_if(roots_, [&](GameObject* r) { return std::find(aside.begin(), aside.end(), r) != aside.end(); });
  return aside;
}

void World::restoreScene(const std::vector<GameObject*>& setAside) {
  // Before the roots built since, as they were.
  roots_.insert(roots_.begin(), setAside.begin(), setAside.end());
}

GameObject* World::find(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  std::size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (GameObject* r : roots_) {
    if (r->name() != first || r->destroyed()) continue;
    if (slash == std::string_view::npos) return r;
    if (GameObject* g = r->find(path.substr(slash + 1))) return g;
  }
  return nullptr;
}

static GameObject* findByNameIn(GameObject& o, std::string_view name) {
  if (o.name() == name) return &o;
  for (Transform* c : o.transform().children())
    if (GameObject* g = findByNameIn(c->gameObject(), name)) return g;
  return nullptr;
}

GameObject* World::findByName(std::string_view name) const {
  for (GameObject* r : roots_)
    if (r->name() == name && !r->destroyed()) return r;
  for (GameObject* r : roots_)
    if (GameObject* g = findByNameIn(*r, name); g && !g->destroyed()) return g;
  return nullptr;
}

static void visit(GameObject& o, const std::function<void(GameObject&)>& fn) {
  fn(o);
  for (std::size_t i = 0; i < o.transform().childCount(); ++i) visit(o.transform().child(i)->gameObject(), fn);
}

void World::forEachObject(const std::function<void(GameObject&)>& fn) const {
  for (GameObject* r : std::vector<GameObject*>(roots_)) visit(*r, fn);
}

bool World::sendMessage(std::string_view objectName, std::string_view operation, const Arg& arg) {
  std::vector<GameObject*> named;
  forEachObject([&](GameObject& o) {
    if (o.name() == objectName && !o.destroyed()) named.push_back(&o);
  });
  for (GameObject* o : named) {
    std::vector<Behaviour*> receivers;
    for (auto& c : o->components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        const TypeInfo* info = registry_.typeOf(*b);
        const OperationInfo* op = info ? info->findOperation(operation) : nullptr;
        if (op && op->kind == argKindOf(arg)) receivers.push_back(b);
      }
    if (receivers.empty()) continue;
    for (Behaviour* b : receivers) registry_.call(*b, operation, arg);
    return true;
  }
  log::error("sendMessage: no object named '" + std::string(objectName) + "' has an operation '" +
             std::string(operation) + "' taking " + argKindName(argKindOf(arg)));
  return false;
}

void World::registerBehaviour(Behaviour& b) { behaviours_.push_back(&b); }

void World::queueStart(Behaviour& b) { pendingStarts_.push_back(&b); }

void World::runStarts() {
  // Starts made live by other starts run in the same pass.
  for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
    Behaviour* b = pendingStarts_[i];
    if (!b || b->started_ || !b->isActiveAndEnabled()) continue;
    b->started_ = true;
    b->start();
  }
  // Keep the ones that were not live; they start once they are.
  std::erase_if(pendingStarts_, [](Behaviour* b) { return !b || b->started_; });
  for (Behaviour* b : pendingStarts_) b->startQueued_ = true;
}

template <class Hook>
void World::forEachLive(Hook hook) {
  ++iterating_;
  // Behaviours added during the pass wait for the next one (they have not started).
  std::size_t n = behaviours_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && b->started_ && b->isActiveAndEnabled()) hook(*b);
  }
  --iterating_;
}

void World::fixedUpdate() {
  forEachLive([](Behaviour& b) { b.fixedUpdate(); });
}

void World::update() {
  forEachLive([](Behaviour& b) { b.update(); });
}

void World::applicationPause(bool paused) {
  forEachLive([paused](Behaviour& b) { b.onApplicationPause(paused); });
}

void World::applicationQuit() {
  forEachLive([](Behaviour& b) { b.onApplicationQuit(); });
}

void World::lateUpdate() {
  forEachLive([](Behaviour& b) { b.lateUpdate(); });
}

void World::endFrame() {
  std::erase(behaviours_, nullptr);
  if (doomed_.empty()) return;
  std::vector<GameObject*> doomed;
  doomed.swap(doomed_);
  std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& o) {
    return std::find(doomed.begin(), doomed.end(), o.get()) != doomed.end();
  });
}

}  // namespace engine
