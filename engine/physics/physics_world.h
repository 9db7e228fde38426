// The physics service on Bullet. (Interface grows with the physics work.)
#pragma once

namespace engine {

class World;
class Registry;

class PhysicsWorld {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // One fixed step of `dt` seconds: bodies whose transform was moved by code are teleported,
  // the simulation advances, poses are written back, then contact and trigger events that
  // began in this step are handed to the behaviours.
  void step(float dt);

 private:
  World& world_;
};

void registerPhysicsTypes(Registry& registry);

}  // namespace engine
