// A headless game on the real scene: the real physics, interface and behaviours, stepped
// frame by frame through the engine's app loop.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/app.h"
#include "engine/platform/world.h"
#include "engine/ui/rect_transform.h"
#include "game/core/ball_behaviours.h"
#include "game/core/game_manager.h"
#include "game/platform/headless_game.h"
#include "game/register.h"
#include "game/ui/notification.h"

namespace gametest {

using game::GameManager;
using GM = game::GameManager;

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.start()) << "the game scene did not start";
    gm = &game_.controller();
  }

  engine::World& world() { return game_.world(); }
  game::HeadlessGame& headless() { return game_; }
  void frames(int n) { game_.frames(n); }
  // Steps frames until `done` holds or `limit` frames have passed; returns whether it held.
  template <class Pred>
  bool framesUntil(Pred done, int limit = 3000) {
    return game_.framesUntil(done, limit);
  }
  // Switches to a screen through the menu system and waits until it has arrived.
  void showScreen(const std::string& name) {
    gm->switchScreen(name);
    ASSERT_TRUE(framesUntil(
        [&] { return GM::curScreen == name && !GM::bAnimateGui && GM::btnAnimValue == gm->btnAnimTarget; }, 600));
  }
  // Presses and releases a key over the next frame.
  void pressKey(engine::Key key) {
    game_.push({engine::InputEvent::Kind::KeyDown, 0, {}, key, {}});
    game_.push({engine::InputEvent::Kind::KeyUp, 0, {}, key, {}});
    frames(1);
  }
  // A tap at a point of the screen (pixels from the bottom-left) over the next frame.
  void tap(engine::Vec2 at) {
    game_.push({engine::InputEvent::Kind::PointerDown, 0, at, engine::Key::Unknown, {}});
    game_.push({engine::InputEvent::Kind::PointerUp, 0, at, engine::Key::Unknown, {}});
    frames(1);
  }
  // A press at `from`, a move to `to` in `steps` frames and a release there.
  void drag(engine::Vec2 from, engine::Vec2 to, int steps = 10) {
    game_.push({engine::InputEvent::Kind::PointerDown, 0, from, engine::Key::Unknown, {}});
    frames(1);
    for (int i = 1; i <= steps; ++i) {
      float t = static_cast<float>(i) / static_cast<float>(steps);
      game_.push({engine::InputEvent::Kind::PointerMove, 0, from + (to - from) * t, engine::Key::Unknown, {}});
      frames(1);
    }
    game_.push({engine::InputEvent::Kind::PointerUp, 0, to, engine::Key::Unknown, {}});
    frames(1);
  }
  // Raw input handed to the next frame.
  void pushInput(const engine::InputEvent& event) { game_.push(event); }
  // Presses the button at `path` as a player would: a tap on the middle of its rectangle.
  void pressButton(const std::string& path) {
    engine::GameObject* o = world().find(path);
    ASSERT_NE(o, nullptr) << path;
    auto* rect = o->getComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr) << path;
    auto corners = rect->worldCorners();
    tap((corners[0] + corners[2]) * 0.5f);
  }
  engine::GameObject* ball(int number) { return gm->ballsArray[static_cast<std::size_t>(number - 1)]; }
  engine::Rigidbody* body(int number) { return gm->ballsRigidbodyArray[static_cast<std::size_t>(number - 1)]; }
  // A rack of `mode` just after a legal break, as its first shot finds it: every ball on the
  // table in its own look, three reds for snooker, no groups taken and nothing potted.
  void rackAfterBreak(GM::GAME_MODE mode, GM::MODE_TYPE type) {
    gm->chooseGameMode(mode);
    gm->chooseModeType(type);
    gm->chooseSnookerReds(3);
    gm->legalBreakDone = true;
    gm->activateBalls(true);
    gm->applyBallAppearance();
    gm->ballsAssigned = false;
    gm->ballsAssignment = {GM::BALLS::SOLID, GM::BALLS::STRIPES};
    gm->ballsPottedArray = {0, 0};
    gm->UK8BallFirstFreeShot = false;
    gm->nineBallNextTarget = 0;
    gm->snookerTargetBall = 1;
    gm->snookerRedPottedCount = 0;
  }

  GameManager* gm = nullptr;

 private:
  game::HeadlessGame game_;
};

}  // namespace gametest
