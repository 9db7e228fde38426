// The computer at both sides of the table: player 1 is played by a driver that uses only what
// a person has, taps and drags on the screen (the menus' buttons by their rectangles, a drag
// along the top of the screen to aim, the power slider and its strike button, the cue ball
// dragged over the cloth and the OK button), and player 2 is the game's own computer. The
// solo modes are played by the same driver. `baize --autoplay` runs a match this way and
// prints a line per stroke in the scenario runner's format; the tests use the driver to play
// whole matches from the loading scene.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/platform/app.h"
#include "game/core/enums.h"

namespace engine {
class World;
}  // namespace engine

namespace game {

class GameManager;
class HeadlessGame;

// What the driver plays on: frames one at a time, and input handed to the next frame in
// screen pixels from the bottom-left corner.
class AutoplayHost {
 public:
  virtual ~AutoplayHost() = default;
  // One frame; false once the program is closing.
  virtual bool frame() = 0;
  virtual void push(const engine::InputEvent& event) = 0;
  virtual engine::World& world() = 0;
};

// A headless game as a host.
class HeadlessHost : public AutoplayHost {
 public:
  explicit HeadlessHost(HeadlessGame& game) : game_(game) {}
  bool frame() override;
  void push(const engine::InputEvent& event) override;
  engine::World& world() override;

 private:
  HeadlessGame& game_;
};

// A program's own loop as a host: the driver's input is added to the backend's own.
class ScriptedBackend : public engine::Backend {
 public:
  explicit ScriptedBackend(std::unique_ptr<engine::Backend> inner) : inner_(std::move(inner)) {}
  bool start(engine::World& world, const engine::AppOptions& options) override { return inner_->start(world, options); }
  void pollEvents(std::vector<engine::InputEvent>& events, bool& quit) override;
  double frameStep() override { return inner_->frameStep(); }
  void render(engine::World& world) override { inner_->render(world); }
  void present() override { inner_->present(); }
  bool screenshot(const std::string& file) override { return inner_->screenshot(file); }
  void stop() override { inner_->stop(); }
  bool pacesFrames() const override { return inner_->pacesFrames(); }
  int displayFrameRate() override { return inner_->displayFrameRate(); }
  bool useFrameCap(int fps) override { return inner_->useFrameCap(fps); }
  std::vector<engine::InputEvent> pending;  // handed out after the backend's own events

 private:
  std::unique_ptr<engine::Backend> inner_;
};

class AppHost : public AutoplayHost {
 public:
  AppHost(engine::App& app, ScriptedBackend& backend) : app_(app), backend_(backend) {}
  bool frame() override { return app_.frame(); }
  void push(const engine::InputEvent& event) override { backend_.pending.push_back(event); }
  engine::World& world() override;

 private:
  engine::App& app_;
  ScriptedBackend& backend_;
};

// The driver stopped: the program is closing, or what it waited for never came.
struct AutoplayStopped : std::runtime_error {
  explicit AutoplayStopped(const std::string& reason) : std::runtime_error(reason), why(reason) {}
  std::string why;
};

// The interface's root: the screens' objects are found under it ("MainMenu/EightBallBtn").
inline constexpr const char* kUiRoot = "Canvas/AllParent/";

// No screen is moving in or out and none is waiting to: a tap now lands on what is shown.
bool screensAtRest(const GameManager& gm);

// Player 1's hands. Every operation steps frames through the host and throws AutoplayStopped
// when the host closes or a wait runs past its limit.
class PlayerDriver {
 public:
  PlayerDriver(AutoplayHost& host, std::uint64_t seed);

  // The controller of the game scene; waits for the scene to have taken over.
  GameManager& controller();

  // ---- the pointer
  void frames(int n);
  // Steps frames until `done` holds; throws after `limit` frames.
  template <class Pred>
  void waitFor(Pred done, int limit, const char* what) {
    for (int i = 0; !done(); ++i) {
      if (i >= limit) throw AutoplayStopped(std::string("waited in vain for ") + what);
      frames(1);
    }
  }
  void tap(engine::Vec2 at);
  // Taps the middle of the rectangle of the object at `path` (which must be shown).
  void pressButton(const std::string& path);
  // Clears the text input at `path` and types `text` into it.
  void type(const std::string& path, const std::string& text);
  // Waits until no screen change is under way and returns the screen shown.
  std::string settle();
  // Presses a button of the interface (path under "Canvas/AllParent/") once the screen is in
  // place, and returns the screen shown when everything has settled.
  std::string press(const std::string& path);
  engine::Vec2 screenOf(engine::Vec3 p);

  // ---- the menus
  // From the main menu to the table: the mode, in a two-sided mode the computer as the
  // opponent at `level` and the match length (1, 3 or 5 racks), snooker with `reds` (3, 6,
  // 10 or 15), the name, and on the first start the control scheme (`control`) and the help.
  void startMatch(GAME_MODE mode, AI_DIFFICULTY level, int racks, int reds = 3, CONTROLS control = CONTROLS::SET_POWER);
  // The pause menu's quit, answered yes: back to the main menu.
  void quitFromPause();

  // ---- the table
  // Player 1 is to act: the table at rest, nothing pending, no banner, no computer.
  bool toPlay();
  // Plays player 1's next act: puts the cue ball down when it is in hand, else a stroke.
  // Returns the power struck with, or -1 when nothing was struck.
  float play();
  // The acts, one at a time.
  void putDown();
  bool placeCueBall(engine::Vec3 spot);  // a drag, then OK; false when OK left it in hand
  void aimAt(float yaw);                 // a drag along the top of the screen
  // The stroke with the player's control: the slider dragged to `power` and the strike
  // button, or the cue drawn back by `power` of the full pull and pushed forward at once.
  // Nothing is struck when the match ended meanwhile (the time trial's clock).
  void strike(float power);
  // Aims the cue ball straight into the nearest pocket it has a clear path to (a scratch,
  // to end a game on its last life); false when no pocket is clear.
  bool aimIntoPocket();

  struct Shot {
    float yaw;
    float power;
  };
  // A fair club player: the ghost-ball aim into the pocket with the thinnest cut it can see,
  // else a full hit at the nearest ball it may hit; breaks hard. A person's aim is never
  // exact: the yaw is off by up to kHandError either side.
  Shot chooseShot();
  static constexpr float kHandError = 0.4f;  // degrees

 private:
  std::vector<int> legalBalls();
  bool clear(engine::Vec3 from, engine::Vec3 to, float radius);
  void pointer(engine::InputEvent::Kind kind, engine::Vec2 at);
  void release(engine::Vec2 at);

  AutoplayHost& host_;
  GameManager* gm_ = nullptr;
  std::mt19937 hand_;
};

struct AutoplayOptions {
  GAME_MODE mode = GAME_MODE::EIGHT_BALL;
  AI_DIFFICULTY level = AI_DIFFICULTY::MEDIUM;
  int racks = 1;             // 1, 3 or 5; in practice, the racks cleared before the quit
  int reds = 3;              // snooker
  std::uint64_t seed = 1;    // player 1's hand
  double maxSeconds = 7200;  // cap on the match's game time
};

// The modes and strengths by the names the command lines take ("EIGHT_BALL", "HARD").
std::optional<GAME_MODE> gameModeNamed(std::string_view name);
std::optional<AI_DIFFICULTY> aiDifficultyNamed(std::string_view name);

// Exit codes of an autoplay run.
constexpr int kAutoplayPlayed = 0;     // the match was played to its end
constexpr int kAutoplayStopped = 1;    // the window was closed, or a wait ran out
constexpr int kAutoplayOutOfTime = 3;  // maxSeconds of game time ran out first

// Plays a match from the main menu to its result and back to the main menu, writing a line
// per stroke (both sides) and a last line to `out` in the scenario runner's format; what
// stopped a run goes to `err`.
int runAutoplay(AutoplayHost& host, const AutoplayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace game
