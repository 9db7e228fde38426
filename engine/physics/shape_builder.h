// Builds the Bullet shape of a collider at a given scale.
#pragma once

#include "engine/core/math.h"

namespace engine {

class Collider;
struct ColliderHandle;

void buildShape(const Collider& c, ColliderHandle& h, Vec3 scale);

}  // namespace engine
