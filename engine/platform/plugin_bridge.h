// The bridge to the phone's platform plug-in: static calls by class and operation name.
// Answers come back as messages to a scene object (World::sendMessage). On desktop the null
// bridge only logs at debug level; tests use the recording bridge.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class PluginBridge {
 public:
  virtual ~PluginBridge() = default;
  virtual void callStatic(std::string_view className, std::string_view operation) = 0;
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
