/*
 * Enters mesh renderers, lights and reflection probes in the render scene while they are live, and
 * derives shadow size and lamp light from the object's current transform on each call.
 */
#include "engine/render/renderers.h"

#include <algorithm>

#include "engine/core/services.h"
#include "engine/render/mesh.h"
#include "engine/render/render_scene.h"

namespace engine {

float MeshRenderer::blobRadius() const {
  if (shadowRadius > 0) return shadowRadius;
  Vec3 s = transform().lossyScale();
  // Without a mesh, half a unit stands in. Signs are dropped so mirroring can't shrink the blob:
  // 0.5 at scale (1, -3, 2) gives 1.5.
  float r = mesh ? mesh->boundingRadius() : 0.5f;
  return r * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

float Light::attenuation(Vec3 point) const {
  if (kind != Kind::Lamp) return 1.0f;
  Vec3 d = point - transform().position();
  float k = 1.0f;
  // Skipping zero axes also avoids dividing by zero. Falloff (2, 0, 4) with d = (2, 9, 4) gives k
  // = 3, a third of the light.
  if (falloff.x > 0) k += (d.x / falloff.x) * (d.x / falloff.x);
  if (falloff.y > 0) k += (d.y / falloff.y) * (d.y / falloff.y);
  if (falloff.z > 0) k += (d.z / falloff.z) * (d.z / falloff.z);
  return 1.0f / k;
}

Vec3 Light::sourceFor(Vec3 point) const {
  Vec3 c = transform().position();
  return {clamp(point.x, c.x - extent.x, c.x + extent.x), clamp(point.y, c.y - extent.y, c.y + extent.y),
          clamp(point.z, c.z - extent.z, c.z + extent.z)};
}

void MeshRenderer::onActivated() { services().render().add(*this); }
// The scene holds bare pointers, so this must run before the component is destroyed.
void MeshRenderer::onDeactivated() { services().render().remove(*this); }
// Lights are appended, so activation order decides which is key and which is fill.
void Light::onActivated() { services().render().add(*this); }
void Light::onDeactivated() { services().render().remove(*this); }

}  // namespace engine

namespace engine {
void ReflectionProbe::onActivated() { services().render().add(*this); }
void ReflectionProbe::onDeactivated() { services().render().remove(*this); }
}  // namespace engine
