/*
 * Binds interface events to component operations by name and calls them when the event fires.
 * Handlers added from code and those read from a scene list both pass through resolve, which turns
 * names and an optional argument into a PersistentCall, and only calls without a fault are stored.
 * Firing looks each target up again by path in the current scene, then calls the operation through
 * the registry. Plain events run their code listeners after that.
 */
#include "engine/ui/ui_event.h"

#include <cmath>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/scene_value.h"
#include "engine/core/scene.h"
#include "engine/core/services.h"

namespace engine {

// Checks run from the class to the target's component, the operation and last the argument, and
// the first fault found is returned.
std::string UiEventBase::resolve(GameObject& target, std::string_view component, std::string_view operation,
                                 const std::optional<Arg>& argument, PersistentCall& out) const {
  const std::string where = "handler on " + target.path() + ": ";
  Registry& registry = target.scene().services().registry();
  const TypeInfo* type = registry.find(component);
  if (!type) return where + "unknown component class \"" + std::string(component) + "\"";
  if (!target.getComponent(component))
    return where + "object " + target.path() + " has no " + std::string(component) + " component";
  const OperationInfo* op = type->findOperation(operation);
  if (!op) return where + std::string(component) + " has no operation \"" + std::string(operation) + "\"";

  // These fields are written before the argument is checked, so `out` can be partly filled when a
  // fault comes back; callers must use it only when the returned string is empty.
  out.targetPath = target.path();
  out.component = std::string(component);
  out.operation = std::string(operation);
  out.operationKind = op->kind;
  out.fixedArgument = argument.has_value();
  out.argument = {};
  const std::string opName = std::string(component) + "." + std::string(operation);
  if (argument) {
    ArgKind given = argKindOf(*argument);
    if (op->kind == ArgKind::None)
      return where + opName + " takes no argument but the handler gives " + argKindName(given);
    // The one conversion between kinds: a fixed int 3 for a float operation is stored as 3.0f. A
    // float for an int operation is refused below.
    if (op->kind == ArgKind::Float && given == ArgKind::Int) {
      out.argument = static_cast<float>(std::get<int>(*argument));
    } else if (op->kind != given) {
      return where + opName + " takes " + argKindName(op->kind) + " but the handler gives " + argKindName(given);
    } else {
      out.argument = *argument;
    }
  } else if (op->kind != ArgKind::None && op->kind != valueKind_) {
    // Without a fixed argument the kinds must match exactly: a float event cannot drive an int
    // operation. An operation that takes nothing fits any event.
    return where + opName + " takes " + argKindName(op->kind) + (valueKind_ == ArgKind::None ? "; give an \"arg\"" : std::string(" but the event passes ") + argKindName(valueKind_));
  }
  return {};
}

bool UiEventBase::addPersistent(GameObject& target, std::string_view component, std::string_view operation,
                                std::optional<Arg> argument) {
  PersistentCall call;
  std::string fault = resolve(target, component, operation, argument, call);
  if (!fault.empty()) {
    log::error(fault);
    return false;
  }
  // Duplicates are kept, so a handler added twice is called twice per event.
  persistent_.push_back(std::move(call));
  return true;
}

void UiEventBase::readScene(const SceneValue& list) {
  if (!list.isArray()) {
    list.fail("expected a list of handlers");
    return;
  }
  for (std::size_t i = 0; i < list.size(); ++i) {
    const SceneValue& entry = list.at(i);
    if (!entry.isObject()) {
      entry.fail("expected a handler {\"target\", \"component\", \"op\", \"arg\"}");
      continue;
    }
    for (const std::string& key : entry.keys())
      if (key != "target" && key != "component" && key != "op" && key != "arg")
        entry.fail("unknown handler key \"" + key + "\"");
    // Components of other objects exist only once the whole scene is built.
    entry.later([this](const SceneValue& e) {
      GameObject* target = e.at("target").asObject();
      std::string component = e.at("component").asString();
      std::string operation = e.at("op").asString();
      // An incomplete handler is dropped here, before the target is dereferenced.
      if (!target || component.empty() || operation.empty()) return;

      std::optional<Arg> argument;
      if (e.has("arg")) {
        const SceneValue& a = e.at("arg");
        // The operation decides how a number is read.
        const TypeInfo* type = target->scene().services().registry().find(component);
        // If the class or operation is unknown, a number is read as a float and resolve reports
        // the unknown name before it looks at the argument.
        const OperationInfo* op = type ? type->findOperation(operation) : nullptr;
        if (a.isBool()) argument = a.asBool();
        else if (a.isString()) argument = a.asString();
        else if (a.isNumber() && op && op->kind == ArgKind::Int) {
          float f = a.asFloat();
          // 2.0 equals its floor and goes on as the int 2; 2.5 has floor 2, so it is reported and
          // the handler is not added.
          if (f != std::floor(f)) {
            std::ostringstream given;
            given << f;
            a.fail(component + "." + operation + " takes an int but the handler gives " + given.str() +
                   ", which is not an integer");
            return;
          }
          argument = a.asInt();
        } else if (a.isNumber()) argument = a.asFloat();
        else {
          a.fail("expected an int, a float, a bool or a string argument");
          return;
        }
      }
      PersistentCall call;
      std::string fault = resolve(*target, component, operation, argument, call);
      if (!fault.empty()) e.fail(fault);
      else persistent_.push_back(std::move(call));
    });
  }
}

void UiEventBase::invokePersistent(Services& services, const Arg& value) const {
  auto calls = persistent_;  // a handler may rebind the element it came from
  for (const PersistentCall& call : calls) {
    // Looked up inside the loop, so each handler sees what earlier ones did to the scene. An
    // object that now stands at the same path receives the call.
    GameObject* target = services.scene().find(call.targetPath);
    Component* component = target ? target->getComponent(call.component) : nullptr;
    if (!component) {
      log::error("interface handler target " + call.targetPath + " (" + call.component + ") no longer exists; " +
                 call.operation + " not called");
      continue;
    }
    // A fixed argument wins over the event's value, and an operation without a parameter gets an
    // empty Arg even when the event carries one.
    const Arg& arg = call.fixedArgument ? call.argument : (call.operationKind == ArgKind::None ? Arg{} : value);
    services.registry().call(*component, call.operation, arg);
  }
}

void UiEvent::invoke(Services& services) const {
  invokePersistent(services, Arg{});
  // Copied after the persistent handlers ran, so a listener they add is called this time, while
  // changes made by the listeners themselves count from the next invoke.
  auto copy = listeners_;
  for (auto& fn : copy) fn();
}

}  // namespace engine
