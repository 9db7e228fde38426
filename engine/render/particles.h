// Particle effects: a looping star burst (the winner's stars) and a one-off touch burst.
// The state of every particle is a function of the real time since play(), so nothing has
// to step the effect: the renderer (and a test) asks for the particles at a time.
// A world-space effect sits at its object's position; a screen-space one (interface
// effects) at `screenPosition`, in pixels from the bottom-left, with sizes in pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

enum class ParticleKind { StarBurst, TouchBurst };

struct Particle {
  Vec3 position;  // world units, or screen pixels (z = 0) for a screen-space effect
  float size;     // diameter
  float rotation; // degrees
  Color color;
};

class ParticleSystem : public Component {
 public:
  ParticleKind kind = ParticleKind::StarBurst;
  bool looping = true;       // a star burst keeps emitting until stopped
  bool playOnAwake = false;  // starts playing when it becomes live
  bool screenSpace = false;
  Vec2 screenPosition;       // pixels from the bottom-left (screen-space effects)
  int count = 24;            // particles per burst (per cycle when looping)
  float duration = 1.0f;     // length of one emission cycle, seconds
  float lifetime = 0.8f;     // seconds each particle lives
  float speed = 3.0f;        // units (pixels when screen-space) per second
  float size = 0.4f;         // diameter at birth
  Color color{1.0f, 0.9f, 0.4f, 1.0f};
  std::uint32_t seed = 1;

  void play();
  // Stops emitting; particles already out finish their lives.
  void stop();
  // Emitting, or particles still alive.
  bool isPlaying() const;
  // Appends the living particles at real time `now` (seconds of the world's real clock).
  void particlesAt(double now, std::vector<Particle>& out) const;
  void particles(std::vector<Particle>& out) const;

 protected:
  void onActivated() override;
  void onDeactivated() override;

 private:
  void appendParticle(double now, double birth, std::uint32_t id, Vec3 origin, std::vector<Particle>& out) const;
  double now() const;
  bool emitting_ = false;
  double playTime_ = -1e9;
  double stopTime_ = -1e9;
};

}  // namespace engine
