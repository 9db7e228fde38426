// What a scene's components reach: the scene itself, the registry, the clocks, the input,
// the screen, the scheduled calls, and the services they register with when they go live
// (a collider or a body with physics, a renderer, camera or light with the render scene, a
// canvas or layout group with the interface, a sound source with the audio system).
//
// The world (engine/platform) implements it. Core and the services know the world only
// through this interface, so none of them includes it: a component reaches its services
// with `services()`, and the game's behaviours reach the whole world with `world()`.
#pragma once

namespace engine {

class Scene;
class Registry;
class Clock;
class Input;
struct Screen;
class ScheduledCalls;
class PhysicsWorld;
class RenderScene;
class UiSystem;
class AudioSystem;

class Services {
 public:
  virtual Scene& scene() = 0;
  virtual Registry& registry() = 0;
  virtual Clock& clock() = 0;
  virtual Input& input() = 0;
  virtual Screen& screen() = 0;
  virtual ScheduledCalls& scheduler() = 0;

  // ---- the services components register with
  virtual PhysicsWorld& physics() = 0;
  virtual RenderScene& render() = 0;
  virtual UiSystem& ui() = 0;
  virtual AudioSystem& audio() = 0;

 protected:
  ~Services() = default;
};

}  // namespace engine
