// The scene graph: GameObject, its Transform, Component and Behaviour.
//
// A GameObject always has exactly one Transform (a member, not a component) and any number
// of components. Activation follows the hierarchy: an object is active in the hierarchy
// when it and all its ancestors are active. A component is "live" while it is enabled and
// its object is active in the hierarchy; it hears onActivated/onDeactivated on every change
// of that state (physics colliders join and leave the world there, behaviours get
// awake/onEnable/onDisable). The tree itself, its roots and its behaviour lists, is the
// Scene (engine/core/scene.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class World;
class Scene;
class Services;
class GameObject;
class Component;
class Behaviour;
class Collider;
struct Collision;
struct TaskHandle;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  // ---- hierarchy
  Transform* parent() const { return parent_; }
  // Re-parents this node (nullptr = scene root). With worldPositionStays the world
  // placement is kept and the local values change; without it the local values are kept.
  void setParent(Transform* newParent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return children_; }
  std::size_t childCount() const { return children_.size(); }
  Transform* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  void setAsFirstSibling();
  void setAsLastSibling();
  int siblingIndex() const;
  bool isChildOf(const Transform& ancestor) const;
  // Descendant by relative path "a/b/c" (names compared exactly); nullptr if absent.
  Transform* find(std::string_view relativePath) const;

  // ---- local placement
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalPosition(Vec3 p);
  void setLocalRotation(Quat q);
  void setLocalScale(Vec3 s);
  void setLocalEulerAngles(Vec3 e) { setLocalRotation(Quat::euler(e)); }

  // ---- world placement
  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  Vec3 lossyScale() const;
  void setPosition(Vec3 p);
  void setRotation(Quat q);
  void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
  void setPositionAndRotation(Vec3 p, Quat q);

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }

  const Mat4& localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
  Vec3 transformPoint(Vec3 p) const { return localToWorldMatrix().transformPoint(p); }
  Vec3 inverseTransformPoint(Vec3 p) const;
  Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
  Vec3 inverseTransformDirection(Vec3 d) const { return rotation().inverse() * d; }

  // ---- motion helpers
  // Turns the node so that its forward axis points at `target` (world space).
  void lookAt(Vec3 target, Vec3 worldUp = Vec3::up());
  void lookAt(const Transform& target, Vec3 worldUp = Vec3::up()) { lookAt(target.position(), worldUp); }
  // Rotates by Euler angles (degrees) about the node's own axes or the world axes.
  void rotate(Vec3 eulerDegrees, Space relativeTo = Space::Self);
  void rotate(Vec3 axis, float degrees, Space relativeTo = Space::Self);
  void translate(Vec3 delta, Space relativeTo = Space::Self);

  // Set whenever code changes this node's placement or parent; physics reads and clears it
  // to teleport bodies whose transform was moved by code.
  bool movedByCode() const { return movedByCode_; }
  void clearMovedByCode() { movedByCode_ = false; }
  // Writes a world pose without marking the node as moved by code (physics write-back).
  void setWorldPoseFromPhysics(Vec3 p, Quat q);

 private:
  friend class GameObject;
  friend class Scene;
  void markDirty();
  void updateWorld() const;
  void removeFromParent();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_ = Vec3::one();
  bool movedByCode_ = false;

  mutable bool dirty_ = true;
  mutable Mat4 world_;
  mutable Quat worldRotation_;
};

class Component {
 public:
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Scene& scene() const;
  // The registry, clocks and the services a component registers with (engine code).
  Services& services() const;
  // The world that holds the scene: the game's way to everything the engine offers.
  World& world() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const { return live_; }

 protected:
  Component() = default;
  // The component became live (enabled, object active in the hierarchy) / stopped being.
  virtual void onActivated() {}
  virtual void onDeactivated() {}
  // The component is being destroyed (after onDeactivated if it was live).
  virtual void onDestroyed() {}

 private:
  friend class GameObject;
  friend class Scene;
  void refreshLive();

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool live_ = false;
};

// Game logic attached to objects. Hooks run only while the behaviour is live; start runs
// once, before the behaviour's first update or fixedUpdate.
class Behaviour : public Component {
 public:
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void fixedUpdate() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onCollisionEnter(const Collision&) {}
  virtual void onTriggerEnter(Collider&) {}
  // The application lost (true) or regained (false) the focus: a phone may end a program
  // in the background without warning, so what must not be lost is stored here; the app
  // writes the preference store to disk right after.
  virtual void onApplicationPause(bool) {}
  // The application is closing (window closed, quit asked); the store is written after it.
  virtual void onApplicationQuit() {}

  bool started() const { return started_; }

  // Scheduled calls of this behaviour's registered operations, in game time (see Scheduler).
  void invoke(std::string_view operation, float delay);
  void invokeRepeating(std::string_view operation, float delay, float period);
  void cancelInvoke(std::string_view operation);
  void cancelInvoke();
  bool isInvoking(std::string_view operation) const;

 protected:
  void onActivated() override;
  void onDeactivated() override;
  void onDestroyed() override;

 private:
  friend class Scene;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enableHeard_ = false;  // onEnable ran and onDisable has not answered it yet
};

class GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  Scene& scene() const { return *scene_; }
  World& world() const;
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool on);

  // Objects marked so are kept when the scene manager replaces the scene.
  bool survivesSceneChange() const { return survivesSceneChange_; }
  void setSurvivesSceneChange(bool on) { survivesSceneChange_ = on; }
  bool destroyed() const { return destroyed_; }

  // Names of this object and its ancestors joined by "/", root first.
  std::string path() const;
  GameObject* parent() const;
  // Descendant by relative path; nullptr if absent.
  GameObject* find(std::string_view relativePath) const;

  // ---- components
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Calls visit(T&) for each component of type T, in order. Builds no list, so code that
  // runs every frame can look at components without allocating.
  template <class T, class Visit>
  void forEachComponent(Visit&& visit) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) visit(*t);
  }
  // First component of type T on this object or its descendants (depth first).
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (Transform* ch : transform_.children())
      if (auto* t = ch->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  // First component whose class is registered under `typeName` (see Registry).
  Component* getComponent(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // The behaviours among the components, in the same order (contact events and messages go
  // to them without asking every component what it is).
  const std::vector<Behaviour*>& behaviours() const { return behaviours_; }
  void attach(std::unique_ptr<Component> component);

 private:
  friend class Transform;
  friend class Component;
  friend class Scene;
  void refreshActiveInHierarchy();

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // becomes true when placed in the world
  bool survivesSceneChange_ = false;
  bool destroyed_ = false;
  bool inScene_ = false;  // activation hooks run only once the object is placed in the scene
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<Behaviour*> behaviours_;
};

}  // namespace engine
