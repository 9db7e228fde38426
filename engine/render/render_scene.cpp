/*
 * Keeps the scene's cameras, renderers, lights, probes and particle systems as lists of plain
 * pointers, with tables that share materials and meshes by name, and teaches the registry how
 * scene data fills them in. The "materials" section creates materials, while a renderer's
 * "material" setting looks up one that is already there, so the section has to be read before the
 * renderers that name its entries. Mesh descriptions become meshes on demand, and equal ones end
 * up as one object. Bad values are reported through fail on the value at fault, and the code then
 * carries on with a fallback, the old value or null.
 */
#include "engine/render/render_scene.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/scene_value.h"
#include "engine/core/texture.h"
#include "engine/core/services.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particles.h"
#include "engine/render/renderers.h"

namespace engine {

RenderScene::RenderScene() = default;
RenderScene::~RenderScene() = default;

// Matches by address and destroys nothing, since the list holds plain pointers; a camera that is
// not in the list changes nothing. The others keep their order, which mainCamera depends on.
void RenderScene::remove(Camera& c) { std::erase(cameras_, &c); }
void RenderScene::remove(MeshRenderer& r) { std::erase(renderers_, &r); }
void RenderScene::remove(Light& l) { std::erase(lights_, &l); }
void RenderScene::remove(ReflectionProbe& p) { std::erase(probes_, &p); }

// Starts from the number of materials so that adding one changes the result even if its own
// version is 0: two materials at versions 3 and 4 give 2 + 3 + 4 = 9, and a third at 0 makes it
// 10. The number is good for comparing with an earlier one, not for telling which material
// changed.
std::uint64_t RenderScene::materialsVersion() const {
  // A sum of counters that only grow: it changes whenever any of them does.
  std::uint64_t v = materials_.size();
  for (const auto& [name, m] : materials_) v += m->version();
  return v;
}
void RenderScene::remove(ParticleSystem& p) { std::erase(particles_, &p); }

// The first camera tagged "MainCamera" wins wherever it stands in the list; with no such tag, the
// first camera that draws to the screen is taken. Cameras drawing to a texture are passed over
// before the tag is looked at, so a tagged one among them is not chosen. Null when nothing
// qualifies.
Camera* RenderScene::mainCamera() const {
  Camera* first = nullptr;
  for (Camera* c : cameras_) {
    if (c->drawsToTexture()) continue;
    if (c->gameObject().tag() == "MainCamera") return c;
    if (!first) first = c;
  }
  return first;
}

// Finds or creates: later calls with the same name get the same object, so a change made through
// one pointer is seen by every holder.
std::shared_ptr<Material> RenderScene::material(std::string_view name) {
  auto it = materials_.find(name);
  if (it != materials_.end()) return it->second;
  auto m = std::make_shared<Material>(std::string(name));
  // The key is a string of its own because the view passed in may not outlive the call.
  materials_.emplace(std::string(name), m);
  return m;
}

// Never creates, unlike material(), so a misspelt name comes back as null and can be reported
// instead of quietly becoming a new material.
std::shared_ptr<Material> RenderScene::findMaterial(std::string_view name) const {
  auto it = materials_.find(name);
  return it == materials_.end() ? nullptr : it->second;
}

// The mesh is built before the table is searched, because the key is the name the built mesh
// carries. That name must therefore differ whenever the geometry does, or two descriptions would
// share the wrong mesh. A failed description gives null and leaves the table alone.
std::shared_ptr<const Mesh> RenderScene::meshFromScene(const SceneValue& v) {
  if (!v.isObject()) {
    v.fail("expected a mesh description such as {\"shape\": \"sphere\", \"radius\": 0.5}");
    return nullptr;
  }
  std::string shape = v.at("shape").asString();
  // A missing key takes the fallback, so {"shape": "sphere"} alone gives radius 0.5, 16 rings and
  // 32 segments.
  auto num = [&](std::string_view key, float fallback) { return v.has(key) ? v.at(key).asFloat() : fallback; };
  // Rings and segments: a few hundred a side is finer than anything on the table needs, and
  // a count from a broken file must not ask for billions of vertices.
  constexpr int kMaxMeshCount = 256;
  // A count over the limit is not cut down to it: 300 rings on a sphere are reported and the
  // sphere gets its usual 16.
  auto count = [&](std::string_view key, int fallback) {
    if (!v.has(key)) return fallback;
    int n = v.at(key).asInt();
    if (n <= kMaxMeshCount) return n;
    v.at(key).fail(std::string(key) + " must be at most " + std::to_string(kMaxMeshCount));
    return fallback;
  };
  auto vec = [&](std::string_view key, Vec3 fallback) { return v.has(key) ? v.at(key).asVec3() : fallback; };
  Mesh m;
  if (shape == "sphere")
    m = Mesh::sphere(num("radius", 0.5f), count("rings", 16), count("segments", 32));
  else if (shape == "box")
    m = Mesh::box(vec("size", Vec3::one()));
  else if (shape == "roundedBox")
    m = Mesh::roundedBox(vec("size", Vec3::one()), num("radius", 0.1f), count("segments", 4));
  else if (shape == "cylinder")
    m = Mesh::cylinder(num("radius", 0.5f), num("height", 1), count("segments", 24));
  else if (shape == "cone")
    m = Mesh::cone(num("radius", 0.5f), num("height", 1), count("segments", 24));
  else if (shape == "torus")
    m = Mesh::torus(num("radius", 0.5f), num("tubeRadius", 0.1f), count("segments", 32), count("tubeSegments", 12));
  else if (shape == "disc")
    m = Mesh::disc(num("radius", 0.5f), count("segments", 32));
  else if (shape == "quad")
    m = Mesh::quad(num("width", 1), num("length", 1));
  else {
    v.at("shape").fail("unknown mesh shape \"" + shape +
                       "\" (sphere, box, roundedBox, cylinder, cone, torus, disc, quad)");
    return nullptr;
  }
  // Renderers with the same description share one mesh (22 balls, one sphere).
  auto it = meshes_.find(m.name);
  if (it != meshes_.end()) return it->second;
  auto shared = std::make_shared<const Mesh>(std::move(m));
  // The key is read from shared, since m has been moved from by now.
  meshes_.emplace(shared->name, shared);
  return shared;
}

namespace {

// The number is also written out in the targetSize message, so the two must change together.
constexpr float kMaxViewSize = 4096;  // pixels a side of a camera's picture

void loadMaterials(Services& services, const SceneValue& section) {
  for (const std::string& name : section.keys()) {
    const SceneValue& v = section.at(name);
    // A name that already exists is changed in place: keys left out of the section keep the values
    // the material had.
    std::shared_ptr<Material> m = services.render().material(name);
    for (const std::string& key : v.keys()) {
      const SceneValue& s = v.at(key);
      if (key == "mainTexture")
        m->setTexture(Material::kMainSlot, s.asTexture());
      else if (key == "detailTexture")
        m->setTexture(Material::kDetailSlot, s.asTexture());
      else if (key == "napTexture")
        m->setTexture(Material::kNapSlot, s.asTexture());
      else if (key == "napUvScale")
        m->napUvScale = s.asVec2();
      else if (key == "anisotropic")
        m->anisotropic = s.asBool();
      else if (key == "edgeShade") {
        // Built from the defaults and assigned whole, so a setting left out here goes back to its
        // default, not to what the material had before. The width is held to at least 0.01 and the
        // strength to 0..1: a strength of 1.7 becomes 1.
        Material::EdgeShade e;
        for (const std::string& k : s.keys()) {
          const SceneValue& f = s.at(k);
          if (k == "halfSize")
            e.halfSize = f.asVec2();
          else if (k == "width")
            e.width = std::max(f.asFloat(), 0.01f);
          else if (k == "strength")
            e.strength = clamp01(f.asFloat());
          else if (k == "maxHeight")
            e.maxHeight = f.asFloat();
          else
            f.fail("unknown edge shade setting \"" + k + "\" (halfSize, width, strength, maxHeight)");
        }
        m->edgeShade = e;
      } else if (key == "color")
        m->setColor(s.asColor());
      else if (key == "unlit")
        m->unlit = s.asBool();
      else if (key == "transparent")
        m->transparent = s.asBool();
      else if (key == "doubleSided")
        m->doubleSided = s.asBool();
      else if (key == "specular")
        m->specular = s.asFloat();
      else if (key == "shininess")
        m->shininess = s.asFloat();
      else if (key == "reflection")
        m->reflection = s.asFloat();
      else if (key == "uvScale")
        m->uvScale = s.asVec2();
      else if (key == "detailUvScale")
        m->detailUvScale = s.asVec2();
      else
        s.fail("unknown material setting \"" + key + "\"");
    }
  }
}

// A list of layer numbers as a mask.
std::uint32_t layerMask(const SceneValue& v) {
  // Layer n is bit n, so [0, 3] gives 1 + 8 = 9. A repeated layer changes nothing and an empty
  // list gives 0.
  std::uint32_t mask = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    int layer = v.at(i).asInt();
    // Checked before the shift, because shifting a 32-bit value by a negative count or by 32 and
    // more is undefined. A bad layer is reported and left out, and the rest still count.
    if (layer < 0 || layer > 31)
      v.at(i).fail("a layer is 0 to 31");
    else
      mask |= 1u << layer;
  }
  return mask;
}

ParticleKind particleKind(const SceneValue& v) {
  std::string k = v.asString();
  if (k == "starBurst") return ParticleKind::StarBurst;
  if (k == "touchBurst") return ParticleKind::TouchBurst;
  v.fail("unknown particle kind \"" + k + "\" (starBurst, touchBurst)");
  return ParticleKind::StarBurst;
}

}  // namespace

void registerRenderTypes(Registry& registry) {
  registry.addSection("materials", loadMaterials);

  registry.add<Camera>("Camera")
      .setting("fieldOfView", &Camera::fieldOfView)
      .setting("nearClip", &Camera::nearClip)
      .setting("farClip", &Camera::farClip)
      .setting("orthographic", &Camera::orthographic)
      .setting("orthographicSize", &Camera::orthographicSize)
      .setting("backgroundColor", &Camera::backgroundColor)
      .setting("targetSize",
               [](Camera& c, const SceneValue& v) {
                 Vec2 size = v.asVec2();
                 bool screen = size.x == 0 && size.y == 0;
                 // Written as "not within range" so that a NaN, which fails every comparison, is
                 // rejected too. [0, 256] is also rejected, as zero is allowed just for both sides
                 // together. Accepted sizes are cut to whole pixels, 640.7 to 640, and stay at
                 // least 1.
                 if (!screen && !(size.x >= 1 && size.y >= 1 && size.x <= kMaxViewSize && size.y <= kMaxViewSize))
                   v.fail("a camera's picture is [0, 0] (the screen) or 1 to 4096 pixels a side");
                 else
                   c.targetSize = {std::floor(size.x), std::floor(size.y)};
               })
      .setting("targetImage", &Camera::targetImage)
      .setting("hiddenLayers", [](Camera& c, const SceneValue& v) { c.hiddenLayers = layerMask(v); });

  registry.add<MeshRenderer>("MeshRenderer")
      .setting("mesh", [](MeshRenderer& r, const SceneValue& v) { r.mesh = v.services().render().meshFromScene(v); })
      .setting("material",
               [](MeshRenderer& r, const SceneValue& v) {
                 std::string name = v.asString();
                 // Assigned before the check, so an unknown name leaves the renderer with no
                 // material, not with its previous one.
                 r.sharedMaterial = v.services().render().findMaterial(name);
                 if (!r.sharedMaterial) v.fail("no material \"" + name + "\" in the scene's \"materials\"");
               })
      .setting("castShadow", &MeshRenderer::castShadow)
      .setting("shadowRadius", &MeshRenderer::shadowRadius)
      .setting("bakedLight", &MeshRenderer::bakedLight);

  // These values belong to the scene as a whole and are stored on the RenderScene itself. A
  // negative ambientScale is raised to 0 without a report.
  registry.addSection("environment", [](Services& services, const SceneValue& section) {
    for (const std::string& key : section.keys()) {
      const SceneValue& s = section.at(key);
      if (key == "ambientScale")
        services.render().ambientScale = std::max(s.asFloat(), 0.0f);
      else
        s.fail("unknown environment setting \"" + key + "\"");
    }
  });

  registry.add<Light>("Light")
      .setting("kind",
               [](Light& l, const SceneValue& v) {
                 // An unknown kind is reported and the light keeps the kind it had.
                 std::string k = v.asString();
                 if (k == "directional")
                   l.kind = Light::Kind::Directional;
                 else if (k == "lamp")
                   l.kind = Light::Kind::Lamp;
                 else
                   v.fail("unknown light kind \"" + k + "\" (directional, lamp)");
               })
      .setting("falloff", &Light::falloff)
      .setting("extent", &Light::extent)
      .setting("color", &Light::color)
      .setting("intensity", &Light::intensity)
      .setting("shadowPlaneHeight", &Light::shadowPlaneHeight)
      .setting("shadowStrength", &Light::shadowStrength);

  registry.add<ReflectionProbe>("ReflectionProbe")
      .setting("size",
               [](ReflectionProbe& p, const SceneValue& v) {
                 int n = v.asInt();
                 // Both limits are accepted. A size outside them, such as 2048, is reported and
                 // leaves p.size as it was, not moved to the nearest limit.
                 if (n < 8 || n > 1024)
                   v.fail("a reflection probe's faces are 8 to 1024 pixels a side");
                 else
                   p.size = n;
               })
      .setting("excludeLayers", [](ReflectionProbe& p, const SceneValue& v) { p.excludeLayers = layerMask(v); })
      .setting("nearClip", &ReflectionProbe::nearClip)
      .setting("farClip", &ReflectionProbe::farClip);

  registry.add<BlurEffect>("BlurEffect")
      .setting("downsample", &BlurEffect::downsample)
      .setting("blurSize", &BlurEffect::blurSize)
      .setting("iterations", &BlurEffect::iterations);

  // An unknown kind is reported and becomes StarBurst, where a light would keep its old one. The
  // seed is read as a signed number and wraps when cast: -1 becomes 4294967295.
  registry.add<ParticleSystem>("ParticleSystem")
      .op("play", &ParticleSystem::play)
      .op("stop", &ParticleSystem::stop)
      .setting("kind", [](ParticleSystem& p, const SceneValue& v) { p.kind = particleKind(v); })
      .setting("looping", &ParticleSystem::looping)
      .setting("playOnAwake", &ParticleSystem::playOnAwake)
      .setting("screenSpace", &ParticleSystem::screenSpace)
      .setting("screenPosition", &ParticleSystem::screenPosition)
      .setting("count", &ParticleSystem::count)
      .setting("duration", &ParticleSystem::duration)
      .setting("lifetime", &ParticleSystem::lifetime)
      .setting("speed", &ParticleSystem::speed)
      .setting("size", &ParticleSystem::size)
      .setting("color", &ParticleSystem::color)
      .setting("seed", [](ParticleSystem& p, const SceneValue& v) { p.seed = static_cast<std::uint32_t>(v.asInt()); });
}

}  // namespace engine
