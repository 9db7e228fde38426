// A small world of balls, boxes and triggers built in code, stepped with the real physics.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/world.h"
#include "engine/physics/physics_world.h"

namespace engine::test {

// Records every physics event its object hears.
class EventRecorder : public Behaviour {
 public:
  std::vector<Collision> collisions;
  std::vector<Collider*> triggers;
  std::vector<Vec3> velocityAtCollision;  // the body's velocity read inside the handler
  Rigidbody* body = nullptr;
  void onCollisionEnter(const Collision& c) override {
    collisions.push_back(c);
    if (body) velocityAtCollision.push_back(body->velocity());
  }
  void onTriggerEnter(Collider& c) override { triggers.push_back(&c); }
};

class PhysicsTest : public ::testing::Test {
 protected:
  World world;
  PhysicsWorld& physics = world.physics();

  // A ball of radius 0.5 that moves in the x-z plane, as the game's balls do: no rotation,
  // its height locked, continuous collision detection on, no gravity unless asked.
  GameObject& ball(std::string name, Vec3 pos, float restitution = 1.0f, float friction = 0.0f) {
    GameObject& o = world.createObject(std::move(name));
    o.transform().setPosition(pos);
    auto& rb = o.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    rb.setContinuous(true);
    rb.setConstraints(Rigidbody::FreezePositionY | Rigidbody::FreezeRotation);
    auto& col = o.addComponent<SphereCollider>();
    col.setRadius(0.5f);
    col.setRestitution(restitution);
    col.setFriction(friction);
    return o;
  }

  GameObject& box(std::string name, Vec3 pos, Vec3 size, Quat rot = Quat::identity(), float restitution = 1.0f) {
    GameObject& o = world.createObject(std::move(name));
    o.transform().setPositionAndRotation(pos, rot);
    auto& col = o.addComponent<BoxCollider>();
    col.setSize(size);
    col.setRestitution(restitution);
    col.setFriction(0.0f);
    return o;
  }

  GameObject& sphereTrigger(std::string name, Vec3 pos, float radius, GameObject* parent = nullptr) {
    GameObject& o = world.createObject(std::move(name), parent);
    o.transform().setPosition(pos);
    auto& col = o.addComponent<SphereCollider>();
    col.setRadius(radius);
    col.setTrigger(true);
    return o;
  }

  static Rigidbody& body(GameObject& o) { return *o.getComponent<Rigidbody>(); }

  void steps(int n) {
    for (int i = 0; i < n; ++i) physics.step(Clock::kFixedDeltaTime);
  }
};

}  // namespace engine::test
