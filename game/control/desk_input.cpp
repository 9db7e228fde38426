// Keys and a game controller at the table. The arrows (or the left stick) turn the aim, Shift
// (or the left trigger held) finer; Up and Down tilt the camera. Page Up / Page Down or + / -
// (or the right stick, or the right trigger pressed in) set the power, Space or Return (or A)
// strike, Tab (or Y) toggles the top view, X opens and closes the spin control, whose dot the
// arrows or the stick then move. With the ball in hand the arrows or the stick move the cue
// ball across the screen and Return (or A) puts it down. Escape (or B) is the back key
// (game/core/frame.cpp).
#include <initializer_list>
#include <string>

#include "engine/input/input.h"
#include "engine/platform/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"

namespace game {

namespace {
constexpr float kKeyAimRate = 40.0f;     // degrees a second while an arrow is held
constexpr float kKeyFineFactor = 0.1f;   // Shift, or the controller's left trigger held
constexpr float kStickAimRate = 90.0f;   // degrees a second at full deflection
constexpr float kKeyTiltRate = 40.0f;    // degrees a second of camera tilt
constexpr float kPowerStep = 0.05f;      // a press of Page Up / Page Down, + or -
constexpr float kStickPowerRate = 0.8f;  // power a second at full deflection of the right stick
constexpr float kBallKeyRate = 10.0f;    // table units a second the ball in hand moves
constexpr float kSpinKeyRate = 150.0f;   // spin ball units a second the dot moves
constexpr float kTriggerHeld = 0.5f;     // a trigger pressed this far counts as held

bool anyKeyDown(const engine::Input& in, std::initializer_list<engine::Key> keys) {
  for (engine::Key k : keys)
    if (in.keyDown(k)) return true;
  return false;
}

bool anyKeyHeld(const engine::Input& in, std::initializer_list<engine::Key> keys) {
  for (engine::Key k : keys)
    if (in.keyHeld(k)) return true;
  return false;
}

// The arrows (or the d-pad) as a direction: x right, y up, each -1, 0 or 1; and the left stick.
Vec2 arrowsHeld(const engine::Input& in) {
  using engine::Key;
  Vec2 d{static_cast<float>(anyKeyHeld(in, {Key::Right, Key::DpadRight}) - anyKeyHeld(in, {Key::Left, Key::DpadLeft})),
         static_cast<float>(anyKeyHeld(in, {Key::Up, Key::DpadUp}) - anyKeyHeld(in, {Key::Down, Key::DpadDown}))};
  return d;
}

Vec2 leftStick(const engine::Input& in) {
  return {in.gamepadAxis(engine::GamepadAxis::LeftX), in.gamepadAxis(engine::GamepadAxis::LeftY)};
}
}  // namespace

// The player at the table may strike: a human's turn with the balls at rest, the cue ball down,
// the spin control shut and the power meter shown.
bool GameManager::humanMayStrike() const {
  return powerMeterActive && ballIsStanding && !aiPlaying && bTossDone && !bBallInHand && !spinSetOn &&
         ballsReplaced && humanAtTable();
}

void GameManager::setDeskPower(float power) {
  power = engine::clamp01(power);
  if (controlMode[static_cast<std::size_t>(currentTurn)] == CONTROLS::SET_POWER) {
    // The slider's change event sets the power, as a drag of it does.
    if (setPowerSliderObj) setPowerSliderObj->setValue(power);
    return;
  }
  // The drag-cue control has no slider: the cue is drawn back to the power instead.
  deskPower = power;
  cueDistance = power;
  if (powerValDisplayText) powerValDisplayText->setText(std::to_string(static_cast<int>(power * 100.0f)) + "%");
}

void GameManager::deskStrike() {
  if (!humanMayStrike()) return;
  if (controlMode[static_cast<std::size_t>(currentTurn)] == CONTROLS::SET_POWER) {
    if (strikePowerVal > 0.0f) setPowerOnStrikeBtn();
    return;
  }
  if (deskPower <= 0.0f) return;
  float power = deskPower;
  deskPower = 0.0f;
  hitTheBall(power);
}

void GameManager::frameDeskInput() {
  using engine::Key;
  const engine::Input& in = world().input();
  const float dt = world().clock().deltaTime();
  deskAimTurn = 0.0f;
  const Vec2 arrows = arrowsHeld(in), stick = leftStick(in);
  const bool fine = in.shiftHeld() || in.gamepadAxis(engine::GamepadAxis::LeftTrigger) > kTriggerHeld;
  const float rightTrigger = in.gamepadAxis(engine::GamepadAxis::RightTrigger);
  if (rightTrigger <= 0.0f) deskTriggerPeak = 0.0f;

  if (anyKeyDown(in, {Key::Tab, Key::GamepadY})) onClickCameraBtn();

  // The ball in hand: moved across the screen, put down with Return.
  if (bBallInHand) {
    if (!okBtnObj || !okBtnObj->activeInHierarchy()) return;  // not the player's to place
    Vec2 move = arrows * kBallKeyRate + stick * kBallKeyRate;
    moveBallInHand(move * (dt * (fine ? kKeyFineFactor : 1.0f)));
    if (anyKeyDown(in, {Key::Return, Key::GamepadA})) onClickPlaceCueOkBtn();
    return;
  }

  // The spin control: the dot moves, X (or Return) shuts it.
  if (spinSetOn) {
    Vec2 move = (arrows + stick) * (kSpinKeyRate * dt * (fine ? kKeyFineFactor : 1.0f));
    if (!(move == Vec2{})) placeSpinThumb(spinSetThumbRectTrans->anchoredPosition + move);
    if (anyKeyDown(in, {Key::X, Key::Return, Key::GamepadX})) onClickSpinBtn();
    return;
  }

  if (!humanMayStrike()) return;
  if (anyKeyDown(in, {Key::X, Key::GamepadX}) && spinBtnObj && spinBtnObj->activeInHierarchy()) {
    onClickSpinBtn();
    return;
  }

  // Aim and tilt.
  float fineFactor = fine ? kKeyFineFactor : 1.0f;
  deskAimTurn = (arrows.x * kKeyAimRate + stick.x * kStickAimRate) * fineFactor * dt;
  if (cameraMode != CAMERA_MODE::TOP) inputToRotValue.y -= (arrows.y + stick.y) * kKeyTiltRate * fineFactor * dt;

  // Power: steps by key, a rate by the right stick, the depth of the right trigger.
  const bool setPower = controlMode[static_cast<std::size_t>(currentTurn)] == CONTROLS::SET_POWER;
  float power = setPower ? strikePowerVal : deskPower;
  float wanted = power;
  if (anyKeyDown(in, {Key::PageUp, Key::Plus})) wanted += kPowerStep;
  if (anyKeyDown(in, {Key::PageDown, Key::Minus})) wanted -= kPowerStep;
  wanted += in.gamepadAxis(engine::GamepadAxis::RightY) * kStickPowerRate * dt;
  if (rightTrigger > deskTriggerPeak) {
    deskTriggerPeak = rightTrigger;
    wanted = rightTrigger;
  }
  if (wanted != power) setDeskPower(wanted);
  // The drag-cue control's own gesture resets the cue each frame; a power set by the keys
  // keeps it drawn back.
  if (!setPower && !settingPowerNow && deskPower > 0.0f) cueDistance = deskPower;

  if (anyKeyDown(in, {Key::Space, Key::Return, Key::GamepadA})) deskStrike();
}

}  // namespace game
