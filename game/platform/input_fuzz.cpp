#include "game/platform/input_fuzz.h"

#include <algorithm>

#include "engine/platform/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "game/core/ball_behaviours.h"
#include "game/core/game_manager.h"

namespace game {

using engine::InputEvent;
using engine::Vec2;

namespace {

// Typed text: names, nothing, a long line, letters outside ASCII, an emoji, control
// characters and bytes that are not UTF-8 at all.
const std::vector<std::string> kTexts{"Ann",
                                      "",
                                      "x",
                                      std::string(300, 'W'),
                                      "\xc3\x9c"
                                      "n\xc3\xaf"
                                      "c\xc3\xb8"
                                      "d\xc3\xa9",
                                      "\xf0\x9f\x8e\xb1",
                                      "\t\n\r",
                                      "\xff\xfe\x80",
                                      "<color=#f00>red</color>",
                                      "  spaced  ",
                                      "%s%n%d",
                                      "\xe2\x80\xae"
                                      "back"};

const std::vector<GAME_MODE> kModes{GAME_MODE::EIGHT_BALL, GAME_MODE::NINE_BALL, GAME_MODE::UK_EIGHT_BALL,
                                    GAME_MODE::TIME_TRIAL, GAME_MODE::MATRIX,    GAME_MODE::PRACTICE,
                                    GAME_MODE::SNOOKER};

}  // namespace

InputFuzzer::InputFuzzer(AutoplayHost& host, std::uint64_t seed)
    : host_(host), driver_(host, seed), rng_(seed * 0x9e3779b97f4a7c15ull + 1) {}

Vec2 InputFuzzer::anywhere() {
  const engine::Screen& s = host_.world().screen();
  // Mostly on the screen, sometimes a little past its edges.
  std::uniform_real_distribution<float> x(-20.0f, static_cast<float>(s.width) + 20.0f);
  std::uniform_real_distribution<float> y(-20.0f, static_cast<float>(s.height) + 20.0f);
  return {x(rng_), y(rng_)};
}

void InputFuzzer::push(InputEvent::Kind kind, int id, Vec2 at) { host_.push({kind, id, at, engine::Key::Unknown, {}}); }

bool InputFuzzer::pressSomething() {
  std::vector<const engine::Selectable*> shown;
  host_.world().forEachObject([&](engine::GameObject& o) {
    if (!o.activeInHierarchy()) return;
    o.forEachComponent<engine::Selectable>([&](const engine::Selectable& s) {
      if (s.isInteractable()) shown.push_back(&s);
    });
  });
  if (shown.empty()) return false;
  const engine::Selectable* s = pick(shown);
  auto* rect = s->gameObject().getComponent<engine::RectTransform>();
  if (!rect) return false;
  auto c = rect->worldCorners();
  std::uniform_real_distribution<float> u(0.05f, 0.95f);
  const float a = u(rng_), b = u(rng_);
  const Vec2 at = c[0] + (c[1] - c[0]) * a + (c[3] - c[0]) * b;
  push(InputEvent::Kind::PointerDown, 0, at);
  // A quick tap, or a press held and slid a little (a slider's handle moves).
  if (chance() < 0.7) {
    push(InputEvent::Kind::PointerUp, 0, at);
  } else {
    fingers_.push_back(
        {0,
         at,
         {std::uniform_real_distribution<float>(-8, 8)(rng_), std::uniform_real_distribution<float>(-8, 8)(rng_)},
         std::uniform_int_distribution<int>(1, 30)(rng_)});
  }
  ++counts_.presses;
  return true;
}

void InputFuzzer::moveFingers() {
  for (Finger& f : fingers_) {
    f.at = f.at + f.velocity;
    if (chance() < 0.1)
      f.velocity = {std::uniform_real_distribution<float>(-25, 25)(rng_),
                    std::uniform_real_distribution<float>(-25, 25)(rng_)};
    if (--f.framesLeft <= 0) {
      push(chance() < 0.05 ? InputEvent::Kind::PointerCancel : InputEvent::Kind::PointerUp, f.id, f.at);
    } else {
      push(InputEvent::Kind::PointerMove, f.id, f.at);
    }
  }
  fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.framesLeft <= 0; }),
                 fingers_.end());
}

void InputFuzzer::frame() {
  if (!host_.frame()) throw AutoplayStopped("the program is closing");
  ++frames_;
  screens_.insert(GameManager::curScreen);
}

void InputFuzzer::step() {
  GameManager* gm = findController(host_.world());
  // Now and then the driver takes over: it sets up a match from the main menu, and for a
  // while after plays every stroke the player gets, with the random input thinned out, so
  // that matches reach their ends. It may find the game where it did not expect it; it gives
  // up then, and the random input goes on.
  if (gm) {
    // The fingers down are lifted first: the driver has the screen to itself.
    auto liftFingers = [&] {
      for (const Finger& f : fingers_) push(InputEvent::Kind::PointerUp, f.id, f.at);
      fingers_.clear();
    };
    const std::string& screen = GameManager::curScreen;
    if (matchFrames_ > 0 && (--matchFrames_ == 0 || screen == "GameOver" || screen == "GameOverSolo")) matchFrames_ = 0;
    // Long away from the main menu, it makes for it: from the table by the pause menu's quit,
    // elsewhere with the back key. (The back key at the table only opens and closes the
    // pause menu.)
    if (++sinceMatch_ > kMatchEvery && screen != "MainMenu" && matchFrames_ == 0) {
      liftFingers();
      try {
        if (screen == "InGame" && !GameManager::bAnimateGui) {
          driver_.quitFromPause();
        } else if (screen == "Pause" && !GameManager::bAnimateGui) {
          driver_.press("Pause/BG/Buttons/QuitBtn");
          driver_.press("MessageBox/BG/Buttons/Btn2");
        } else {
          if (sinceMatch_ % 30 == 0) {
            host_.push({InputEvent::Kind::KeyDown, 0, {}, engine::Key::Escape, {}});
            host_.push({InputEvent::Kind::KeyUp, 0, {}, engine::Key::Escape, {}});
          }
          frame();
        }
      } catch (const AutoplayStopped& s) {
        if (s.why == "the window was closed") throw;
      }
      screens_.insert(GameManager::curScreen);
      return;
    }
    try {
      if (screen == "MainMenu" && !GameManager::bAnimateGui && (chance() < 0.01 || sinceMatch_ > kMatchEvery)) {
        sinceMatch_ = 0;
        liftFingers();
        ++counts_.matchesStarted;
        driver_.startMatch(pick(kModes), static_cast<AI_DIFFICULTY>(std::uniform_int_distribution<int>(0, 2)(rng_)),
                           pick(std::vector<int>{1, 3, 5}), pick(std::vector<int>{3, 6, 10, 15}),
                           static_cast<CONTROLS>(std::uniform_int_distribution<int>(0, 2)(rng_)));
        matchFrames_ = chance() < 0.7 ? kMatchFrames : 0;
        screens_.insert(GameManager::curScreen);
        return;
      }
      if (driver_.toPlay() && chance() < (matchFrames_ > 0 ? 0.9 : 0.1)) {
        liftFingers();
        if (driver_.play() >= 0.0f) ++counts_.strokes;
        screens_.insert(GameManager::curScreen);
        return;
      }
    } catch (const AutoplayStopped& s) {
      if (s.why == "the window was closed") throw;
      screens_.insert(GameManager::curScreen);
      return;
    }
    if (matchFrames_ > 0 && chance() < 0.97) {
      moveFingers();
      frame();
      return;
    }
  }

  moveFingers();
  const double r = chance();
  if (r < 0.35) {
    // Nothing new: what is under way goes on.
  } else if (r < 0.55) {
    if (!pressSomething()) push(InputEvent::Kind::PointerDown, 0, anywhere());
  } else if (r < 0.68) {
    const Vec2 at = anywhere();
    push(InputEvent::Kind::PointerDown, 0, at);
    push(InputEvent::Kind::PointerUp, 0, at);
    ++counts_.taps;
  } else if (r < 0.78) {
    if (std::none_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.id == 0; })) {
      const Vec2 at = anywhere();
      push(InputEvent::Kind::PointerDown, 0, at);
      fingers_.push_back(
          {0,
           at,
           {std::uniform_real_distribution<float>(-30, 30)(rng_), std::uniform_real_distribution<float>(-30, 30)(rng_)},
           std::uniform_int_distribution<int>(2, 90)(rng_)});
      ++counts_.drags;
    }
  } else if (r < 0.84) {
    // A second or third finger: with the first, a pinch.
    const int id = std::uniform_int_distribution<int>(1, 2)(rng_);
    if (std::none_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; })) {
      const Vec2 at = anywhere();
      push(InputEvent::Kind::PointerDown, id, at);
      fingers_.push_back(
          {id,
           at,
           {std::uniform_real_distribution<float>(-20, 20)(rng_), std::uniform_real_distribution<float>(-20, 20)(rng_)},
           std::uniform_int_distribution<int>(1, 60)(rng_)});
      ++counts_.extraFingers;
    }
  } else if (r < 0.93) {
    const auto key =
        static_cast<engine::Key>(std::uniform_int_distribution<int>(0, static_cast<int>(engine::Key::RightAlt))(rng_));
    host_.push({InputEvent::Kind::KeyDown, 0, {}, key, {}});
    if (chance() < 0.8) host_.push({InputEvent::Kind::KeyUp, 0, {}, key, {}});
    ++counts_.keys;
  } else if (r < 0.97) {
    host_.push({InputEvent::Kind::Text, 0, {}, engine::Key::Unknown, pick(kTexts)});
    ++counts_.texts;
  } else if (r < 0.985) {
    for (const Finger& f : fingers_) push(InputEvent::Kind::PointerCancel, f.id, f.at);
    fingers_.clear();
    ++counts_.cancels;
  } else {
    host_.push({chance() < 0.5 ? InputEvent::Kind::FocusLost : InputEvent::Kind::FocusGained,
                0,
                {},
                engine::Key::Unknown,
                {}});
    ++counts_.focusChanges;
  }
  frame();
}

}  // namespace game
