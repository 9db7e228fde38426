// The lines the scenario runner and the autoplay print: one JSON object a line, with the
// spacing docs/scenario.md shows. A ShotLines watches the game while a shot runs (the first
// ball the cue ball met, the balls that dropped, a pocketed cue ball, every banner text) and
// ends each line with the banners, the winner, the state and the balls on the table.
#pragma once

#include <array>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "game/platform/scenario_file.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

class GameManager;
class notificationScript;

// Writes `j` on one line with ", " between items and ": " after keys, then a newline.
void writeJsonLine(std::ostream& out, const ScenarioJson& j);

// Engine floats printed to a fixed number of decimals (`scale` 1e4: four), so a line reads
// the same on every machine that runs the same steps.
double roundedTo(double v, double scale);

class ShotLines {
 public:
  ShotLines() = default;
  ~ShotLines();
  ShotLines(const ShotLines&) = delete;
  ShotLines& operator=(const ShotLines&) = delete;

  // Puts the probes on the game's cue ball and pocket triggers (or takes over those an
  // earlier ShotLines put there); they poll at every physics step, contact, pocket entry and
  // update. The banner tells it each text as it is shown, so a text replaced within the same
  // step is still listed. Once the ShotLines has gone they do nothing, so a game may play on
  // after it.
  void attach(engine::World& world, GameManager& gm);

  // The stroke has just been played: the watch of its contacts and pots starts.
  void beginShot();
  // The balls have stopped and the rules have resolved the shot.
  void endShot() { inShot_ = false; }
  // The shot has ended: the rest test has resolved it, or the match ended while the balls
  // ran (the time trial's clock) and they have stopped without it.
  bool shotOver() const;
  // Looks at the game once more (the runners call it after every frame).
  void poll();
  // The banner has shown `text`.
  void bannerShown(const std::string& text) { notifications_.push_back(text); }

  // "firstTouch", "pocketed", "cuePocketed" and "foul" of the shot just ended.
  void addStrokeFields(ScenarioJson& j) const;
  // Adds "notifications" (the banners since the last line), "winner", "state" and "balls",
  // and writes the line.
  void finishLine(ScenarioJson& j, std::ostream& out);
  // Forgets the banners shown so far (those of the match's setting up).
  void clearNotifications() { notifications_.clear(); }

  ScenarioJson winner() const;
  ScenarioJson state() const;

  // Called by the probes.
  void cueBallContact(engine::GameObject& other);
  void cueBallEnteredTrigger(engine::GameObject& trigger);

 private:
  // Has the game's banner report each text it shows (once it is bound).
  void watchBanner();

  GameManager* gm_ = nullptr;
  std::shared_ptr<ShotLines*> self_;  // what the probes reach this by; nulled when it goes
  bool inShot_ = false;
  bool scripted_ = false;  // the stroke's cast found a ball: the first contact is that ball
  int scriptedTarget_ = 0;
  int lastBallContact_ = 0;
  int firstTouch_ = 0;
  std::vector<int> pocketed_;
  std::array<bool, 21> onTableAtStroke_{};
  bool cuePocketed_ = false;
  std::vector<std::string> notifications_;
  notificationScript* banner_ = nullptr;  // the banner told to report its texts here
};

}  // namespace game
