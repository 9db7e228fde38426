// The build's scene list (index 0 the loading scene, index 1 the game scene) and scene
// loading, synchronous or in the background with activation held back until allowed.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;

// A background scene load: the scene file and the files it includes are read and parsed on a
// worker thread; the objects are built on the main thread once the parse is done and
// activation is allowed.
class AsyncLoad {
 public:
  virtual ~AsyncLoad() = default;
  virtual float progress() const = 0;            // 0..0.9 while loading, 0.9 when waiting for activation, 1 when done
  virtual bool isDone() const = 0;               // the load has ended: the new scene is active, or it failed
  virtual bool failed() const { return false; }  // the scene could not be read, parsed or built
  // Why it failed, first fault first ("scenes/game.json: invalid JSON at line 3, ..."); each
  // is also in the log. Read it once the load is done.
  virtual const std::vector<std::string>& errors() const = 0;
  bool allowSceneActivation = true;
};

class SceneManager {
 public:
  explicit SceneManager(World& world);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  // Scene files relative to the asset folder, e.g. {"scenes/loading.json", "scenes/game.json"}.
  void setSceneList(std::vector<std::string> files);
  const std::vector<std::string>& sceneList() const;
  int activeSceneIndex() const;

  // Replaces the current scene (objects marked to survive stay) with scene `index`, built
  // now. On any fault logs every error with its JSON path and returns false; the current
  // scene stays as it was. A background load that fails does the same and says so through
  // failed() and errors().
  bool loadScene(int index);
  std::shared_ptr<AsyncLoad> loadSceneAsync(int index);
  // Called once per frame by the app loop: activates a finished background load if allowed.
  void update();
  // Headless runs wait at the hand-over: once activation is allowed, update() blocks until
  // the worker has parsed the scene, so the new scene comes at the same frame on every run
  // whatever the machine's speed. Windowed runs never block (the frame goes on drawing).
  void setWaitForBackgroundLoads(bool wait);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
