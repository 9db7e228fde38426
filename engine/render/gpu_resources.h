// What the renderer keeps on the GPU: the programs built from engine/render/shaders, and the
// copies of meshes, pictures and camera pictures, made when first drawn and given back when
// their owner dies or (a picture that can be read from its file again) when long unused.
// Needs a current GL context; the GL calls stay in the .cpp.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>

namespace engine {

class Camera;
class Mesh;
class Texture;

// The pictures loaded since the last frame, in the order they should go up to the GPU.
using UploadQueue = std::deque<std::weak_ptr<const Texture>>;

// A linked program and where its uniforms are (-1: the program has no uniform of that name).
struct GpuProgram {
  unsigned id = 0;
  int model = -1, viewProj = -1, normalMat = -1, color = -1, uvScale = -1, flags = -1, camPos = -1, lights = -1,
      lightColors = -1, lightFalls = -1, lightExtents = -1, ambient = -1, shine = -1, mainTex = -1, detailTex = -1,
      napTex = -1, env = -1, napScale = -1, edge = -1, edgeTop = -1, strength = -1, core = -1, screen = -1, tex = -1,
      step = -1, lightMap = -1, mapU = -1, mapV = -1, mapRange = -1;

  GpuProgram() = default;
  GpuProgram(const GpuProgram&) = delete;
  GpuProgram& operator=(const GpuProgram&) = delete;
  ~GpuProgram();
  // Compiles `vs` and `fs` after `preamble`, links them and finds the uniforms; false (with
  // the compiler's message in the log) on failure.
  bool build(const char* preamble, const char* vs, const char* fs);
};

// A mesh's vertex array and buffers.
struct GpuMesh {
  std::weak_ptr<const Mesh> owner;
  unsigned vao = 0, vbo = 0, ibo = 0;
  int indexCount = 0;
};

class GpuResources {
 public:
  // Frames after which a picture not drawn, that can be read from its file again and was
  // not preloaded, gives its GPU copy back (about 30 s at 60 frames a second).
  static constexpr long kIdleFrames = 1800;

  GpuResources() = default;
  GpuResources(const GpuResources&) = delete;
  GpuResources& operator=(const GpuResources&) = delete;
  ~GpuResources();

  // Makes the white picture drawn for a missing one. Called once the context is current.
  void init();
  void setIdleFrames(long frames);
  // Counts one frame and, every few hundred, gives back what died or went unused.
  void beginFrame();
  long frame() const { return frames_; }

  // The 1 × 1 white picture: what a material without a picture, or with one not ready, draws.
  unsigned white() const { return white_; }
  // The GPU copy of `texture`, uploaded (again) when new or when `version` changed; white
  // when it has no pixels to upload.
  unsigned textureFor(const std::shared_ptr<const Texture>& texture, std::uint64_t version = 0);
  // Uploads pictures from `queue` for at most kUploadBudget, taking them off it.
  void uploadQueued(UploadQueue& queue);
  static constexpr std::chrono::milliseconds kUploadBudget{6};
  const GpuMesh& meshFor(const std::shared_ptr<const Mesh>& mesh);
  // The frame buffer `camera` draws its picture in, made when first asked for; its colour
  // is the picture's own GPU copy, so the interface samples it like any other picture.
  unsigned viewTarget(const Camera& camera);
  // A picture uploaded from its pixels, for drawing something with a real picture (white
  // when there is none yet).
  unsigned anyPicture() const;
  std::size_t textureCount() const { return textures_.size(); }

 private:
  struct TextureEntry {
    std::weak_ptr<const Texture> owner;
    unsigned id = 0;
    std::uint64_t version = 0;
    bool immutable = false;  // its storage was made whole (glTexStorage2D): uploads only
    long lastUsed = 0;       // the frame (frames_) it was last bound or uploaded in
    bool preloaded = false;  // came through the loading screen's queue: kept while it lives
  };
  struct ViewEntry {
    std::weak_ptr<const Texture> owner;
    unsigned fbo = 0, depth = 0;
  };
  void sweepDeadResources();

  unsigned white_ = 0;
  long frames_ = 0;
  long idleFrames_ = kIdleFrames;
  std::unordered_map<const Texture*, TextureEntry> textures_;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<const Texture*, ViewEntry> views_;
};

}  // namespace engine
