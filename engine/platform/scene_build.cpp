// Scene files, third part: a parsed scene built into the world on the main thread, in
// four passes: objects, components with their settings, deferred bindings, activation.
// Every fault is collected with its JSON path; a scene with any fault is torn down again
// before activation, so nothing half-built is ever live.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>

#include "engine/core/object.h"
#include "engine/core/printable.h"
#include "engine/core/registry.h"
#include "engine/core/scene_value.h"
#include "engine/platform/resources.h"
#include "engine/platform/scene_parsed.h"
#include "engine/platform/world.h"

namespace engine {

using scene_detail::jsonKind;
using scene_detail::nullJson;

namespace {

// Declared ahead because the context and the nodes refer to each other.
class SceneNode;

// Shared by every node of one build, which report faults and queue bindings through it. It lives
// on the stack of buildScene(), and nodes keep a plain pointer to it, so no node may be used after
// that call.
struct BuildContext {
  World* world = nullptr;
  std::vector<std::string> errors;
  struct Deferred {
    std::unique_ptr<SceneNode> value;
    std::function<void(const SceneValue&)> fn;
  };
  // First in, first out: later() appends and buildScene() takes from the front.
  std::deque<Deferred> deferred;
};

// The SceneValue over a JSON node. Child views are made on demand and kept with their
// parent, so references handed out stay valid for as long as the parent does.
class SceneNode final : public SceneValue {
 public:
  // The JSON, file name and note are kept as pointers, so the parsed scene must outlive the node;
  // only the path is the node's own.
  SceneNode(const Json& json, const std::string* file, std::string path, BuildContext& ctx, GameObject* owner,
            const std::string* note)
      : json_(&json), file_(file), path_(std::move(path)), ctx_(&ctx), owner_(owner), note_(note) {}

  bool isNull() const override { return json_->is_null(); }
  bool isBool() const override { return json_->is_boolean(); }
  bool isNumber() const override { return json_->is_number(); }
  bool isString() const override { return json_->is_string(); }
  bool isArray() const override { return json_->is_array(); }
  bool isObject() const override { return json_->is_object(); }

  // Like the other conversions, this records a fault on a mismatch and returns a neutral value
  // instead of throwing. The build can then go on and collect further faults in one run.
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
      // The value is still 64 bits wide here, so 3000000000 is caught as out of range instead of
      // being cut to another number.
      if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int>(v);
      fail("integer out of range");
      return 0;
    }
    if (json_->is_number_float()) {
      double d = json_->get<double>();
      // A whole number written as a float is accepted: 3.0 gives 3, while 3.5 is a fault. The
      // limit lies below 2147483647, so the cast cannot overflow; a larger whole float such as 3e9
      // falls through to the fault below. NaN fails the first comparison.
      if (std::floor(d) == d && std::fabs(d) < 2.1e9) return static_cast<int>(d);
    }
    expected("an integer");
    return 0;
  }
  float asFloat() const override {
    if (json_->is_number()) {
      double d = json_->get<double>();
      // The limit lies a little under the largest float, about 3.4e38, so the narrowing is
      // defined.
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
    // Alpha starts at 1, so a colour of three numbers is opaque. The faulty case returns white,
    // not the entries read so far.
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
    // A missing entry becomes a view over a shared null value, so the caller gets a valid
    // reference even after a fault. Converting that view, for instance with asInt(), then records
    // a second fault. The view is cached like any other, so asking this parent again does not
    // repeat the first one.
    const Json* child = &nullJson();
    if (json_->is_array() && index < json_->size())
      child = &(*json_)[index];
    else if (json_->is_array())
      fail("has no entry " + std::to_string(index));
    else
      expected("an array");
    // The child extends the path by its index, as in "/materials/2", and inherits the file, owner
    // and note, so its faults can be traced to the same place.
    auto node = std::make_unique<SceneNode>(*child, file_, path_ + "/" + std::to_string(index), *ctx_, owner_, note_);
    return *indexed_.emplace(index, std::move(node)).first->second;
  }
  // Never records a fault, which makes it the way to test for an optional key before at(), where a
  // missing key is one.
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
  // A value that is not an object gives an empty list without a fault.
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
    // Without an owner, as in a section, this yields null and ends in the "no object" fault below.
    if (p == "." || p == "./") {
      found = owner_;
    } else if (p.starts_with("./")) {
      if (!owner_) {
        fail("relative path '" + p + "' outside a component");
        return nullptr;
      }
      // Dropping the first two characters turns "./Legs/Left" into "Legs/Left", looked up from the
      // owner.
      found = owner_->find(std::string_view(p).substr(2));
    } else {
      // Sections are loaded before any object of the scene is constructed, so a section that
      // refers to one has to put the lookup into later().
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
    // The scene's fault says why the picture failed; the resources do not warn as well.
    std::string why;
    auto t = ctx_->world->resources().loadTextureOrSayWhy(json_->get<std::string>(), why);
    // The fallback text covers a load that failed without giving a reason.
    if (!t) fail("picture '" + json_->get<std::string>() + "': " + (why.empty() ? "not found" : why));
    return t;
  }
  std::shared_ptr<AudioClip> asClip() const override {
    if (json_->is_null()) return nullptr;
    if (!json_->is_string()) {
      expected("a sound clip path");
      return nullptr;
    }
    // Unlike the picture call above, loadClip() logs the reason itself when the load first fails,
    // so the fault here only names the clip.
    auto c = ctx_->world->resources().loadClip(json_->get<std::string>());
    if (!c) fail("sound clip '" + json_->get<std::string>() + "' not found");
    return c;
  }

  World& world() const override { return *ctx_->world; }
  Services& services() const override { return *ctx_->world; }
  GameObject* owner() const override { return owner_; }
  std::string path() const override { return path_; }
  void fail(std::string_view message) const override {
    std::string e = *file_ + " " + path_ + ": " + std::string(message);
    if (note_ && !note_->empty()) e += " [" + *note_ + "]";
    ctx_->errors.push_back(std::move(e));
  }
  void later(std::function<void(const SceneValue&)> fn) const override {
    // The queue entry owns a new node over the same JSON, so the binding does not depend on how
    // long this view lives. The function may use that node only during its call, because the entry
    // is destroyed afterwards.
    ctx_->deferred.push_back({std::make_unique<SceneNode>(*json_, file_, path_, *ctx_, owner_, note_), std::move(fn)});
  }

 private:
  void expected(const std::string& what) const { fail("expected " + what + ", found " + jsonKind(*json_)); }

  // `out` needs room for maxCount values. False means the wrong shape, which the caller reports.
  // An entry out of range reports itself and the result is still true, so one mistake does not
  // give two faults.
  bool numbers(float* out, std::size_t minCount, std::size_t maxCount) const {
    if (!json_->is_array() || json_->size() < minCount || json_->size() > maxCount) return false;
    for (std::size_t i = 0; i < json_->size(); ++i) {
      if (!(*json_)[i].is_number()) return false;
      // A double beyond a float's range has no float value (the conversion is undefined).
      double d = (*json_)[i].get<double>();
      if (!std::isfinite(d) || std::fabs(d) >= 3.0e38) {
        // Going through at(i) puts the entry's index into the path of the fault.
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
    // A lone "#" passes this loop with nothing to test and is refused by its length further down.
    for (char ch : h)
      if (hex(ch) < 0) return false;
    float v[4] = {0, 0, 0, 1};
    if (h.size() == 3) {
      // Multiplying by 17 doubles a digit, since d * 17 = d * 16 + d: "#f80" reads as "#ff8800",
      // that is 255, 136 and 0 before the division by 255.
      for (int i = 0; i < 3; ++i) v[i] = hex(h[i]) * 17 / 255.0f;
    } else if (h.size() == 6 || h.size() == 8) {
      // Six digits fill three entries and leave alpha at 1; eight fill alpha as well.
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
  // Set only for component nodes and the views made from them; the nodes of sections and of the
  // objects themselves have none.
  GameObject* owner_;
  // Null for section nodes, which is why fail() tests the pointer before the text.
  const std::string* note_;
  // Mutable because at() is const for its callers but creates and keeps the child view on first
  // use.
  mutable std::map<std::size_t, std::unique_ptr<SceneNode>> indexed_;
  mutable std::map<std::string, std::unique_ptr<SceneNode>, std::less<>> keyed_;
};

// A key that construct() or addComponents() reads must be listed here, or construct() reports it
// as unknown.
const char* const kObjectKeys[] = {
    "name", "active", "tag", "layer", "position", "rotation", "scale", "survivesSceneChange", "components"};

// Links an object to the parsed data it came from, so that the second pass can find its
// components.
struct Built {
  const ParsedObject* parsed;
  GameObject* object;
};

class Builder {
 public:
  explicit Builder(BuildContext& ctx) : ctx_(ctx) {}

  // Pass 1: the objects with their names, placement and flags.
  void construct(const ParsedObject& p, GameObject* parent, std::vector<Built>& built) {
    // This node and its views end with the call, which is enough because the values are read at
    // once. It has no owner, since the object does not exist yet.
    SceneNode node(p.data, p.file, p.path, ctx_, nullptr, &p.note);
    for (auto& item : p.data.items()) {
      const std::string& k = item.key();
      if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), k) == std::end(kObjectKeys))
        node.at(k).fail("unknown key '" + k + "'");
    }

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
    // The object is made even when its name is missing or faulty, so its other keys, its children
    // and its components are still checked in the same run.
    GameObject& o = ctx_.world->constructObject(name, parent);
    // Recorded before the recursion into the children, so a parent precedes its descendants;
    // buildScene() relies on this to find the root.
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
      // A temporary node is enough here: it only formats the fault and is gone at the end of the
      // statement.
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
      // asString() has already reported a value that is not a string and returned an empty one, so
      // no second fault about an unknown type is added.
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
      // The component is attached before its settings are read, and a faulty setting does not stop
      // the ones after it.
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
        // The child view belongs to `node`, which nodes_ keeps, so a reference to it stays valid
        // until the builder goes.
        s->apply(c, node.at(k));
      }
    }
  }

 private:
  BuildContext& ctx_;
  // The builder is a local of buildScene(), so these nodes last beyond the loop that runs the
  // deferred bindings.
  std::vector<std::unique_ptr<SceneNode>> nodes_;
};

}  // namespace

SceneLoadResult buildScene(World& world, const ParsedScene& scene, const std::function<void()>& beforeActivation) {
  SceneLoadResult result;
  BuildContext ctx;
  ctx.world = &world;

  // Sections (materials, ...) of every file come before the objects that refer to them.
  std::vector<std::unique_ptr<SceneNode>> sectionNodes;
  for (const auto& file : scene.files)
    for (auto& [k, v] : file->sections.items()) {
      auto& node =
          *sectionNodes.emplace_back(std::make_unique<SceneNode>(v, &file->fileName, "/" + k, ctx, nullptr, nullptr));
      // The section's key selects its loader. An unknown key is a fault, and the remaining
      // sections are still loaded.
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
      // construct() appends the root first, so this index is the root's place in `built`. An index
      // stays right when the vector grows and moves its elements.
      std::size_t first = built.size();
      builder.construct(p, nullptr, built);
      roots.push_back(built[first].object);
    }
  // Starts only when the objects of all files exist, so a setting can name an object that appears
  // later in the files.
  for (const Built& b : built) builder.addComponents(b);
  // Deferred bindings may defer again; run until none is left.
  while (!ctx.deferred.empty()) {
    // The entry is taken out of the queue before it runs, so anything its function defers joins
    // the end of what remains. `d` keeps the function and its node alive during the call.
    BuildContext::Deferred d = std::move(ctx.deferred.front());
    ctx.deferred.pop_front();
    d.fn(*d.value);
  }

  // Tested only now because deferred bindings can record faults too. Destroying the roots and
  // returning here skips both beforeActivation and endConstruction().
  if (!ctx.errors.empty()) {
    for (GameObject* r : roots) world.destroy(*r);
    // The faults quote the files' keys and values: what a terminal would act on is escaped.
    for (std::string& e : ctx.errors) result.errors.push_back(printable(e));
    return result;
  }
  // Called only when the scene has no fault, so whatever the caller does here does not happen for
  // a scene that fails to build.
  if (beforeActivation) beforeActivation();
  // `roots` keeps plain pointers across these calls, and the loop below reads destroyed() through
  // them, so an object destroyed by a hook must still be readable until this function returns.
  for (GameObject* r : roots) world.endConstruction(*r);
  // Activation hooks may destroy objects; report only the roots still standing.
  for (GameObject* r : roots)
    if (!r->destroyed()) result.roots.push_back(r);
  result.ok = true;
  return result;
}

}  // namespace engine
