// What a long unattended run (the soak, the input fuzzer) checks after every frame: every
// ball's position and speed finite, no ball on the wrong side of a cushion unless it is in a
// pocket's mouth, every shot at rest within a minute of game time, the scheduler's pending
// calls and frame tasks bounded, and no error in the log. The first broken rule is kept with
// the frame and game time it was seen at; the runner decides what to do with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {
class World;
}  // namespace engine

namespace game {

class GameManager;

struct SoakLimits {
  double shotSeconds = 60.0;      // game time from the stroke to every ball at rest
  std::size_t pendingCalls = 64;  // scheduled calls waiting at the end of a frame
  std::size_t frameTasks = 64;    // frame tasks running at the end of a frame
  // How far (in units; a ball's radius is 0.5) a ball's centre may pass the line where it
  // touches a cushion. Below the continuous collision detection's threshold (0.25 a
  // substep, a speed of 50) the contact is found once the ball has stepped into the
  // cushion, by up to that much; past it the ball is stopped at the cushion's face.
  float cushionGive = 0.3f;
  // A ball this close (horizontally) to a pocket's centre is in its mouth, where there is
  // no cushion to be inside of.
  float pocketMouth = 2.6f;
};

class SoakChecks {
 public:
  explicit SoakChecks(SoakLimits limits = {}) : limits_(limits) {}

  // Looks at the game after a frame. False once a rule is broken (and from then on);
  // failure() says which, where and when.
  bool afterFrame(engine::World& world);
  bool ok() const { return failure_.empty(); }
  const std::string& failure() const { return failure_; }

  // What the run has seen so far.
  struct Seen {
    std::uint64_t frames = 0;     // frames checked
    std::uint64_t shots = 0;      // shots timed from the stroke to rest
    double longestShot = 0;       // seconds of game time
    std::size_t mostPending = 0;  // scheduled calls at a frame's end
    std::size_t mostTasks = 0;    // frame tasks at a frame's end
  };
  const Seen& seen() const { return seen_; }

 private:
  void fail(engine::World& world, const std::string& what);
  void checkBalls(engine::World& world, GameManager& gm);
  void checkShot(engine::World& world, GameManager& gm);

  SoakLimits limits_;
  Seen seen_;
  std::string failure_;
  int errorsAtStart_ = -1;  // the log's error count when the checks began
  // The shot in play and when it began; the stroke count and controller of the last frame.
  bool inShot_ = false;
  double shotStart_ = 0;
  int lastStrike_ = 0;
  const GameManager* shotGame_ = nullptr;
};

}  // namespace game
