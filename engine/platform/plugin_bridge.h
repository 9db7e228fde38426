// The bridge to the phone's platform plug-in: static calls by class and operation name out,
// answers in. An answer names an operation of one scene object, the receiver; it arrives on
// any thread and is delivered on the main thread once a frame, right after the input.
//
// The platform side names the operation to run, so the receiver lists the operations it
// accepts (setReceiver) and only those are delivered; any other name is logged and dropped
// and never reaches the object.
//
// The engine's own bridge (NullPluginBridge) only logs at debug level; the game plugs in its
// desktop plug-in; tests use the recording bridge.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class World;

class PluginBridge {
 public:
  virtual ~PluginBridge() = default;
  virtual void callStatic(std::string_view className, std::string_view operation) = 0;

  // ---- answers from the platform side
  // The object answers go to (by name) and the operations it accepts.
  void setReceiver(std::string objectName, std::vector<std::string> operations);
  const std::string& receiverName() const { return receiver_.objectName; }
  bool accepts(std::string_view operation) const;
  // Queues an answer; safe from any thread.
  void answer(std::string operation);
  // Runs the queued answers on the receiver (main thread); returns how many were delivered.
  int deliverAnswers();

 protected:
  // The world this bridge serves; set by World::setPlugin, null before.
  World* world() const { return world_; }

 private:
  friend class World;
  struct Receiver {
    std::string objectName;
    std::vector<std::string> operations;
  };
  World* world_ = nullptr;
  Receiver receiver_;
  std::mutex queueMutex_;
  std::vector<std::string> queue_;  // answers not yet delivered, oldest first
};

class NullPluginBridge : public PluginBridge {
 public:
  void callStatic(std::string_view className, std::string_view operation) override;
};

class RecordingPluginBridge : public PluginBridge {
 public:
  void callStatic(std::string_view className, std::string_view operation) override {
    calls.emplace_back(std::string(className), std::string(operation));
  }
  std::vector<std::pair<std::string, std::string>> calls;
};

}  // namespace engine
