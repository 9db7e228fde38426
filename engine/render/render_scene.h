// What the renderer draws, kept headless: cameras, renderers, materials, lights, particles
// and the ambient colour. The GL backend reads it; tests read it too.
#pragma once

#include "engine/core/math.h"

namespace engine {

class World;
class Registry;

class RenderScene {
 public:
  explicit RenderScene(World& world);
  ~RenderScene();
  RenderScene(const RenderScene&) = delete;
  RenderScene& operator=(const RenderScene&) = delete;

  // The ambient light's equator colour (the game darkens it in the top view).
  Color ambientEquatorColor{0.655f, 0.655f, 0.655f, 1.0f};

 private:
  World& world_;
};

void registerRenderTypes(Registry& registry);

}  // namespace engine
