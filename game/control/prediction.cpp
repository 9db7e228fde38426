// The shot prediction. A ball-sized cast along the cue finds what the cue ball meets first; off a
// ball, the object ball leaves along the line of centres (side spin throws it by up to 6
// degrees) and the cue ball turns off that line by up to 90 degrees as the cut grows to 5;
// off a cushion it is reflected. A second cast, over the balls alone, finds the ball the
// stroke plays.
#include "game/control/prediction.h"

#include "engine/core/stable_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/world.h"
#include "game/core/game_manager.h"

namespace game {

namespace {
using engine::Quat;
using engine::Vec3;

constexpr float kReach = 100.0f;           // further than any way across the table
constexpr float kBallRadius = 0.5f;        // from the point met to the cue ball's and the object ball's centres
constexpr float kFullTurnCut = 5.0f;       // degrees of cut from which the cue ball turns the full 90
constexpr float kThrowPerSideSpin = 6.0f;  // degrees the object ball is thrown by full side spin

float yawOf(Vec3 dir) { return engine::stableAtan2(dir.x, dir.z) * engine::kRad2Deg; }

// A way kept as a node at the scene's root keeps it: the rotation normalised when set, turned
// about the vertical through its Euler angles, the way read off its forward axis. The guide's
// arrows once held these ways; the same arithmetic gives the same numbers, and the computer's
// choices depend on them to the last bit.
struct Heading {
  Quat rotation;
  explicit Heading(Quat q) : rotation(q.normalized()) {}
  void setYaw(float yaw) {
    Vec3 e = rotation.eulerAngles();
    rotation = Quat::euler(e.x, yaw, e.z).normalized();
  }
  float yaw() const { return rotation.eulerAngles().y; }
  Vec3 forward() const { return rotation * Vec3::forward(); }
};

TableSurface surfaceTagged(const std::string& tag) {
  if (tag == "ballTag") return TableSurface::Ball;
  if (tag == "colSideTag") return TableSurface::Cushion;
  if (tag == "colSideEndTag") return TableSurface::Jaw;
  return TableSurface::Other;
}
}  // namespace

bool PhysicsTable::sphereCast(Vec3 from, float radius, Vec3 dir, float maxDistance, int layerMask,
                              TableHit& hit) const {
  hit = {};
  engine::RaycastHit h;
  if (!physics_.sphereCast(from, radius, dir, h, maxDistance, layerMask) || !h.collider) return false;
  const engine::GameObject& met = h.collider->gameObject();
  hit.surface = surfaceTagged(met.tag());
  hit.ballNumber = hit.surface == TableSurface::Ball ? balls_.ballNumberOf(met) : 0;
  hit.name = met.name();
  hit.point = h.point;
  hit.normal = h.normal;
  hit.distance = h.distance;
  return true;
}

Vec3 ShotInput::aimAtYaw(float yaw) { return Heading(Quat::euler(0, yaw, 0)).forward(); }

const std::string& ShotPrediction::cushionMet() const {
  static const std::string none;
  return metCushion() ? first.name : none;
}

ShotPrediction predictShot(const PredictionTable& table, const ShotInput& shot) {
  ShotPrediction p;
  p.cueBall = shot.cueBall;
  p.aim = shot.aim;
  const Vec3 ball = shot.cueBall, fwd = shot.aim;

  // The ball the stroke plays.
  p.strikesBall = table.caster.sphereCast(ball, table.castRadius, fwd, kReach, table.ballsMask, p.struck);

  // The cue ball's way.
  p.valid = table.caster.sphereCast(ball, table.castRadius, fwd, kReach, table.lineMask, p.first);
  if (!p.valid) {
    p.first = {};
    return p;
  }
  const Vec3 h = p.first.point, n = p.first.normal;
  p.reflected = engine::reflect(fwd, n).normalized();
  p.contact = h + n * kBallRadius;
  p.objectBallAt = h - n * kBallRadius;

  if (p.first.surface == TableSurface::Ball) {
    // The cue ball turns off the line of centres, to the side it came from.
    const Vec3 line = -n;
    Heading cueWay(Quat::lookRotation(line));
    const float theta = engine::angleBetween(fwd, line);
    p.cutAngle = theta;
    const Vec3 d = ball - p.objectBallAt;
    const float c = line.z * d.x - line.x * d.z;
    const float k = theta > kFullTurnCut ? 90.0f : 90.0f * theta / kFullTurnCut;
    float yaw = yawOf(line);
    if (c > 0)
      yaw -= k;
    else if (c < 0)
      yaw += k;
    cueWay.setYaw(yaw);
    p.cueBallDir = cueWay.forward();
  } else {
    p.cueBallDir = Heading(Quat::lookRotation(p.reflected)).forward();
  }

  Heading objectWay(Quat::lookRotation(-n));
  if (shot.spin.x != 0.0f) objectWay.setYaw(objectWay.yaw() + shot.spin.x * kThrowPerSideSpin);
  p.objectBallDir = objectWay.forward();
  return p;
}

// The prediction of a stroke along `aim` from where the cue ball stands, with the spin set now.
ShotPrediction GameManager::predictStrokeAlong(Vec3 aim) {
  PhysicsTable physicsTable(world().physics(), *this);
  const PredictionTable table{physicsTable, S_CAST_RADIUS_BIG, ballLineLayerMask, ballsLayerMask};
  return predictShot(table, {thisTransform->position(), aim, spinValues});
}

}  // namespace game
