// Scene files: reading includes, parsing and template expansion (no World, may run on a
// worker thread), then building into the world in four passes: objects, components with their settings, deferred
// bindings, activation. Every fault is collected with its JSON path; a scene with any fault
// is torn down again before activation, so nothing half-built is ever live.
#include "engine/platform/scene_file.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/scene_value.h"
#include "engine/platform/resources.h"
#include "engine/platform/world.h"

namespace engine {

// Keys keep their file order: settings are applied in the order they are written.
using Json = nlohmann::ordered_json;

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

namespace {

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

// ---- parsing and template expansion ------------------------------------------------------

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

// What expansion has spent so far, shared by every file of a scene.
struct ExpansionBudget {
  std::size_t entries = 0;
  std::size_t values = 0;
  std::size_t faults = 0;
  bool exhausted = false;  // reported once; expansion stops there
};

// The size (values, a string counting one per 16 bytes) and the nesting depth of a value,
// walked without recursion.
struct ValueSize {
  std::size_t values = 0;
  std::size_t depth = 0;
};
ValueSize measure(const Json& root) {
  ValueSize out;
  std::vector<std::pair<const Json*, std::size_t>> stack{{&root, 1}};
  while (!stack.empty()) {
    auto [j, depth] = stack.back();
    stack.pop_back();
    out.values += 1 + (j->is_string() ? j->get_ref<const std::string&>().size() / 16 : 0);
    out.depth = std::max(out.depth, depth);
    if (j->is_array() || j->is_object())
      for (const Json& c : *j) stack.push_back({&c, depth + 1});
  }
  return out;
}

// A template with the file that defines it.
struct TemplateDef {
  Json body;
  std::string file;
};
// The templates a file can use: its own and those of every file it includes.
using Templates = std::map<std::string, TemplateDef, std::less<>>;

class Expander {
 public:
  Expander(const Templates& templates, const std::string& fileName, ExpansionBudget& budget,
           std::vector<std::string>& errors)
      : templates_(templates), fileName_(fileName), budget_(budget), errors_(errors) {}

  // `level` is how many objects enclose the list's entries.
  void expandList(const Json& list, const std::string& path, const Json& scope, const std::string& note, int level,
                  std::vector<ParsedObject>& out) {
    if (!list.is_array()) {
      error(path, note, "expected an array of objects, found " + jsonKind(list));
      return;
    }
    for (std::size_t i = 0; i < list.size() && !budget_.exhausted; ++i)
      expandEntry(list[i], path + "/" + std::to_string(i), scope, note, 0, level, out);
  }

 private:
  void error(const std::string& path, const std::string& note, const std::string& message) {
    if (budget_.exhausted) return;
    // A repeat of a faulty entry would report the same fault for every value.
    if (++budget_.faults > kMaxExpansionFaults) {
      budget_.exhausted = true;
      errors_.push_back(fileName_ + " " + path + ": more than " + std::to_string(kMaxExpansionFaults) +
                        " faults; expansion stops here");
      return;
    }
    errors_.push_back(fileName_ + " " + path + ": " + message + (note.empty() ? "" : " [" + note + "]"));
  }

  static std::string joinNote(const std::string& a, const std::string& b) { return a.empty() ? b : a + ", " + b; }

  static std::string argText(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    return v.dump();
  }

  // Charges `values` to the scene's budget; false (with the fault reported once) when spent.
  bool spend(std::size_t values, const std::string& path, const std::string& note) {
    if (budget_.exhausted) return false;
    budget_.values += values;
    if (budget_.values <= kMaxExpandedValues) return true;
    error(path, note,
          "the scene expands to more than " + std::to_string(kMaxExpandedValues) +
              " values (is a repeat or a template argument too large?)");
    budget_.exhausted = true;
    return false;
  }
  // A copy of `value` for the expansion, charged to the budget.
  Json copyOf(const Json& value, const std::string& path, const std::string& note) {
    if (!spend(measure(value).values, path, note)) return nullJson();
    return value;
  }

  // Replaces "${x}" by the value of x in `scope`. A string that is exactly "${x}" takes the
  // value with its own JSON type.
  // `depth` is how deep `node` lies in the value being built; the result stays within
  // kMaxJsonDepth, however deep the arguments put into it.
  Json substitute(const Json& node, const Json& scope, const std::string& path, const std::string& note,
                  std::size_t depth = 1) {
    if (!spend(1 + (node.is_string() ? node.get_ref<const std::string&>().size() / 16 : 0), path, note))
      return nullJson();
    if (depth > kMaxJsonDepth) {
      error(path, note, "values nest too deeply (more than " + std::to_string(kMaxJsonDepth) + " levels)");
      return nullJson();
    }
    if (node.is_string()) {
      const std::string& s = node.get_ref<const std::string&>();
      if (s.find("${") == std::string::npos) return node;
      if (s.size() > 3 && s.starts_with("${") && s.back() == '}' && s.find('}') == s.size() - 1) {
        std::string name = s.substr(2, s.size() - 3);
        if (scope.contains(name)) {
          const Json& value = scope[name];
          ValueSize size = measure(value);
          if (depth - 1 + size.depth > kMaxJsonDepth) {
            error(
                path, note,
                "values nest too deeply (more than " + std::to_string(kMaxJsonDepth) + " levels) with ${" + name + "}");
            return nullJson();
          }
          if (!spend(size.values, path, note)) return nullJson();
          return value;
        }
        error(path, note, "no value for ${" + name + "}");
        return node;
      }
      std::string out;
      std::size_t pos = 0;
      while (pos < s.size()) {
        std::size_t open = s.find("${", pos);
        std::size_t close = open == std::string::npos ? open : s.find('}', open);
        if (open == std::string::npos || close == std::string::npos) {
          out += s.substr(pos);
          break;
        }
        out += s.substr(pos, open - pos);
        std::string name = s.substr(open + 2, close - open - 2);
        if (scope.contains(name)) {
          std::string text = argText(scope[name]);
          if (!spend(text.size() / 16, path, note)) return nullJson();
          out += text;
        } else {
          error(path, note, "no value for ${" + name + "}");
          out += s.substr(open, close - open + 1);
        }
        pos = close + 1;
      }
      return out;
    }
    if (node.is_array()) {
      Json out = Json::array();
      for (std::size_t i = 0; i < node.size() && !budget_.exhausted; ++i)
        out.push_back(substitute(node[i], scope, path + "/" + std::to_string(i), note, depth + 1));
      return out;
    }
    if (node.is_object()) {
      Json out = Json::object();
      for (auto& [k, v] : node.items()) {
        if (budget_.exhausted) break;
        out[k] = substitute(v, scope, path + "/" + k, note, depth + 1);
      }
      return out;
    }
    return node;
  }

  // `depth` counts the templates and repeats that led to this entry, `level` the objects
  // that enclose it.
  void expandEntry(const Json& entry, const std::string& path, const Json& scope, const std::string& note, int depth,
                   int level, std::vector<ParsedObject>& out) {
    if (budget_.exhausted) return;
    if (++budget_.entries > kMaxEntries) {
      error(path, note,
            "the scene expands to more than " + std::to_string(kMaxEntries) +
                " entries (is a repeat too large, or are repeats nested too deeply?)");
      budget_.exhausted = true;
      return;
    }
    if (!entry.is_object()) {
      error(path, note, "expected an object, found " + jsonKind(entry));
      return;
    }
    if (depth > kMaxTemplateDepth) {
      error(path, note, "templates nest too deeply (does a template use itself?)");
      return;
    }

    // repeat: the entry once per value, with the variable in scope.
    if (entry.contains("repeat")) {
      Json rule = substitute(entry["repeat"], scope, path + "/repeat", note);
      Json rest = entry;
      rest.erase("repeat");
      std::vector<Json> values;
      if (!rule.is_object() || !rule.contains("var") || !rule["var"].is_string()) {
        error(path + "/repeat", note,
              "expected {\"var\": name, \"from\": first, \"to\": last} or {\"var\", \"values\"}");
        return;
      }
      for (auto& [k, v] : rule.items())
        if (k != "var" && k != "from" && k != "to" && k != "values")
          error(path + "/repeat/" + k, note, "unknown key '" + k + "'");
      if (rule.contains("values")) {
        if (!rule["values"].is_array()) {
          error(path + "/repeat/values", note, "expected an array");
          return;
        }
        for (const Json& v : rule["values"]) values.push_back(v);
      } else {
        const Json& from = rule.contains("from") ? rule["from"] : nullJson();
        const Json& to = rule.contains("to") ? rule["to"] : nullJson();
        if (!from.is_number_integer() || !to.is_number_integer()) {
          error(path + "/repeat", note, "\"from\" and \"to\" must be integers");
          return;
        }
        // Bounds beyond a 64-bit integer would wrap (18446744073709551615 would read as -1).
        for (const char* key : {"from", "to"})
          if (rule[key].is_number_unsigned() && rule[key].get<std::uint64_t>() > INT64_MAX) {
            error(path + "/repeat/" + key, note, "integer out of range");
            return;
          }
        const long long a = from.get<long long>(), b = to.get<long long>();
        // The span is taken in unsigned arithmetic, where it cannot overflow; the values are
        // counted up from `a`, so no step passes `b`.
        const unsigned long long span =
            b < a ? 0 : static_cast<unsigned long long>(b) - static_cast<unsigned long long>(a);
        if (b >= a && span > static_cast<unsigned long long>(kMaxRepetitions)) {
          error(path + "/repeat", note,
                "too many repetitions (" + std::to_string(span) + " + 1; at most " +
                    std::to_string(kMaxRepetitions + 1) + ")");
          return;
        }
        if (b >= a)
          for (unsigned long long i = 0; i <= span; ++i) values.push_back(a + static_cast<long long>(i));
      }
      const std::string var = rule["var"].get<std::string>();
      for (const Json& v : values) {
        if (budget_.exhausted) return;
        Json inner = copyOf(scope, path, note);
        inner[var] = v;
        expandEntry(rest, path, inner, joinNote(note, var + "=" + argText(v)), depth + 1, level, out);
      }
      return;
    }

    // template: the template's keys, replaced by the keys given beside it.
    if (entry.contains("template")) {
      const Json& nameJson = entry["template"];
      if (!nameJson.is_string()) {
        error(path + "/template", note, "expected a template name, found " + jsonKind(nameJson));
        return;
      }
      const std::string name = nameJson.get<std::string>();
      auto found = templates_.find(name);
      if (found == templates_.end()) {
        error(path + "/template", note, "unknown template '" + name + "'");
        return;
      }
      const Json& body = found->second.body;
      // A template from an included file says where it comes from.
      const std::string origin =
          found->second.file == fileName_ ? "template " + name : "template " + name + " of " + found->second.file;
      Json inner = copyOf(scope, path, note);
      if (entry.contains("args")) {
        const Json& args = entry["args"];
        if (!args.is_object()) {
          error(path + "/args", note, "expected an object, found " + jsonKind(args));
          return;
        }
        for (auto& [k, v] : args.items()) inner[k] = substitute(v, scope, path + "/args/" + k, note);
      }
      Json merged = copyOf(body, path, note);
      for (auto& [k, v] : entry.items())
        if (k != "template" && k != "args") merged[k] = v;
      expandEntry(merged, path, inner, joinNote(note, origin), depth + 1, level, out);
      return;
    }

    if (entry.contains("args")) error(path + "/args", note, "\"args\" is only allowed beside \"template\"");

    ParsedObject obj;
    obj.file = &fileName_;
    obj.path = path;
    obj.note = note;
    obj.data = Json::object();
    for (auto& [k, v] : entry.items()) {
      if (k == "children" || k == "args") continue;
      obj.data[k] = substitute(v, scope, path + "/" + k, note);
    }
    if (entry.contains("children")) {
      // Children may instantiate templates whose children do the same: the template depth
      // starts again for each child, so the nesting of objects is bounded on its own.
      if (level + 1 >= kMaxObjectDepth)
        error(path + "/children", note,
              "objects nest too deeply (more than " + std::to_string(kMaxObjectDepth) +
                  " levels of children; does a template contain itself?)");
      else
        expandList(entry["children"], path + "/children", scope, note, level + 1, obj.children);
    }
    out.push_back(std::move(obj));
  }

  const Templates& templates_;
  const std::string& fileName_;  // the ParsedFile's own name: objects point at it
  ExpansionBudget& budget_;
  std::vector<std::string>& errors_;
};

// ---- building --------------------------------------------------------------------------

class SceneNode;

struct BuildContext {
  World* world = nullptr;
  std::vector<std::string> errors;
  struct Deferred {
    std::unique_ptr<SceneNode> value;
    std::function<void(const SceneValue&)> fn;
  };
  std::deque<Deferred> deferred;
};

// The SceneValue over a JSON node. Child views are made on demand and kept with their
// parent, so references handed out stay valid for as long as the parent does.
class SceneNode final : public SceneValue {
 public:
  SceneNode(const Json& json, const std::string* file, std::string path, BuildContext& ctx, GameObject* owner,
            const std::string* note)
      : json_(&json), file_(file), path_(std::move(path)), ctx_(&ctx), owner_(owner), note_(note) {}

  bool isNull() const override { return json_->is_null(); }
  bool isBool() const override { return json_->is_boolean(); }
  bool isNumber() const override { return json_->is_number(); }
  bool isString() const override { return json_->is_string(); }
  bool isArray() const override { return json_->is_array(); }
  bool isObject() const override { return json_->is_object(); }

  bool asBool() const override {
    if (json_->is_boolean()) return json_->get<bool>();
    expected("a bool");
    return false;
  }
  int asInt() const override {
    if (json_->is_number_integer()) {
      // An unsigned value beyond the signed range would wrap into it.
      auto v =
          json_->is_number_unsigned() && json_->get<std::uint64_t>() > INT64_MAX ? INT64_MAX : json_->get<long long>();
      if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int>(v);
      fail("integer out of range");
      return 0;
    }
    if (json_->is_number_float()) {
      double d = json_->get<double>();
      if (std::floor(d) == d && std::fabs(d) < 2.1e9) return static_cast<int>(d);
    }
    expected("an integer");
    return 0;
  }
  float asFloat() const override {
    if (json_->is_number()) {
      double d = json_->get<double>();
      if (std::isfinite(d) && std::fabs(d) < 3.0e38) return static_cast<float>(d);
      fail("number out of range");
      return 0.0f;
    }
    expected("a number");
    return 0.0f;
  }
  std::string asString() const override {
    if (json_->is_string()) return json_->get<std::string>();
    expected("a string");
    return {};
  }
  Vec2 asVec2() const override {
    float v[2] = {};
    if (!numbers(v, 2, 2)) expected("an array of 2 numbers");
    return {v[0], v[1]};
  }
  Vec3 asVec3() const override {
    float v[3] = {};
    if (!numbers(v, 3, 3)) expected("an array of 3 numbers");
    return {v[0], v[1], v[2]};
  }
  Color asColor() const override {
    if (json_->is_string()) {
      Color c;
      if (parseHexColor(json_->get<std::string>(), c)) return c;
      fail("expected a colour \"#rgb\", \"#rrggbb\" or \"#rrggbbaa\"");
      return Color::white();
    }
    float v[4] = {0, 0, 0, 1};
    if (!numbers(v, 3, 4)) {
      expected("a colour [r, g, b] or [r, g, b, a]");
      return Color::white();
    }
    return {v[0], v[1], v[2], v[3]};
  }

  std::size_t size() const override {
    if (json_->is_array() || json_->is_object()) return json_->size();
    expected("an array");
    return 0;
  }
  const SceneValue& at(std::size_t index) const override {
    auto it = indexed_.find(index);
    if (it != indexed_.end()) return *it->second;
    const Json* child = &nullJson();
    if (json_->is_array() && index < json_->size())
      child = &(*json_)[index];
    else if (json_->is_array())
      fail("has no entry " + std::to_string(index));
    else
      expected("an array");
    auto node = std::make_unique<SceneNode>(*child, file_, path_ + "/" + std::to_string(index), *ctx_, owner_, note_);
    return *indexed_.emplace(index, std::move(node)).first->second;
  }
  bool has(std::string_view key) const override { return json_->is_object() && json_->contains(key); }
  const SceneValue& at(std::string_view key) const override {
    auto it = keyed_.find(key);
    if (it != keyed_.end()) return *it->second;
    const Json* child = &nullJson();
    if (json_->is_object()) {
      auto found = json_->find(key);
      if (found != json_->end())
        child = &*found;
      else
        fail("missing key '" + std::string(key) + "'");
    } else {
      expected("an object");
    }
    auto node = std::make_unique<SceneNode>(*child, file_, path_ + "/" + std::string(key), *ctx_, owner_, note_);
    return *keyed_.emplace(std::string(key), std::move(node)).first->second;
  }
  std::vector<std::string> keys() const override {
    std::vector<std::string> out;
    if (json_->is_object())
      for (auto& [k, v] : json_->items()) out.push_back(k);
    return out;
  }

  GameObject* asObject() const override {
    if (json_->is_null()) return nullptr;
    if (!json_->is_string()) {
      expected("an object path");
      return nullptr;
    }
    std::string p = json_->get<std::string>();
    GameObject* found = nullptr;
    if (p == "." || p == "./") {
      found = owner_;
    } else if (p.starts_with("./")) {
      if (!owner_) {
        fail("relative path '" + p + "' outside a component");
        return nullptr;
      }
      found = owner_->find(std::string_view(p).substr(2));
    } else {
      found = ctx_->world->find(p);
    }
    if (!found) fail("no object at path '" + p + "'");
    return found;
  }
  std::shared_ptr<Texture> asTexture() const override {
    if (json_->is_null()) return nullptr;
    if (!json_->is_string()) {
      expected("a picture path");
      return nullptr;
    }
    auto t = ctx_->world->resources().loadTexture(json_->get<std::string>());
    if (!t) fail("picture '" + json_->get<std::string>() + "' not found");
    return t;
  }
  std::shared_ptr<AudioClip> asClip() const override {
    if (json_->is_null()) return nullptr;
    if (!json_->is_string()) {
      expected("a sound clip path");
      return nullptr;
    }
    auto c = ctx_->world->resources().loadClip(json_->get<std::string>());
    if (!c) fail("sound clip '" + json_->get<std::string>() + "' not found");
    return c;
  }

  World& world() const override { return *ctx_->world; }
  GameObject* owner() const override { return owner_; }
  std::string path() const override { return path_; }
  void fail(std::string_view message) const override {
    std::string e = *file_ + " " + path_ + ": " + std::string(message);
    if (note_ && !note_->empty()) e += " [" + *note_ + "]";
    ctx_->errors.push_back(std::move(e));
  }
  void later(std::function<void(const SceneValue&)> fn) const override {
    ctx_->deferred.push_back({std::make_unique<SceneNode>(*json_, file_, path_, *ctx_, owner_, note_), std::move(fn)});
  }

 private:
  void expected(const std::string& what) const { fail("expected " + what + ", found " + jsonKind(*json_)); }

  bool numbers(float* out, std::size_t minCount, std::size_t maxCount) const {
    if (!json_->is_array() || json_->size() < minCount || json_->size() > maxCount) return false;
    for (std::size_t i = 0; i < json_->size(); ++i) {
      if (!(*json_)[i].is_number()) return false;
      // A double beyond a float's range has no float value (the conversion is undefined).
      double d = (*json_)[i].get<double>();
      if (!std::isfinite(d) || std::fabs(d) >= 3.0e38) {
        at(i).fail("number out of range");
        out[i] = 0.0f;
        continue;
      }
      out[i] = static_cast<float>(d);
    }
    return true;
  }

  static bool parseHexColor(const std::string& s, Color& c) {
    if (s.empty() || s[0] != '#') return false;
    std::string h = s.substr(1);
    auto hex = [](char ch) -> int {
      if (ch >= '0' && ch <= '9') return ch - '0';
      if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
      if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
      return -1;
    };
    for (char ch : h)
      if (hex(ch) < 0) return false;
    float v[4] = {0, 0, 0, 1};
    if (h.size() == 3) {
      for (int i = 0; i < 3; ++i) v[i] = hex(h[i]) * 17 / 255.0f;
    } else if (h.size() == 6 || h.size() == 8) {
      for (std::size_t i = 0; i < h.size() / 2; ++i) v[i] = (hex(h[2 * i]) * 16 + hex(h[2 * i + 1])) / 255.0f;
    } else {
      return false;
    }
    c = {v[0], v[1], v[2], v[3]};
    return true;
  }

  const Json* json_;
  const std::string* file_;  // the file the value is written in
  std::string path_;
  BuildContext* ctx_;
  GameObject* owner_;
  const std::string* note_;
  mutable std::map<std::size_t, std::unique_ptr<SceneNode>> indexed_;
  mutable std::map<std::string, std::unique_ptr<SceneNode>, std::less<>> keyed_;
};

const char* const kObjectKeys[] = {
    "name", "active", "tag", "layer", "position", "rotation", "scale", "survivesSceneChange", "components"};

struct Built {
  const ParsedObject* parsed;
  GameObject* object;
};

class Builder {
 public:
  explicit Builder(BuildContext& ctx) : ctx_(ctx) {}

  // Pass 1: the objects with their names, placement and flags.
  void construct(const ParsedObject& p, GameObject* parent, std::vector<Built>& built) {
    SceneNode node(p.data, p.file, p.path, ctx_, nullptr, &p.note);
    for (auto& [k, v] : p.data.items())
      if (std::find_if(std::begin(kObjectKeys), std::end(kObjectKeys), [&](const char* s) { return k == s; }) ==
          std::end(kObjectKeys))
        node.at(k).fail("unknown key '" + k + "'");

    std::string name;
    if (!node.has("name")) {
      node.fail("missing key 'name'");
    } else {
      const SceneValue& n = node.at("name");
      // Object names may be given as integers: the balls are called "1" to "21".
      if (p.data["name"].is_number_integer())
        name = p.data["name"].dump();  // the digits as written, also beyond a 64-bit integer's range
      else
        name = n.asString();
      if (name.find('/') != std::string::npos) n.fail("an object name cannot contain '/'");
    }
    GameObject& o = ctx_.world->constructObject(name, parent);
    built.push_back({&p, &o});
    if (node.has("active")) o.setActive(node.at("active").asBool());
    if (node.has("tag")) o.setTag(node.at("tag").asString());
    if (node.has("layer")) {
      int layer = node.at("layer").asInt();
      if (layer < 0 || layer > 31) node.at("layer").fail("layer must be 0 to 31");
      o.setLayer(layer);
    }
    if (node.has("position")) o.transform().setLocalPosition(node.at("position").asVec3());
    if (node.has("rotation")) o.transform().setLocalEulerAngles(node.at("rotation").asVec3());
    if (node.has("scale")) o.transform().setLocalScale(node.at("scale").asVec3());
    if (node.has("survivesSceneChange")) {
      bool survives = node.at("survivesSceneChange").asBool();
      if (survives && parent) node.at("survivesSceneChange").fail("only a root object can survive a scene change");
      o.setSurvivesSceneChange(survives);
    }
    for (const ParsedObject& c : p.children) construct(c, &o, built);
  }

  // Pass 2: components and their settings.
  void addComponents(const Built& b) {
    const ParsedObject& p = *b.parsed;
    if (!p.data.contains("components")) return;
    const Json& list = p.data["components"];
    const std::string listPath = p.path + "/components";
    if (!list.is_array()) {
      SceneNode(list, p.file, listPath, ctx_, b.object, &p.note)
          .fail("expected an array of components, found " + jsonKind(list));
      return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
      // The node must outlive this pass: settings may keep child views for `later`.
      auto& node = *nodes_.emplace_back(
          std::make_unique<SceneNode>(list[i], p.file, listPath + "/" + std::to_string(i), ctx_, b.object, &p.note));
      if (!list[i].is_object()) {
        node.fail("expected a component object, found " + jsonKind(list[i]));
        continue;
      }
      if (!node.has("type")) {
        node.fail("missing key 'type'");
        continue;
      }
      std::string type = node.at("type").asString();
      if (type.empty()) continue;
      const TypeInfo* info = ctx_.world->registry().find(type);
      if (!info) {
        node.at("type").fail("unknown component type '" + type + "'");
        continue;
      }
      if (!info->creatable()) {
        node.at("type").fail("component type '" + type + "' cannot be created from a scene");
        continue;
      }
      Component& c = info->create(*b.object);
      for (auto& [k, v] : list[i].items()) {
        if (k == "type") continue;
        if (k == "enabled") {
          c.setEnabled(node.at("enabled").asBool());
          continue;
        }
        const SettingInfo* s = info->findSetting(k);
        if (!s) {
          node.at(k).fail("class " + type + " has no setting '" + k + "'");
          continue;
        }
        s->apply(c, node.at(k));
      }
    }
  }

 private:
  BuildContext& ctx_;
  std::vector<std::unique_ptr<SceneNode>> nodes_;
};

// Follows the reader through the text as a JSON path, so that faults the library reports
// without a position can name one, and stops it at kMaxJsonDepth levels of nesting (the
// reader itself does not recurse, but everything that walks the tree afterwards does).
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
    Expander expander(visible, file->fileName, budget_, errors_);
    // A file that is only included may hold nothing but templates or sections.
    if (root.contains("objects"))
      expander.expandList(root["objects"], "/objects", Json::object(), "", 0, file->objects);
    else if (!included)
      errors_.push_back(fileName + " /objects: missing key 'objects'");
    scene_.files.push_back(std::move(file));

    auto [it, inserted] = done_.emplace(key, std::move(visible));
    return &it->second;
  }

 private:
  bool parseJson(std::string_view text, const std::string& fileName, Json& root) {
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
      errors_.push_back(fileName + ": invalid JSON at line " + std::to_string(line) + ", column " +
                        std::to_string(col) + ": " + what);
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
  if (errors.size() != errorsBefore) return nullptr;
  return scene;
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

SceneLoadResult buildScene(World& world, const ParsedScene& scene) {
  SceneLoadResult result;
  BuildContext ctx;
  ctx.world = &world;

  // Sections (materials, ...) of every file come before the objects that refer to them.
  std::vector<std::unique_ptr<SceneNode>> sectionNodes;
  for (const auto& file : scene.files)
    for (auto& [k, v] : file->sections.items()) {
      auto& node =
          *sectionNodes.emplace_back(std::make_unique<SceneNode>(v, &file->fileName, "/" + k, ctx, nullptr, nullptr));
      const Registry::SectionLoader* loader = world.registry().findSection(k);
      if (!loader) {
        node.fail("unknown section '" + k + "'");
        continue;
      }
      (*loader)(world, node);
    }

  // The objects of all files are built as one scene, so a file may refer to objects of
  // another (the interface to the table, the table to the interface).
  Builder builder(ctx);
  std::vector<Built> built;
  std::vector<GameObject*> roots;
  for (const auto& file : scene.files)
    for (const ParsedObject& p : file->objects) {
      std::size_t first = built.size();
      builder.construct(p, nullptr, built);
      roots.push_back(built[first].object);
    }
  for (const Built& b : built) builder.addComponents(b);
  // Deferred bindings may defer again; run until none is left.
  while (!ctx.deferred.empty()) {
    BuildContext::Deferred d = std::move(ctx.deferred.front());
    ctx.deferred.pop_front();
    d.fn(*d.value);
  }

  if (!ctx.errors.empty()) {
    for (GameObject* r : roots) world.destroy(*r);
    result.errors = std::move(ctx.errors);
    return result;
  }
  for (GameObject* r : roots) world.endConstruction(*r);
  // Activation hooks may destroy objects; report only the roots still standing.
  for (GameObject* r : roots)
    if (!r->destroyed()) result.roots.push_back(r);
  result.ok = true;
  return result;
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
