// Scene files, first part: a scene's text and the files it includes read and parsed as
// JSON, and their templates gathered; each file's objects are then expanded
// (scene_expand.cpp). None of this touches a World, so it may run on a worker thread; the
// result is built by scene_build.cpp. The format is described in docs/scene-format.md.
#include "engine/platform/scene_file.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "engine/core/printable.h"
#include "engine/platform/resources.h"
#include "engine/platform/scene_parsed.h"
#include "engine/platform/world.h"

namespace engine {

namespace scene_detail {

const Json& nullJson() {
  static const Json kNull;
  return kNull;
}

std::string jsonKind(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "an integer";
    case Json::value_t::number_float:
      return "a number";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return "something else";
  }
}

}  // namespace scene_detail

using namespace scene_detail;

namespace {

// The deepest nesting of arrays and objects in `text`: its brackets outside strings and
// comments, taken as the library's reader takes them (a line comment ends at a line break,
// a carriage return or a NUL; a backslash in a string escapes the next character). A quick
// look before the read; the read itself decides what the text is.
std::size_t nestingDepth(std::string_view text) {
  std::size_t depth = 0, deepest = 0;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == '"') {
      for (++i; i < n && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
      for (i += 2; i < n && text[i] != '\n' && text[i] != '\r' && text[i] != '\0'; ++i) {
      }
    } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      std::size_t end = text.find("*/", i + 2);
      if (end == std::string_view::npos) break;
      i = end + 1;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

// Follows the reader through the text as a JSON path, so that faults the library reports
// without a position can name one, and stops it at kMaxJsonDepth levels of nesting (the
// reader itself does not recurse, but everything that walks the tree afterwards does).
// Following the path slows the read, so it is the second read of a faulty file only.
class JsonPathTracker {
 public:
  struct TooDeep {};

  bool onEvent(Json::parse_event_t event, const Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        if (levels_.size() >= kMaxJsonDepth) throw TooDeep{};
        levels_.push_back({event == Json::parse_event_t::array_start, 0, {}});
        break;
      case Json::parse_event_t::key:
        levels_.back().key = parsed.get<std::string>();
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        levels_.pop_back();
        [[fallthrough]];
      case Json::parse_event_t::value:
        if (!levels_.empty() && levels_.back().array) ++levels_.back().index;
        break;
    }
    return true;
  }

  // The path of the value being read; empty at the top.
  std::string path() const {
    std::string out;
    for (const Level& l : levels_) out += "/" + (l.array ? std::to_string(l.index) : l.key);
    return out;
  }

 private:
  struct Level {
    bool array;
    std::size_t index;  // arrays: the element being read
    std::string key;    // objects: the last key read
  };
  std::vector<Level> levels_;
};

// Reads a scene file and the files it includes, depth first: an included file is parsed
// (and its own includes before it) before the file that includes it, so its objects come
// first. Each file is taken once per scene; a file met again on the way down is a cycle.
class SceneParser {
 public:
  SceneParser(ParsedScene& scene, const Resources* reader, std::vector<std::string>& errors)
      : scene_(scene), reader_(reader), errors_(errors) {}

  // Parses one file; returns the templates it makes visible (its own and its includes'),
  // or nullptr when the file could not be read as JSON at all.
  const Templates* parseFile(std::string_view text, const std::string& fileName, bool included) {
    Json root;
    if (!parseJson(text, fileName, root)) return nullptr;
    if (!root.is_object()) {
      errors_.push_back(fileName + " : expected an object at the top, found " + jsonKind(root));
      return nullptr;
    }

    const std::string key = normalName(fileName);
    open_.push_back(key);
    Templates visible;
    if (root.contains("include")) includeAll(root["include"], fileName, visible);
    open_.pop_back();

    if (root.contains("templates")) {
      const Json& own = root["templates"];
      if (!own.is_object()) {
        errors_.push_back(fileName + " /templates: expected an object, found " + jsonKind(own));
      } else {
        for (auto& [name, body] : own.items()) {
          if (!body.is_object()) {
            errors_.push_back(fileName + " /templates/" + name + ": expected an object, found " + jsonKind(body));
            continue;
          }
          addTemplate(visible, name, TemplateDef{body, fileName}, fileName + " /templates/" + name);
        }
      }
    }

    auto file = std::make_unique<ParsedFile>();
    file->fileName = fileName;
    for (auto& [k, v] : root.items())
      if (k != "include" && k != "objects" && k != "templates") file->sections[k] = v;
    // A file that is only included may hold nothing but templates or sections.
    if (root.contains("objects"))
      expandObjects(root["objects"], "/objects", visible, file->fileName, budget_, errors_, file->objects);
    else if (!included)
      errors_.push_back(fileName + " /objects: missing key 'objects'");
    scene_.files.push_back(std::move(file));

    auto [it, inserted] = done_.emplace(key, std::move(visible));
    return &it->second;
  }

 private:
  bool parseJson(std::string_view text, const std::string& fileName, Json& root) {
    if (text.size() > kMaxFileBytes) {
      errors_.push_back(fileName + ": the file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB");
      return false;
    }
    // The common case reads the text once, without following the path; a file nested too
    // deeply, or one the library faults, is read again with the path followed, to say where.
    if (nestingDepth(text) <= kMaxJsonDepth) {
      try {
        root = Json::parse(text.begin(), text.end(), nullptr, true, /*ignore_comments=*/true);
        return true;
      } catch (const Json::parse_error& e) {
        reportSyntax(text, fileName, e);
        return false;
      } catch (const Json::exception&) {
      }
    }
    JsonPathTracker where;
    try {
      root = Json::parse(
          text.begin(), text.end(),
          [&where](int, Json::parse_event_t event, Json& parsed) { return where.onEvent(event, parsed); }, true,
          /*ignore_comments=*/true);
      return true;
    } catch (const JsonPathTracker::TooDeep&) {
      errors_.push_back(fileName + " " + where.path() + ": arrays and objects nest too deeply (more than " +
                        std::to_string(kMaxJsonDepth) + " levels)");
      return false;
    } catch (const Json::parse_error& e) {
      reportSyntax(text, fileName, e);
      return false;
    } catch (const Json::exception& e) {
      // The library's other faults while reading (a number too large for a double) carry
      // no position: the path the reader had reached says where.
      std::string what = e.what();
      if (auto pos = what.find("] "); pos != std::string::npos) what = what.substr(pos + 2);
      errors_.push_back(fileName + " " + where.path() + ": invalid JSON: " + what);
      return false;
    }
  }

  void reportSyntax(std::string_view text, const std::string& fileName, const Json::parse_error& e) {
    // Turn the byte offset into a line and column a person can find.
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    std::string what = e.what();
    if (auto pos = what.find("parse error"); pos != std::string::npos) what = what.substr(pos);
    errors_.push_back(fileName + ": invalid JSON at line " + std::to_string(line) + ", column " + std::to_string(col) +
                      ": " + what);
  }

  // "scenes/./a.json" and "scenes/a.json" are one file.
  static std::string normalName(const std::string& fileName) {
    return std::filesystem::path(fileName).lexically_normal().generic_string();
  }

  void includeAll(const Json& list, const std::string& fileName, Templates& visible) {
    if (!list.is_array()) {
      errors_.push_back(fileName + " /include: expected an array of scene file paths, found " + jsonKind(list));
      return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string where = fileName + " /include/" + std::to_string(i);
      if (!list[i].is_string()) {
        errors_.push_back(where + ": expected a scene file path, found " + jsonKind(list[i]));
        continue;
      }
      const std::string path = list[i].get<std::string>();
      const std::string key = normalName(path);
      if (std::find(open_.begin(), open_.end(), key) != open_.end()) {
        std::string chain;
        for (const std::string& f : open_) chain += f + " -> ";
        errors_.push_back(where + ": include cycle " + chain + key);
        continue;
      }
      const Templates* theirs = nullptr;
      if (auto it = done_.find(key); it != done_.end()) {
        theirs = &it->second;  // already part of this scene: its templates, not its objects again
      } else if (failed_.contains(key)) {
        continue;  // its fault is reported already
      } else if (static_cast<int>(open_.size()) >= kMaxIncludeDepth) {
        errors_.push_back(where + ": includes nest too deeply");
        continue;
      } else {
        std::string text;
        if (!reader_) {
          errors_.push_back(where + ": cannot include " + path + " (no asset folder to read it from)");
          continue;
        }
        if (!reader_->readText(path, text)) {
          errors_.push_back(where + ": cannot read included scene " + path + " from the asset folder '" +
                            reader_->assetDir() + "'");
          continue;
        }
        theirs = parseFile(text, path, /*included=*/true);
        if (!theirs) failed_.insert(key);
      }
      if (!theirs) continue;
      for (const auto& [name, def] : *theirs) addTemplate(visible, name, def, where);
    }
  }

  // One template name, one definition: the same name from two files is ambiguous.
  void addTemplate(Templates& visible, const std::string& name, const TemplateDef& def, const std::string& where) {
    auto [it, inserted] = visible.emplace(name, def);
    if (inserted || it->second.file == def.file) return;
    errors_.push_back(where + ": template '" + name + "' is defined in both " + it->second.file + " and " + def.file);
  }

  ParsedScene& scene_;
  const Resources* reader_;
  std::vector<std::string>& errors_;
  std::vector<std::string> open_;          // files being parsed, outermost first
  std::map<std::string, Templates> done_;  // files parsed, with the templates each makes visible
  std::set<std::string> failed_;           // files that are not JSON objects at all
  ExpansionBudget budget_;                 // shared by every file of the scene
};

}  // namespace

std::shared_ptr<const ParsedScene> parseScene(std::string_view text, std::string_view fileName,
                                              std::vector<std::string>& errors, const Resources* includes) {
  auto scene = std::make_shared<ParsedScene>();
  scene->fileName = std::string(fileName);
  const std::size_t errorsBefore = errors.size();
  SceneParser parser(*scene, includes, errors);
  parser.parseFile(text, scene->fileName, /*included=*/false);
  if (errors.size() == errorsBefore) return scene;
  // The faults quote the files' keys and values: what a terminal would act on is escaped.
  for (std::size_t i = errorsBefore; i < errors.size(); ++i) errors[i] = printable(errors[i]);
  return nullptr;
}

std::shared_ptr<const ParsedScene> parseSceneFile(const Resources& reader, std::string_view relativePath,
                                                  std::vector<std::string>& errors) {
  std::string text;
  if (!reader.readText(relativePath, text)) {
    errors.push_back("cannot read scene " + std::string(relativePath) + " from the asset folder '" + reader.assetDir() +
                     "'");
    return nullptr;
  }
  return parseScene(text, relativePath, errors, &reader);
}

SceneLoadResult loadSceneText(World& world, std::string_view text, std::string_view fileName) {
  SceneLoadResult result;
  auto parsed = parseScene(text, fileName, result.errors, &world.resources());
  if (!parsed) return result;
  return buildScene(world, *parsed);
}

SceneLoadResult loadSceneFile(World& world, std::string_view relativePath) {
  SceneLoadResult result;
  auto parsed = parseSceneFile(world.resources(), relativePath, result.errors);
  if (!parsed) return result;
  return buildScene(world, *parsed);
}

}  // namespace engine
