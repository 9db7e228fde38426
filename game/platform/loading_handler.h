// The first scene's behaviour: fills the loading bar while the game scene loads in the
// background, and lets the game scene take over once the bar is full and the scene is ready.
#pragma once

#include <memory>

#include "engine/core/object.h"

namespace engine {
class AsyncLoad;
class Registry;
class Slider;
}  // namespace engine

namespace game {

class LoadingHandler : public engine::Behaviour {
 public:
  static void registerType(engine::Registry& registry);
  void start() override;
  void update() override;
  // Moves the point at which the bar counts as full to the bar's value + `newProgress`.
  void IncrementProgress(float newProgress);

  engine::GameObject* loadingScreen = nullptr;  // the loading panel (scene setting)
  engine::GameObject* sliderObject = nullptr;   // holds the bar (scene setting "slider")
  float FillSpeed = 0.5f;                       // bar units per second
  float targetProgress = 0.0f;
  std::shared_ptr<engine::AsyncLoad> operation;

 private:
  engine::Slider* slider_ = nullptr;
};

}  // namespace game
