// What the renderer draws, kept headless: cameras, renderers, materials, the key light,
// particles and the ambient colour. Components join and leave it as they become live, so
// the GL backend and the tests read the same data.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/render_scale.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

class Registry;
class SceneValue;
class Camera;
class MeshRenderer;
class Light;
class ParticleSystem;
class ReflectionProbe;
class Material;
class Mesh;

class RenderScene {
 public:
  RenderScene();
  ~RenderScene();
  RenderScene(const RenderScene&) = delete;
  RenderScene& operator=(const RenderScene&) = delete;

  // The ambient light's equator colour (the game darkens it in the top view).
  Color ambientEquatorColor{0.655f, 0.655f, 0.655f, 1.0f};
  // How much of that colour lights the scene: a room lit by its own lamps takes less of it
  // (the scene file's "environment" section: {"ambientScale": 0.5}).
  float ambientScale = 1.0f;
  // The size the 3D scene is drawn at against the window's (the game's setting; the window
  // backend's renderer may be told to draw at another for a whole run).
  RenderScaleSetting renderScale;

  // ---- live components, in the order they became live
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
  const std::vector<Light*>& lights() const { return lights_; }
  const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
  // The camera drawn to the screen: the first live one tagged "MainCamera", else the first;
  // cameras that draw into a picture are never it.
  Camera* mainCamera() const;
  // The key light: the first live light (nullptr = ambient only).
  Light* keyLight() const { return lights_.empty() ? nullptr : lights_.front(); }
  // The fill light: the second live light (nullptr = none).
  Light* fillLight() const { return lights_.size() < 2 ? nullptr : lights_[1]; }
  const std::vector<ReflectionProbe*>& probes() const { return probes_; }
  // The reflection probe shiny materials use: the first live one (nullptr = none).
  ReflectionProbe* probe() const { return probes_.empty() ? nullptr : probes_.front(); }

  // ---- shared materials by name
  // The named material, made on first use.
  std::shared_ptr<Material> material(std::string_view name);
  std::shared_ptr<Material> findMaterial(std::string_view name) const;
  // Changes whenever a shared material's pictures change, or a material is added.
  std::uint64_t materialsVersion() const;

  // ---- meshes built from a scene description, shared between renderers
  // {"shape": "sphere", "radius": 0.5, "rings": 16, "segments": 32}; nullptr (with an
  // error recorded on `value`) for an unknown shape.
  std::shared_ptr<const Mesh> meshFromScene(const SceneValue& value);

  // Extra screen-space drawing over the interface (debug text, test overlays): drawn last.
  UiDrawList overlay;

  // ---- called by the components
  void add(Camera& c) { cameras_.push_back(&c); }
  void remove(Camera& c);
  void add(MeshRenderer& r) { renderers_.push_back(&r); }
  void remove(MeshRenderer& r);
  void add(Light& l) { lights_.push_back(&l); }
  void remove(Light& l);
  void add(ParticleSystem& p) { particles_.push_back(&p); }
  void remove(ParticleSystem& p);
  void add(ReflectionProbe& p) { probes_.push_back(&p); }
  void remove(ReflectionProbe& p);

 private:
  std::vector<Camera*> cameras_;
  std::vector<MeshRenderer*> renderers_;
  std::vector<Light*> lights_;
  std::vector<ParticleSystem*> particles_;
  std::vector<ReflectionProbe*> probes_;
  std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
  std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> meshes_;
};

// Camera, MeshRenderer, Light, BlurEffect, ParticleSystem and the "materials" section.
void registerRenderTypes(Registry& registry);

}  // namespace engine
