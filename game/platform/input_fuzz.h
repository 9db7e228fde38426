// Random input for the headless game, the same for the same seed: taps and drags anywhere
// (off the screen's edge too), presses on whichever buttons, toggles, sliders and text
// inputs are shown, a second and third finger (pinches), pointer cancels, keys, typed text
// and the window's focus going and coming. So that the table's screens are reached as often
// as the menus', it now and then hands the game to the autoplay's driver: from the main menu
// a match of a random mode is set up (and mostly played on for a while, with the random
// input thinned out, so that matches reach their ends), and at the table a stroke is played.
#pragma once

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/platform/autoplay.h"

namespace game {

class InputFuzzer {
 public:
  InputFuzzer(AutoplayHost& host, std::uint64_t seed);

  // Hands the next input to the game and steps one frame (the driver's turns step many).
  // Throws AutoplayStopped when the host closes.
  void step();

  std::uint64_t frames() const { return frames_; }
  // The screens shown at the end of a frame so far (GameManager::curScreen).
  const std::set<std::string>& screensSeen() const { return screens_; }
  // What was handed to the game, by kind (for the run's report).
  struct Counts {
    std::uint64_t taps = 0, presses = 0, drags = 0, extraFingers = 0, cancels = 0, keys = 0, texts = 0,
                  focusChanges = 0, matchesStarted = 0, strokes = 0;
  };
  const Counts& counts() const { return counts_; }

 private:
  struct Finger {
    int id;
    engine::Vec2 at;
    engine::Vec2 velocity;  // pixels a frame
    int framesLeft;
  };
  engine::Vec2 anywhere();
  bool pressSomething();  // a tap inside a shown control; false when none is shown
  void moveFingers();
  void frame();
  void push(engine::InputEvent::Kind kind, int id, engine::Vec2 at);
  template <class T>
  T pick(const std::vector<T>& v) {
    return v[std::uniform_int_distribution<std::size_t>(0, v.size() - 1)(rng_)];
  }
  double chance() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_); }

  AutoplayHost& host_;
  PlayerDriver driver_;
  std::mt19937_64 rng_;
  std::vector<Finger> fingers_;
  std::uint64_t frames_ = 0;
  std::set<std::string> screens_;
  Counts counts_;
  // Frames left of the driver's match: it plays every stroke and random input is rare.
  static constexpr int kMatchFrames = 40000;
  int matchFrames_ = 0;
  // Frames since the driver last set up a match; past kMatchEvery it goes to set one up.
  static constexpr int kMatchEvery = 12000;
  int sinceMatch_ = 0;
};

}  // namespace game
