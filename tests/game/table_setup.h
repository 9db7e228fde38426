// Setting up a position on the real table and playing it through the controller: a rack
// started as the menus start it, balls placed by their transforms, the cue aimed at a ball
// and struck, the balls left to stop under the real physics.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "game_fixture.h"

namespace gametest {

using engine::Vec2;
using engine::Vec3;

class TableFixture : public GameFixture {
 protected:
  static constexpr float kY = 13.95f;  // a ball's centre at rest on the cloth

  // Starts a rack as the set-up screens do and goes on until the breaker has the cue ball in
  // hand (the toss is drawn by the game; `breaker` then takes the break if it is given).
  void startRack(GM::GAME_MODE mode, GM::MODE_TYPE type, int racks = 0) {
    gm->chooseGameMode(mode);
    gm->chooseModeType(type);
    gm->chooseRacks(racks);
    gm->setPlayerName(0, "Ann");
    gm->setPlayerName(1, "Bob");
    gm->markControlChoiceDone();
    gm->markFirstMatchPlayed();
    gm->startNewGame();
    ASSERT_TRUE(framesUntil([&] { return GM::curScreen == "InGame" && !GM::bAnimateGui; }, 600));
    ASSERT_TRUE(framesUntil([&] { return !game::notificationScript::notifText.empty(); }, 300)) << "no toss";
  }
  // Opens play after the toss notification, as its closing does.
  void openPlay() {
    gm->gameStartAfterToss();
    frames(1);
  }

  // A rack in play against the computer, the break behind it, the computer at the table with
  // the balls at rest and no notification pending. Nothing of the computer is running yet.
  void computerAtTable(GM::GAME_MODE mode, GM::AI_DIFFICULTY strength) {
    gm->chooseAiDifficulty(strength);
    startRack(mode, GM::MODE_TYPE::SINGLE_PLAYER);
    GM::currentTurn = game::TURN::PLAYER_1;
    openPlay();
    pressOk();
    gm->notifScriptComp->hideNotif();  // as a tap on the toss banner does
    ASSERT_TRUE(framesUntil([&] { return game::notificationScript::notifText.empty(); }, 600));
    gm->legalBreakDone = true;
    gm->strikeCount = 3;
    GM::currentTurn = game::TURN::PLAYER_2;
    gm->setComputerAtTable(true);
    gm->aiResetVisitPots();
    frames(1);
  }

  // Presses a button shown on screen, through the interface's own events.
  void press(const std::string& path) {
    engine::GameObject* o = world().find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->activeInHierarchy()) << path << " is not shown";
    pressButton(path);
  }
  void pressOk() { press("Canvas/AllParent/InGame/OkBtn/Btn"); }

  // Every object ball on the table but `keep` goes to a block in the middle of the far half,
  // away from the pockets and the lines the cases play along.
  void parkAllBut(const std::vector<int>& keep) {
    int slot = 0;
    for (int n = 1; n <= 21; ++n) {
      if (!ball(n)->activeSelf()) continue;
      if (std::find(keep.begin(), keep.end(), n) != keep.end()) continue;
      place(n, -6.0f + 2.0f * static_cast<float>(slot % 7), 8.0f + 2.0f * static_cast<float>(slot / 7));
      ++slot;
    }
  }
  // Every ball on the table but `keep` goes to rows across the middle of the far half, clear
  // of the six colour spots and of the lines the cases play along.
  void park(const std::vector<int>& keep) {
    int slot = 0;
    for (int n = 1; n <= 21; ++n) {
      if (!ball(n)->activeSelf() || std::find(keep.begin(), keep.end(), n) != keep.end()) continue;
      place(n, -8.0f + 2.0f * static_cast<float>(slot % 9), 4.0f + 2.0f * static_cast<float>(slot / 9));
      ++slot;
    }
  }
  // Takes ball n off the table as a pot long ago would have.
  void pocketed(int n) { ball(n)->setActive(false); }
  void place(int n, float x, float z) {
    ball(n)->transform().setPosition({x, kY, z});
    body(n)->setVelocity(Vec3::zero());
  }
  void placeCue(float x, float z) {
    gm->thisTransform->setPosition({x, kY, z});
    gm->cueBody()->setVelocity(Vec3::zero());
    gm->cueParentObjTransform->setPosition(gm->thisTransform->position());
  }
  // A pocket's mouth seen from the table: its centre and the way into the table from it.
  Vec3 pocket(int i) { return gm->holesTriggerPos[static_cast<std::size_t>(i)]; }
  Vec3 intoTable(int i) {
    Vec3 p = pocket(i);
    float along = std::fabs(p.z) > 1.0f ? (p.z > 0 ? -1.0f : 1.0f) : 0.0f;  // side pockets face across
    return Vec3{p.x > 0 ? -1.0f : 1.0f, 0, along}.normalized();
  }
  // Lines up ball n to drop into pocket i: the ball `gap` from the mouth, the cue ball
  // `behind` further back on the same line.
  void lineUp(int n, int i, float gap = 2.0f, float behind = 3.0f) {
    Vec3 p = pocket(i);
    Vec3 d = intoTable(i);
    Vec3 b{p.x + d.x * gap, kY, p.z + d.z * gap};
    place(n, b.x, b.z);
    placeCue(b.x + d.x * behind, b.z + d.z * behind);
  }

  // Aims the cue at ball n as the aim does and strikes, then lets every ball stop.
  void shootAt(int n, float power) {
    gm->resetCueAndCamDirection(n - 1);
    frames(1);  // the guide follows the aim
    strike(power);
  }
  // A stroke at ball n whose pots `during` records as the pockets would, in the same frame as
  // the stroke, then every ball left to stop.
  void shootAtThen(int n, float power, const std::function<void()>& during) {
    gm->resetCueAndCamDirection(n - 1);
    frames(1);  // the guide follows the aim
    gm->hitTheBall(power);
    during();
    ASSERT_TRUE(framesUntil([&] { return gm->ballIsStanding; }, 6000)) << "the balls never stopped";
    frames(1);
  }
  // Strikes along the cue's present aim and waits for the shot to be resolved.
  void strike(float power) {
    gm->hitTheBall(power);
    ASSERT_TRUE(framesUntil([&] { return gm->ballIsStanding; }, 6000)) << "the balls never stopped";
    frames(1);
  }
  // Aims along a direction on the table, through the aim the cue follows every frame.
  void aimAlong(Vec3 dir) {
    gm->cueParentObjTransform->setPosition(gm->thisTransform->position());
    gm->holdAimAt(std::atan2(dir.x, dir.z) * engine::kRad2Deg);
    frames(1);
  }
};

}  // namespace gametest
