// The small behaviours on the balls and the pockets. Each finds the match controller
// through the object "cueBall" when it starts.
#pragma once

#include "engine/core/object.h"

namespace engine {
class Registry;
class Rigidbody;
}  // namespace engine

namespace game {

class GameManager;

// On every object ball: damps and rolls it each physics step, pulls it down, and counts
// its cushion and pocket contacts for the shot.
class rotateBall : public engine::Behaviour {
 public:
  static void registerType(engine::Registry& registry);
  void start() override;
  void fixedUpdate() override;
  void onCollisionEnter(const engine::Collision& collision) override;

  engine::Transform* thisTransform = nullptr;
  engine::Rigidbody* thisRigidbody = nullptr;
  engine::Transform* innerMeshTransform = nullptr;
  GameManager* mainScriptComp = nullptr;
};

// On each pocket's pull volume "Capsule<n>": draws an arriving ball into the pocket.
class eachHolesForce : public engine::Behaviour {
 public:
  static void registerType(engine::Registry& registry);
  void start() override;
  void onTriggerEnter(engine::Collider& other) override;

  engine::Vec3 thisPosition;
  int thisTriggerNumber = 0;
  engine::Rigidbody* targetRigidbody = nullptr;
};

// On the pocket triggers: reports a pocketed ball, or only plays the pocket sound.
class holesTrigger : public engine::Behaviour {
 public:
  static void registerType(engine::Registry& registry);
  void start() override;
  void onTriggerEnter(engine::Collider& other) override;

  GameManager* mainScriptScript = nullptr;
  bool onlyForSound = false;  // scene setting
};

// The controller on the object "cueBall", or nullptr when the scene has none.
GameManager* findController(engine::World& world);

}  // namespace game
