// The inside of the scene loader, shared by its three parts and by nothing else:
// scene_file.cpp reads a scene's files and their includes, scene_expand.cpp expands the
// templates and repeats of each file's objects, scene_build.cpp builds the result into a
// world. The limits that keep a broken or hostile file from exhausting the stack, the
// memory or the time are here, in one place.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ordered_json.h"
#include "engine/platform/scene_file.h"

namespace engine {

// Keys keep their file order: settings are applied in the order they are written.
using Json = OrderedJson;

// One object entry after template expansion. `path` is the JSON path of the entry in its
// file; `note` says which template and repeat value produced it (empty for plain entries).
struct ParsedObject {
  Json data;                          // the object's own keys, "children" removed
  const std::string* file = nullptr;  // the file the entry is written in (owned by its ParsedFile)
  std::string path;
  std::string note;
  std::vector<ParsedObject> children;
};

// One file of a scene: its sections and its expanded objects.
struct ParsedFile {
  std::string fileName;
  Json sections = Json::object();  // top-level keys other than "include", "objects" and "templates"
  std::vector<ParsedObject> objects;
};

class ParsedScene {
 public:
  std::string fileName;
  // Included files first, in include order (each once), the scene's own file last. Held by
  // pointer so the objects' `file` pointers stay valid.
  std::vector<std::unique_ptr<ParsedFile>> files;
};

namespace scene_detail {

constexpr int kMaxTemplateDepth = 16;
constexpr int kMaxIncludeDepth = 32;
// A hostile or broken file must not exhaust the stack, the memory or the time: every walk
// over a scene's JSON recurses, so nesting is bounded where the text is read and wherever
// expansion could deepen it, and expansion as a whole is given a budget.
constexpr std::size_t kMaxJsonDepth = 128;           // arrays and objects inside one another, per file
constexpr int kMaxObjectDepth = 64;                  // levels of children after expansion
constexpr long long kMaxRepetitions = 10000;         // one repeat makes at most this many + 1
constexpr std::size_t kMaxEntries = 100000;          // entries expanded (objects, instances, repeat values)
constexpr std::size_t kMaxExpandedValues = 4000000;  // JSON values copied while expanding
constexpr std::size_t kMaxExpansionFaults = 100;     // faults reported before expansion stops
constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;  // one file's text (ours are some 100 KB)

const Json& nullJson();
// "an integer", "a string", ...: the kind of a value, for messages.
std::string jsonKind(const Json& j);

// A template with the file that defines it.
struct TemplateDef {
  Json body;
  std::string file;
};
// The templates a file can use: its own and those of every file it includes.
using Templates = std::map<std::string, TemplateDef, std::less<>>;

// What expansion has spent so far, shared by every file of a scene.
struct ExpansionBudget {
  std::size_t entries = 0;
  std::size_t values = 0;
  std::size_t faults = 0;
  bool exhausted = false;  // reported once; expansion stops there
};

// Expands the entries of `list` (a file's "objects", at `path` in `fileName`) with the
// templates the file can see, appending the objects to `out` and faults to `errors`.
void expandObjects(const Json& list, const std::string& path, const Templates& templates, const std::string& fileName,
                   ExpansionBudget& budget, std::vector<std::string>& errors, std::vector<ParsedObject>& out);

}  // namespace scene_detail
}  // namespace engine
