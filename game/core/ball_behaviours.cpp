/*
 * Moves the object balls and works the pockets through engine callbacks, passing what happens to
 * the match controller. Each physics step damps and rolls a ball, and its collisions play sounds
 * and mark its cushion contact in GameManager's static shot counters, which all balls share. At a
 * pocket, one behaviour frees an arriving ball to fall and steers it in, while another reports its
 * number or only plays the sound. The balls and the reporting triggers look the controller up
 * once, at start, so the cue ball must exist by then.
 */
#include "game/core/ball_behaviours.h"

#include <charconv>
#include <string>

#include "engine/core/registry.h"
#include "engine/platform/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/game_manager.h"

namespace game {

using engine::Vec3;

GameManager* findController(engine::World& world) {
  engine::GameObject* cue = world.findByName("cueBall");
  return cue ? cue->getComponent<GameManager>() : nullptr;
}

// ---- rotateBall ---------------------------------------------------------------------------

void rotateBall::registerType(engine::Registry& registry) { registry.add<rotateBall>("rotateBall"); }

void rotateBall::start() {
  thisTransform = &transform();
  thisRigidbody = gameObject().getComponent<engine::Rigidbody>();
  innerMeshTransform = transform().find("ballMesh");
  mainScriptComp = findController(world());
  if (innerMeshTransform) {
    engine::Random& rnd = world().random();
    float x = rnd.range(0.0f, 360.0f);
    float y = rnd.range(0.0f, 360.0f);
    float z = rnd.range(0.0f, 360.0f);
    innerMeshTransform->setLocalEulerAngles({x, y, z});
  }
}

void rotateBall::fixedUpdate() {
  if (!thisRigidbody || thisRigidbody->isKinematic()) return;
  GameManager::dampBall(*thisRigidbody);
  // Read after the damping, so the threshold and the roll below use the reduced speed.
  Vec3 v = thisRigidbody->velocity();
  // A rolling ball turns its mesh and is pressed down harder (a resting one is left be).
  if (v.length() > GameManager::BALL_STANDING_VEL) {
    // The axis is level and at right angles to the travel: a ball moving along x turns about z,
    // one moving along z turns about x.
    if (innerMeshTransform)
      innerMeshTransform->rotate(Vec3{v.z * GameManager::BALL_ROT_SPEED, 0, -v.x * GameManager::BALL_ROT_SPEED},
                                 engine::Space::World);
    thisRigidbody->addForce({0, static_cast<float>(GameManager::HOLE_GRAVITY_FORCE), 0}, engine::ForceMode::Force);
  }
}

void rotateBall::onCollisionEnter(const engine::Collision& collision) {
  if (!thisRigidbody || !mainScriptComp || collision.contacts.empty() || !collision.collider) return;
  const engine::ContactPoint& contact = collision.contacts.front();
  Vec3 v = thisRigidbody->velocity();
  float speed = v.length();
  const std::string& otherTag = collision.collider->gameObject().tag();

  // Of two balls in contact only the faster one sounds.
  if (speed > 0.05f && otherTag == "ballTag" && engine::angleBetween(v, contact.normal) < 84.0f) {
    engine::Rigidbody* own = contact.thisCollider ? contact.thisCollider->attachedRigidbody() : thisRigidbody;
    engine::Rigidbody* other = contact.otherCollider ? contact.otherCollider->attachedRigidbody() : nullptr;
    float ownSpeed = own ? own->speed() : 0.0f;
    float otherSpeed = other ? other->speed() : 0.0f;
    // Both balls of a pair may run this, so the strict comparison keeps the hit from sounding
    // twice; at equal speeds neither sounds. Speed 15 gives volume 0.5, and anything under 1.2 is
    // raised to 0.04.
    if (ownSpeed > otherSpeed) mainScriptComp->playBallHitSound(engine::clamp(speed / 30.0f, 0.04f, 1.0f));
  }

  if (otherTag == "colSideTag" || otherTag == "colSideEndTag" || otherTag == "colHoleTag") {
    int number = mainScriptComp->ballNumberOf(gameObject());
    if (number >= 1 && number <= GameManager::TOTAL_SNOOKER_BALLS_COUNT) {
      // Ball numbers start at 1, the array at 0. The mark makes a ball count once however many
      // cushions it meets, until its entry is cleared.
      int& seen = GameManager::railHitBallArray[static_cast<std::size_t>(number - 1)];
      if (seen != 1) {
        ++GameManager::railHitCountInThisShot;
        seen = 1;
      }
    }
    if (engine::angleBetween(v, contact.normal) < 80.0f)
      mainScriptComp->playRailHitSound(transform().position(), engine::clamp(speed / 45.0f, 0.06f, 1.0f));
  }
}

// ---- eachHolesForce -----------------------------------------------------------------------

void eachHolesForce::registerType(engine::Registry& registry) { registry.add<eachHolesForce>("eachHolesForce"); }

void eachHolesForce::start() {
  thisPosition = transform().position();
  std::string name = gameObject().name();
  // "Capsule4" leaves "4" and gives 4. If no digit comes next, n stays 0 and the pocket is treated
  // like those other than 1 and 4.
  if (name.rfind("Capsule", 0) == 0) name = name.substr(7);
  int n = 0;
  std::from_chars(name.data(), name.data() + name.size(), n);
  thisTriggerNumber = n;
}

void eachHolesForce::onTriggerEnter(engine::Collider& other) {
  engine::GameObject& obj = other.gameObject();
  if (obj.tag() != "ballTag" && obj.name() != "cueBall") return;
  targetRigidbody = other.attachedRigidbody();
  if (!targetRigidbody) return;
  // Let the ball drop: clear the vertical lock, keep the others.
  targetRigidbody->setConstraints(targetRigidbody->constraints() & ~engine::Rigidbody::FreezePositionY);
  // Aiming at the cue ball's start height instead of the trigger's own keeps the pull level for a
  // ball on the cloth.
  Vec3 p{thisPosition.x, GameManager::CUEBALL_START_POS.y, thisPosition.z};
  Vec3 dir = (p - obj.transform().position()).normalized();
  float s = targetRigidbody->speed();
  if (thisTriggerNumber == 1 || thisTriggerNumber == 4) {
    // The side pockets turn a fast ball straight at the pocket without losing speed.
    if (s >= 6.0f) {
      targetRigidbody->setVelocity(dir * s);
      return;
    }
    targetRigidbody->addForce(dir * engine::clamp(s, 2.5f, 3.1f), engine::ForceMode::Impulse);
  } else if (s < 6.0f) {
    // At these pockets a ball at 6 or faster gets no pull, though its vertical lock is already
    // cleared. Below that the impulse follows the speed within narrow limits: speed 1 gives 2.5,
    // speed 5 gives 3.1.
    targetRigidbody->addForce(dir * engine::clamp(s, 2.5f, 3.1f), engine::ForceMode::Impulse);
  }
}

// ---- holesTrigger -------------------------------------------------------------------------

void holesTrigger::registerType(engine::Registry& registry) {
  registry.add<holesTrigger>("holesTrigger").setting("onlyForSound", &holesTrigger::onlyForSound);
}

void holesTrigger::start() { mainScriptScript = findController(world()); }

void holesTrigger::onTriggerEnter(engine::Collider& other) {
  if (!mainScriptScript || other.gameObject().tag() != "ballTag") return;
  // Returning early keeps a sound-only trigger from also reporting the ball as pocketed.
  if (onlyForSound) {
    mainScriptScript->holesSoundTriggerOnEnter();
    return;
  }
  int number = mainScriptScript->ballNumberOf(other.gameObject());
  if (number >= 1) mainScriptScript->holesTriggerOnEnter(number);
}

}  // namespace game
