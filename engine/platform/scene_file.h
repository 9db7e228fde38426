// Scene files: JSON trees of objects with their transforms, tags, layers and components.
// The format is described in docs/scene-format.md. Loading validates everything and
// reports the JSON path of each fault; a scene with any fault is not left half-built.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;
class GameObject;
class Resources;

struct SceneLoadResult {
  bool ok = false;
  std::vector<std::string> errors;  // "game.json /objects/3/components/0/radius: expected a number"
  std::vector<GameObject*> roots;   // the root objects built
};

// A parsed, template-expanded scene with every file it includes, ready to be built. Parsing
// touches no World, so it may run on a worker thread (with its own Resources as the reader).
// Files named in "include" are read through `includes` (paths relative to its asset
// folder); without a reader an include is a fault. Returns nullptr when there was a fault.
class ParsedScene;
std::shared_ptr<const ParsedScene> parseScene(std::string_view text, std::string_view fileName,
                                              std::vector<std::string>& errors, const Resources* includes = nullptr);
// Reads the file and its includes through `reader` and parses them.
std::shared_ptr<const ParsedScene> parseSceneFile(const Resources& reader, std::string_view relativePath,
                                                  std::vector<std::string>& errors);
// Builds a parsed scene into the world (main thread): objects, then components and their
// settings, then deferred bindings, then activation (awake/onEnable). `beforeActivation`
// runs once the scene is known to be whole, just before its activation (a scene change
// destroys the old scene there).
SceneLoadResult buildScene(World& world, const ParsedScene& scene,
                           const std::function<void()>& beforeActivation = {});

// parseScene + buildScene.
SceneLoadResult loadSceneText(World& world, std::string_view text, std::string_view fileName);
// Reads the file through the world's resources (path relative to the asset folder).
SceneLoadResult loadSceneFile(World& world, std::string_view relativePath);

}  // namespace engine
