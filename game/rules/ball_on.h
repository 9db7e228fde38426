// Which object balls the player at the table may strike first: the one home of that rule.
// The first-contact judges and the red guide, the computer's choice and aim, auto aim, the
// 8-ball ball-on pictures and the autoplay's player all ask `ballsOn`.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game/core/enums.h"

namespace engine {
class Random;
}

namespace game {

class GameManager;

// A set of object balls by number, 1 to 21. The cue ball carries no number and is never in it;
// a number outside 1 to 21 is ignored when added and never contained.
class BallSet {
 public:
  static constexpr int kLowest = 1, kHighest = 21;

  constexpr BallSet() = default;
  static constexpr BallSet of(int n) { return BallSet(bit(n)); }
  // first to last, both included; empty when last < first.
  static constexpr BallSet range(int first, int last) {
    BallSet s;
    for (int n = first; n <= last; ++n) s.bits_ |= bit(n);
    return s;
  }

  constexpr bool contains(int n) const { return (bits_ & bit(n)) != 0; }
  constexpr bool empty() const { return bits_ == 0; }
  constexpr BallSet operator|(BallSet o) const { return BallSet(bits_ | o.bits_); }
  constexpr BallSet without(int n) const { return BallSet(bits_ & ~bit(n)); }
  friend constexpr bool operator==(BallSet, BallSet) = default;

  // The numbers, lowest first.
  std::vector<int> ascending() const;
  // The first number above `n`, else the lowest (the walk wraps round); 0 when empty.
  int nextAfter(int n) const;

 private:
  constexpr explicit BallSet(std::uint32_t bits) : bits_(bits) {}
  static constexpr std::uint32_t bit(int n) { return n >= kLowest && n <= kHighest ? 1u << n : 0u; }
  std::uint32_t bits_ = 0;  // bit n set: ball n is in the set
};

// How a caller reads an open table (a pool rack whose groups are not settled yet). The rules
// accept a ball of either group. The computer and auto aim play one group, fixed or drawn by
// chance, and once the player's group is counted cleared they play the 8 alone; the group is
// asked for only when it is needed, so a chance draw happens exactly then.
struct OpenTable {
  std::function<BALLS()> oneGroup;  // empty: either group is on

  static OpenTable eitherGroup() { return {}; }
  static OpenTable group(BALLS g) {
    return {[g] { return g; }};
  }
  // Solids or stripes with even chances, one draw from `random`.
  static OpenTable byChance(engine::Random& random);
};

// The balls the player at the table may strike first:
// - 8 ball and UK 8 ball: the player's group (either group on an open table), and the 8 once
//   the player's group is cleared;
// - 9 ball: the lowest ball on the table;
// - snooker: every red of the rack while a red is on, every colour while any colour is on,
//   else the one colour on;
// - the solo modes: every pool ball (nothing is judged there, see `ballOnIsJudged`).
// Exemptions from the first-contact rule (the first visit of a UK free shot) are the judge's.
BallSet ballsOn(const GameManager& gm, const OpenTable& openTable = OpenTable::eitherGroup());

// Whether the mode has a ball on at all: the solo modes let any ball be struck first and
// judge no first contact.
bool ballOnIsJudged(GAME_MODE mode);

// 8 ball and UK 8 ball, the modes with groups and the 8.
bool isEightBallGame(GAME_MODE mode);

}  // namespace game
