/*
 * Brings answers from any thread to one named scene object. answer() only appends to the queue
 * under its mutex; deliverAnswers() takes the batch and passes each name that accepts() finds in
 * the receiver's list to World::sendMessage. An answer that can't be delivered is dropped, not
 * queued again.
 */
#include "engine/platform/plugin_bridge.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/platform/world.h"

namespace engine {

void PluginBridge::setReceiver(std::string objectName, std::vector<std::string> operations) {
  receiver_ = {std::move(objectName), std::move(operations)};
}

bool PluginBridge::accepts(std::string_view operation) const {
  return std::find(receiver_.operations.begin(), receiver_.operations.end(), operation) != receiver_.operations.end();
}

void PluginBridge::answer(std::string operation) {
  std::lock_guard lock(queueMutex_);
  queue_.push_back(std::move(operation));
}

int PluginBridge::deliverAnswers() {
  std::vector<std::string> answers;
  {
    // Swapping the queue out frees the mutex before any operation runs, so an operation may itself
    // call answer() without deadlock; that answer waits for the next call.
    std::lock_guard lock(queueMutex_);
    answers.swap(queue_);
  }
  int delivered = 0;
  for (const std::string& op : answers) {
    if (receiver_.objectName.empty() || !world_) {
      log::warn("plug-in answer '" + op + "' dropped: no receiver object");
    } else if (!accepts(op)) {
      log::warn("plug-in answer '" + op + "' dropped: the receiver '" + receiver_.objectName +
                "' does not accept that operation");
    } else if (world_->sendMessage(receiver_.objectName, op)) {
      ++delivered;
    }
  }
  return delivered;
}

// The desktop has no platform plug-in: calls are noted for whoever debugs, and never answer.
void NullPluginBridge::callStatic(std::string_view className, std::string_view operation) {
  log::debug("plug-in call " + std::string(className) + "." + std::string(operation) +
             " (no plug-in on this platform)");
}

}  // namespace engine
