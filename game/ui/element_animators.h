// The small motions of the interface, each set up on its element in the scene: the
// leave/arrive animation every screen element plays with the shared menu value, the
// decorative bob, ping-pong, blink, spin and arrow nudge, a tab page fading or stretching in,
// and the two-page switcher of the settings screen.
//
// Clocks: the screen animations, ping-pong, blink, arrows, tabs and pages run on real time
// (the menu step), so they go on while the match is paused; the bob and the spin run on game
// time and stand still with it.
#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Registry;
class RectTransform;
class CanvasGroup;
}  // namespace engine

namespace game {

// Leave/arrive of one screen element, driven by the shared menu value (0 = in place, 1 =
// away): its offset from its anchor becomes designed × (1 − 1.1 × value), its scale and
// opacity 1 − value. The title banner (isGameName) follows the title's own value instead.
class uiAnimator : public engine::Behaviour {
 public:
  static void registerType(engine::Registry& registry);

  void awake() override;
  void onEnable() override;
  void update() override;

  // ---- settings
  bool animX = false;       // slide along x towards the anchor
  bool animY = false;       // slide along y towards the anchor
  bool animScaleX = false;  // shrink across
  bool animScaleY = false;  // shrink upright
  bool animAlpha = false;   // fade (through the element's opacity group)
  bool isGameName = false;  // the title banner: slides along x with the title's value

  // ---- working state
  float targetPosX = 0, targetPosY = 0;  // designed anchored position, taken at first activation
  engine::CanvasGroup* canvasGroup = nullptr;
  engine::Vec3 tempAnimScaleVal;
  engine::Vec2 tempAnimPosVal;

 private:
  float animValue() const;
  void applyAlphaAndScale(float v);
  engine::RectTransform* rect_ = nullptr;
  bool designTaken_ = false;
  bool wasAnimating_ = false;
};

// A pulse (x and y scale) and a wobble (rotation about the screen axis) on game time.
class uiBobAnim : public engine::Behaviour {
 public:
  static void registerType(engine::Registry& registry);
  void update() override;

  bool animScale = false;
  bool animRotate = false;
  float scaleAmount = 0.2f;  // scale swings 1 ± this
  float scaleSpeed = 5;      // radians of the swing per second
  float rotateAmount = 10;   // degrees either way
  float rotateSpeed = 5;     // radians of the swing per second
};

// Back and forth along x and/or y on real time, about the position it was created at.
class uiPingPongAnim : public engine::Behaviour {
 public:
  static void registerType(engine::Registry& registry);
  void awake() override;
  void update() override;

  bool dirX = false, dirY = false;
  bool isFlipped = false;  // start the swing the other way
  float speedVal = 30;     // canvas units per second
  float distanceVal = 10;  // length of the swing, canvas units
  engine::Vec2 startPos;

 private:
  engine::RectTransform* rect_ = nullptr;
};

// A tab page fading in (forGroup) or a selection arrow stretching in, each time it is shown.
class uiTabAnimate : public engine::Behaviour {
 public:
  static void registerType(engine::Registry& registry);
  void awake() override;
  void onEnable() override;
  void update() override;

  bool forGroup = false;
  float comingAnimValue = 0, comingAnimVel = 0, comingAnimTarget = 1;
  float comingAnimTime = 0.1f;  // smoothing time, seconds

 private:
  void apply();
  engine::CanvasGroup* canvasGroup_ = nullptr;
};

// The nudge of an arrow: its x swings between 0 and 10 (isRight) or 50 and 40.
class settingsArrowAnim : public engine::Behaviour {
 public:
  static void registerType(engine::Registry& registry);
  void awake() override;
  void update() override;

  bool isRight = false;

 private:
  engine::RectTransform* rect_ = nullptr;
};

// Two pages side by side, children "Group1" and "Group2", with the arrows "ArrowLeft" and
// "ArrowRight" whose buttons call showGroup1 and showGroup2. The pages slide by 1000 units.
class settingsSwitchGroup : public engine::Behaviour {
 public:
  static void registerType(engine::Registry& registry);
  void awake() override;
  void update() override;

  void showGroup1();
  void showGroup2();

  engine::RectTransform* groupRectTrans1 = nullptr;
  engine::RectTransform* groupRectTrans2 = nullptr;
  engine::GameObject* leftArrowObj = nullptr;
  engine::GameObject* rightArrowObj = nullptr;
  float animValue = 0, animVel = 0, animTarget = 0;  // 0 = page 1 shown, 1 = page 2
};

// Opacity between 0.5 and 1, one cycle every half second of real time.
class blinkingText : public engine::Behaviour {
 public:
  static void registerType(engine::Registry& registry);
  void awake() override;
  void update() override;

 private:
  engine::CanvasGroup* canvasGroup_ = nullptr;
};

// Turns by 7 × rotationDir degrees per second of game time and breathes (x and y scale
// 0.8 to 1.2 over 2.4 s of real time).
class rotateObject : public engine::Behaviour {
 public:
  static void registerType(engine::Registry& registry);
  void update() override;

  engine::Vec3 rotationDir;
};

}  // namespace game
