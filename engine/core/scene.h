// The object tree of a running game: every object, the roots in their order, the behaviours
// in creation order and those waiting for their start, the objects destroyed this frame;
// the frame's behaviour phases; and the delivery of contact events to behaviours.
//
// Objects are found by path from the roots; the tree's hooks run only once an object has
// been placed in the scene (createObject, or constructObject then endConstruction). The
// scene asks its Services for what lies outside the tree (the registry, the scheduled
// calls); its components reach the same Services to register with physics, rendering, the
// interface and sound.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace engine {

class Services;

// Who hears a contact that began in a physics step: the behaviours on the collider's object,
// then those on the object of the body it belongs to when that is another object (a ball's
// trigger child reports to the ball). Each hears it while it is live and while the collider
// met, `other`, is live too.
struct ContactHearers {
  GameObject* object = nullptr;
  GameObject* bodyObject = nullptr;  // nullptr: the body is on `object`, or there is none
  const Component* other = nullptr;
};

class Scene {
 public:
  // `world` is the World that holds this scene, handed to the game's behaviours through
  // `world()`; a scene outside any world (as in tests) passes nullptr.
  Scene(Services& services, World* world);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Services& services() const { return services_; }
  World& world() const { return *world_; }

  // ---- building and destroying
  // Creates an object under `parent` (nullptr = scene root), active, placed in the scene.
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  // Builds objects without activation hooks; endConstruction places them in the scene and
  // runs awake/onEnable for everything active. Scene loading uses this pair.
  GameObject& constructObject(std::string name, GameObject* parent = nullptr);
  void endConstruction(GameObject& root);
  // Destroys the object and its subtree: hooks run now, memory is freed at the frame's end.
  void destroy(GameObject& object);
  // Destroys every root object not marked to survive a scene change.
  void destroySceneObjects();
  // Destroys everything now, survivors too, and frees it (the world's end).
  void destroyAll();
  // A scene change that keeps the current scene until the next one has been built: its
  // roots (those not marked to survive) leave the root list, alive and active but no longer
  // found by path, while the next scene is built; then they come back, the next scene
  // having failed, or are destroyed.
  std::vector<GameObject*> setSceneAside();
  void restoreScene(const std::vector<GameObject*>& setAside);

  // ---- finding
  // Object by absolute path "Canvas/AllParent/InGame" from the roots; nullptr if absent.
  GameObject* find(std::string_view path) const;
  // First object with this exact name anywhere (roots first, depth first); nullptr if none.
  GameObject* findByName(std::string_view name) const;
  const std::vector<GameObject*>& roots() const { return roots_; }
  // Visits every object, depth first in sibling order.
  void forEachObject(const std::function<void(GameObject&)>& visit) const;
  // Behaviours in creation order (destroyed ones removed at the frame's end).
  const std::vector<Behaviour*>& behaviours() const { return behaviours_; }

  // Calls `operation` (with `arg`) on every behaviour that has it, of the first object named
  // `objectName` that has such a behaviour. False, with an error in the log, when no object
  // of that name has the operation.
  bool sendMessage(std::string_view objectName, std::string_view operation, const Arg& arg = {});

  // ---- frame phases, in the app loop's order
  void runStarts();    // start() of live behaviours that have not started yet
  void fixedUpdate();  // fixedUpdate of live, started behaviours
  void update();
  void lateUpdate();
  void endFrame();  // frees destroyed objects
  void applicationPause(bool paused);
  void applicationQuit();

  // ---- contact events, handed over by physics after its step in the order they began
  void collisionEnter(const ContactHearers& who, const Collision& collision);
  void triggerEnter(const ContactHearers& who, Collider& other);

 private:
  friend class Transform;
  friend class GameObject;
  friend class Behaviour;
  // The root list, kept in step with the objects' parents.
  void addRoot(GameObject& object) { roots_.push_back(&object); }
  void removeRoot(GameObject& object);
  void moveRoot(GameObject& object, bool first);
  int rootIndex(const GameObject& object) const;
  void registerBehaviour(Behaviour& b) { behaviours_.push_back(&b); }
  void queueStart(Behaviour& b) { pendingStarts_.push_back(&b); }

  void destroyRecursive(GameObject& object);
  void placeInScene(GameObject& object);
  template <class Hook>
  void forEachLive(Hook hook);
  // The behaviours of `who` that are live now, in the order they hear an event.
  std::vector<Behaviour*> liveHearers(const ContactHearers& who) const;

  Services& services_;
  World* world_;
  std::vector<std::unique_ptr<GameObject>> objects_;  // every object not yet freed (owner)
  std::vector<GameObject*> roots_;
  std::vector<Behaviour*> behaviours_;
  std::vector<Behaviour*> pendingStarts_;
  std::vector<GameObject*> doomed_;
};

}  // namespace engine
