// The forward renderer over OpenGL ES 3.0 (or desktop GL 3.3 core with the same shaders):
// draws the views of cameras that draw into pictures, then the main camera's view of the RenderScene — lit meshes, blob shadows, transparent
// meshes far to near, particles — then the camera's blur, then the interface draw list and
// screen-space particles. Everything goes to an off-screen frame first (multisampled when
// the driver allows), which is copied to the window and kept for screenshots.
// Needs a current GL context; the render loop makes no heap allocations once warm.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/particles.h"

namespace engine {

class World;
class Texture;
class Mesh;
class MeshRenderer;
class Camera;
struct UiDrawList;

struct RenderStats {
  int drawCalls = 0;
  int meshes = 0;
  int shadows = 0;
  int particles = 0;
  int uiBatches = 0;
};

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the shaders and makes the shared objects; `gles` picks the shader preamble.
  // `samples` asks for multisampling of the 3D scene (0 or 1 = none). False on failure.
  bool init(bool gles, int samples = 4);
  // Draws one frame of `world` at `width` × `height` pixels, then the interface list (may
  // be null), and copies the frame to framebuffer 0.
  void render(World& world, const UiDrawList* ui, int width, int height);
  // The last frame as RGBA rows from the top; false before the first frame.
  bool readFrame(int& width, int& height, std::vector<std::uint8_t>& rgba) const;
  const RenderStats& stats() const { return stats_; }
  int samples() const { return samples_; }

 private:
  struct Program;
  struct Target {
    unsigned fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
  };
  struct TextureEntry {
    std::weak_ptr<const Texture> owner;
    unsigned id = 0;
    std::uint64_t version = 0;
  };
  // The frame buffer of a camera that draws into a picture; the colour texture itself is
  // the picture's entry in textures_, so the interface samples it like any other picture.
  struct ViewEntry {
    std::weak_ptr<const Texture> owner;
    unsigned fbo = 0, depth = 0;
  };
  struct MeshEntry {
    std::weak_ptr<const Mesh> owner;
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
  };

  void ensureTargets(int width, int height);
  void destroyTarget(Target& t);
  unsigned textureFor(const std::shared_ptr<const Texture>& texture, std::uint64_t version = 0);
  const MeshEntry& meshFor(const std::shared_ptr<const Mesh>& mesh);
  void drawViews(World& world);
  void drawScene(World& world, Camera& camera);
  void drawMesh(const MeshRenderer& r);
  void drawShadows(World& world);
  void drawParticles(World& world, const Camera* camera, bool screenSpace, int width, int height);
  void applyBlur(int downsample, float blurSize, int iterations);
  void drawUi(const UiDrawList& list, int width, int height);
  void fullscreen(Program& p, unsigned texture);
  void sweepDeadResources();

  bool ready_ = false;
  bool gles_ = true;
  int samples_ = 0;
  std::unique_ptr<Program> mesh_, shadow_, particle_, ui_, copy_, blur_;
  Target frame_, msaa_, blurA_, blurB_;
  unsigned emptyVao_ = 0;
  unsigned white_ = 0;
  unsigned uiSampler_ = 0;  // clamped sampling for interface pictures
  unsigned dynVao_ = 0, dynVbo_ = 0, dynIbo_ = 0;
  std::size_t dynVboSize_ = 0, dynIboSize_ = 0;
  std::unordered_map<const Texture*, TextureEntry> textures_;
  std::unordered_map<const Mesh*, MeshEntry> meshes_;
  std::unordered_map<const Texture*, ViewEntry> views_;
  std::shared_ptr<const Mesh> shadowQuad_;
  long frames_ = 0;
  bool haveFrame_ = false;

  // Per-frame scratch, kept between frames so the loop does not allocate.
  std::vector<std::pair<float, const MeshRenderer*>> transparent_;
  std::vector<Particle> particles_;
  std::vector<float> particleVertices_;
  std::vector<std::uint32_t> particleIndices_;
  Mat4 viewProj_;
  Vec3 cameraPos_, cameraRight_, cameraUp_;
  RenderStats stats_;
};

}  // namespace engine
