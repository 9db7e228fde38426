// The players' bar of the two-player pool modes (8 ball, UK 8 ball, 9 ball), at the top of the
// table view where snooker has its score bar: each player's avatar and name, a mark under the
// player at the table, the balls that player still has to clear and, in a match of several
// racks, the racks won. It draws from the match state every frame and writes nothing but its
// own elements, so whatever changes the state (a rule, the presentation of a shot's outcome)
// shows on the bar in the same frame.
#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "engine/core/object.h"

namespace engine {
class Registry;
class Image;
class Text;
class Texture;
}  // namespace engine

namespace game {

class GameManager;

// Interface ball pictures (entries of guiBallsTex) in the order shown; at most nine (9 ball).
struct BarBalls {
  std::array<int, 9> pictures{};
  std::size_t count = 0;
  void add(int picture) {
    if (count < pictures.size()) pictures[count++] = picture;
  }
};

// What one player's side of the bar shows, worked out from the match state alone.
struct PlayersBarSide {
  bool atTable = false;        // this player is to play (after the toss)
  bool openTable = false;      // 8 ball and UK 8 ball before the groups are settled
  BarBalls balls;
  int pattern = -1;            // colour-blind group pattern: -1 none, 0 plain group, 1 striped group
  int racksWon = -1;           // -1 in a match of one rack
};

// The modes the bar is for.
bool playersBarShown(const GameManager& gm);
PlayersBarSide playersBarSide(const GameManager& gm, int player);

// On "Canvas/AllParent/InGame/PlayersBar"; its child "Bar" is the panel, with "P1" and "P2"
// each holding "Avatar", "Name", "TurnIndicator", "Racks", "Open", "Pattern" and the ball
// slots "Balls/0".."Balls/8".
class playersBar : public engine::Behaviour {
 public:
  static void registerType(engine::Registry& registry);
  void start() override;
  void lateUpdate() override;

  static constexpr int kSlots = 9;  // as many as BarBalls holds

 private:
  struct SideElements {
    engine::Image* avatar = nullptr;
    engine::Text* name = nullptr;
    engine::GameObject* turnIndicator = nullptr;
    engine::Text* racks = nullptr;
    engine::GameObject* open = nullptr;
    engine::Image* pattern = nullptr;
    std::array<engine::Image*, kSlots> balls{};
  };
  void fill(SideElements& side, int player);

  GameManager* gm_ = nullptr;
  engine::GameObject* bar_ = nullptr;
  std::array<SideElements, 2> sides_{};
  std::array<std::shared_ptr<engine::Texture>, 2> patterns_{};
};

}  // namespace game
