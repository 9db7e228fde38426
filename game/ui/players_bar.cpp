/*
 * Works out each player's side from the match state as a plain PlayersBarSide, then copies it onto
 * the scene elements. start looks the elements up once; lateUpdate decides whether the bar applies
 * and has fill redraw both halves. No match state is kept between frames, so there is nothing to
 * refresh when a ball drops or the turn changes. Elements that were not found stay null and are
 * skipped.
 */
#include "game/ui/players_bar.h"

#include <string>

#include "engine/core/registry.h"
#include "engine/platform/resources.h"
#include "engine/platform/world.h"
#include "engine/ui/graphics.h"
#include "game/core/ball_behaviours.h"
#include "game/core/game_manager.h"

namespace game {

namespace {

// Interface ball pictures (entries of guiBallsTex): the pool balls are their number less 1;
// UK 8 ball draws its groups with the red and the yellow and its black with the black.
constexpr int kUkRedPicture = 15, kUkYellowPicture = 16, kUkBlackPicture = 21;

// Ball numbers start at 1 and ballsArray at 0, so ball 8 is entry 7 and n must be at least 1. A
// missing or inactive ball counts as off the table.
bool onTable(const GameManager& gm, int n) {
  const engine::GameObject* b = gm.ballsArray[static_cast<std::size_t>(n - 1)];
  return b && b->activeSelf();
}

// The player's group still on the table, lowest first; the black once the group is cleared.
BarBalls groupBalls(const GameManager& gm, BALLS group) {
  const bool uk = gm.gameMode == GameManager::GAME_MODE::UK_EIGHT_BALL;
  // SOLID runs from 1 to 7 and the other group from 9 to 15, so the loop of seven never meets the
  // 8. With 9 and 12 left, the pool pictures are 8 and 11.
  const int first = group == BALLS::SOLID ? 1 : 9;
  BarBalls balls;
  for (int n = first; n < first + 7; ++n)
    if (onTable(gm, n)) balls.add(uk ? (group == BALLS::SOLID ? kUkRedPicture : kUkYellowPicture) : n - 1);
  if (balls.count == 0 && onTable(gm, 8)) balls.add(uk ? kUkBlackPicture : 7);
  return balls;
}

// 9 ball has no groups: the player at the table has the balls left, the ball on first.
BarBalls nineBallsLeft(const GameManager& gm) {
  BarBalls balls;
  for (int n = 1; n <= 9; ++n)
    if (onTable(gm, n)) balls.add(n - 1);
  return balls;
}

// Runs every frame for each element, so setActive is called only when the state really changes.
void show(engine::GameObject* o, bool on) {
  if (o && o->activeSelf() != on) o->setActive(on);
}
template <class C>
void show(C* c, bool on) {
  // The null test has to come before gameObject() is reached through the pointer.
  if (c) show(&c->gameObject(), on);
}

// A null parent gives null, so a missing half leaves all its elements null without further checks.
engine::GameObject* objectAt(engine::Transform* parent, const std::string& path) {
  engine::Transform* t = parent ? parent->find(path) : nullptr;
  return t ? &t->gameObject() : nullptr;
}
template <class C>
C* componentAt(engine::Transform* parent, const std::string& path) {
  engine::GameObject* o = objectAt(parent, path);
  return o ? o->getComponent<C>() : nullptr;
}

const engine::Color kNameAtTable{1, 1, 1, 1};
const engine::Color kNameWaiting{0.62f, 0.70f, 0.66f, 1};

}  // namespace

bool playersBarShown(const GameManager& gm) {
  using GM = GameManager;
  return gm.modeType != GM::MODE_TYPE::SOLO &&
         (gm.gameMode == GM::GAME_MODE::EIGHT_BALL || gm.gameMode == GM::GAME_MODE::UK_EIGHT_BALL ||
          gm.gameMode == GM::GAME_MODE::NINE_BALL);
}

PlayersBarSide playersBarSide(const GameManager& gm, int player) {
  PlayersBarSide side;
  const auto p = static_cast<std::size_t>(player);
  // Until the toss is done neither side is at the table, whatever currentTurn holds.
  side.atTable = gm.bTossDone && static_cast<int>(GameManager::currentTurn) == player;
  // Set before the early returns below, so the racks show in 9 ball and on an open table too.
  if (gm.racksSelected > 0) side.racksWon = gm.playersRackWonArray[p];
  if (gm.gameMode == GameManager::GAME_MODE::NINE_BALL) {
    // The waiting player's side gets no balls, as both players share the same nine.
    if (side.atTable) side.balls = nineBallsLeft(gm);
    return side;
  }
  if (!gm.ballsAssigned) {
    side.openTable = true;
    return side;
  }
  const BALLS group = gm.ballsAssignment[p];
  side.balls = groupBalls(gm, group);
  if (GameManager::colourBlindHelp) side.pattern = group == BALLS::SOLID ? 0 : 1;
  return side;
}

// ---- playersBar ---------------------------------------------------------------------------

void playersBar::registerType(engine::Registry& registry) { registry.add<playersBar>("playersBar"); }

void playersBar::start() {
  gm_ = findController(world());
  engine::Transform* bar = transform().find("Bar");
  bar_ = bar ? &bar->gameObject() : nullptr;
  // Without the panel bar_ stays null and lateUpdate does nothing.
  if (!bar) return;
  for (std::size_t k = 0; k < 2; ++k) {
    engine::Transform* half = bar->find("P" + std::to_string(k + 1));
    SideElements& s = sides_[k];
    s.avatar = componentAt<engine::Image>(half, "Avatar");
    s.name = componentAt<engine::Text>(half, "Name");
    s.turnIndicator = objectAt(half, "TurnIndicator");
    s.racks = componentAt<engine::Text>(half, "Racks");
    s.open = objectAt(half, "Open");
    s.pattern = componentAt<engine::Image>(half, "Pattern");
    for (int i = 0; i < kSlots; ++i)
      s.balls[static_cast<std::size_t>(i)] = componentAt<engine::Image>(half, "Balls/" + std::to_string(i));
  }
  // The order matters: side.pattern is the index, 0 for plain and 1 for striped.
  patterns_ = {world().resources().loadTexture("UI/groupPlain"), world().resources().loadTexture("UI/groupStriped")};
}

void playersBar::lateUpdate() {
  if (!gm_ || !bar_) return;
  const bool shown = playersBarShown(*gm_);
  // Only the child panel is hidden. This behaviour's own object is left alone, so lateUpdate can
  // bring the bar back when the mode changes.
  show(bar_, shown);
  if (!shown) return;
  fill(sides_[0], 0);
  fill(sides_[1], 1);
}

void playersBar::fill(SideElements& s, int player) {
  const auto p = static_cast<std::size_t>(player);
  const PlayersBarSide side = playersBarSide(*gm_, player);
  if (s.avatar) {
    const int avatar = GameManager::chosenAvatar[p];
    // A choice outside the array leaves the picture already shown.
    if (avatar >= 0 && avatar < static_cast<int>(GameManager::avatarTexArray.size()))
      s.avatar->texture = GameManager::avatarTexArray[static_cast<std::size_t>(avatar)];
  }
  if (s.name) {
    if (s.name->text != gm_->playerNames[p]) s.name->setText(gm_->playerNames[p]);
    s.name->color = side.atTable ? kNameAtTable : kNameWaiting;
  }
  show(s.turnIndicator, side.atTable);
  // -1 hides the count, while 0 is a real score and is shown.
  show(s.racks, side.racksWon >= 0);
  if (s.racks && side.racksWon >= 0) {
    std::string won = std::to_string(side.racksWon);
    if (s.racks->text != won) s.racks->setText(won);
  }
  show(s.open, side.openTable);
  show(s.pattern, side.pattern >= 0);
  if (s.pattern && side.pattern >= 0) s.pattern->texture = patterns_[static_cast<std::size_t>(side.pattern)];
  // The pattern takes the first slot's place; the balls follow it.
  const std::size_t first = side.pattern >= 0 ? 1 : 0;
  for (std::size_t i = 0; i < s.balls.size(); ++i) {
    engine::Image* slot = s.balls[i];
    // With a pattern and three balls, first is 1: slots 1 to 3 take pictures 0 to 2, and slots 0
    // and 4 to 8 are hidden. The test i >= first must come first, because i - first is unsigned
    // and would wrap at slot 0. A group has at most seven balls, so the shift still fits the nine
    // slots.
    const bool used = i >= first && i - first < side.balls.count;
    show(slot, used);
    if (slot && used) slot->texture = gm_->guiBallsTex[static_cast<std::size_t>(side.balls.pictures[i - first])];
  }
}

}  // namespace game
