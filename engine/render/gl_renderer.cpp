// The renderer's set-up and the order of a frame's passes; the passes themselves are in
// passes.cpp, the GPU copies of meshes and pictures in gpu_resources.cpp, the shader text in
// shaders.cpp.
#include "engine/render/gl_renderer.h"

#include <epoxy/gl.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>
#endif

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/render_scene.h"
#include "engine/render/renderers.h"
#include "engine/render/shaders.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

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

#ifdef __EMSCRIPTEN__
namespace {
// The renderer behind the page's WebGL context ("ANGLE (..., SwiftShader driver)" for a
// software one), which WebGL's own GL_RENDERER hides behind "WebKit WebGL". The string is
// the caller's to free; null where the page does not tell.
EM_JS(char*, unmaskedWebglRenderer, (), {
  if (typeof GLctx == 'undefined' || !GLctx) return 0;
  var info = GLctx.getExtension('WEBGL_debug_renderer_info');
  var name = String(info ? GLctx.getParameter(info.UNMASKED_RENDERER_WEBGL) : GLctx.getParameter(GLctx.RENDERER));
  var size = lengthBytesUTF8(name) + 1;
  var text = _malloc(size);
  stringToUTF8(name, text, size);
  return text;
});

std::string webglRenderer() {
  char* name = unmaskedWebglRenderer();
  if (!name) return {};
  std::string text = name;
  std::free(name);
  return text;
}
}  // namespace
#endif

bool isSoftwareRenderer(std::string_view glRenderer) {
  for (std::string_view name : {"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software Rasterizer"})
    if (glRenderer.find(name) != std::string_view::npos) return true;
  return false;
}

// ---- set-up -----------------------------------------------------------------------------------

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
  if (!ready_) return;
  for (Target* t : {&frame_, &scene_, &msaa_, &blurA_, &blurB_}) destroyTarget(*t);
  glDeleteSamplers(1, &uiSampler_);
  if (anisoSampler_) glDeleteSamplers(1, &anisoSampler_);
  if (probe_.cube) glDeleteTextures(1, &probe_.cube);
  if (probe_.depth) glDeleteRenderbuffers(1, &probe_.depth);
  if (probe_.fbo) glDeleteFramebuffers(1, &probe_.fbo);
  for (auto& [r, map] : bakedMaps_) glDeleteTextures(1, &map.texture);
  glDeleteVertexArrays(1, &emptyVao_);
  glDeleteVertexArrays(1, &dynVao_);
  for (StreamBuffers& b : stream_) {
    glDeleteBuffers(1, &b.vbo);
    glDeleteBuffers(1, &b.ibo);
  }
}

bool GlRenderer::init(bool gles, int samples, AntiAliasing antiAliasing) {
  gles_ = gles;
  using namespace shaders;
  const char* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  software_ = isSoftwareRenderer(rendererName ? rendererName : "");
#ifdef __EMSCRIPTEN__
  // A page's WebGL names itself "WebKit WebGL" whatever draws it.
  software_ = software_ || isSoftwareRenderer(webglRenderer());
#endif
  const char* preamble = shaders::preamble(gles, /*mediumColour=*/!software_);
  for (auto& m : meshPrograms_) m = std::make_unique<GpuProgram>();
  shadow_ = std::make_unique<GpuProgram>();
  particle_ = std::make_unique<GpuProgram>();
  ui_ = std::make_unique<GpuProgram>();
  copy_ = std::make_unique<GpuProgram>();
  blur_ = std::make_unique<GpuProgram>();
  fxaa_ = std::make_unique<GpuProgram>();
  for (int v = 0; v < kMeshVariants; ++v) {
    std::string defines = preamble;
    if (v & kClothVariant) defines += "#define BAIZE_CLOTH 1\n";
    if (v & kBakedVariant)
      defines += (v & kShineVariant) ? "#define BAIZE_BAKED 1\n#define BAIZE_SHINE 1\n" : "#define BAIZE_BAKED 1\n";
    else if (v & kCoatVariant)
      defines += "#define BAIZE_COAT 1\n";
    if (!meshPrograms_[v]->build(defines.c_str(), kMeshVs, kMeshFs)) return false;
  }
  if (!shadow_->build(preamble, kMeshVs, kShadowFs) || !particle_->build(preamble, kParticleVs, kParticleFs) ||
      !ui_->build(preamble, kUiVs, kUiFs) || !copy_->build(preamble, kFullscreenVs, kCopyFs) ||
      !blur_->build(preamble, kFullscreenVs, kBlurFs) || !fxaa_->build(preamble, kFullscreenVs, kFxaaFs))
    return false;

  // What the window's own buffer offers: the scene is drawn straight into it when it has a
  // depth buffer, and a multisampled scene resolves into it when the colour formats match.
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
  gpu_.init();

  // The stream buffers for the interface and the particles: 2D and 3D vertices share them
  // with different attribute layouts set before each use.
  glGenVertexArrays(1, &dynVao_);
  for (StreamBuffers& b : stream_) {
    glGenBuffers(1, &b.vbo);
    glGenBuffers(1, &b.ibo);
  }
  // glInvalidateFramebuffer is GLES 3.0's and GL 4.3's; a GL 3.3 context may lack it.
  canInvalidate_ = gles || epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_invalidate_subdata");
  autoScale_ = RenderScaleControl(software_);

  shadowQuad_ = std::make_shared<const Mesh>(Mesh::quad(2, 2));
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

void GlRenderer::invalidate(unsigned fbo, std::initializer_list<unsigned> attachments) {
  if (!canInvalidate_) return;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glInvalidateFramebuffer(GL_FRAMEBUFFER, static_cast<GLsizei>(attachments.size()), attachments.begin());
}

// ---- the render scale ------------------------------------------------------------------------

float GlRenderer::renderScaleFor(const RenderScene& scene) const {
  const RenderScaleSetting s = forcedScale_ ? *forcedScale_ : scene.renderScale;
  if (!s.automatic) return quantiseRenderScale(s.scale);
  return liveFrameTimes_ ? autoScale_.scale() : kMaxRenderScale;
}

void GlRenderer::frameTime(double seconds) {
  // Only an automatic scale learns from the frames; a fixed one leaves it where it was.
  const bool automatic = forcedScale_ ? forcedScale_->automatic : sceneScaleAutomatic_;
  if (automatic && liveFrameTimes_) autoScale_.frame(seconds);
}

// ---- the frame -----------------------------------------------------------------------------

void GlRenderer::render(RenderScene& scene, UploadQueue& uploads, const UiDrawList* ui, int width, int height) {
  if (!ready_ || width <= 0 || height <= 0) return;
  stats_ = RenderStats{};
  gpu_.beginFrame();
  gpu_.uploadQueued(uploads);
  streamSlot_ = (streamSlot_ + 1) % kStreamRing;
  stream_[streamSlot_].vboUsed = stream_[streamSlot_].iboUsed = 0;
  sceneScaleAutomatic_ = scene.renderScale.automatic;

  Camera* camera = scene.mainCamera();
  updateProbe(scene);
  drawViews(scene);

  BlurEffect* blur = camera ? camera->gameObject().getComponent<BlurEffect>() : nullptr;
  if (blur && !blur->isActiveAndEnabled()) blur = nullptr;
  // The blur smooths more than any edge filter would.
  const bool fxaa = antiAliasing_ == AntiAliasing::Fxaa && !blur;

  // The scene's size: the window's, or the render scale's share of it.
  const float scale = renderScaleFor(scene);
  const int sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
  const int sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
  const bool scaled = sceneWidth < width || sceneHeight < height;
  stats_.renderScale = scaled ? scale : 1.0f;

  // The frame is finished in the window's own buffer, or, for screenshots, in a kept
  // picture copied to the window at the end.
  if (keepFrame_) ensureTarget(frame_, width, height, /*depth=*/true);
  const unsigned out = keepFrame_ ? frame_.fbo : 0;
  // The scene needs a picture of its own when a pass reads it, when it is drawn smaller
  // and stretched over the frame, or when the window has no depth buffer to draw it in.
  const bool scenePicture = scaled || blur || fxaa || (!samples_ && out == 0 && !windowDepth_);
  const int sw = scaled ? sceneWidth : width, sh = scaled ? sceneHeight : height;
  if (scenePicture) ensureTarget(scene_, sw, sh, /*depth=*/!samples_);
  if (samples_) ensureMultisampled(sw, sh);

  // 3D scene, multisampled and then resolved once, into the picture a pass reads or
  // straight into the frame.
  const unsigned sceneTarget = samples_ ? msaa_.fbo : scenePicture ? scene_.fbo : out;
  glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget);
  glViewport(0, 0, sw, sh);
  Color bg = camera ? camera->backgroundColor : Color::black();
  glClearColor(bg.r, bg.g, bg.b, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (camera)
    drawScene(scene, viewOf(*camera));
  else if (!warmedUp_ && uploads.empty() && gpu_.textureCount() > 8)
    warmUp();
  // Nothing reads the scene's depth again, nor the multisampled colour once resolved.
  if (samples_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scenePicture ? scene_.fbo : out);
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    invalidate(msaa_.fbo, {GL_COLOR_ATTACHMENT0, GL_DEPTH_STENCIL_ATTACHMENT});
  } else if (sceneTarget != 0) {
    invalidate(sceneTarget, {GL_DEPTH_STENCIL_ATTACHMENT});
  } else {
    invalidate(0, {GL_DEPTH, GL_STENCIL});
  }

  // The camera's blur, or the edge filter, from the scene's picture into the frame.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  // A smaller scene is stretched over the frame by the same pass, with linear filtering.
  if (blur) {
    applyBlur(blur->downsample, blur->blurSize, blur->iterations, width, height, out);
  } else if (fxaa) {
    glBindFramebuffer(GL_FRAMEBUFFER, out);
    glViewport(0, 0, width, height);
    glUseProgram(fxaa_->id);
    // The filter's taps are the scene picture's own pixels, at whatever size it was drawn.
    glUniform2f(fxaa_->step, 1.0f / static_cast<float>(sw), 1.0f / static_cast<float>(sh));
    fullscreen(*fxaa_, scene_.color);
  } else if (scenePicture) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, out);
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
  }

  // The interface over the scene.
  glBindFramebuffer(GL_FRAMEBUFFER, out);
  glViewport(0, 0, width, height);
  if (ui) drawUi(*ui, width, height);
  drawParticles(scene, true, width, height);
  drawUi(scene.overlay, width, height);

  if (keepFrame_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The kept frame's colour stays for readFrame; the window's depth was never drawn in.
    invalidate(0, {GL_DEPTH, GL_STENCIL});
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  lastWidth_ = width;
  lastHeight_ = height;
  haveFrame_ = true;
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
