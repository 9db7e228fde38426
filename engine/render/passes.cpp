// The passes of a frame, in the order GlRenderer::render runs them: the reflection probe's
// face, the cameras that draw into pictures, the 3D scene (opaque meshes near to far, blob
// shadows, transparent meshes far to near, particles), the blur and the interface. Each
// pass draws from the render scene into the frame buffer bound when it is called.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "engine/core/texture.h"
#include "engine/render/camera.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_scene.h"
#include "engine/render/renderers.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

namespace {

void setMat4(GLint loc, const Mat4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, m.m); }

// The largest factor by which a placement stretches any direction (its longest axis).
float maxScale(const Mat4& m) {
  auto len2 = [&](int c) {
    return m.m[c * 4] * m.m[c * 4] + m.m[c * 4 + 1] * m.m[c * 4 + 1] + m.m[c * 4 + 2] * m.m[c * 4 + 2];
  };
  return std::sqrt(std::max({len2(0), len2(1), len2(2)}));
}

}  // namespace

// ---- view culling ---------------------------------------------------------------------------

void GlRenderer::setFrustum(const Mat4& vp) {
  // Each plane is the sum or difference of the clip matrix's last row with one of the
  // others (x, y, z within -w..w), normalised so distances come out in world units.
  auto row = [&](int r) { return Vec4{vp(r, 0), vp(r, 1), vp(r, 2), vp(r, 3)}; };
  Vec4 w = row(3);
  for (int i = 0; i < 3; ++i) {
    Vec4 r = row(i);
    frustum_[2 * i] = {w.x + r.x, w.y + r.y, w.z + r.z, w.w + r.w};
    frustum_[2 * i + 1] = {w.x - r.x, w.y - r.y, w.z - r.z, w.w - r.w};
  }
  for (Vec4& p : frustum_) {
    float n = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    if (n > 0) p = {p.x / n, p.y / n, p.z / n, p.w / n};
  }
}

bool GlRenderer::inView(Vec3 centre, float radius) const {
  for (const Vec4& p : frustum_)
    if (p.x * centre.x + p.y * centre.y + p.z * centre.z + p.w < -radius) return false;
  return true;
}

bool GlRenderer::inView(const MeshRenderer& r) const {
  const Mat4& model = r.transform().localToWorldMatrix();
  return inView({model.m[12], model.m[13], model.m[14]}, r.mesh->boundingRadius() * maxScale(model));
}

// ---- passes ----------------------------------------------------------------------------------

void GlRenderer::drawViews(RenderScene& scene) {
  for (Camera* c : scene.cameras()) {
    const std::shared_ptr<Texture>& picture = c->targetTexture();
    if (!c->drawsToTexture() || !picture) continue;
    int w = picture->width(), h = picture->height();
    glBindFramebuffer(GL_FRAMEBUFFER, gpu_.viewTarget(*c));
    glViewport(0, 0, w, h);
    Color bg = c->backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawScene(scene, viewOf(*c));
    // The interface may show the view smaller than it was drawn.
    glBindTexture(GL_TEXTURE_2D, picture->gpuHandle);
    glGenerateMipmap(GL_TEXTURE_2D);
  }
}

GlRenderer::View GlRenderer::viewOf(const Camera& camera) {
  const Transform& t = camera.transform();
  return View{camera.viewProjectionMatrix(), t.position(), t.right(), t.up(), camera.hiddenLayers};
}

void GlRenderer::setLights(RenderScene& scene) {
  ShaderLights lights;
  Light* sources[2] = {scene.keyLight(), effects_.fillLight ? scene.fillLight() : nullptr};
  for (int i = 0; i < 2; ++i) {
    const Light* l = sources[i];
    if (!l) continue;
    ShaderLight& s = lights.light[i];
    s.lamp = l->kind == Light::Kind::Lamp;
    s.position = s.lamp ? l->transform().position() : l->direction().normalized();
    s.color = Vec3{l->color.r, l->color.g, l->color.b} * l->intensity;
    if (!s.lamp) continue;
    // The shader weakens a lamp by 1 / (1 + |d / falloff|²) axis by axis.
    for (int k = 0; k < 3; ++k) s.inverseFalloff[k] = l->falloff[k] > 0 ? 1.0f / l->falloff[k] : 0.0f;
    s.extent = {std::max(l->extent.x, 0.0f), std::max(l->extent.y, 0.0f), std::max(l->extent.z, 0.0f)};
  }
  shaderLights_ = lights;
  float pos[8], col[6], fall[6], extent[6];
  for (int i = 0; i < 2; ++i) {
    const ShaderLight& s = lights.light[i];
    for (int k = 0; k < 3; ++k) {
      pos[i * 4 + k] = s.position[k];
      col[i * 3 + k] = s.color[k];
      fall[i * 3 + k] = s.inverseFalloff[k];
      extent[i * 3 + k] = s.extent[k];
    }
    pos[i * 4 + 3] = s.lamp ? 1.0f : 0.0f;
  }
  Color amb = scene.ambientEquatorColor;
  float a = scene.ambientScale;
  for (const auto& m : meshPrograms_) {
    glUseProgram(m->id);
    glUniform4fv(m->lights, 2, pos);
    glUniform3fv(m->lightColors, 2, col);
    glUniform3fv(m->lightFalls, 2, fall);
    glUniform3fv(m->lightExtents, 2, extent);
    glUniform3f(m->ambient, amb.r * a, amb.g * a, amb.b * a);
  }
}

// ---- light maps ------------------------------------------------------------------------------

namespace {

// How a light map is sampled: linearly, clamped at its edges, one level (the light changes
// slowly across a surface, so a smaller copy would look the same).
void lightMapSampling() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
}

}  // namespace

const GlRenderer::BakedMap* GlRenderer::bakedMapFor(const MeshRenderer& r, const Mat4& model) {
  const Material& m = *r.sharedMaterial;
  // A map holds no reflection of the room: a shiny surface stays lit.
  if (!effects_.bakedLight || r.bakedLight.sqrLength() < 0.25f || m.unlit || m.reflection > 0) return nullptr;
  // The lit program darkens the cloth at the cushions only with the effect on.
  Material::EdgeShade edge = m.edgeShade;
  if (!effects_.edgeShade || edge.strength <= 0) edge = Material::EdgeShade{};
  BakedMap& map = bakedMaps_[&r];
  map.lastUsed = gpu_.frame();
  const bool current = map.baked && map.mesh == r.mesh.get() && map.model == model &&
                       map.lights == shaderLights_ && map.edge == edge;
  if (current) return &map;
  // One map a frame, so a change of the lights never stalls a frame with all of them;
  // until its turn a surface is drawn lit, which looks the same.
  if (bakedFrame_ == gpu_.frame()) return nullptr;
  bakeMap(map, r, model, edge);
  return map.baked ? &map : nullptr;
}

void GlRenderer::bakeMap(BakedMap& map, const MeshRenderer& r, const Mat4& model, const Material::EdgeShade& edge) {
  bakedFrame_ = gpu_.frame();
  map.baked = false;
  map.mesh = r.mesh.get();
  map.model = model;
  map.lights = shaderLights_;
  map.edge = edge;
  // The mesh's box in the world: the face the map lies on is its side along the normal.
  const std::vector<MeshVertex>& vertices = r.mesh->vertices;
  if (vertices.empty()) return;
  Vec3 lo = vertices[0].position, hi = lo;
  for (const MeshVertex& v : vertices)
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], v.position[k]);
      hi[k] = std::max(hi[k], v.position[k]);
    }
  Vec3 worldLo = model.transformPoint(lo), worldHi = worldLo;
  for (int c = 0; c < 8; ++c) {
    Vec3 p = model.transformPoint({(c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z});
    for (int k = 0; k < 3; ++k) {
      worldLo[k] = std::min(worldLo[k], p[k]);
      worldHi[k] = std::max(worldHi[k], p[k]);
    }
  }
  map.plane = lightMapPlane(worldLo, worldHi, r.bakedLight);
  if (map.plane.width <= 0) return;
  LightMapPixels pixels = bakeLightMap(map.plane, shaderLights_, edge.strength > 0 ? &edge : nullptr);
  map.range = pixels.range;
  glActiveTexture(GL_TEXTURE4);
  if (!map.texture) glGenTextures(1, &map.texture);
  glBindTexture(GL_TEXTURE_2D, map.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, map.plane.width, map.plane.rows, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               pixels.rgba.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  lightMapSampling();
  glActiveTexture(GL_TEXTURE0);
  map.baked = true;
  ++stats_.lightMapsBaked;
}

void GlRenderer::sweepBakedMaps() {
  constexpr long kUnusedFrames = 600;
  for (auto it = bakedMaps_.begin(); it != bakedMaps_.end();) {
    if (gpu_.frame() - it->second.lastUsed < kUnusedFrames) {
      ++it;
      continue;
    }
    if (it->second.texture) glDeleteTextures(1, &it->second.texture);
    it = bakedMaps_.erase(it);
  }
}

void GlRenderer::drawScene(RenderScene& scene, const View& view) {
  viewProj_ = view.viewProj;
  setFrustum(viewProj_);
  cameraPos_ = view.position;
  cameraRight_ = view.right;
  cameraUp_ = view.up;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  // Meshes are wound with cross(b - a, c - a) outwards in Baize's left-handed world, which
  // the camera sees clockwise on the screen; a cube map face mirrors the view.
  glFrontFace(view.probe ? GL_CCW : GL_CW);
  glDisable(GL_BLEND);

  for (const auto& m : meshPrograms_) {
    glUseProgram(m->id);
    setMat4(m->viewProj, viewProj_);
    glUniform3f(m->camPos, cameraPos_.x, cameraPos_.y, cameraPos_.z);
  }
  setLights(scene);
  if (!view.probe && gpu_.frame() % 600 == 0) sweepBakedMaps();
  glActiveTexture(GL_TEXTURE3);
  // Never the map being drawn into: a probe face reflects nothing.
  glBindTexture(GL_TEXTURE_CUBE_MAP, !view.probe && hasReflection() ? probe_.cube : 0);
  glActiveTexture(GL_TEXTURE0);

  // Opaque renderers first; transparent ones wait, sorted far to near.
  transparent_.clear();
  opaque_.clear();
  for (const MeshRenderer* r : scene.renderers()) {
    if (!r->mesh || !r->sharedMaterial) continue;
    if (view.excludeLayers) {
      bool excluded = false;
      for (const Transform* t = &r->transform(); t && !excluded; t = t->parent())
        excluded = (view.excludeLayers >> t->gameObject().layer()) & 1u;
      if (excluded) continue;
    }
    if (!inView(*r)) {
      ++stats_.culled;
      continue;
    }
    if (r->sharedMaterial->transparent || r->sharedMaterial->color().a < 0.999f) {
      float d = (r->transform().position() - cameraPos_).sqrLength();
      transparent_.emplace_back(d, r);
      continue;
    }
    const Mat4& model = r->transform().localToWorldMatrix();
    const Vec3 centre{model.m[12], model.m[13], model.m[14]};
    opaque_.emplace_back((centre - cameraPos_).length() + r->mesh->boundingRadius() * maxScale(model), r);
  }
  // Near to far by each mesh's farthest reach: the balls and the table's top go before the
  // room's floor and walls behind them, so a software renderer's depth test spares the
  // shading of the floor under the table (about a seventh of the frame's CPU on llvmpipe).
  // An insertion sort, stable as the order of equals must be (two pieces of rail in one plane
  // would otherwise swap which one shows): std::stable_sort takes a buffer from the heap every
  // frame, and the list is a few hundred meshes at most.
  for (std::size_t i = 1; i < opaque_.size(); ++i) {
    const auto item = opaque_[i];
    std::size_t j = i;
    for (; j > 0 && item.first < opaque_[j - 1].first; --j) opaque_[j] = opaque_[j - 1];
    opaque_[j] = item;
  }
  for (auto& [d, r] : opaque_) drawMesh(*r, view);

  if (!view.probe) drawShadows(scene);

  if (!transparent_.empty()) {
    std::sort(transparent_.begin(), transparent_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (auto& [d, r] : transparent_) drawMesh(*r, view);
    glDepthMask(GL_TRUE);
  }

  if (!view.probe) drawParticles(scene, false, 0, 0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CW);
}

void GlRenderer::warmUp() {
  // A software renderer builds the machine code for each combination of shader and state
  // the first time it draws with it, which made the first frame of the table tens of
  // milliseconds longer. While a scene without a camera (the loading screen) shows, draw
  // nothing (every corner at one point) with each combination the 3D scene uses.
  warmedUp_ = true;
  const unsigned white = gpu_.white(), picture = gpu_.anyPicture();
  const Mat4 none = Mat4::scaling({0, 0, 0});
  float n3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // The coat's programs sample the room's cube map: a cube of one texel, set up as the
  // probe's, stands in for it so their code is built for a cube map too.
  GLuint cube = 0;
  glGenTextures(1, &cube);
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
  const std::uint8_t texel[4] = {0, 0, 0, 255};
  for (int f = 0; f < 6; ++f)
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, 0);
  for (GLenum w : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
    glTexParameteri(GL_TEXTURE_CUBE_MAP, w, GL_CLAMP_TO_EDGE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);
  glBindVertexArray(gpu_.meshFor(shadowQuad_).vao);
  // Not the baked programs: their surfaces come to them one a frame as their maps are
  // baked, and each of the combinations below would be machine code kept for nothing.
  const auto lit = std::span(meshPrograms_).first(kBakedVariant);
  for (const auto& m : lit) {
    glUseProgram(m->id);
    setMat4(m->viewProj, Mat4::identity());
    setMat4(m->model, none);
    glUniformMatrix3fv(m->normalMat, 1, GL_FALSE, n3);
  }
  for (int pass = 0; pass < 3; ++pass) {  // opaque, double-sided, transparent
    if (pass == 1)
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
    if (pass == 2) {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    }
    for (unsigned main : {white, picture})
      for (unsigned detail : {white, picture}) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, detail);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, main);
        for (const auto& m : lit) {
          glUseProgram(m->id);
          glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
        }
      }
  }
  glUseProgram(shadow_->id);
  setMat4(shadow_->viewProj, Mat4::identity());
  setMat4(shadow_->model, none);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1, -1);
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
  glActiveTexture(GL_TEXTURE0);
  glDeleteTextures(1, &cube);
}

void GlRenderer::drawMesh(const MeshRenderer& r, const View& view) {
  const Material& m = *r.sharedMaterial;
  const GpuMesh& e = gpu_.meshFor(r.mesh);
  const Mat4& model = r.transform().localToWorldMatrix();
  Mat4 normal = model.inverse().transposed();
  float n3[9] = {normal.m[0], normal.m[1], normal.m[2], normal.m[4], normal.m[5],
                 normal.m[6], normal.m[8], normal.m[9], normal.m[10]};
  const bool nap = m.napTexture() && effects_.nap;
  const bool env = !view.probe && m.reflection > 0 && effects_.reflections && hasReflection();
  const bool cloth = nap || m.detailTexture() || (m.edgeShade.strength > 0 && effects_.edgeShade);
  const BakedMap* baked = bakedMapFor(r, model);
  const int variant = baked ? kBakedVariant | (cloth ? kClothVariant : 0) | (m.specular > 0 ? kShineVariant : 0)
                            : (cloth ? kClothVariant : 0) | (env ? kCoatVariant : 0);
  const GpuProgram& p = *meshPrograms_[variant];
  glUseProgram(p.id);
  if (baked) {
    const Vec4 u = baked->plane.mapU(), v = baked->plane.mapV();
    glUniform4f(p.mapU, u.x, u.y, u.z, u.w);
    glUniform4f(p.mapV, v.x, v.y, v.z, v.w);
    glUniform1f(p.mapRange, baked->range);
    glActiveTexture(GL_TEXTURE4);
    glBindTexture(GL_TEXTURE_2D, baked->texture);
    glActiveTexture(GL_TEXTURE0);
    ++stats_.bakedMeshes;
  }
  setMat4(p.model, model);
  glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, n3);
  Color c = m.color();
  glUniform4f(p.color, c.r, c.g, c.b, c.a);
  glUniform4f(p.uvScale, m.uvScale.x, m.uvScale.y, m.detailUvScale.x, m.detailUvScale.y);
  int flags =
      (m.unlit ? 1 : 0) | (m.mainTexture() ? 2 : 0) | (m.detailTexture() ? 4 : 0) | (nap ? 8 : 0) | (env ? 16 : 0);
  glUniform1i(p.flags, flags);
  glUniform3f(p.shine, m.specular, std::max(m.shininess, 1.0f), m.reflection);
  const Material::EdgeShade& edge = m.edgeShade;
  float edgeStrength = effects_.edgeShade ? edge.strength : 0.0f;
  glUniform4f(p.edge, edge.halfSize.x, edge.halfSize.y, edge.width, edgeStrength);
  glUniform1f(p.edgeTop, edge.maxHeight);
  // A picture not on the GPU yet draws white; a cube map drawn meanwhile is drawn again.
  auto bind = [&](const std::shared_ptr<Texture>& t) {
    unsigned id = t ? gpu_.textureFor(t) : gpu_.white();
    if (t && id == gpu_.white()) missingPicture_ = true;
    glBindTexture(GL_TEXTURE_2D, id);
  };
  if (nap) {
    glUniform2f(p.napScale, m.napUvScale.x, m.napUvScale.y);
    glActiveTexture(GL_TEXTURE2);
    bind(m.napTexture());
  }
  glActiveTexture(GL_TEXTURE1);
  bind(m.detailTexture());
  glActiveTexture(GL_TEXTURE0);
  bind(m.mainTexture());
  const bool aniso = m.anisotropic && anisoSampler_ && effects_.anisotropy;
  if (aniso)
    for (unsigned unit : {0u, 1u, 2u}) glBindSampler(unit, anisoSampler_);
  if (m.doubleSided) glDisable(GL_CULL_FACE);
  glBindVertexArray(e.vao);
  glDrawElements(GL_TRIANGLES, e.indexCount, GL_UNSIGNED_INT, nullptr);
  if (m.doubleSided) glEnable(GL_CULL_FACE);
  if (aniso)
    for (unsigned unit : {0u, 1u, 2u}) glBindSampler(unit, 0);
  ++stats_.drawCalls;
  ++stats_.meshes;
}

void GlRenderer::drawShadows(RenderScene& scene) {
  Light* light = scene.keyLight();
  if (!light) return;
  const bool lamp = light->kind == Light::Kind::Lamp;
  Vec3 dir = light->direction().normalized();
  if (!lamp && dir.y > -0.05f) return;  // a light from below or the side casts no blob on the cloth
  float plane = light->shadowPlaneHeight;
  const float strength = clamp01(light->shadowStrength);
  bool started = false;
  for (const MeshRenderer* r : scene.renderers()) {
    if (!r->castShadow || !r->mesh) continue;
    Vec3 c = r->transform().position();
    float radius = r->blobRadius();
    float height = c.y - plane;
    if (height < -radius) continue;
    if (lamp) {
      // A lamp below the body casts nothing on the cloth under it.
      Vec3 from = light->sourceFor(c);
      if (from.y <= c.y + 0.01f) continue;
      dir = (c - from).normalized();
    }
    // Resting on the cloth the centre is one radius up; a ball dropping into a pocket takes
    // its shadow with it as it sinks below the cloth.
    float sink = clamp01((height + 0.3f * radius) / (1.3f * radius));
    float fade = sink * sink * (3 - 2 * sink) / (1.0f + 0.3f * std::max(height - radius, 0.0f));
    if (fade <= 0.01f) continue;
    if (!started) {
      glUseProgram(shadow_->id);
      setMat4(shadow_->viewProj, viewProj_);
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
      glDepthMask(GL_FALSE);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(-1, -1);
      glBindVertexArray(gpu_.meshFor(shadowQuad_).vao);
      started = true;
    }
    // The blob lies where the light's ray through the centre meets the plane, a little
    // wider than the body and fainter the higher the body floats; the contact core sits
    // right under the body, where it touches the cloth.
    Vec3 at = c + dir * (-std::max(height, 0.0f) / dir.y);
    at.y = plane + 0.005f;
    float spread = radius * (1.75f + 0.25f * std::max(height - radius, 0.0f));
    if (!inView(at, spread * 1.4143f)) continue;
    Mat4 model = Mat4::trs(at, Quat::identity(), {spread, 1, spread});
    setMat4(shadow_->model, model);
    glUniform1f(shadow_->strength, strength * fade);
    float core = effects_.contactShadows ? std::min(0.92f, 2.0f * strength) * fade : 0.0f;
    glUniform2f(shadow_->core, 0.9f * radius / spread, core);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    ++stats_.shadows;
  }
  if (started) {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
}

// The six faces of the probe's cube map, each drawn straight from world directions with the
// GL cube map's own axes (face +x: s along -z, t along -y, and so on), so the shader looks
// the map up with a world direction as it is. One face a frame: a frame never pays for more
// than a sixth of the map, and the hand-over to a new scene stays smooth.
void GlRenderer::updateProbe(RenderScene& scene) {
  ReflectionProbe* probe = scene.probe();
  if (!probe || !effects_.reflections) return;
  const std::uint64_t version = scene.materialsVersion();
  if (probe_.face >= 6) {
    const bool current = probe_.owner == probe && probe_.size == probe->size && probe_.version == version;
    // Drawn while pictures were still going up: again a few frames later, not every frame.
    if (current && (!probe_.stale || gpu_.frame() < probe_.retryFrame)) return;
    probe_.face = 0;
    probe_.owner = probe;
    probe_.version = version;
    probe_.missing = false;
  }
  const int size = probe->size;
  if (!probe_.cube || probe_.size != size) {
    if (!probe_.cube) glGenTextures(1, &probe_.cube);
    glBindTexture(GL_TEXTURE_CUBE_MAP, probe_.cube);
    for (int f = 0; f < 6; ++f)
      glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // One level: a driver's mipmaps for a cube cost a software renderer about 50 ms each
    // time, whatever the size, which stalled the first frames of the table. The map is
    // small and the coat's reflection soft, so plain linear filtering reads as well.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, 0);
    for (GLenum w : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
      glTexParameteri(GL_TEXTURE_CUBE_MAP, w, GL_CLAMP_TO_EDGE);
    if (!probe_.depth) glGenRenderbuffers(1, &probe_.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, probe_.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size, size);
    if (!probe_.fbo) glGenFramebuffers(1, &probe_.fbo);
    probe_.size = size;
    probe_.complete = false;
    probe_.face = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, probe_.fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, probe_.depth);
  glViewport(0, 0, size, size);
  Camera* camera = scene.mainCamera();
  Color bg = camera ? camera->backgroundColor : Color::black();
  const Vec3 eye = probe->transform().position();
  const float n = std::max(probe->nearClip, 0.01f), f = std::max(probe->farClip, n * 2);
  // Per face: the direction it looks along, and the world axes of its s and t.
  const Vec3 faces[6][3] = {
      {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, -1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},
  };
  const int i = probe_.face;
  const Vec3 ma = faces[i][0], sa = faces[i][1], ta = faces[i][2];
  // clip = (s·d, t·d, A (m·d) + B, m·d) with d = p - eye: a 90° perspective along m.
  const float A = (f + n) / (f - n), B = -2 * f * n / (f - n);
  Mat4 m;
  auto put = [&](int row, Vec3 axis, float scale, float offset) {
    m(row, 0) = axis.x * scale;
    m(row, 1) = axis.y * scale;
    m(row, 2) = axis.z * scale;
    m(row, 3) = -dot(axis, eye) * scale + offset;
  };
  put(0, sa, 1, 0);
  put(1, ta, 1, 0);
  put(2, ma, A, B);
  put(3, ma, 1, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, probe_.cube, 0);
  glClearColor(bg.r, bg.g, bg.b, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  missingPicture_ = false;
  drawScene(scene, View{m, eye, sa, ta * -1.0f, probe->excludeLayers, /*probe=*/true});
  probe_.missing = probe_.missing || missingPicture_;
  ++stats_.probeFaces;
  if (++probe_.face < 6) return;
  probe_.complete = true;
  probe_.stale = probe_.missing;
  probe_.retryFrame = gpu_.frame() + 10;
}

void GlRenderer::drawParticles(RenderScene& scene, bool screenSpace, int width, int height) {
  particles_.clear();
  for (ParticleSystem* p : scene.particleSystems())
    if (p->screenSpace == screenSpace) p->particles(particles_);
  if (particles_.empty()) return;

  Vec3 right = screenSpace ? Vec3{1, 0, 0} : cameraRight_;
  Vec3 up = screenSpace ? Vec3{0, 1, 0} : cameraUp_;
  particleVertices_.clear();
  particleIndices_.clear();
  for (const Particle& p : particles_) {
    float s = p.size * 0.5f;
    float a = p.rotation * kDeg2Rad;
    Vec3 rx = (right * std::cos(a) + up * std::sin(a)) * s;
    Vec3 ry = (up * std::cos(a) - right * std::sin(a)) * s;
    auto base = static_cast<std::uint32_t>(particleVertices_.size() / 9);
    const Vec3 corners[4] = {p.position - rx - ry, p.position + rx - ry, p.position + rx + ry, p.position - rx + ry};
    const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
      const float v[9] = {corners[k].x, corners[k].y, corners[k].z, uvs[k][0], uvs[k][1],
                          p.color.r,    p.color.g,    p.color.b,    p.color.a};
      particleVertices_.insert(particleVertices_.end(), v, v + 9);
    }
    const std::uint32_t idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    particleIndices_.insert(particleIndices_.end(), idx, idx + 6);
  }

  glUseProgram(particle_->id);
  if (screenSpace)
    setMat4(particle_->viewProj, Mat4::ortho(0, float(width), 0, float(height), -1, 1));
  else
    setMat4(particle_->viewProj, viewProj_);
  std::size_t v0 = 0, i0 = 0;
  stream(particleVertices_.data(), particleVertices_.size() * sizeof(float), particleIndices_.data(),
         particleIndices_.size() * 4, v0, i0);
  auto at = [&](std::size_t floats) { return reinterpret_cast<void*>(v0 + floats * sizeof(float)); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 9 * sizeof(float), at(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 9 * sizeof(float), at(3));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 9 * sizeof(float), at(5));
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);  // additive glow
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(particleIndices_.size()), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(i0));
  glDepthMask(GL_TRUE);
  ++stats_.drawCalls;
  stats_.particles += static_cast<int>(particles_.size());
}

// This frame's slot of the ring: each draw's data goes after the last one's, so nothing a
// draw of this frame or the two before reads is written over. A slot outgrown takes new
// storage (the draws already made keep the old), twice as large, so growing is rare.
void GlRenderer::stream(const void* vertices, std::size_t vbytes, const void* indices, std::size_t ibytes,
                        std::size_t& vertexOffset, std::size_t& indexOffset) {
  StreamBuffers& b = stream_[streamSlot_];
  auto place = [](GLenum target, unsigned buffer, std::size_t& size, std::size_t& used, const void* data,
                  std::size_t bytes) {
    glBindBuffer(target, buffer);
    const std::size_t at = (used + 15) & ~std::size_t{15};
    if (at + bytes > size) {
      size = std::max(at + bytes, size * 2);
      glBufferData(target, static_cast<GLsizeiptr>(size), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(target, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(bytes), data);
    used = at + bytes;
    return at;
  };
  glBindVertexArray(dynVao_);
  vertexOffset = place(GL_ARRAY_BUFFER, b.vbo, b.vboSize, b.vboUsed, vertices, vbytes);
  indexOffset = place(GL_ELEMENT_ARRAY_BUFFER, b.ibo, b.iboSize, b.iboUsed, indices, ibytes);
}

void GlRenderer::fullscreen(GpuProgram& p, unsigned texture) {
  glUseProgram(p.id);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
}

void GlRenderer::applyBlur(int downsample, float blurSize, int iterations, int width, int height, unsigned out) {
  downsample = clamp(downsample, 0, 3);
  int w = std::max(1, width >> downsample), h = std::max(1, height >> downsample);
  for (Target* t : {&blurA_, &blurB_}) {
    if (t->fbo && t->width == w && t->height == h) continue;
    destroyTarget(*t);
    t->width = w;
    t->height = h;
    glGenTextures(1, &t->color);
    glBindTexture(GL_TEXTURE_2D, t->color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &t->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->color, 0);
  }
  glDisable(GL_BLEND);
  // Shrink the frame into A, blur A -> B -> A per iteration, stretch A back over the frame.
  glBindFramebuffer(GL_FRAMEBUFFER, blurA_.fbo);
  glViewport(0, 0, w, h);
  fullscreen(*copy_, scene_.color);
  glUseProgram(blur_->id);
  float spread = std::max(blurSize, 0.0f);
  for (int i = 0; i < std::max(iterations, 1); ++i) {
    float s = spread * (1.0f + 0.5f * static_cast<float>(i));
    glBindFramebuffer(GL_FRAMEBUFFER, blurB_.fbo);
    glUseProgram(blur_->id);
    glUniform2f(blur_->step, s / static_cast<float>(w), 0);
    fullscreen(*blur_, blurA_.color);
    glBindFramebuffer(GL_FRAMEBUFFER, blurA_.fbo);
    glUseProgram(blur_->id);
    glUniform2f(blur_->step, 0, s / static_cast<float>(h));
    fullscreen(*blur_, blurB_.color);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, out);
  glViewport(0, 0, width, height);
  fullscreen(*copy_, blurA_.color);
}

void GlRenderer::drawUi(const UiDrawList& list, int width, int height) {
  if (list.batches.empty() || list.vertices.empty()) return;
  glUseProgram(ui_->id);
  glUniform2f(ui_->screen, static_cast<float>(width), static_cast<float>(height));
  std::size_t v0 = 0, i0 = 0;
  stream(list.vertices.data(), list.vertices.size() * sizeof(UiVertex), list.indices.data(), list.indices.size() * 4,
         v0, i0);
  auto at = [&](std::size_t offset) { return reinterpret_cast<void*>(v0 + offset); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), at(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), at(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), at(offsetof(UiVertex, color)));
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glActiveTexture(GL_TEXTURE0);
  glBindSampler(0, uiSampler_);
  for (const UiBatch& b : list.batches) {
    if (b.indexCount == 0) continue;
    glBindTexture(GL_TEXTURE_2D, b.texture ? gpu_.textureFor(b.texture, b.version) : gpu_.white());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(i0 + static_cast<std::uintptr_t>(b.firstIndex) * 4));
    ++stats_.drawCalls;
    ++stats_.uiBatches;
  }
  glBindSampler(0, 0);
  glDisable(GL_BLEND);
}

}  // namespace engine
