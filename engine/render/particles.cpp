#include "engine/render/particles.h"

#include <cmath>

#include "engine/core/services.h"
#include "engine/render/render_scene.h"
#include "engine/time/clock.h"

namespace engine {

namespace {
// A small integer hash giving each particle its own repeatable random numbers.
float hash01(std::uint32_t a, std::uint32_t b) {
  std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}
}  // namespace

double ParticleSystem::now() const { return services().clock().realTime(); }

void ParticleSystem::play() {
  emitting_ = true;
  playTime_ = now();
}

void ParticleSystem::stop() {
  if (!emitting_) return;
  emitting_ = false;
  stopTime_ = now();
}

bool ParticleSystem::isPlaying() const {
  double t = now();
  if (emitting_) return looping || t - playTime_ < duration + lifetime;
  return t - stopTime_ < lifetime && stopTime_ > playTime_;
}

void ParticleSystem::particles(std::vector<Particle>& out) const { particlesAt(now(), out); }

void ParticleSystem::particlesAt(double t, std::vector<Particle>& out) const {
  if (count <= 0 || lifetime <= 0) return;
  double end = emitting_ ? 1e300 : stopTime_;
  if (stopTime_ < playTime_ && !emitting_) return;  // never played
  Vec3 origin = screenSpace ? Vec3{screenPosition.x, screenPosition.y, 0} : transform().position();
  if (!looping) {
    // One burst: every particle is born at play().
    if (playTime_ > end) return;
    for (int i = 0; i < count; ++i) appendParticle(t, playTime_, static_cast<std::uint32_t>(i), origin, out);
    return;
  }
  // Looping: particle i of cycle c is born at play + (c + i / count) × duration.
  double cycle = std::max(duration, 0.01f);
  double firstBirth = std::max(playTime_, t - lifetime);
  long c0 = static_cast<long>(std::floor((firstBirth - playTime_) / cycle));
  long c1 = static_cast<long>(std::floor((t - playTime_) / cycle));
  for (long c = std::max(c0, 0L); c <= c1; ++c)
    for (int i = 0; i < count; ++i) {
      double birth = playTime_ + (static_cast<double>(c) + static_cast<double>(i) / count) * cycle;
      if (birth > t || birth > end || t - birth >= lifetime) continue;
      appendParticle(t, birth, static_cast<std::uint32_t>(c * count + i), origin, out);
    }
}

void ParticleSystem::appendParticle(double t, double birth, std::uint32_t id, Vec3 origin,
                                    std::vector<Particle>& out) const {
  float age = static_cast<float>(t - birth);
  if (age < 0 || age >= lifetime) return;
  float life = age / lifetime;
  float a = hash01(seed, id * 3) * 2 * kPi;
  float speedScale = 0.5f + 0.5f * hash01(seed, id * 3 + 1);
  Vec3 dir;
  if (screenSpace) {
    dir = {std::cos(a), std::sin(a), 0};
  } else {
    float up = hash01(seed, id * 3 + 2) * 2 - 1;
    float r = std::sqrt(std::max(0.0f, 1 - up * up));
    dir = {r * std::cos(a), up, r * std::sin(a)};
  }
  // Particles slow down as they fly out (the touch burst stops short) and fade at the end.
  float travel = kind == ParticleKind::TouchBurst ? (1 - (1 - life) * (1 - life)) * lifetime * 0.5f : age;
  Particle p;
  p.position = origin + dir * (speed * speedScale * travel);
  p.size = size * (kind == ParticleKind::TouchBurst ? 1 - 0.6f * life : 0.6f + 0.4f * std::sin(life * kPi));
  p.rotation = hash01(seed, id) * 360 + age * 90;
  p.color = color;
  p.color.a *= life < 0.1f ? life / 0.1f : 1 - (life - 0.1f) / 0.9f;
  out.push_back(p);
}

void ParticleSystem::onActivated() {
  services().render().add(*this);
  if (playOnAwake) play();
}

void ParticleSystem::onDeactivated() {
  services().render().remove(*this);
  // A hidden effect is cut off, as the game expects when it hides the winner's stars.
  emitting_ = false;
  stopTime_ = playTime_ - 1;
}

}  // namespace engine
