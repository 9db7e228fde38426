// Builds the Bullet shape of a collider at a given scale.
#pragma once

#include "engine/core/math.h"

namespace engine {

class Collider;
struct ColliderHandle;

void buildShape(const Collider& c, ColliderHandle& h, Vec3 scale);

// How far a sphere of `radius` whose centre moves from `origin` along unit `dir` travels
// before it touches the collider, its shape placed at `shapePos`, `shapeRot`; infinity if not
// within `maxDistance`, or if the sphere already overlaps or touches it at the origin.
float sweepSphere(const Collider& c, Vec3 shapePos, Quat shapeRot, Vec3 origin, Vec3 dir, float radius,
                  float maxDistance);

}  // namespace engine
