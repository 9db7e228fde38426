// The World: everything one running game has — the object tree of the loaded scene (a
// Scene, engine/core) and the engine services (clocks, scheduler, input, physics, interface,
// rendering data, sound, resources, preferences, scenes, the platform bridge). One thread
// owns it. It is the Services of its scene: the components register with physics,
// rendering, the interface and sound through that interface, not through the world.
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
#include "engine/core/scene.h"
#include "engine/core/screen.h"
#include "engine/core/services.h"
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

class World final : public Services {
 public:
  explicit World(WorldConfig config = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- services
  Scene& scene() override { return scene_; }
  const Scene& scene() const { return scene_; }
  Registry& registry() override { return registry_; }
  Clock& clock() override { return clock_; }
  const Clock& clock() const { return clock_; }
  Scheduler& scheduler() override { return scheduler_; }
  Input& input() override { return input_; }
  Random& random() { return random_; }
  Screen& screen() override { return screen_; }
  PhysicsWorld& physics() override { return *physics_; }
  UiSystem& ui() override { return *ui_; }
  RenderScene& render() override { return *render_; }
  AudioSystem& audio() override { return *audio_; }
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

  // ---- objects: the scene's (see Scene), reached from the world as the game always has
  GameObject& createObject(std::string name, GameObject* parent = nullptr) {
    return scene_.createObject(std::move(name), parent);
  }
  GameObject& constructObject(std::string name, GameObject* parent = nullptr) {
    return scene_.constructObject(std::move(name), parent);
  }
  void endConstruction(GameObject& root) { scene_.endConstruction(root); }
  void destroy(GameObject& object) { scene_.destroy(object); }
  void destroySceneObjects() { scene_.destroySceneObjects(); }
  std::vector<GameObject*> setSceneAside() { return scene_.setSceneAside(); }
  void restoreScene(const std::vector<GameObject*>& setAside) { scene_.restoreScene(setAside); }
  GameObject* find(std::string_view path) const { return scene_.find(path); }
  GameObject* findByName(std::string_view name) const { return scene_.findByName(name); }
  const std::vector<GameObject*>& roots() const { return scene_.roots(); }
  void forEachObject(const std::function<void(GameObject&)>& visit) const { scene_.forEachObject(visit); }
  // The platform plug-in answers this way (see Scene::sendMessage).
  bool sendMessage(std::string_view objectName, std::string_view operation, const Arg& arg = {}) {
    return scene_.sendMessage(objectName, operation, arg);
  }
  const std::vector<Behaviour*>& behaviours() const { return scene_.behaviours(); }

  // ---- frame phases, called by the app loop in this order
  void runStarts() { scene_.runStarts(); }
  void fixedUpdate() { scene_.fixedUpdate(); }
  void update() { scene_.update(); }
  void lateUpdate() { scene_.lateUpdate(); }
  void endFrame() { scene_.endFrame(); }
  // Application events, called by the app loop: every live behaviour hears them.
  void applicationPause(bool paused) { scene_.applicationPause(paused); }  // lost (true) or regained (false) the focus
  void applicationQuit() { scene_.applicationQuit(); }                    // the program is closing

 private:
  Registry registry_;
  Clock clock_;
  Scheduler scheduler_;
  Input input_;
  Random random_;
  Screen screen_;
  std::string appVersion_ = "0.1.0";
  bool quitRequested_ = false;
  int exitCode_ = 0;

  Scene scene_;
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
