#include "engine/render/gl_renderer.h"

#include <epoxy/gl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/texture.h"
#include "engine/platform/resources.h"
#include "engine/platform/world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_scene.h"
#include "engine/render/renderers.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

// ---- shaders ------------------------------------------------------------------------------

namespace {

const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  vUv = aUv;
  gl_Position = uViewProj * w;
}
)";

// Blinn-Phong with the key and the fill light (each directional or a lamp whose light falls
// off with distance) and a hemisphere ambient around the equator colour. The cloth adds its
// nap and darkens where it meets the cushions; shiny materials reflect the room's cube map
// (or, without one, a made-up room: warm floor, bright ceiling) with a Fresnel rim.
// The cloth's part (BAIZE_CLOTH: the detail picture, the nap, the edge) and the cube map's
// (BAIZE_COAT) are compiled only into the
// programs that draw them: a software renderer runs both sides of every branch for every
// pixel, so a texture fetch behind a flag still costs every pixel of every mesh.
const char* kMeshFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform sampler2D uMainTex;
uniform sampler2D uDetailTex;
uniform sampler2D uNapTex;
uniform samplerCube uEnv;
uniform vec4 uColor;
uniform vec4 uUvScale;
uniform vec2 uNapScale;
uniform vec4 uEdge;
uniform float uEdgeTop;
uniform int uFlags;
uniform vec3 uCamPos;
uniform vec4 uLight[2];
uniform vec3 uLightColor[2];
uniform vec3 uLightFall[2];
uniform vec3 uLightExtent[2];
uniform vec3 uAmbient;
uniform vec3 uShine;
out vec4 fragColor;
void main() {
  vec4 base = uColor;
  if ((uFlags & 2) != 0) base *= texture(uMainTex, vUv * uUvScale.xy);
#ifdef BAIZE_CLOTH
  if ((uFlags & 4) != 0) {
    vec4 d = texture(uDetailTex, vUv * uUvScale.zw);
    base.rgb *= mix(vec3(1.0), d.rgb, d.a);
  }
  if ((uFlags & 8) != 0) base.rgb *= 0.5 + texture(uNapTex, vUv * uNapScale).r;
#endif
  if ((uFlags & 1) != 0) { fragColor = base; return; }
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 v = normalize(uCamPos - vWorld);
  vec3 light = uAmbient * (0.8 + 0.2 * n.y);
  vec3 highlight = vec3(0.0);
  for (int i = 0; i < 2; ++i) {
    vec3 l = -uLight[i].xyz;
    float atten = 1.0;
    if (uLight[i].w > 0.5) {
      vec3 q = (uLight[i].xyz - vWorld) * uLightFall[i];
      atten = 1.0 / (1.0 + dot(q, q));
      // From the nearest point of the lamp's glowing box.
      l = normalize(clamp(vWorld, uLight[i].xyz - uLightExtent[i], uLight[i].xyz + uLightExtent[i]) - vWorld);
    }
    float ndl = max(dot(n, l), 0.0);
    vec3 lc = uLightColor[i] * atten;
    // A softly wrapped terminator: the room's bounce light round the sides of a ball.
    light += lc * max((dot(n, l) + 0.35) / 1.35, 0.0);
    if (uShine.x > 0.0 && ndl > 0.0) {
      vec3 h = normalize(l + v);
      highlight += lc * uShine.x * pow(max(dot(n, h), 0.0), uShine.y);
    }
  }
  vec3 col = base.rgb * light;
#ifdef BAIZE_CLOTH
  if (uEdge.w > 0.0 && n.y > 0.5 && vWorld.y < uEdgeTop) {
    float d = max(min(uEdge.x - abs(vWorld.x), uEdge.y - abs(vWorld.z)), 0.0);
    col *= 1.0 - uEdge.w * exp(-d / uEdge.z);
  }
#endif
  if (uShine.z > 0.0) {
    vec3 r = reflect(-v, n);
    float fresnel = pow(1.0 - max(dot(n, v), 0.0), 3.0);
    float k = clamp(uShine.z * (0.12 + 0.88 * fresnel), 0.0, 1.0);
#ifdef BAIZE_COAT
    {
      // A clear coat: the room in place of the colour, more of it towards the rim, so a ball
      // keeps its colour and its dark edge instead of a haze of the room added over both; the
      // lamps in it are far brighter than the map can hold and shine through at any angle.
      vec3 env = texture(uEnv, r).rgb;
      col = col * (1.0 - k) + env * k + max(env - 0.72, 0.0) * 6.0 * uShine.z * uShine.z;
    }
#else
    {
      float up = smoothstep(-0.3, 0.9, r.y);
      vec3 room = mix(vec3(0.20, 0.13, 0.08), vec3(0.85, 0.82, 0.76), up);
      col = mix(col, room * (0.5 + 0.5 * base.rgb) + col * 0.3, k);
    }
#endif
  }
  // A soft shoulder over 0.8: a white ball's top under the lamp keeps its shape instead of
  // clipping flat, and its highlight stays the brightest thing on it.
  col += highlight;
  vec3 over = max(col - 0.8, 0.0);
  col = min(col, 0.8) + 0.2 * (1.0 - exp(-over * 5.0));
  fragColor = vec4(col, base.a);
}
)";

// A ball's shadow on the cloth: a dark contact core right under it inside a soft penumbra.
const char* kShadowFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform float uStrength;
uniform vec2 uCore;
out vec4 fragColor;
void main() {
  float d = length(vUv * 2.0 - 1.0);
  float soft = 1.0 - smoothstep(0.0, 1.0, d);
  soft = uStrength * soft * soft * (3.0 - 2.0 * soft);
  float core = uCore.y * (1.0 - smoothstep(uCore.x * 0.3, uCore.x, d));
  fragColor = vec4(0.0, 0.0, 0.0, max(soft, core));
}
)";

const char* kParticleVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// A five-pointed star with a soft glow round its centre.
const char* kParticleFs = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  vec2 p = vUv * 2.0 - 1.0;
  float r = length(p);
  float ang = atan(p.y, p.x);
  float edge = 0.38 + 0.62 * pow(0.5 + 0.5 * cos(5.0 * ang), 4.0);
  float star = 1.0 - smoothstep(edge * 0.8, edge, r);
  float glow = pow(max(1.0 - r, 0.0), 2.0) * 0.6;
  float a = clamp(star + glow, 0.0, 1.0) * vColor.a;
  fragColor = vec4(mix(vColor.rgb, vec3(1.0), star * 0.4), a);
}
)";

const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kUiFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// One triangle covering the screen, made from the vertex number alone.
const char* kFullscreenVs = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kCopyFs = R"(
in vec2 vUv;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv); }
)";

// Nine taps of a Gaussian along one axis; two passes make the separable blur.
const char* kBlurFs = R"(
in vec2 vUv;
uniform sampler2D uTex;
uniform vec2 uStep;
out vec4 fragColor;
void main() {
  float w[5] = float[](0.227027, 0.1945946, 0.1216216, 0.054054, 0.016216);
  vec4 c = texture(uTex, vUv) * w[0];
  for (int i = 1; i < 5; ++i) {
    vec2 o = uStep * float(i);
    c += (texture(uTex, vUv + o) + texture(uTex, vUv - o)) * w[i];
  }
  fragColor = c;
}
)";

// Edge smoothing after the scene (the well-known fast approximate method): where the
// luminance of the four diagonal neighbours spans a visible edge, the pixel is averaged
// along the edge's direction; flat areas leave after five taps.
const char* kFxaaFs = R"(
in vec2 vUv;
uniform sampler2D uTex;
uniform vec2 uStep;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  vec3 rgbM = texture(uTex, vUv).rgb;
  float lNW = luma(texture(uTex, vUv + vec2(-0.5, 0.5) * uStep).rgb);
  float lNE = luma(texture(uTex, vUv + vec2(0.5, 0.5) * uStep).rgb);
  float lSW = luma(texture(uTex, vUv + vec2(-0.5, -0.5) * uStep).rgb);
  float lSE = luma(texture(uTex, vUv + vec2(0.5, -0.5) * uStep).rgb);
  float lM = luma(rgbM);
  float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
  float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
  if (lMax - lMin < max(0.0312, lMax * 0.125)) { fragColor = vec4(rgbM, 1.0); return; }
  vec2 dir = vec2((lSW + lSE) - (lNW + lNE), (lNW + lSW) - (lNE + lSE));
  float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
  float rcpMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * rcpMin, -8.0, 8.0) * uStep;
  vec3 rgbA = 0.5 * (texture(uTex, vUv - dir / 6.0).rgb + texture(uTex, vUv + dir / 6.0).rgb);
  vec3 rgbB = rgbA * 0.5 + 0.25 * (texture(uTex, vUv - dir * 0.5).rgb + texture(uTex, vUv + dir * 0.5).rgb);
  float lB = luma(rgbB);
  fragColor = vec4((lB < lMin || lB > lMax) ? rgbA : rgbB, 1.0);
}
)";

GLuint compile(GLenum kind, const char* preamble, const char* body) {
  GLuint s = glCreateShader(kind);
  const char* parts[2] = {preamble, body};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048];
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    log::error(std::string("shader did not compile: ") + buf);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

void setMat4(GLint loc, const Mat4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, m.m); }

// The largest factor by which a placement stretches any direction (its longest axis).
float maxScale(const Mat4& m) {
  auto len2 = [&](int c) {
    return m.m[c * 4] * m.m[c * 4] + m.m[c * 4 + 1] * m.m[c * 4 + 1] + m.m[c * 4 + 2] * m.m[c * 4 + 2];
  };
  return std::sqrt(std::max({len2(0), len2(1), len2(2)}));
}

}  // namespace

std::optional<AntiAliasing> parseAntiAliasing(std::string_view word) {
  if (word == "auto") return AntiAliasing::Auto;
  if (word == "off") return AntiAliasing::None;
  if (word == "fxaa") return AntiAliasing::Fxaa;
  if (word == "msaa") return AntiAliasing::Msaa;
  return std::nullopt;
}

const char* antiAliasingName(AntiAliasing a) {
  switch (a) {
    case AntiAliasing::Auto:
      return "auto";
    case AntiAliasing::None:
      return "off";
    case AntiAliasing::Fxaa:
      return "fxaa";
    case AntiAliasing::Msaa:
      return "msaa";
  }
  return "?";
}

bool isSoftwareRenderer(std::string_view glRenderer) {
  for (std::string_view name : {"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software Rasterizer"})
    if (glRenderer.find(name) != std::string_view::npos) return true;
  return false;
}

namespace {}  // namespace

struct GlRenderer::Program {
  GLuint id = 0;
  GLint model = -1, viewProj = -1, normalMat = -1, color = -1, uvScale = -1, flags = -1, camPos = -1, lights = -1,
        lightColors = -1, lightFalls = -1, lightExtents = -1, ambient = -1, shine = -1, mainTex = -1, detailTex = -1,
        napTex = -1, env = -1, napScale = -1, edge = -1, edgeTop = -1, strength = -1, core = -1, screen = -1, tex = -1,
        step = -1;

  bool build(const char* preamble, const char* vs, const char* fs) {
    GLuint v = compile(GL_VERTEX_SHADER, preamble, vs), f = compile(GL_FRAGMENT_SHADER, preamble, fs);
    if (!v || !f) return false;
    id = glCreateProgram();
    glAttachShader(id, v);
    glAttachShader(id, f);
    glLinkProgram(id);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
      char buf[2048];
      glGetProgramInfoLog(id, sizeof buf, nullptr, buf);
      log::error(std::string("shader program did not link: ") + buf);
      return false;
    }
    auto u = [&](const char* n) { return glGetUniformLocation(id, n); };
    model = u("uModel");
    viewProj = u("uViewProj");
    normalMat = u("uNormalMat");
    color = u("uColor");
    uvScale = u("uUvScale");
    flags = u("uFlags");
    camPos = u("uCamPos");
    lights = u("uLight[0]");
    lightColors = u("uLightColor[0]");
    lightFalls = u("uLightFall[0]");
    lightExtents = u("uLightExtent[0]");
    ambient = u("uAmbient");
    shine = u("uShine");
    mainTex = u("uMainTex");
    detailTex = u("uDetailTex");
    napTex = u("uNapTex");
    env = u("uEnv");
    napScale = u("uNapScale");
    edge = u("uEdge");
    edgeTop = u("uEdgeTop");
    strength = u("uStrength");
    core = u("uCore");
    screen = u("uScreen");
    tex = u("uTex");
    step = u("uStep");
    glUseProgram(id);
    if (mainTex >= 0) glUniform1i(mainTex, 0);
    if (detailTex >= 0) glUniform1i(detailTex, 1);
    if (napTex >= 0) glUniform1i(napTex, 2);
    if (env >= 0) glUniform1i(env, 3);
    if (tex >= 0) glUniform1i(tex, 0);
    return true;
  }
  ~Program() {
    if (id) glDeleteProgram(id);
  }
};

// ---- set-up -----------------------------------------------------------------------------------

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
  if (!ready_) return;
  for (auto& [p, e] : textures_) glDeleteTextures(1, &e.id);
  for (auto& [p, e] : meshes_) {
    glDeleteVertexArrays(1, &e.vao);
    glDeleteBuffers(1, &e.vbo);
    glDeleteBuffers(1, &e.ibo);
  }
  for (auto& [p, v] : views_) {
    glDeleteFramebuffers(1, &v.fbo);
    glDeleteRenderbuffers(1, &v.depth);
  }
  for (Target* t : {&frame_, &scene_, &msaa_, &blurA_, &blurB_}) destroyTarget(*t);
  glDeleteTextures(1, &white_);
  glDeleteSamplers(1, &uiSampler_);
  if (anisoSampler_) glDeleteSamplers(1, &anisoSampler_);
  if (probe_.cube) glDeleteTextures(1, &probe_.cube);
  if (probe_.depth) glDeleteRenderbuffers(1, &probe_.depth);
  if (probe_.fbo) glDeleteFramebuffers(1, &probe_.fbo);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteVertexArrays(1, &dynVao_);
  glDeleteBuffers(1, &dynVbo_);
  glDeleteBuffers(1, &dynIbo_);
}

bool GlRenderer::init(bool gles, int samples, AntiAliasing antiAliasing) {
  gles_ = gles;
  const char* preamble =
      gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
  for (auto& m : meshPrograms_) m = std::make_unique<Program>();
  shadow_ = std::make_unique<Program>();
  particle_ = std::make_unique<Program>();
  ui_ = std::make_unique<Program>();
  copy_ = std::make_unique<Program>();
  blur_ = std::make_unique<Program>();
  fxaa_ = std::make_unique<Program>();
  for (int v = 0; v < kMeshVariants; ++v) {
    std::string defines = preamble;
    if (v & kClothVariant) defines += "#define BAIZE_CLOTH 1\n";
    if (v & kCoatVariant) defines += "#define BAIZE_COAT 1\n";
    if (!meshPrograms_[v]->build(defines.c_str(), kMeshVs, kMeshFs)) return false;
  }
  if (!shadow_->build(preamble, kMeshVs, kShadowFs) || !particle_->build(preamble, kParticleVs, kParticleFs) ||
      !ui_->build(preamble, kUiVs, kUiFs) || !copy_->build(preamble, kFullscreenVs, kCopyFs) ||
      !blur_->build(preamble, kFullscreenVs, kBlurFs) || !fxaa_->build(preamble, kFullscreenVs, kFxaaFs))
    return false;

  // What the window's own buffer offers: the scene is drawn straight into it when it has a
  // depth buffer, and a multisampled scene resolves into it when the colour formats match.
  const char* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  software_ = isSoftwareRenderer(rendererName ? rendererName : "");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  GLint depthBits = 0, alphaBits = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, gles ? GL_BACK : GL_BACK_LEFT,
                                        GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
  while (glGetError() != GL_NO_ERROR) {
  }
  windowDepth_ = depthBits >= 16;
  windowAlpha_ = alphaBits > 0;

  if (antiAliasing == AntiAliasing::Auto) antiAliasing = software_ ? AntiAliasing::None : AntiAliasing::Msaa;
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  samples_ = antiAliasing == AntiAliasing::Msaa && samples > 1 ? std::min(samples, static_cast<int>(maxSamples)) : 0;
  if (samples_ < 2) samples_ = 0;
  antiAliasing_ = samples_                             ? AntiAliasing::Msaa
                  : antiAliasing == AntiAliasing::Fxaa ? AntiAliasing::Fxaa
                                                       : AntiAliasing::None;

  glGenVertexArrays(1, &emptyVao_);
  // Interface pictures are drawn edge to edge: clamp, so a picture's left column never
  // blends with its right one as the repeat wrap of mesh textures would.
  glGenSamplers(1, &uiSampler_);
  glSamplerParameteri(uiSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(uiSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(uiSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glSamplerParameteri(uiSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Anisotropic filtering where the GPU has it: the cloth seen at a slant keeps its nap
  // without shimmering. Eight taps at most: the cloth is never seen flatter than that asks.
  // A software renderer has the extension too, but there it nearly doubles the CPU time of
  // a frame with balls moving (render_bench), so it starts switched off there; trilinear
  // mipmaps keep the nap calm on their own.
  if (software_) effects_.anisotropy = false;
  if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
    GLfloat most = 1;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
    anisotropy_ = std::clamp(static_cast<float>(most), 1.0f, 8.0f);
  }
  if (anisotropy_ > 1) {
    glGenSamplers(1, &anisoSampler_);
    glSamplerParameteri(anisoSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(anisoSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glSamplerParameteri(anisoSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(anisoSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameterf(anisoSampler_, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy_);
  }
  while (glGetError() != GL_NO_ERROR) {
  }
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  const std::uint8_t px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // One dynamic buffer pair for the interface and the particles: 2D and 3D vertices share
  // it with different attribute layouts set before each use.
  glGenVertexArrays(1, &dynVao_);
  glGenBuffers(1, &dynVbo_);
  glGenBuffers(1, &dynIbo_);

  shadowQuad_ = std::make_shared<const Mesh>(Mesh::quad(2, 2));
  textures_.reserve(256);
  meshes_.reserve(64);
  transparent_.reserve(256);
  particles_.reserve(1024);
  particleVertices_.reserve(1024 * 4 * 9);
  particleIndices_.reserve(1024 * 6);
  ready_ = true;
  return true;
}

void GlRenderer::destroyTarget(Target& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) {
    if (&t == &msaa_)
      glDeleteRenderbuffers(1, &t.color);
    else
      glDeleteTextures(1, &t.color);
  }
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  t = Target{};
}

void GlRenderer::makeTarget(Target& t, int width, int height, bool depth) {
  destroyTarget(t);
  t.width = width;
  t.height = height;
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  // The window's colour format: a multisampled scene resolves only into a matching one.
  if (windowAlpha_)
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  if (depth) {
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) log::error("frame target incomplete");
}

void GlRenderer::ensureTarget(Target& t, int width, int height, bool depth) {
  if (t.fbo && t.width == width && t.height == height) return;
  makeTarget(t, width, height, depth);
}

void GlRenderer::ensureMultisampled(int width, int height) {
  if (msaa_.fbo && msaa_.width == width && msaa_.height == height) return;
  destroyTarget(msaa_);
  msaa_.width = width;
  msaa_.height = height;
  glGenRenderbuffers(1, &msaa_.color);
  glBindRenderbuffer(GL_RENDERBUFFER, msaa_.color);
  // The resolve goes into the window or a picture of the window's colour format.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, windowAlpha_ ? GL_RGBA8 : GL_RGB8, width, height);
  glGenRenderbuffers(1, &msaa_.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, msaa_.depth);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, width, height);
  glGenFramebuffers(1, &msaa_.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, msaa_.fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_.color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaa_.depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    log::warn("multisampled target incomplete; drawing without multisampling");
    destroyTarget(msaa_);
    destroyTarget(scene_);  // made without depth for the resolve; remade with it
    samples_ = 0;
    antiAliasing_ = AntiAliasing::None;
  }
}

// ---- resources -----------------------------------------------------------------------------

unsigned GlRenderer::textureFor(const std::shared_ptr<const Texture>& texture, std::uint64_t version) {
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return white_;
  auto it = textures_.find(texture.get());
  if (it != textures_.end()) {
    TextureEntry& e = it->second;
    auto owner = e.owner.lock();
    if (owner == texture && e.version == version) {
      e.lastUsed = frames_;
      return e.id;
    }
    if (owner == texture && texture->changesInPlace()) {
      // Only the rectangle that changed since the last upload goes up again.
      const Texture::Region r = texture->takeChanged();
      e.version = version;
      if (r.empty()) return e.id;
      glBindTexture(GL_TEXTURE_2D, e.id);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glPixelStorei(GL_UNPACK_ROW_LENGTH, texture->width());
      glPixelStorei(GL_UNPACK_SKIP_PIXELS, r.x0);
      glPixelStorei(GL_UNPACK_SKIP_ROWS, r.y0);
      glTexSubImage2D(GL_TEXTURE_2D, 0, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, GL_RGBA, GL_UNSIGNED_BYTE,
                      texture->pixels().data());
      glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
      glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
      glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
      return e.id;
    }
    if (owner != texture) {
      // A dead picture's address was reused: forget the old upload.
      glDeleteTextures(1, &e.id);
      textures_.erase(it);
    }
  }
  // A picture without pixels (only measured, or its pixels gone after an upload) is read
  // from its file again when it can be; else nothing is drawn with it.
  if (!texture->hasPixels()) {
    const auto began = std::chrono::steady_clock::now();
    if (!texture->readPixels()) return white_;
    // For --verbose: what a frame spent reading pictures it drew for the first time.
    log::debug(
        "picture " + texture->name() + " read when first drawn (" +
        std::to_string(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count()) +
        " ms)");
  }
  TextureEntry& e = textures_[texture.get()];
  if (!e.id) glGenTextures(1, &e.id);
  e.owner = texture;
  e.version = version;
  e.lastUsed = frames_;
  glBindTexture(GL_TEXTURE_2D, e.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (texture->changesInPlace()) {
    // One level: such a picture is drawn at its own size. Later changes go up in place.
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, texture->width(), texture->height());
    e.immutable = true;
    texture->takeChanged();
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture->width(), texture->height(), GL_RGBA, GL_UNSIGNED_BYTE,
                    texture->pixels().data());
  } else if (texture->hasMipChain()) {
    // Made with the decoding: the whole chain's storage at once, then each level uploaded.
    int w = texture->width(), h = texture->height(), levels = 1;
    while ((w >> levels) > 0 || (h >> levels) > 0) ++levels;
    if (version == 0 && !e.immutable) {
      glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, w, h);
      e.immutable = true;
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, texture->pixels().data());
    const std::uint8_t* level = texture->mipChain().data();
    for (int i = 1; i < levels; ++i) {
      w = std::max(1, w / 2);
      h = std::max(1, h / 2);
      glTexSubImage2D(GL_TEXTURE_2D, i, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, level);
      level += static_cast<std::size_t>(w) * h * 4;
    }
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  texture->changesInPlace() ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  texture->gpuHandle = e.id;
  // The GPU holds it now; a picture read from a file needs no CPU copy any more.
  if (texture->releasesPixelsAfterUpload()) texture->releasePixels();
  return e.id;
}

void GlRenderer::uploadQueued(Resources& resources) {
  auto& queue = resources.uploadQueue();
  if (queue.empty()) return;
  // A few milliseconds a frame: the loading screen keeps moving while the pictures of the
  // coming scene go up, and its first frame finds them there.
  const auto begin = std::chrono::steady_clock::now();
  while (!queue.empty() && std::chrono::steady_clock::now() - begin < kUploadBudget) {
    std::shared_ptr<const Texture> t = queue.front().lock();
    queue.pop_front();
    if (!t) continue;
    textureFor(t);
    if (auto it = textures_.find(t.get()); it != textures_.end()) it->second.preloaded = true;
  }
#ifdef __GLIBC__
  // The freed CPU copies lie scattered through the heap (the allocator stops mapping large
  // blocks of their own after the first few are freed): hand the pages back once the
  // queue is done, or they stay resident.
  if (queue.empty()) malloc_trim(0);
#endif
}

const GlRenderer::MeshEntry& GlRenderer::meshFor(const std::shared_ptr<const Mesh>& mesh) {
  auto it = meshes_.find(mesh.get());
  if (it != meshes_.end()) {
    if (it->second.owner.lock() == mesh) return it->second;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    meshes_.erase(it);
  }
  MeshEntry& e = meshes_[mesh.get()];
  e.owner = mesh;
  e.indexCount = static_cast<int>(mesh->indices.size());
  glGenVertexArrays(1, &e.vao);
  glGenBuffers(1, &e.vbo);
  glGenBuffers(1, &e.ibo);
  glBindVertexArray(e.vao);
  glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)),
               mesh->vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
               mesh->indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  glBindVertexArray(0);
  mesh->gpuVertexArray = e.vao;
  mesh->gpuVertexBuffer = e.vbo;
  mesh->gpuIndexBuffer = e.ibo;
  return e;
}

void GlRenderer::sweepDeadResources() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A picture that can be read again and has not been drawn for a while (a cloth the
    // player moved on from, the ball set of another mode) gives its memory back.
    std::shared_ptr<const Texture> owner = it->second.owner.lock();
    bool idle = owner && owner->canReadAgain() && !it->second.preloaded && frames_ - it->second.lastUsed > idleFrames_;
    if (idle) owner->gpuHandle = 0;
    if (!owner || idle) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = views_.begin(); it != views_.end();) {
    if (it->second.owner.expired()) {
      glDeleteFramebuffers(1, &it->second.fbo);
      glDeleteRenderbuffers(1, &it->second.depth);
      it = views_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.owner.expired()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ibo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
}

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

// ---- the frame -----------------------------------------------------------------------------

void GlRenderer::render(World& world, const UiDrawList* ui, int width, int height) {
  if (!ready_ || width <= 0 || height <= 0) return;
  stats_ = RenderStats{};
  if (++frames_ % std::min(300L, idleFrames_) == 0) sweepDeadResources();
  uploadQueued(world.resources());

  RenderScene& scene = world.render();
  Camera* camera = scene.mainCamera();
  updateProbe(world);
  drawViews(world);

  BlurEffect* blur = camera ? camera->gameObject().getComponent<BlurEffect>() : nullptr;
  if (blur && !blur->isActiveAndEnabled()) blur = nullptr;
  // The blur smooths more than any edge filter would.
  const bool fxaa = antiAliasing_ == AntiAliasing::Fxaa && !blur;

  // The frame is finished in the window's own buffer, or, for screenshots, in a kept
  // picture copied to the window at the end.
  if (keepFrame_) ensureTarget(frame_, width, height, /*depth=*/true);
  const unsigned out = keepFrame_ ? frame_.fbo : 0;
  // The scene needs a picture of its own when a pass reads it, or when the window has no
  // depth buffer to draw it in.
  const bool scenePicture = blur || fxaa || (!samples_ && out == 0 && !windowDepth_);
  if (scenePicture) ensureTarget(scene_, width, height, /*depth=*/!samples_);
  if (samples_) ensureMultisampled(width, height);

  // 3D scene, multisampled and then resolved once, into the picture a pass reads or
  // straight into the frame.
  const unsigned sceneTarget = samples_ ? msaa_.fbo : scenePicture ? scene_.fbo : out;
  glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget);
  glViewport(0, 0, width, height);
  Color bg = camera ? camera->backgroundColor : Color::black();
  glClearColor(bg.r, bg.g, bg.b, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (camera)
    drawScene(world, viewOf(*camera));
  else if (!warmedUp_ && world.resources().uploadQueue().empty() && textures_.size() > 8)
    warmUp();
  if (samples_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scenePicture ? scene_.fbo : out);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }

  // The camera's blur, or the edge filter, from the scene's picture into the frame.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  if (blur) {
    applyBlur(blur->downsample, blur->blurSize, blur->iterations, width, height, out);
  } else if (fxaa) {
    glBindFramebuffer(GL_FRAMEBUFFER, out);
    glViewport(0, 0, width, height);
    glUseProgram(fxaa_->id);
    glUniform2f(fxaa_->step, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
    fullscreen(*fxaa_, scene_.color);
  } else if (scenePicture) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, out);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }

  // The interface over the scene.
  glBindFramebuffer(GL_FRAMEBUFFER, out);
  glViewport(0, 0, width, height);
  if (ui) drawUi(*ui, width, height);
  drawParticles(world, nullptr, true, width, height);
  drawUi(scene.overlay, width, height);

  if (keepFrame_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  lastWidth_ = width;
  lastHeight_ = height;
  haveFrame_ = true;
}

void GlRenderer::drawViews(World& world) {
  for (Camera* c : world.render().cameras()) {
    const std::shared_ptr<Texture>& picture = c->targetTexture();
    if (!c->drawsToTexture() || !picture) continue;
    int w = picture->width(), h = picture->height();
    auto it = views_.find(picture.get());
    if (it != views_.end() && it->second.owner.lock() != picture) {
      // A dead picture's address was reused.
      glDeleteFramebuffers(1, &it->second.fbo);
      glDeleteRenderbuffers(1, &it->second.depth);
      views_.erase(it);
      it = views_.end();
    }
    if (it == views_.end()) {
      TextureEntry& t = textures_[picture.get()];
      if (!t.id) glGenTextures(1, &t.id);
      t.owner = picture;
      t.version = 0;
      glBindTexture(GL_TEXTURE_2D, t.id);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      picture->gpuHandle = t.id;
      ViewEntry& v = views_[picture.get()];
      v.owner = picture;
      glGenRenderbuffers(1, &v.depth);
      glBindRenderbuffer(GL_RENDERBUFFER, v.depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
      glGenFramebuffers(1, &v.fbo);
      glBindFramebuffer(GL_FRAMEBUFFER, v.fbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.id, 0);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, v.depth);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        log::error("camera view target of \"" + c->gameObject().path() + "\" incomplete");
      it = views_.find(picture.get());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, it->second.fbo);
    glViewport(0, 0, w, h);
    Color bg = c->backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawScene(world, viewOf(*c));
    // The interface may show the view smaller than it was drawn.
    glBindTexture(GL_TEXTURE_2D, picture->gpuHandle);
    glGenerateMipmap(GL_TEXTURE_2D);
  }
}

GlRenderer::View GlRenderer::viewOf(const Camera& camera) {
  const Transform& t = camera.transform();
  return View{camera.viewProjectionMatrix(), t.position(), t.right(), t.up(), camera.hiddenLayers};
}

void GlRenderer::setLights(World& world) {
  RenderScene& scene = world.render();
  float pos[8] = {0, -1, 0, 0, 0, -1, 0, 0};
  float col[6] = {0, 0, 0, 0, 0, 0};
  float fall[6] = {0, 0, 0, 0, 0, 0};
  float extent[6] = {0, 0, 0, 0, 0, 0};
  Light* lights[2] = {scene.keyLight(), effects_.fillLight ? scene.fillLight() : nullptr};
  for (int i = 0; i < 2; ++i) {
    const Light* l = lights[i];
    if (!l) continue;
    bool lamp = l->kind == Light::Kind::Lamp;
    Vec3 p = lamp ? l->transform().position() : l->direction().normalized();
    pos[i * 4] = p.x;
    pos[i * 4 + 1] = p.y;
    pos[i * 4 + 2] = p.z;
    pos[i * 4 + 3] = lamp ? 1.0f : 0.0f;
    col[i * 3] = l->color.r * l->intensity;
    col[i * 3 + 1] = l->color.g * l->intensity;
    col[i * 3 + 2] = l->color.b * l->intensity;
    // The shader weakens a lamp by 1 / (1 + |d / falloff|²) axis by axis.
    const float f[3] = {l->falloff.x, l->falloff.y, l->falloff.z};
    for (int k = 0; k < 3; ++k) fall[i * 3 + k] = lamp && f[k] > 0 ? 1.0f / f[k] : 0.0f;
    if (lamp) {
      extent[i * 3] = std::max(l->extent.x, 0.0f);
      extent[i * 3 + 1] = std::max(l->extent.y, 0.0f);
      extent[i * 3 + 2] = std::max(l->extent.z, 0.0f);
    }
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

void GlRenderer::drawScene(World& world, const View& view) {
  RenderScene& scene = world.render();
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
  setLights(world);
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
  std::stable_sort(opaque_.begin(), opaque_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [d, r] : opaque_) drawMesh(*r, view);

  if (!view.probe) drawShadows(world);

  if (!transparent_.empty()) {
    std::sort(transparent_.begin(), transparent_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (auto& [d, r] : transparent_) drawMesh(*r, view);
    glDepthMask(GL_TRUE);
  }

  if (!view.probe) drawParticles(world, nullptr, false, 0, 0);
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
  unsigned picture = white_;
  for (auto& [p, e] : textures_)
    if (e.version == 0 && e.owner.lock()) {
      picture = e.id;
      break;
    }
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
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);
  glBindVertexArray(meshFor(shadowQuad_).vao);
  for (const auto& m : meshPrograms_) {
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
    for (unsigned main : {white_, picture})
      for (unsigned detail : {white_, picture}) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, detail);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, main);
        for (const auto& m : meshPrograms_) {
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
  const MeshEntry& e = meshFor(r.mesh);
  const Mat4& model = r.transform().localToWorldMatrix();
  Mat4 normal = model.inverse().transposed();
  float n3[9] = {normal.m[0], normal.m[1], normal.m[2], normal.m[4], normal.m[5],
                 normal.m[6], normal.m[8], normal.m[9], normal.m[10]};
  const bool nap = m.napTexture() && effects_.nap;
  const bool env = !view.probe && m.reflection > 0 && effects_.reflections && hasReflection();
  const bool cloth = nap || m.detailTexture() || (m.edgeShade.strength > 0 && effects_.edgeShade);
  const Program& p = *meshPrograms_[(cloth ? kClothVariant : 0) | (env ? kCoatVariant : 0)];
  glUseProgram(p.id);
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
    unsigned id = t ? textureFor(t) : white_;
    if (t && id == white_) missingPicture_ = true;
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

void GlRenderer::drawShadows(World& world) {
  RenderScene& scene = world.render();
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
      glBindVertexArray(meshFor(shadowQuad_).vao);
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
void GlRenderer::updateProbe(World& world) {
  ReflectionProbe* probe = world.render().probe();
  if (!probe || !effects_.reflections) return;
  const std::uint64_t version = world.render().materialsVersion();
  if (probe_.face >= 6) {
    const bool current = probe_.owner == probe && probe_.size == probe->size && probe_.version == version;
    // Drawn while pictures were still going up: again a few frames later, not every frame.
    if (current && (!probe_.stale || frames_ < probe_.retryFrame)) return;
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
  Camera* camera = world.render().mainCamera();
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
  drawScene(world, View{m, eye, sa, ta * -1.0f, probe->excludeLayers, /*probe=*/true});
  probe_.missing = probe_.missing || missingPicture_;
  ++stats_.probeFaces;
  if (++probe_.face < 6) return;
  probe_.complete = true;
  probe_.stale = probe_.missing;
  probe_.retryFrame = frames_ + 10;
}

void GlRenderer::drawParticles(World& world, const Camera* camera, bool screenSpace, int width, int height) {
  particles_.clear();
  for (ParticleSystem* p : world.render().particleSystems())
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
  glBindVertexArray(dynVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
  std::size_t vbytes = particleVertices_.size() * sizeof(float), ibytes = particleIndices_.size() * 4;
  if (vbytes > dynVboSize_) {
    dynVboSize_ = std::max(vbytes, dynVboSize_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynVboSize_), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), particleVertices_.data());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynIbo_);
  if (ibytes > dynIboSize_) {
    dynIboSize_ = std::max(ibytes, dynIboSize_ * 2);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynIboSize_), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), particleIndices_.data());
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 9 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 9 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 9 * sizeof(float), reinterpret_cast<void*>(5 * sizeof(float)));
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);  // additive glow
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(particleIndices_.size()), GL_UNSIGNED_INT, nullptr);
  glDepthMask(GL_TRUE);
  ++stats_.drawCalls;
  stats_.particles += static_cast<int>(particles_.size());
}

void GlRenderer::fullscreen(Program& p, unsigned texture) {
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
  glBindVertexArray(dynVao_);
  glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
  std::size_t vbytes = list.vertices.size() * sizeof(UiVertex), ibytes = list.indices.size() * 4;
  if (vbytes > dynVboSize_) {
    dynVboSize_ = std::max(vbytes, dynVboSize_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynVboSize_), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), list.vertices.data());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynIbo_);
  if (ibytes > dynIboSize_) {
    dynIboSize_ = std::max(ibytes, dynIboSize_ * 2);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynIboSize_), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), list.indices.data());
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glActiveTexture(GL_TEXTURE0);
  glBindSampler(0, uiSampler_);
  for (const UiBatch& b : list.batches) {
    if (b.indexCount == 0) continue;
    glBindTexture(GL_TEXTURE_2D, b.texture ? textureFor(b.texture, b.version) : white_);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(b.firstIndex) * 4));
    ++stats_.drawCalls;
    ++stats_.uiBatches;
  }
  glBindSampler(0, 0);
  glDisable(GL_BLEND);
}

bool GlRenderer::readFrame(int& width, int& height, std::vector<std::uint8_t>& rgba) const {
  if (!haveFrame_) return false;
  width = lastWidth_;
  height = lastHeight_;
  rgba.resize(static_cast<std::size_t>(width * height * 4));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, keepFrame_ ? frame_.fbo : 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL reads rows from the bottom; pictures are stored from the top.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width * 4));
  for (int y = 0; y < height / 2; ++y) {
    std::uint8_t* a = &rgba[static_cast<std::size_t>(y * width * 4)];
    std::uint8_t* b = &rgba[static_cast<std::size_t>((height - 1 - y) * width * 4)];
    std::memcpy(row.data(), a, row.size());
    std::memcpy(a, b, row.size());
    std::memcpy(b, row.data(), row.size());
  }
  // The frame's alpha is whatever the blending left; a screenshot is opaque.
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

}  // namespace engine
