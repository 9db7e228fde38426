// Interface events: persistent handlers that name an operation of a registered component
// (a button's click calls GameManager.switchScreen("Settings")), plus code listeners.
//
// A persistent handler either passes a fixed argument (int, float, bool or string) or, on
// an event that carries a value (a slider's float, a toggle's bool, an input's string),
// passes that value; the operation must take that kind or nothing. The target is kept by
// its path and looked up when the event fires, so a handler never holds a dangling object.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/registry.h"

namespace engine {

class GameObject;
class SceneValue;
class Services;

struct PersistentCall {
  std::string targetPath;  // absolute object path
  std::string component;   // registered class name
  std::string operation;
  ArgKind operationKind = ArgKind::None;
  bool fixedArgument = false;  // true: `argument` is passed; false: the event's value
  Arg argument;
};

class UiEventBase {
 public:
  // `valueKind` is what the event carries (None for clicks and pointer events).
  explicit UiEventBase(ArgKind valueKind) : valueKind_(valueKind) {}

  // Adds a persistent handler. Returns false and logs an error naming the object, the
  // class and the operation when it does not resolve or the argument kind does not fit.
  bool addPersistent(GameObject& target, std::string_view component, std::string_view operation,
                     std::optional<Arg> argument = std::nullopt);
  const std::vector<PersistentCall>& persistentCalls() const { return persistent_; }
  void clearPersistent() { persistent_.clear(); }
  ArgKind valueKind() const { return valueKind_; }

  // Reads a list of handler objects from a scene file:
  //   [{"target": "cueBall", "component": "GameManager", "op": "switchScreen", "arg": "Settings"}]
  // Targets resolve once every component of the scene exists; faults are load errors at
  // the handler's JSON path.
  void readScene(const SceneValue& list);

  // Checks a handler and fills `out`; returns the fault, or an empty string.
  std::string resolve(GameObject& target, std::string_view component, std::string_view operation,
                      const std::optional<Arg>& argument, PersistentCall& out) const;

 protected:
  void invokePersistent(Services& services, const Arg& value) const;

 private:
  ArgKind valueKind_;
  std::vector<PersistentCall> persistent_;
};

// An event without a value (click, pointer down, pointer up).
class UiEvent : public UiEventBase {
 public:
  UiEvent() : UiEventBase(ArgKind::None) {}
  void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void removeAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }
  // Persistent handlers first, in their order, then code listeners.
  void invoke(Services& services) const;

 private:
  std::vector<std::function<void()>> listeners_;
};

template <class T>
constexpr ArgKind argKindFor() {
  if constexpr (std::is_same_v<T, float>) return ArgKind::Float;
  else if constexpr (std::is_same_v<T, bool>) return ArgKind::Bool;
  else if constexpr (std::is_same_v<T, int>) return ArgKind::Int;
  else return ArgKind::String;
}

// An event carrying a value: float (slider), bool (toggle) or std::string (input).
template <class T>
class UiValueEvent : public UiEventBase {
 public:
  UiValueEvent() : UiEventBase(argKindFor<T>()) {}
  void addListener(std::function<void(const T&)> fn) { listeners_.push_back(std::move(fn)); }
  void removeAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }
  void invoke(Services& services, const T& value) const {
    invokePersistent(services, Arg(value));
    auto copy = listeners_;  // a listener may add or remove listeners
    for (auto& fn : copy) fn(value);
  }

 private:
  std::vector<std::function<void(const T&)>> listeners_;
};

}  // namespace engine
