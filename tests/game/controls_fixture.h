// A human player at the table, set up through the controller's fields the way the turn flow
// hands the table over: a racked table at rest, the toss done, the cue brought in, the
// camera in the normal view and settled, the power meter shown. Pointer helpers push one
// frame of raw input each (pixels from the bottom-left of the 1280 × 720 headless screen).
#pragma once

#include <cmath>
#include <initializer_list>
#include <string>

#include "engine/render/camera.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "game_fixture.h"

namespace gametest {

class ControlsFixture : public GameFixture {
 protected:
  using Mode = GM::GAME_MODE;
  using Vec2 = engine::Vec2;
  using Vec3 = engine::Vec3;

  void toTable(Mode mode = Mode::EIGHT_BALL, GM::CONTROLS control = GM::CONTROLS::DRAG_CUE) {
    gm->chooseGameMode(mode);
    gm->chooseModeType(mode == Mode::TIME_TRIAL || mode == Mode::MATRIX || mode == Mode::PRACTICE
                           ? GM::MODE_TYPE::SOLO
                           : GM::MODE_TYPE::TWO_PLAYER);
    gm->legalBreakDone = mode == Mode::SNOOKER;
    gm->activateBalls(true);
    gm->applyBallAppearance();
    gm->resetCueBallToStart();
    gm->setBothControlModes(control);
    gm->cameraMode = gm->cameraPrevMode = GM::CAMERA_MODE::NORMAL;
    gm->cameraSwitchMode(GM::CAMERA_MODE::NORMAL);
    showScreen("InGame");
    ASSERT_TRUE(framesUntil([&] { return gm->ballIsStanding; }, 200));
    // The rules have just resolved whatever shot an earlier case left running: nothing it
    // left pending (a re-rack after a break that did not stand, a ball in hand after a foul)
    // carries over.
    gm->cancelInvoke("replaceAllBalls");
    gm->ballsReplaced = true;
    gm->setBallInHand(false);
    gm->setAllBallKinematic(false, 99);
    gm->bTossDone = true;
    gm->switchControls();
    gm->toggleSelectedCue(true);
    gm->showGuideWithType(gm->guideType);
    gm->showPowerMeter(true);
    frames(90);  // the camera glides into place, the stick arrives
  }

  // Aims along a world yaw (the controller's aim; the cue follows it every frame).
  void aimYaw(float yaw) {
    gm->holdAimAt(yaw);
    frames(1);
  }
  void aimAt(Vec3 target) {
    Vec3 from = gm->thisTransform->position();
    aimYaw(std::atan2(target.x - from.x, target.z - from.z) * engine::kRad2Deg);
  }
  void place(int ball, Vec3 at) {
    this->ball(ball)->transform().setPosition(at);
    body(ball)->setVelocity({});
  }
  void placeCueBall(Vec3 at) {
    gm->thisTransform->setPosition(at);
    gm->cueParentObjTransform->setPosition(at);
    gm->cueBody()->setVelocity({});
  }
  // Only these balls stay on the table.
  void only(std::initializer_list<int> balls) {
    for (int n = 1; n <= 21; ++n) ball(n)->setActive(false);
    for (int n : balls) ball(n)->setActive(true);
  }

  void pointer(engine::InputEvent::Kind kind, Vec2 at, int id = 0) {
    pushInput({kind, id, at, engine::Key::Unknown, {}});
  }
  void down(Vec2 at, int id = 0) {
    pointer(engine::InputEvent::Kind::PointerDown, at, id);
    frames(1);
  }
  void move(Vec2 at, int id = 0) {
    pointer(engine::InputEvent::Kind::PointerMove, at, id);
    frames(1);
  }
  void up(Vec2 at, int id = 0) {
    pointer(engine::InputEvent::Kind::PointerUp, at, id);
    frames(1);
  }

  Vec2 screenOf(Vec3 world) const {
    Vec3 s = gm->cameraObjCamera->worldToScreenPoint(world);
    return {s.x, s.y};
  }
  // The centre of an interface element on the screen.
  Vec2 centreOf(const std::string& path) {
    auto* r = world().find(path)->getComponent<engine::RectTransform>();
    auto c = r->worldCorners();
    return (c[0] + c[2]) * 0.5f;
  }
  float screenMul() const { return gm->screenMul; }
};

}  // namespace gametest
