// Where a stroke will go, as plain data: the cue ball's way to the first thing it meets, where it
// touches, the ways the object ball and the cue ball leave, and the ball the stroke plays. The
// guide draws it, the stroke keeps it in its record, the computer asks it at every step of its
// aim. It draws nothing and moves nothing; the table reaches it through one narrow cast.
#pragma once

#include <string>

#include "engine/core/math.h"

namespace engine {
class PhysicsWorld;
}

namespace game {

class GameManager;

// What a cast across the table can meet first.
enum class TableSurface {
  None,     // nothing within reach
  Ball,     // an object ball
  Cushion,  // one of the six cushions
  Jaw,      // a pocket's jaw
  Other,    // anything else on the cast's layers
};

// One thing a cast met.
struct TableHit {
  TableSurface surface = TableSurface::None;
  int ballNumber = 0;     // the object ball met (1 to 21); 0 for anything else
  std::string name;       // the object met: "long0" to "long3", "short0", "short1" for a cushion
  engine::Vec3 point;     // on the surface met
  engine::Vec3 normal;    // out of that surface, toward where the cast came from
  float distance = 0.0f;  // how far the cast's centre travelled
};

// The table as the prediction sees it: one ball-sized cast.
class TableCaster {
 public:
  virtual ~TableCaster() = default;
  // The first thing on `layerMask` that a sphere of `radius` meets moving from `from` along the
  // unit vector `dir`, no further than `maxDistance`; false when it meets nothing.
  virtual bool sphereCast(engine::Vec3 from, float radius, engine::Vec3 dir, float maxDistance, int layerMask,
                          TableHit& hit) const = 0;
};

// The casts in the physics world, naming what they meet as the scene tags it.
class PhysicsTable final : public TableCaster {
 public:
  PhysicsTable(engine::PhysicsWorld& physics, const GameManager& balls) : physics_(physics), balls_(balls) {}
  bool sphereCast(engine::Vec3 from, float radius, engine::Vec3 dir, float maxDistance, int layerMask,
                  TableHit& hit) const override;

 private:
  engine::PhysicsWorld& physics_;
  const GameManager& balls_;  // reads a ball's number from its object
};

// The table a prediction is made on.
struct PredictionTable {
  const TableCaster& caster;
  float castRadius;  // a shade under a ball's radius, so a ball just beside the way is not met
  int lineMask;      // what the cue ball's way can meet: the balls and the cushions
  int ballsMask;     // the balls alone: the ball the stroke plays
};

// The stroke asked about.
struct ShotInput {
  engine::Vec3 cueBall;  // the cue ball's centre
  engine::Vec3 aim;      // unit vector along the cue, on the cloth
  engine::Vec2 spin;     // x side spin (-1 to 1), y follow (+) or draw (-); only the side acts here

  // The aim of a cue turned to `yaw` degrees (0 along +z, 90 along +x), exactly as the cue's
  // own forward axis reads after that turn.
  static engine::Vec3 aimAtYaw(float yaw);
};

struct ShotPrediction {
  // ---- the stroke asked about
  engine::Vec3 cueBall;
  engine::Vec3 aim;

  // ---- the cue ball's way to the first ball, cushion or jaw it meets (what the guide draws)
  bool valid = false;          // the way meets something within reach; aimed into a pocket's mouth it
                               // does not, and nothing below in this group holds
  TableHit first;              // what it meets
  engine::Vec3 contact;        // the cue ball's centre as it touches (the guide's ring)
  engine::Vec3 objectBallAt;   // a ball's radius beyond the touch: the object ball's arrow starts here
  engine::Vec3 reflected;      // the aim mirrored in the surface met
  float cutAngle = 0.0f;       // degrees between the aim and the line of centres; 0 off a ball
  engine::Vec3 objectBallDir;  // the way the ball met leaves: the line of centres, thrown by side spin
                               // (off a cushion or jaw: straight into it)
  engine::Vec3 cueBallDir;     // the cue ball's way on: turned off the ball by the cut, or reflected
                               // off a cushion or jaw

  // ---- the ball the stroke plays: the first object ball along the cue, cushions aside
  bool strikesBall = false;
  TableHit struck;

  // The object ball met first (1 to 21), or 0 when a cushion, a jaw or nothing comes first.
  int ballMet() const { return valid && first.surface == TableSurface::Ball ? first.ballNumber : 0; }
  // The cushion met first ("long0" ... "short1"), or empty when a ball, a jaw or nothing comes first.
  const std::string& cushionMet() const;
  bool metCushion() const { return valid && first.surface == TableSurface::Cushion; }
};

ShotPrediction predictShot(const PredictionTable& table, const ShotInput& shot);

}  // namespace game
