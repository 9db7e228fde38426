// The cue ball's contacts and pocket entries, the cushion sound and the pocket sound.

#include "engine/audio/audio_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/world.h"
#include "engine/ui/controls.h"
#include "game/core/game_manager.h"
#include "game/core/names.h"

namespace game {

// Handles cushions first, then balls. The usual first ball contact is scripted in
// physicsStepScriptedContact; the ball branch here covers a first ball reached after a cushion,
// and later contacts.
void GameManager::onCollisionEnter(const engine::Collision& collision) {
  if (!sceneBound_) return;
  if (bGameOver || !collision.collider) return;
  const std::string& tag = collision.collider->gameObject().tag();
  // The angle tests need a contact normal; the bookkeeping does not.
  const engine::ContactPoint* contact = collision.contacts.empty() ? nullptr : &collision.contacts.front();

  // A cushion, while the ball is on the cloth (not dropping into a pocket).
  if ((tag == "colSideTag" || tag == "colSideEndTag") && thisTransform->position().y > CUEBALL_START_POS.y - 0.05f) {
    // The scripted ball contact sets this flag too, so after it cushions rebound by physics alone.
    if (!collidedWithSide) {
      // The first cushion of the shot: leave exactly from the predicted point along the
      // predicted reflection, when the guide had one (an aim into a pocket's mouth has none).
      if (aimColRingValidOnHit) {
        float speed = thisRigidbody->speed();
        thisTransform->setPosition(aimColRingPosOnHit);
        thisRigidbody->setVelocity(cueBallReboundVector * speed);
      }
      collidedWithSide = true;
    }
    cueRailHit = true;
    // Ends the follow or draw push that fixedUpdate adds at each step while this is set.
    spinApply = false;
    spinRotationY = 0.0f;
    // Read again because the predicted reflection may just have replaced the velocity.
    Vec3 v = thisRigidbody->velocity();
    if (contact && engine::angleBetween(v, contact->normal) < 80.0f)
      playRailHitSound(thisTransform->position(), engine::clamp(v.length() / 45.0f, 0.06f, 1.0f));
  }

  if (tag != "ballTag") return;

  float speed = thisRigidbody->speed();
  engine::Rigidbody* otherBody =
      contact && contact->otherCollider ? contact->otherCollider->attachedRigidbody() : collision.rigidbody;
  float otherSpeed = otherBody ? otherBody->speed() : 0.0f;
  // A draw of 1 gives -10 and a draw of 2 gives 10, so the mesh may spin either way. The value
  // fades by 0.1 each physics step, and frameRestTest keeps the shot open until it reaches zero.
  if (speed > 15.0f || otherSpeed > 15.0f)
    spinRotationY = 20.0f * static_cast<float>(world().random().range(1, 3)) - 30.0f;
  else if (spinRotationY > 0.0f)
    spinRotationY = 0.0f;

  if (!firstBallTouched) {
    // While the scripted contact is pending, or before any cushion, the physics contact is left
    // out entirely, sound included. This keeps the first-ball rule from being judged twice.
    if (bBallInHand || checkPhysicsStepBallTouch || !collidedWithSide || ballIsStanding) return;
    checkFirstLegalBallTouch(ballNumberOf(collision.collider->gameObject()));
    firstBallTouched = true;
  }
  if (bBallInHand) return;
  // Later ball contacts in the shot reach this point as well, and only near-still ones are silent.
  if (speed > 0.05f) playBallHitSound(engine::clamp(speed / 30.0f, 0.04f, 1.0f));
}

void GameManager::onTriggerEnter(engine::Collider& other) {
  if (!sceneBound_) return;
  if (bGameOver) return;
  const std::string& name = other.gameObject().name();
  if (name == "holesTrigger") {
    foulInThisTurn = true;
    cueBallPotted = true;
    thisRigidbody->setVelocity(Vec3::zero());
    // The pocket's pull cleared this lock. Setting it again holds the ball at its present height
    // against the downward force of fixedUpdate.
    thisRigidbody->setConstraints(thisRigidbody->constraints() | engine::Rigidbody::FreezePositionY);
    // Remaining spin would delay the rest test that ends the shot.
    spinRotationY = 0.0f;
    // Matrix mode leaves the whole response to its own handler, while time trial adds its handler
    // to the common notice.
    if (gameMode == GAME_MODE::MATRIX) {
      scratchMatrix();
    } else {
      showNotification("Scratch!\nCue Ball Pocketed", 3.0f);
      if (gameMode == GAME_MODE::TIME_TRIAL) scratchTimeTrial();
    }
  }
  if (name == "holesSoundTrigger")
    playSoundFX(ballPocketSounds[static_cast<std::size_t>(world().random().range(0, 3))], 1.0f);
}

void GameManager::playRailHitSound(Vec3 pos, float vol) {
  // All cushion hits share one audio source. A hit that arrives while it is still playing is
  // dropped, so the source is never moved in the middle of a sound.
  if (!soundEnabled || !railHitAudioComponent || railHitAudioComponent->isPlaying()) return;
  railHitAudioTransform->setPosition(pos);
  railHitAudioComponent->setVolume(vol);
  railHitAudioComponent->playOneShot(railHitSoundClip);
}

// Called by the sound-only pocket trigger for object balls; the cue ball plays its own from
// onTriggerEnter.
void GameManager::holesSoundTriggerOnEnter() {
  playSoundFX(ballPocketSounds[static_cast<std::size_t>(world().random().range(0, 3))], 1.0f);
}

void registerContactNames(GameManagerNames& names) {
  names.op("holesSoundTriggerOnEnter", &GameManager::holesSoundTriggerOnEnter);
}

}  // namespace game
