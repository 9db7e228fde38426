// The two interface animations of the controls at the table: the spin control growing out of
// its corner and shrinking back, and the power meter sliding in from its edge.
#pragma once

#include "engine/core/object.h"
#include "game/core/class_state.h"
#include "game/core/enums.h"

namespace engine {
class Registry;
class RectTransform;
class CanvasGroup;
}  // namespace engine

namespace game {

// On the spin control's body ("SpinControl/Group"); its parent is the control's root.
class uiAnimatorSpinControl : public engine::Behaviour {
 public:
  static void registerType(engine::Registry& registry);

  void awake() override;
  void update() override;

  // Activates the control's root and grows the body from nothing.
  void showSpinControl();
  // Shrinks the body; the root is deactivated once it has nearly vanished.
  void hideSpinControl();

  engine::RectTransform* rectTransform = nullptr;
  engine::CanvasGroup* canvasGroupComponent = nullptr;
  float animValue = 0;  // 0 = shrunk into its corner, 1 = full size
  float animTarget = 1;
  float animVel = 0;
  HAND_MODE handModeSpinControl = HAND_MODE::Right;  // set by switchControls

 private:
  void bind();
};

// On the power meter ("InGame/PowerMeters"). Runs on real time, so it moves while paused.
class uiAnimatorPowerMeter : public engine::Behaviour {
 public:
  static void registerType(engine::Registry& registry);
  static void resetClassState();

  void start() override;
  void update() override;

  BAIZE_CLASS_FIELD(uiAnimatorPowerMeter, targetPosX, 0.0f);  // anchored x when shown
  BAIZE_CLASS_FIELD(uiAnimatorPowerMeter, animTarget, 1.0f);  // 0 = shown, 1 = hidden
  engine::RectTransform* rectTransform = nullptr;
  engine::CanvasGroup* thisCanvasGroup = nullptr;
  float animValue = 1;
  float animVel = 0;
};

}  // namespace game
