// Names as data. Every component class that a scene file can name, and every behaviour
// whose operations or fields are reached by name (scheduled calls, button bindings,
// message-box answers, text and toggle bindings), registers here:
//
//   registry.add<GameManager>("GameManager")
//       .op("hitTheBall", &GameManager::hitTheBall)        // void(float)
//       .field("version", &GameManager::version)            // readable by name
//       .staticField("soundEnabled", &GameManager::soundEnabled)
//       .setting("ballsLayerMask", &GameManager::ballsLayerMask);  // settable from a scene
//
// An operation takes nothing, an int, a float, a bool or a string. A call of an unknown name
// is an error naming the object, the class and the missing name.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene_value.h"

namespace engine {

class Component;
class GameObject;
class Services;

enum class ArgKind { None, Int, Float, Bool, String };
using Arg = std::variant<std::monostate, int, float, bool, std::string>;
using FieldValue = std::variant<int, float, bool, std::string>;

const char* argKindName(ArgKind kind);
ArgKind argKindOf(const Arg& arg);
// Text of a field value as the interface shows it: integers in decimal, floats in their
// shortest form, bools as "True"/"False", strings as they are.
std::string fieldValueText(const FieldValue& value);

struct OperationInfo {
  ArgKind kind = ArgKind::None;
  std::function<void(Component&, const Arg&)> call;
};

struct FieldInfo {
  bool isStatic = false;
  std::function<FieldValue(const Component*)> get;  // instance is null for static fields
};

struct SettingInfo {
  std::function<void(Component&, const SceneValue&)> apply;
};

class TypeInfo {
 public:
  TypeInfo(std::string name, std::type_index type) : name_(std::move(name)), type_(type) {}
  const std::string& name() const { return name_; }
  std::type_index type() const { return type_; }

  const OperationInfo* findOperation(std::string_view name) const;
  const FieldInfo* findField(std::string_view name) const;
  const SettingInfo* findSetting(std::string_view name) const;
  std::vector<std::string> operationNames() const;
  std::vector<std::string> settingNames() const;

  // Adds a new instance of this class to `object` (scene loading).
  Component& create(GameObject& object) const { return create_(object); }
  bool creatable() const { return static_cast<bool>(create_); }

 private:
  template <class T>
  friend class TypeBuilder;
  friend class Registry;
  std::string name_;
  std::type_index type_;
  std::function<Component&(GameObject&)> create_;
  std::map<std::string, OperationInfo, std::less<>> operations_;
  std::map<std::string, FieldInfo, std::less<>> fields_;
  std::map<std::string, SettingInfo, std::less<>> settings_;
};

namespace detail {
template <class M>
FieldValue toFieldValue(const M& v) {
  if constexpr (std::is_same_v<M, bool>)
    return v;
  else if constexpr (std::is_enum_v<M>)
    return static_cast<int>(v);
  else if constexpr (std::is_integral_v<M>)
    return static_cast<int>(v);
  else if constexpr (std::is_floating_point_v<M>)
    return static_cast<float>(v);
  else if constexpr (std::is_convertible_v<M, std::string>)
    return std::string(v);
  else
    static_assert(sizeof(M) == 0, "field type cannot be read by name");
}
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(&info) {}

  TypeBuilder& op(std::string name, void (T::*fn)()) {
    return add(std::move(name), ArgKind::None, [fn](Component& c, const Arg&) { (static_cast<T&>(c).*fn)(); });
  }
  TypeBuilder& op(std::string name, void (T::*fn)(int)) {
    return add(std::move(name), ArgKind::Int,
               [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(std::get<int>(a)); });
  }
  TypeBuilder& op(std::string name, void (T::*fn)(float)) {
    return add(std::move(name), ArgKind::Float,
               [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(std::get<float>(a)); });
  }
  TypeBuilder& op(std::string name, void (T::*fn)(bool)) {
    return add(std::move(name), ArgKind::Bool,
               [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(std::get<bool>(a)); });
  }
  TypeBuilder& op(std::string name, void (T::*fn)(std::string)) {
    return add(std::move(name), ArgKind::String,
               [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(std::get<std::string>(a)); });
  }
  TypeBuilder& op(std::string name, void (T::*fn)(const std::string&)) {
    return add(std::move(name), ArgKind::String,
               [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(std::get<std::string>(a)); });
  }
  // An operation taking an enumeration is called with its integer value.
  template <class E>
  requires std::is_enum_v<E> TypeBuilder& op(std::string name, void (T::*fn)(E)) {
    return add(std::move(name), ArgKind::Int,
               [fn](Component& c, const Arg& a) { (static_cast<T&>(c).*fn)(static_cast<E>(std::get<int>(a))); });
  }

  // Members may be declared in a base of T (the game groups a class's state in bases).
  template <class M, class B>
  requires std::is_base_of_v<B, T> TypeBuilder& field(std::string name, M B::*baseMember) {
    M T::*member = baseMember;
    FieldInfo f;
    f.get = [member](const Component* c) { return detail::toFieldValue(static_cast<const T*>(c)->*member); };
    info_->fields_[std::move(name)] = std::move(f);
    return *this;
  }
  template <class M>
  TypeBuilder& staticField(std::string name, M* variable) {
    FieldInfo f;
    f.isStatic = true;
    f.get = [variable](const Component*) { return detail::toFieldValue(*variable); };
    info_->fields_[std::move(name)] = std::move(f);
    return *this;
  }

  // A setting a scene file may give; the member is read with SceneValue::read.
  template <class M, class B>
  requires std::is_base_of_v<B, T> TypeBuilder& setting(std::string name, M B::*baseMember) {
    M T::*member = baseMember;
    SettingInfo s;
    s.apply = [member](Component& c, const SceneValue& v) { v.read(static_cast<T&>(c).*member); };
    info_->settings_[std::move(name)] = std::move(s);
    return *this;
  }
  TypeBuilder& setting(std::string name, std::function<void(T&, const SceneValue&)> apply) {
    SettingInfo s;
    s.apply = [apply = std::move(apply)](Component& c, const SceneValue& v) { apply(static_cast<T&>(c), v); };
    info_->settings_[std::move(name)] = std::move(s);
    return *this;
  }

 private:
  TypeBuilder& add(std::string name, ArgKind kind, std::function<void(Component&, const Arg&)> fn) {
    info_->operations_[std::move(name)] = OperationInfo{kind, std::move(fn)};
    return *this;
  }
  TypeInfo* info_;
};

class Registry {
 public:
  Registry() = default;
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Registers class T under `name` (once; a second add of the same name extends it).
  template <class T>
  TypeBuilder<T> add(std::string name) {
    TypeInfo& info = addType(name, std::type_index(typeid(T)));
    if constexpr (std::is_default_constructible_v<T>) {
      info.create_ = [](GameObject& o) -> Component& { return attachNew<T>(o); };
    }
    return TypeBuilder<T>(info);
  }

  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* typeOf(const Component& component) const;
  const TypeInfo* typeOf(std::type_index type) const;

  // Calls `operation` on `target` with `arg`. On an unknown name or a wrong argument kind
  // logs an error naming the object path, the class and the name, and returns false.
  bool call(Component& target, std::string_view operation, const Arg& arg = {}) const;
  // Reads a field by name; nullopt (and an error in the log) when it does not exist.
  std::optional<FieldValue> readField(const Component& target, std::string_view field) const;

  // Top-level sections of scene files other than "objects" and "templates" (for example
  // "materials"): each is handed to its loader before the objects are built.
  using SectionLoader = std::function<void(Services&, const SceneValue&)>;
  void addSection(std::string name, SectionLoader loader) { sections_[std::move(name)] = std::move(loader); }
  const SectionLoader* findSection(std::string_view name) const;

 private:
  template <class T>
  static Component& attachNew(GameObject& o);
  TypeInfo& addType(const std::string& name, std::type_index type);

  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
  std::map<std::string, SectionLoader, std::less<>> sections_;
};

}  // namespace engine

#include "engine/core/object.h"

namespace engine {
template <class T>
Component& Registry::attachNew(GameObject& o) {
  return o.addComponent<T>();
}
}  // namespace engine

namespace engine {
// Registers every engine component class that scene files can name (physics, interface,
// rendering, sound, ...). The World calls it once when it is created.
void registerEngineTypes(Registry& registry);
}  // namespace engine
