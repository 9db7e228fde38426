#include "game/platform/loading_handler.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/platform/world.h"
#include "engine/platform/scene_manager.h"
#include "engine/ui/controls.h"

namespace game {

void LoadingHandler::registerType(engine::Registry& registry) {
  registry.add<LoadingHandler>("LoadingHandler")
      .setting("loadingScreen", &LoadingHandler::loadingScreen)
      .setting("slider", &LoadingHandler::sliderObject)
      .setting("FillSpeed", &LoadingHandler::FillSpeed)
      .op("IncrementProgress", &LoadingHandler::IncrementProgress)
      .field("targetProgress", &LoadingHandler::targetProgress);
}

void LoadingHandler::start() {
  slider_ = sliderObject ? sliderObject->getComponent<engine::Slider>() : nullptr;
  if (!slider_) engine::log::error("LoadingHandler: the loading bar has no slider");
  // The game scene is read on a worker thread; it takes over only when allowed below.
  operation = world().scenes().loadSceneAsync(1);
  if (operation) operation->allowSceneActivation = false;
  targetProgress = (slider_ ? slider_->value() : 0.0f) + 1.0f;
}

void LoadingHandler::update() {
  float value = slider_ ? slider_->value() : targetProgress;
  if (value < targetProgress) {
    float step = FillSpeed * world().clock().deltaTime();
    if (slider_ && step > 0.0f) {
      slider_->setValue(value + step);
      // A bar whose range ends short of the target is held at its end: count it as full
      // rather than keep the player on the loading screen for ever.
      if (slider_->value() > value) return;
    } else if (slider_) {
      return;
    }
  }
  if (operation) operation->allowSceneActivation = true;
}

void LoadingHandler::IncrementProgress(float newProgress) {
  targetProgress = (slider_ ? slider_->value() : 0.0f) + newProgress;
}

}  // namespace game
