// The forward renderer over OpenGL ES 3.0 (or desktop GL 3.3 core with the same shaders):
// draws the views of cameras that draw into pictures, then the main camera's view of the
// RenderScene — lit meshes, blob shadows, transparent meshes far to near, particles — then
// the camera's blur or the edge filter, then the interface draw list and screen-space
// particles. Meshes and blobs outside the camera's view are skipped.
//
// The frame is drawn where it is shown: the scene straight into the window's buffer, or
// multisampled and resolved once into it; only a pass that reads the scene (the blur, the
// edge filter) gives it a picture of its own. With the kept frame on (screenshots, tests)
// the frame is finished in a picture of its own, copied to the window and readable after
// the swap.
//
// At a render scale below 1 (render_scale.h) the 3D scene, its blur or edge filter included,
// is drawn into a picture of scale × the window's size and stretched over the frame with
// linear filtering; the interface, screen-space particles and the overlay are drawn after it
// at the window's own resolution, so text stays sharp. At 1 nothing is added to the frame.
//
// What a tile-based GPU (a phone's) rewards, which a desktop or software renderer does not
// show: depth and multisampled colour are invalidated once nothing reads them any more, so
// the GPU does not write them back from its tile memory; and the interface's and particles'
// vertices go into a ring of buffers, one per frame in flight, so a frame never rewrites a
// buffer an earlier frame's draws may still be reading.
// Needs a current GL context; the render loop makes no heap allocations once warm.
// This file and gl_renderer.cpp hold the set-up and the order of the passes; the passes are
// in passes.cpp, the GPU copies of meshes and pictures in gpu_resources.*, the shader text in
// shaders.*.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/anti_aliasing.h"
#include "engine/render/gpu_resources.h"
#include "engine/render/particles.h"
#include "engine/render/render_scale.h"

namespace engine {

class MeshRenderer;
class Camera;
class RenderScene;
struct UiDrawList;

struct RenderStats {
  int drawCalls = 0;
  int meshes = 0;
  int culled = 0;  // mesh renderers outside the view, not drawn
  int shadows = 0;
  int particles = 0;
  int uiBatches = 0;
  int probeFaces = 0;  // faces of the reflection cube map drawn this frame
  float renderScale = 1;  // the scale the 3D scene was drawn at (render_scale.h)
};

// The looks of the scene that cost something, each on by default; render_bench switches
// them off one at a time to measure what each costs.
struct RenderEffects {
  bool fillLight = true;       // the second light
  bool reflections = true;     // shiny materials reflect the probe's cube map
  bool contactShadows = true;  // the dark core under each ball inside its soft blob
  bool nap = true;             // the nap picture over the cloth
  bool anisotropy = true;  // anisotropic filtering of materials that ask for it (off at start on a software renderer)
  bool edgeShade = true;   // the cloth darkened where it meets the cushions
};

class GlRenderer {
 public:
  // Frames after which an unused picture that can be read again gives its GPU copy back.
  static constexpr long kIdleFrames = GpuResources::kIdleFrames;
  void setIdleFrames(long frames) { gpu_.setIdleFrames(frames); }

  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the shaders and makes the shared objects; `gles` picks the shader preamble.
  // `samples` is the sample count when the scene is multisampled (0 or 1 = none: no
  // multisampling whatever `antiAliasing` asks). False on failure.
  bool init(bool gles, int samples = 4, AntiAliasing antiAliasing = AntiAliasing::Msaa);
  // Draws one frame of `scene` at `width` × `height` pixels into framebuffer 0, then the
  // interface list (may be null) over it; first sends a few milliseconds' worth of the
  // pictures waiting in `uploads` (the resources' upload queue) to the GPU.
  void render(RenderScene& scene, UploadQueue& uploads, const UiDrawList* ui, int width, int height);
  // Finish every frame in a picture of its own, so readFrame works after the swap too.
  void setKeepFrame(bool keep) { keepFrame_ = keep; }
  bool keepFrame() const { return keepFrame_; }
  // The render scale: the scene's own (RenderScene::renderScale, the game's setting) unless
  // `forced` holds one, which then wins for the whole run (the command line's).
  void forceRenderScale(std::optional<RenderScaleSetting> forced) { forcedScale_ = forced; }
  // Whether the automatic scale is fed real frame times (frameTime). A run on a fixed frame
  // step shows no frame rate to hold: there an automatic scale draws at 1.
  void setLiveFrameTimes(bool live) { liveFrameTimes_ = live; }
  // The frame-rate target the automatic scale holds (0 = no cap: 60).
  void setTargetFps(int fps) { autoScale_.setTargetFps(fps); }
  // The time the frame just shown took to make, without any wait for the frame cap.
  void frameTime(double seconds);
  // What the automatic scale has come to (drawn only while the scale is automatic).
  const RenderScaleControl& autoRenderScale() const { return autoScale_; }
  // The last frame as RGBA rows from the top; false before the first frame. Without the
  // kept frame it is read from the window's buffer, so only until the frame is presented.
  bool readFrame(int& width, int& height, std::vector<std::uint8_t>& rgba) const;
  const RenderStats& stats() const { return stats_; }
  int samples() const { return samples_; }
  AntiAliasing antiAliasing() const { return antiAliasing_; }
  bool softwareRenderer() const { return software_; }
  const RenderEffects& effects() const { return effects_; }
  void setEffects(const RenderEffects& e) { effects_ = e; }
  // The anisotropy materials that ask for it are sampled with (1 = the GPU has none).
  float anisotropy() const { return anisotropy_; }
  // Whether the reflection probe's cube map has been drawn (a redraw after a change goes on
  // showing the old faces until the new ones are in).
  bool hasReflection() const { return probe_.complete; }

 private:
  struct Target {
    unsigned fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
  };
  // What a pass draws from: the camera's view or one face of the reflection probe.
  struct View {
    Mat4 viewProj;
    Vec3 position, right, up;
    std::uint32_t excludeLayers = 0;  // renderers on these layers (or below them) are skipped
    bool probe = false;               // a cube map face: no shadows, particles or reflections
  };
  // The reflection probe's cube map and what it was drawn from.
  struct ProbeEntry {
    unsigned cube = 0, depth = 0, fbo = 0;
    int size = 0;
    const void* owner = nullptr;  // the probe it is drawn for
    std::uint64_t version = 0;    // the scene's materials version it is drawn from
    int face = 6;                 // the next face to draw; 6 = all drawn
    bool complete = false;        // all six faces were drawn once: the map can be used
    bool missing = false;         // a picture was missing while a face was drawn
    bool stale = false;           // drawn with a picture missing: draw again
    long retryFrame = 0;
  };

  void makeTarget(Target& t, int width, int height, bool depth);
  void ensureTarget(Target& t, int width, int height, bool depth);
  void ensureMultisampled(int width, int height);
  void destroyTarget(Target& t);
  // View culling (passes.cpp).
  void setFrustum(const Mat4& viewProj);
  bool inView(Vec3 centre, float radius) const;
  bool inView(const MeshRenderer& r) const;
  // The passes (passes.cpp).
  void drawViews(RenderScene& scene);
  static View viewOf(const Camera& camera);
  void drawScene(RenderScene& scene, const View& view);
  void drawMesh(const MeshRenderer& r, const View& view);
  // Draws nothing with each shader and state of the 3D scene, once, so a software
  // renderer has its code ready before the first frame that needs it.
  void warmUp();
  void drawShadows(RenderScene& scene);
  void setLights(RenderScene& scene);
  void updateProbe(RenderScene& scene);
  void drawParticles(RenderScene& scene, bool screenSpace, int width, int height);
  // From the scene's picture into `out` at `width` × `height`.
  void applyBlur(int downsample, float blurSize, int iterations, int width, int height, unsigned out);
  void drawUi(const UiDrawList& list, int width, int height);
  void fullscreen(GpuProgram& p, unsigned texture);
  // The scale this frame's scene is drawn at: the forced one, else the scene's setting.
  float renderScaleFor(const RenderScene& scene) const;
  // Tells the GPU that the attachments of `fbo` need not be kept (GLES 3 and GL 4.3; nothing
  // where the call is missing).
  void invalidate(unsigned fbo, std::initializer_list<unsigned> attachments);
  // Copies vertices and indices into this frame's stream buffers, binds them and gives the
  // byte offsets they start at.
  void stream(const void* vertices, std::size_t vbytes, const void* indices, std::size_t ibytes,
              std::size_t& vertexOffset, std::size_t& indexOffset);

  bool ready_ = false;
  bool gles_ = true;
  int samples_ = 0;
  AntiAliasing antiAliasing_ = AntiAliasing::None;
  bool software_ = false;     // GL draws on the CPU
  bool windowDepth_ = false;  // the window's buffer has a depth buffer
  bool windowAlpha_ = false;  // ... and an alpha channel
  bool keepFrame_ = false;
  RenderEffects effects_;
  float anisotropy_ = 1.0f;
  unsigned anisoSampler_ = 0;  // repeat, trilinear and anisotropic: the cloth at a slant
  ProbeEntry probe_;
  bool missingPicture_ = false;  // a drawn material's picture was not on the GPU yet
  bool warmedUp_ = false;
  // The mesh program in its variants: with the detail picture, nap and edge (kClothVariant), with
  // the room's cube map (kCoatVariant), both, or neither.
  static constexpr int kClothVariant = 1, kCoatVariant = 2, kMeshVariants = 4;
  std::unique_ptr<GpuProgram> meshPrograms_[kMeshVariants];
  std::unique_ptr<GpuProgram> shadow_, particle_, ui_, copy_, blur_, fxaa_;
  // frame_: the kept frame; scene_: the scene for a pass that reads it; msaa_: the
  // multisampled scene; blurA_/B_: the blur's smaller pictures. Each made when first needed.
  Target frame_, scene_, msaa_, blurA_, blurB_;
  int lastWidth_ = 0, lastHeight_ = 0;
  Vec4 frustum_[6];  // planes of the view being drawn, normals inwards, in world units
  unsigned emptyVao_ = 0;
  unsigned uiSampler_ = 0;  // clamped sampling for interface pictures
  // The interface's and particles' vertices: a ring of buffer pairs, one per frame in flight,
  // each filled from its start by the frame that uses it.
  struct StreamBuffers {
    unsigned vbo = 0, ibo = 0;
    std::size_t vboSize = 0, iboSize = 0;  // bytes allocated
    std::size_t vboUsed = 0, iboUsed = 0;  // bytes written this frame
  };
  static constexpr int kStreamRing = 3;
  StreamBuffers stream_[kStreamRing];
  int streamSlot_ = 0;
  unsigned dynVao_ = 0;
  bool canInvalidate_ = false;
  std::optional<RenderScaleSetting> forcedScale_;
  bool liveFrameTimes_ = false;
  bool sceneScaleAutomatic_ = false;  // the last frame's scene asked for the automatic scale
  RenderScaleControl autoScale_;
  GpuResources gpu_;
  std::shared_ptr<const Mesh> shadowQuad_;
  bool haveFrame_ = false;

  // Per-frame scratch, kept between frames so the loop does not allocate.
  std::vector<std::pair<float, const MeshRenderer*>> transparent_;
  std::vector<std::pair<float, const MeshRenderer*>> opaque_;
  std::vector<Particle> particles_;
  std::vector<float> particleVertices_;
  std::vector<std::uint32_t> particleIndices_;
  Mat4 viewProj_;
  Vec3 cameraPos_, cameraRight_, cameraUp_;
  RenderStats stats_;
};

}  // namespace engine
