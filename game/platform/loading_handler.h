// The first scene's behaviour: fills the loading bar while the game scene loads in the
// background, and lets the game scene take over once the bar is full and the scene is ready.
// A game scene that fails to load leaves the loading scene up with the fault and a button to
// quit; a run nobody watches (headless) quits at once, with exit code 1.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {
class AsyncLoad;
class Registry;
class Slider;
}  // namespace engine

namespace game {

class LoadingHandler : public engine::Behaviour {
 public:
  static constexpr int kLoadFailedExitCode = 1;

  static void registerType(engine::Registry& registry);
  void start() override;
  void update() override;
  // Moves the point at which the bar counts as full to the bar's value + `newProgress`.
  void IncrementProgress(float newProgress);
  // The quit button of the failure panel.
  void onClickQuit();

  engine::GameObject* loadingScreen = nullptr;  // the loading panel (scene setting)
  engine::GameObject* sliderObject = nullptr;   // holds the bar (scene setting "slider")
  engine::GameObject* caption = nullptr;        // the words under the bar, hidden on a failure
  engine::GameObject* failurePanel = nullptr;   // shown when the game scene fails to load
  engine::GameObject* failureText = nullptr;    // its text: what failed
  float FillSpeed = 0.5f;                       // bar units per second
  float targetProgress = 0.0f;
  std::shared_ptr<engine::AsyncLoad> operation;

 private:
  void showLoadFailure(const std::vector<std::string>& faults);

  engine::Slider* slider_ = nullptr;
  bool failureShown_ = false;
};

// What the failure panel says of a load's faults: the first fault, with control characters
// shown as escapes (\x1B) rather than passed on and overlong words cut, and how many more
// there were.
std::string loadFailureMessage(const std::vector<std::string>& faults);
// `text` shortened to `keep` characters (code points) by cutting its middle, where an
// ellipsis marks the cut: a fault's file and its reason, at its two ends, stay.
std::string shortenedInTheMiddle(const std::string& text, std::size_t keep);

}  // namespace game
