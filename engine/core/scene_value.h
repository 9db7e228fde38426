// A read-only view of one value in a scene file, handed to component settings and section
// loaders. It hides the JSON library, knows its JSON path for error messages and resolves
// object paths and resource paths. Reading a value of the wrong kind records a load error
// at this path (the whole load then fails with every error listed) and yields a default.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class GameObject;
class World;
class Services;
class Texture;
class AudioClip;

class SceneValue {
 public:
  virtual ~SceneValue() = default;

  virtual bool isNull() const = 0;
  virtual bool isBool() const = 0;
  virtual bool isNumber() const = 0;
  virtual bool isString() const = 0;
  virtual bool isArray() const = 0;
  virtual bool isObject() const = 0;

  virtual bool asBool() const = 0;
  virtual int asInt() const = 0;
  virtual float asFloat() const = 0;
  virtual std::string asString() const = 0;
  // [x, y], [x, y, z]; colours as [r, g, b] or [r, g, b, a] from 0 to 1, or "#rgb", "#rrggbb",
  // "#rrggbbaa".
  virtual Vec2 asVec2() const = 0;
  virtual Vec3 asVec3() const = 0;
  virtual Color asColor() const = 0;

  virtual std::size_t size() const = 0;                    // arrays
  virtual const SceneValue& at(std::size_t index) const = 0;
  virtual bool has(std::string_view key) const = 0;        // objects
  virtual const SceneValue& at(std::string_view key) const = 0;  // records an error if absent
  virtual std::vector<std::string> keys() const = 0;

  // An absolute object path ("Canvas/AllParent/InGame"); every object of the scene exists
  // by the time component settings are read. Records an error when it does not resolve.
  virtual GameObject* asObject() const = 0;
  // A resource path without extension ("GuiBalls/3"); records an error when it does not load.
  virtual std::shared_ptr<Texture> asTexture() const = 0;
  virtual std::shared_ptr<AudioClip> asClip() const = 0;

  virtual World& world() const = 0;
  // What the scene's components reach (the render scene's meshes and materials, ...).
  virtual Services& services() const = 0;
  // The object whose component is being read (nullptr in a section loader).
  virtual GameObject* owner() const = 0;
  virtual std::string path() const = 0;  // JSON path such as "/objects/3/components/1/radius"
  virtual void fail(std::string_view message) const = 0;
  // Runs `fn` with this same value once every component of the scene exists (button
  // bindings resolve their targets there). Errors it records carry this value's path.
  virtual void later(std::function<void(const SceneValue&)> fn) const = 0;

  void read(bool& v) const { v = asBool(); }
  void read(int& v) const { v = asInt(); }
  void read(float& v) const { v = asFloat(); }
  void read(std::string& v) const { v = asString(); }
  void read(Vec2& v) const { v = asVec2(); }
  void read(Vec3& v) const { v = asVec3(); }
  void read(Color& v) const { v = asColor(); }
  void read(GameObject*& v) const { v = asObject(); }
  void read(std::shared_ptr<Texture>& v) const { v = asTexture(); }
  void read(std::shared_ptr<AudioClip>& v) const { v = asClip(); }
  template <class E>
    requires std::is_enum_v<E>
  void read(E& v) const {
    v = static_cast<E>(asInt());
  }
  template <class M>
  void read(std::vector<M>& v) const {
    v.clear();
    for (std::size_t i = 0; i < size(); ++i) {
      M m{};
      at(i).read(m);
      v.push_back(std::move(m));
    }
  }
  template <class M, std::size_t N>
  void read(std::array<M, N>& v) const {
    if (size() != N) fail("expected an array of " + std::to_string(N) + " entries");
    for (std::size_t i = 0; i < N && i < size(); ++i) at(i).read(v[i]);
  }
};

}  // namespace engine
