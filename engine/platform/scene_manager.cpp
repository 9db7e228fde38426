// The scene list and scene loading. A background load reads and parses the scene file and
// the files it includes on a worker thread, and decodes the pictures they name there too;
// everything that touches the World (building, activation) happens on the main thread in
// update(): the pictures are handed to the world's resources as soon as the worker is
// done (the renderer uploads them while the loading screen still shows), the scene is
// built once activation is allowed.
#include "engine/platform/scene_manager.h"

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/resources.h"
#include "engine/platform/scene_file.h"
#include "engine/platform/scene_parsed.h"
#include "engine/platform/world.h"

namespace engine {

namespace {

class BackgroundLoad final : public AsyncLoad {
 public:
  BackgroundLoad(int index, std::string file) : index(index), file(std::move(file)) {}
  ~BackgroundLoad() override { join(); }

  float progress() const override {
    if (done_) return 1.0f;
    return parsed_ ? 0.9f : 0.0f;
  }
  bool isDone() const override { return done_; }
  bool failed() const override { return failed_; }
  const std::vector<std::string>& errors() const override { return faults; }

  void join() {
    if (worker.joinable()) worker.join();
  }

  const int index;
  const std::string file;
  std::thread worker;
  // Written by the worker before it sets parsed_; read by the main thread after.
  std::shared_ptr<const ParsedScene> scene;
  std::vector<std::pair<std::string, std::shared_ptr<Texture>>> pictures;
  std::vector<std::pair<std::string, std::string>> pictureMisses;  // path, why
  std::vector<std::string> faults;
  std::atomic<bool> parsed_{false};
  bool done_ = false;
  bool failed_ = false;
  bool adopted_ = false;  // the pictures have gone to the world's resources
};

// Every string of a scene that could be a picture path: the values of its objects and
// sections, and the pictures of the folders its "preload" sections name.
void collectPictureNames(const Json& j, std::set<std::string>& out) {
  if (j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    if (!s.empty() && s.size() < 256 && s.find(' ') == std::string::npos) out.insert(s);
  } else if (j.is_structured()) {
    for (const auto& v : j) collectPictureNames(v, out);
  }
}

void collectPictureNames(const std::vector<ParsedObject>& objects, std::set<std::string>& out) {
  for (const ParsedObject& o : objects) {
    collectPictureNames(o.data, out);
    collectPictureNames(o.children, out);
  }
}

// Decodes (or, without pixels wanted, measures) every picture the scene names, with its
// mipmaps, on the worker, through its own reader. Pictures of the folders its "onDemand"
// sections name are only measured: the renderer reads them when it first draws them.
// Pictures that fail go to `misses` with why, said once by whoever needs them.
std::vector<std::pair<std::string, std::shared_ptr<Texture>>> loadScenePictures(
    const ParsedScene& scene, Resources& reader, std::vector<std::pair<std::string, std::string>>& misses) {
  std::set<std::string> names;
  std::vector<std::string> onDemand;
  for (const auto& file : scene.files)
    if (const auto it = file->sections.find("onDemand"); it != file->sections.end() && it->is_array())
      for (const Json& folder : *it)
        if (folder.is_string()) onDemand.push_back(folder.get<std::string>());
  reader.setMeasuredOnly(std::move(onDemand));
  for (const auto& file : scene.files) {
    collectPictureNames(file->objects, names);
    for (const auto& [key, value] : file->sections.items()) {
      if (key == "onDemand") continue;
      if (key == "preload" && value.is_array()) {
        for (const Json& folder : value)
          if (folder.is_string())
            for (std::string& p : reader.picturesIn(folder.get<std::string>())) names.insert(std::move(p));
      } else {
        collectPictureNames(value, names);
      }
    }
  }
  std::vector<std::pair<std::string, std::shared_ptr<Texture>>> out;
  for (const std::string& name : names) {
    if (!reader.hasPicture(name)) continue;
    std::string why;
    if (auto t = reader.loadTextureOrSayWhy(name, why))
      out.emplace_back(name, std::move(t));
    else
      misses.emplace_back(name, std::move(why));
  }
  return out;
}

void logErrors(const std::vector<std::string>& errors) {
  for (const std::string& e : errors) log::error(e);
}

}  // namespace

struct SceneManager::Impl {
  explicit Impl(World& w) : world(w) {}
  ~Impl() {
    if (pending) pending->join();
  }
  World& world;
  std::vector<std::string> list;
  int active = -1;
  std::shared_ptr<BackgroundLoad> pending;
  bool waitForBackgroundLoads = false;
  bool releaseAfterChange = false;  // a scene was replaced: let go of what only it used, once freed

  bool validIndex(int index) const { return index >= 0 && index < static_cast<int>(list.size()); }

  // Replaces the scene with a parsed one: the new one is built and, once it is whole, the
  // old scene's objects go (survivors stay) and the new one is activated. A scene that does
  // not build leaves the old one standing; its faults are logged and kept in `errors`.
  bool activate(int index, const ParsedScene& scene, std::vector<std::string>& errors) {
    const auto began = std::chrono::steady_clock::now();
    const std::vector<GameObject*> old = world.setSceneAside();
    SceneLoadResult r = buildScene(world, scene, [&] {
      world.restoreScene(old);
      for (GameObject* o : old) world.destroy(*o);
    });
    if (!r.ok) {
      world.restoreScene(old);
      logErrors(r.errors);
      errors.insert(errors.end(), r.errors.begin(), r.errors.end());
      log::error("scene " + list[static_cast<std::size_t>(index)] + " was not loaded");
      return false;
    }
    world.clock().markLevelLoaded();
    active = index;
    releaseAfterChange = true;
    // For --verbose: the frame of the hand-over and how long the main thread spent building.
    log::debug("scene " + list[static_cast<std::size_t>(index)] + " active after frame " +
               std::to_string(world.clock().frameCount()) + " (built in " +
               std::to_string(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count()) + " s)");
    return true;
  }
};

SceneManager::SceneManager(World& world) : impl_(std::make_unique<Impl>(world)) {}
SceneManager::~SceneManager() = default;

void SceneManager::setSceneList(std::vector<std::string> files) { impl_->list = std::move(files); }
const std::vector<std::string>& SceneManager::sceneList() const { return impl_->list; }
int SceneManager::activeSceneIndex() const { return impl_->active; }

bool SceneManager::loadScene(int index) {
  if (!impl_->validIndex(index)) {
    log::error("loadScene: no scene with build index " + std::to_string(index) + " (the list has " +
               std::to_string(impl_->list.size()) + ")");
    return false;
  }
  const std::string& file = impl_->list[static_cast<std::size_t>(index)];
  impl_->world.resources().markSceneStart();
  // A scene that cannot be read or does not parse leaves the current one standing.
  std::vector<std::string> errors;
  auto parsed = parseSceneFile(impl_->world.resources(), file, errors);
  if (!parsed) {
    logErrors(errors);
    log::error("scene " + file + " was not loaded");
    return false;
  }
  return impl_->activate(index, *parsed, errors);
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(int index) {
  if (impl_->pending) impl_->pending->join();  // a newer request replaces an unfinished one
  auto load = std::make_shared<BackgroundLoad>(index, impl_->validIndex(index) ? impl_->list[index] : "");
  impl_->pending = load;
  impl_->world.resources().markSceneStart();
  if (!impl_->validIndex(index)) {
    log::error("loadSceneAsync: no scene with build index " + std::to_string(index));
    load->faults.push_back("no scene with build index " + std::to_string(index));
    load->parsed_ = true;
    return load;
  }
  // The worker gets its own copies: it must not touch the World.
  std::string assetDir = impl_->world.resources().assetDir();
  bool decode = impl_->world.resources().decodePixels();
  BackgroundLoad* raw = load.get();
  auto work = [raw, assetDir, decode] {
    // The scene file and every file it includes are read and parsed here, and the
    // pictures they name decoded.
    Resources reader(assetDir);
    reader.setDecodePixels(decode);
    raw->scene = parseSceneFile(reader, raw->file, raw->faults);
    if (raw->scene) raw->pictures = loadScenePictures(*raw->scene, reader, raw->pictureMisses);
    raw->parsed_.store(true, std::memory_order_release);
  };
#ifdef __EMSCRIPTEN__
  // The browser build has no threads: the scene is read in this frame, and the loading
  // screen shows until the next.
  work();
#else
  load->worker = std::thread(work);
#endif
  return load;
}

void SceneManager::setWaitForBackgroundLoads(bool wait) { impl_->waitForBackgroundLoads = wait; }

void SceneManager::update() {
  if (impl_->releaseAfterChange) {
    // The old scene's objects were freed at this frame's end: what only they used goes.
    impl_->releaseAfterChange = false;
    impl_->world.resources().releaseUnused();
  }
  auto load = impl_->pending;
  if (!load) return;
  auto adopt = [&] {
    if (load->adopted_) return;
    impl_->world.resources().adopt(std::move(load->pictures), std::move(load->pictureMisses));
    load->adopted_ = true;
  };
  // The pictures go over as soon as they are decoded, so the renderer can upload them
  // while the loading screen is still up.
  if (load->parsed_.load(std::memory_order_acquire)) adopt();
  if (!load->allowSceneActivation) return;
  // Without waiting, the frame of the hand-over would depend on how fast the worker ran.
  if (!impl_->waitForBackgroundLoads && !load->parsed_.load(std::memory_order_acquire)) return;
  load->join();
  adopt();
  impl_->pending.reset();
  if (!load->scene) {
    logErrors(load->faults);
    log::error("scene " + load->file + " was not loaded");
    load->failed_ = true;
  } else if (!impl_->activate(load->index, *load->scene, load->faults)) {
    load->failed_ = true;
  }
  load->done_ = true;
}

}  // namespace engine
