#include "engine/render/renderers.h"

#include <algorithm>

#include "engine/platform/world.h"
#include "engine/render/mesh.h"
#include "engine/render/render_scene.h"

namespace engine {

float MeshRenderer::blobRadius() const {
  if (shadowRadius > 0) return shadowRadius;
  Vec3 s = transform().lossyScale();
  float r = mesh ? mesh->boundingRadius() : 0.5f;
  return r * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

void MeshRenderer::onActivated() { world().render().add(*this); }
void MeshRenderer::onDeactivated() { world().render().remove(*this); }
void Light::onActivated() { world().render().add(*this); }
void Light::onDeactivated() { world().render().remove(*this); }

}  // namespace engine
