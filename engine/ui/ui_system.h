// The interface toolkit's service: canvases, layout and the event system.
#pragma once

namespace engine {

class World;
class Registry;

class UiSystem {
 public:
  explicit UiSystem(World& world);
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // Frame step 4: pointer hit tests, clicks, drags, toggles and text editing.
  void processEvents();

 private:
  World& world_;
};

void registerUiTypes(Registry& registry);

}  // namespace engine
