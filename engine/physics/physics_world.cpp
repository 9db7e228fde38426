#include "engine/physics/physics_world.h"

namespace engine {

PhysicsWorld::PhysicsWorld(World& world) : world_(world) {}
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::step(float) {}
void registerPhysicsTypes(Registry&) {}

}  // namespace engine
