/*
 * Looks up component classes by name or by C++ type and, through the record found, runs an
 * operation or reads a field by its name. A call goes from the component's type to its TypeInfo,
 * then to the named entry, whose stored function does the work. Each failed step in a call or
 * field read is logged with the object's path and ends it without running that function. Types
 * must be added before components of that class can be reached this way.
 */
#include "engine/core/registry.h"


#include "engine/core/float_text.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace engine {

const char* argKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "nothing";
    case ArgKind::Int: return "an int";
    case ArgKind::Float: return "a float";
    case ArgKind::Bool: return "a bool";
    case ArgKind::String: return "a string";
  }
  return "?";
}

// The numbers are positions in the Arg variant, so reordering its alternatives means changing
// these cases too.
ArgKind argKindOf(const Arg& arg) {
  switch (arg.index()) {
    case 1: return ArgKind::Int;
    case 2: return ArgKind::Float;
    case 3: return ArgKind::Bool;
    case 4: return ArgKind::String;
    default: return ArgKind::None;
  }
}

// FieldValue has no empty alternative, so its positions are one lower than Arg's: an int is 0 here
// and 1 there.
std::string fieldValueText(const FieldValue& value) {
  switch (value.index()) {
    case 0: return std::to_string(std::get<int>(value));
    case 1: return shortestText(std::get<float>(value));
    case 2: return std::get<bool>(value) ? "True" : "False";
    default: return std::get<std::string>(value);
  }
}

const OperationInfo* TypeInfo::findOperation(std::string_view name) const {
  auto it = operations_.find(name);
  return it == operations_.end() ? nullptr : &it->second;
}

const FieldInfo* TypeInfo::findField(std::string_view name) const {
  auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : &it->second;
}

const SettingInfo* TypeInfo::findSetting(std::string_view name) const {
  auto it = settings_.find(name);
  return it == settings_.end() ? nullptr : &it->second;
}

// Names come out in the map's sorted order, not the order of registration.
std::vector<std::string> TypeInfo::operationNames() const {
  std::vector<std::string> out;
  for (auto& [k, v] : operations_) out.push_back(k);
  return out;
}

std::vector<std::string> TypeInfo::settingNames() const {
  std::vector<std::string> out;
  for (auto& [k, v] : settings_) out.push_back(k);
  return out;
}

// A name already present returns its existing record and ignores `type`. byName_ owns the records
// on the heap, so the pointers in byType_ and in the builders stay valid as the maps grow.
TypeInfo& Registry::addType(const std::string& name, std::type_index type) {
  auto it = byName_.find(name);
  if (it != byName_.end()) return *it->second;
  auto info = std::make_unique<TypeInfo>(name, type);
  TypeInfo& ref = *info;
  byName_.emplace(name, std::move(info));
  // emplace keeps an existing entry, so a class added under two names is found by type as the
  // first.
  byType_.emplace(type, &ref);
  return ref;
}

const TypeInfo* Registry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::typeOf(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

// The match is on the exact class: registering a base does not cover classes derived from it.
const TypeInfo* Registry::typeOf(const Component& component) const { return typeOf(std::type_index(typeid(component))); }

bool Registry::call(Component& target, std::string_view operation, const Arg& arg) const {
  const TypeInfo* info = typeOf(target);
  const std::string where = target.gameObject().path();
  if (!info) {
    log::error("call '" + std::string(operation) + "' on " + where + ": its class is not registered");
    return false;
  }
  const OperationInfo* op = info->findOperation(operation);
  if (!op) {
    log::error("call on " + where + ": class " + info->name() + " has no operation '" + std::string(operation) + "'");
    return false;
  }
  ArgKind given = argKindOf(arg);
  // Kinds must match exactly, with no conversion: int 3 for a float operation is refused as "takes
  // a float, given an int". The stored function relies on this, since its std::get would throw on
  // another kind.
  if (given != op->kind) {
    log::error("call " + info->name() + "." + std::string(operation) + " on " + where + ": takes " +
               argKindName(op->kind) + ", given " + argKindName(given));
    return false;
  }
  op->call(target, arg);
  return true;
}

std::optional<FieldValue> Registry::readField(const Component& target, std::string_view field) const {
  const TypeInfo* info = typeOf(target);
  const std::string where = target.gameObject().path();
  if (!info) {
    log::error("read field '" + std::string(field) + "' on " + where + ": its class is not registered");
    return std::nullopt;
  }
  const FieldInfo* f = info->findField(field);
  if (!f) {
    log::error("read field on " + where + ": class " + info->name() + " has no readable field '" +
               std::string(field) + "'");
    return std::nullopt;
  }
  return f->get(f->isStatic ? nullptr : &target);
}

const Registry::SectionLoader* Registry::findSection(std::string_view name) const {
  auto it = sections_.find(name);
  return it == sections_.end() ? nullptr : &it->second;
}

}  // namespace engine
