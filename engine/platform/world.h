// The World: everything one running game has — the object tree of the loaded scene and
// the engine services (clocks, scheduler, input, physics, interface, rendering data, sound,
// resources, preferences, scenes, the platform bridge). One thread owns it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/time/clock.h"
#include "engine/time/scheduler.h"

namespace engine {

class PhysicsWorld;
class UiSystem;
class RenderScene;
class AudioSystem;
class Resources;
class Prefs;
class SceneManager;
class PluginBridge;

struct WorldConfig {
  std::string assetDir;        // built assets (pictures, sounds, scenes); "" = none
  std::uint64_t seed = 1;      // the one random generator
  int screenWidth = 1280;      // screen size in pixels until a window reports its own
  int screenHeight = 720;
};

// What the game knows of the device: screen size, sleep time-out, version, quitting.
struct Screen {
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSetting = -2;
  int width = 1280;
  int height = 720;
  float dpi = 96.0f;
  int sleepTimeout = kSystemSetting;
  bool interactive = true;  // someone sees the screen and can answer it (false: a headless run)
};

class World {
 public:
  explicit World(WorldConfig config = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- services
  Registry& registry() { return registry_; }
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  Scheduler& scheduler() { return scheduler_; }
  Input& input() { return input_; }
  Random& random() { return random_; }
  Screen& screen() { return screen_; }
  PhysicsWorld& physics() { return *physics_; }
  UiSystem& ui() { return *ui_; }
  RenderScene& render() { return *render_; }
  AudioSystem& audio() { return *audio_; }
  Resources& resources() { return *resources_; }
  Prefs& prefs() { return *prefs_; }
  SceneManager& scenes() { return *scenes_; }
  PluginBridge& plugin() { return *plugin_; }
  // Replaces the platform plug-in (nullptr: the engine's logging one); the receiver of
  // answers set on the old one carries over.
  void setPlugin(std::unique_ptr<PluginBridge> plugin);

  const std::string& appVersion() const { return appVersion_; }
  void setAppVersion(std::string v) { appVersion_ = std::move(v); }
  // The game asks to end the application; the app loop ends after this frame and the
  // program exits with `exitCode` (not 0: the game could not do what it was started for).
  void requestQuit(int exitCode = 0) {
    quitRequested_ = true;
    exitCode_ = exitCode;
  }
  bool quitRequested() const { return quitRequested_; }
  int exitCode() const { return exitCode_; }

  // ---- objects
  // Creates an object under `parent` (nullptr = scene root), active, placed in the world.
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  // Builds objects without activation hooks; endConstruction places them in the world and
  // runs awake/onEnable for everything active. Scene loading uses this pair.
  GameObject& constructObject(std::string name, GameObject* parent = nullptr);
  void endConstruction(GameObject& root);
  // Destroys the object and its subtree: hooks run now, memory is freed at the frame's end.
  void destroy(GameObject& object);
  // Destroys every root object not marked to survive a scene change.
  void destroySceneObjects();
  // A scene change that keeps the current scene until the next one has been built: its
  // roots (those not marked to survive) leave the root list, alive and active but no longer
  // found by path, while the next scene is built; then they come back, the next scene
  // having failed, or are destroyed.
  std::vector<GameObject*> setSceneAside();
  void restoreScene(const std::vector<GameObject*>& setAside);

  // Object by absolute path "Canvas/AllParent/InGame" from the roots; nullptr if absent.
  GameObject* find(std::string_view path) const;
  // First object with this exact name anywhere (roots first, depth first); nullptr if none.
  GameObject* findByName(std::string_view name) const;
  const std::vector<GameObject*>& roots() const { return roots_; }
  // Visits every object, depth first in sibling order.
  void forEachObject(const std::function<void(GameObject&)>& visit) const;

  // Calls `operation` (with `arg`) on every behaviour that has it, of the first object named
  // `objectName` that has such a behaviour. The platform plug-in answers this way. False,
  // with an error in the log, when no object of that name has the operation.
  bool sendMessage(std::string_view objectName, std::string_view operation, const Arg& arg = {});

  // ---- frame phases, called by the app loop in this order
  void runStarts();     // start() of live behaviours that have not started yet
  void fixedUpdate();   // fixedUpdate of live behaviours
  void update();
  void lateUpdate();
  void endFrame();      // frees destroyed objects
  // Application events, called by the app loop: every live behaviour hears them.
  void applicationPause(bool paused);  // lost (true) or regained (false) the focus
  void applicationQuit();              // the program is closing

  // Behaviours in creation order (destroyed ones removed at the frame's end).
  const std::vector<Behaviour*>& behaviours() const { return behaviours_; }

 private:
  friend class GameObject;
  friend class Transform;
  friend class Component;
  friend class Behaviour;
  void registerBehaviour(Behaviour& b);
  void queueStart(Behaviour& b);
  void destroyRecursive(GameObject& object);
  void placeInWorld(GameObject& object);
  template <class Hook>
  void forEachLive(Hook hook);

  Registry registry_;
  Clock clock_;
  Scheduler scheduler_;
  Input input_;
  Random random_;
  Screen screen_;
  std::string appVersion_ = "0.1.0";
  bool quitRequested_ = false;
  int exitCode_ = 0;

  std::vector<std::unique_ptr<GameObject>> objects_;  // every live object (owner)
  std::vector<GameObject*> roots_;
  std::vector<Behaviour*> behaviours_;
  std::vector<Behaviour*> pendingStarts_;
  std::vector<GameObject*> doomed_;
  int iterating_ = 0;

  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<UiSystem> ui_;
  std::unique_ptr<RenderScene> render_;
  std::unique_ptr<AudioSystem> audio_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<Prefs> prefs_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<PluginBridge> plugin_;
};

}  // namespace engine
