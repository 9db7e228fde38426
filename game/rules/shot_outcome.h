// What the rules decided when the balls of a shot came to rest, as plain data: who is at the
// table, the foul and its message, ball in hand, a re-rack or a decided rack, and what the
// player is to be told. The rest steps (onBallStand and its stand... steps) fill it in; the
// presentation step (presentShotOutcome, game/ui/shot_presentation.cpp) shows it. Nothing in
// it points at the scene, so a replay or a test can read it as it stands.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "game/core/enums.h"

namespace game {

// One banner: its text and how long it stays, in seconds.
struct ShotNotice {
  std::string text;
  float seconds = 3.0f;
  bool operator==(const ShotNotice&) const = default;
};

struct ShotOutcome {
  bool atRest = false;  // decided when the balls stopped (what is left of the last message goes)

  // ---- the table
  TURN striker = TURN::PLAYER_1;  // who played the shot
  TURN atTable = TURN::PLAYER_1;  // who plays the next one
  bool tableKept = true;          // the striker stays at the table
  bool turnChanged = false;       // the other player came to the table (its displays change)
  bool groupsSettled = false;     // this shot settled the pool groups (ballsAssignment)
  bool reRack = false;            // the rack is laid again (a break that does not stand, the 8 on it)
  bool reSpotting = false;        // balls were put back and are held still; their release hands over

  // ---- fouls and ball in hand
  bool foul = false;
  // Put in front of the first notice from `foulMessageFrom` on ("Missed!\n"); with no notice
  // there it waits for the next banner.
  std::string foulMessage;
  std::size_t foulMessageFrom = 0;
  bool ballInHand = false;       // the incoming player has the cue ball in hand
  bool humanPlacesBall = false;  // ...and places it himself (the computer places its own)

  // ---- the end of a rack
  bool rackDecided = false;
  TURN winner = TURN::PLAYER_1;
  std::string afterNotices;  // operation run once the last banner has gone ("gameCompleteEvent")

  // ---- what the player is told, in order, and the displays to bring up to date
  std::vector<ShotNotice> notices;
  bool showBallOnPicture = false;      // the pool ball-on picture comes back after the stroke hid it
  int snookerBallOnPicture = -1;       // index into guiBallsTex of snooker's ball on, -1 unchanged
  bool offerCueBallBack = false;       // practice: the place-cue button is offered
  bool showMultiplier = false;         // the time-trial multiplier is shown as it now stands
  bool runEmptied = false;             // the time trial's run ended: its rings are empty again
  std::array<bool, 2> scoreChanged{};  // by TURN: that player's snooker score changed

  // The table goes to the player at it (cue, guide and power meter, or the computer's visit)
  // at the end of the presentation; false when the rack ended, is laid again or a re-spot
  // hands it over later.
  bool handOver = false;

  void notify(std::string text, float seconds) { notices.push_back({std::move(text), seconds}); }
  // A foul whose message goes in front of the next notice.
  void foulWithMessage(std::string message) {
    foul = true;
    foulMessage = std::move(message);
    foulMessageFrom = notices.size();
  }
};

}  // namespace game
