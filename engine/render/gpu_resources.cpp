/*
 * Keeps GPU copies in maps keyed by the owner's address, each entry with a weak pointer beside it
 * so that a reused address is told apart from the old owner. The lookups upload on first use and
 * then return the stored GL name; the same entry serves until its owner dies, its version changes
 * or the sweep drops it. A camera's picture shares the texture map with uploaded pictures, while
 * its frame buffer and depth live in a map of their own. init() comes before the lookups, since
 * the white picture is their fallback, and beginFrame() advances the clock that idleness is
 * measured by.
 */
#include "engine/render/gpu_resources.h"

#include <epoxy/gl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/texture.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"

namespace engine {

#ifdef __EMSCRIPTEN__
namespace {
// The rectangle [x0, x1) x [y0, y1) of a one-byte picture, each byte four times.
std::vector<std::uint8_t> coverageTexels(const Texture& t, int x0, int y0, int x1, int y1) {
  // Packed without gaps between rows, so it uploads with no row length or skips set: a rectangle
  // of 3 by 2 gives 24 bytes.
  std::vector<std::uint8_t> texels(static_cast<std::size_t>(x1 - x0) * (y1 - y0) * 4);
  std::size_t k = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::uint8_t c = t.pixels()[static_cast<std::size_t>(y) * t.width() + x];
      for (int i = 0; i < 4; ++i) texels[k++] = c;
    }
  return texels;
}
}  // namespace
#endif

namespace {

// GL joins the two strings in order, so the preamble comes first, where a #version line has to
// stand. Returns 0 on failure, a name GL never gives a shader; the log keeps up to 2047 characters
// of the message.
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

}  // namespace

// ---- programs ------------------------------------------------------------------------------

bool GpuProgram::build(const char* preamble, const char* vs, const char* fs) {
  GLuint v = compile(GL_VERTEX_SHADER, preamble, vs), f = compile(GL_FRAGMENT_SHADER, preamble, fs);
  if (!v || !f) return false;
  id = glCreateProgram();
  glAttachShader(id, v);
  glAttachShader(id, f);
  glLinkProgram(id);
  // An attached shader is only marked here and goes when the program does, so the program's
  // destructor has nothing else to delete.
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
  // GL answers -1 for a uniform the program lacks or that the linker dropped as unused. An array
  // is looked up by its first element, from which the whole array can be set.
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
  lightMap = u("uLightMap");
  mapU = u("uMapU");
  mapV = u("uMapV");
  mapRange = u("uMapRange");
  // glUniform1i acts on the program in use, so this must come before the samplers are set. Units
  // are fixed once here: whoever draws binds the main picture to unit 0, detail to 1, nap to 2,
  // environment to 3 and light map to 4. uTex shares unit 0 with uMainTex. The program is left in
  // use on return.
  glUseProgram(id);
  if (mainTex >= 0) glUniform1i(mainTex, 0);
  if (detailTex >= 0) glUniform1i(detailTex, 1);
  if (napTex >= 0) glUniform1i(napTex, 2);
  if (env >= 0) glUniform1i(env, 3);
  if (lightMap >= 0) glUniform1i(lightMap, 4);
  if (tex >= 0) glUniform1i(tex, 0);
  return true;
}

// The id is 0 when no program was created, and then no GL call is made; otherwise the context must
// still be current.
GpuProgram::~GpuProgram() {
  if (id) glDeleteProgram(id);
}

// ---- meshes and pictures -------------------------------------------------------------------

GpuResources::~GpuResources() {
  // Without init() there may be no context, so nothing is called. The colour pictures of camera
  // views are entries of textures_ and go in the first loop; views_ adds just the frame buffers
  // and depth buffers.
  if (!white_) return;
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
  glDeleteTextures(1, &white_);
}

void GpuResources::init() {
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  const std::uint8_t px[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  // The default minifying filter wants mipmaps, and a texture with one level would count as
  // incomplete under it.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  textures_.reserve(256);
  meshes_.reserve(64);
}

// At least 1, because beginFrame() takes a remainder by this number and 0 would divide by zero.
void GpuResources::setIdleFrames(long frames) { idleFrames_ = std::max(1L, frames); }

void GpuResources::beginFrame() {
  // Sweeps every 300 frames, or more often when the idle limit is shorter: a limit of 1800 sweeps
  // every 300 frames, a limit of 100 every 100.
  if (++frames_ % std::min(300L, idleFrames_) == 0) sweepDeadResources();
}

// Three ways through: the stored copy is current and returned at once; a picture that changes in
// place gets its changed rectangle sent; or the whole picture goes up, into the same GL name if
// the entry is still its own. Uploads leave the texture bound to the active unit.
unsigned GpuResources::textureFor(const std::shared_ptr<const Texture>& texture, std::uint64_t version) {
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return white_;
  auto it = textures_.find(texture.get());
  if (it != textures_.end()) {
    TextureEntry& e = it->second;
    // The address alone proves nothing, since a new picture can be allocated where a dead one was.
    // Only if the weak pointer still leads to this very picture does the entry belong to it.
    auto owner = e.owner.lock();
    if (owner == texture && e.version == version) {
      e.lastUsed = frames_;
      return e.id;
    }
    if (owner == texture && texture->changesInPlace()) {
      // Only the rectangle that changed since the last upload goes up again.
      const Texture::Region r = texture->takeChanged();
      // Noted even when the rectangle is empty, so the next call with this version takes the short
      // way out above.
      e.version = version;
      if (r.empty()) return e.id;
      glBindTexture(GL_TEXTURE_2D, e.id);
      // Rows are read as starting on multiples of 4 bytes by default; one-byte pictures of other
      // widths would come out slanted.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
#ifdef __EMSCRIPTEN__
      if (texture->channels() == Texture::kCoverage) {
        const std::vector<std::uint8_t> texels = coverageTexels(*texture, r.x0, r.y0, r.x1, r.y1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, GL_RGBA, GL_UNSIGNED_BYTE,
                        texels.data());
        return e.id;
      }
#endif
      // Lets GL cut the rectangle out of the full picture without a copy. In a picture 100 wide, a
      // rectangle starting at (10, 2) is read from texel 2 * 100 + 10 = 210 on.
      glPixelStorei(GL_UNPACK_ROW_LENGTH, texture->width());
      glPixelStorei(GL_UNPACK_SKIP_PIXELS, r.x0);
      glPixelStorei(GL_UNPACK_SKIP_ROWS, r.y0);
      glTexSubImage2D(GL_TEXTURE_2D, 0, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0,
                      texture->channels() == Texture::kCoverage ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE,
                      texture->pixels().data());
      // Unpack settings belong to the context, not the texture: left set, they would shift the
      // next upload, which expects to start at its first byte.
      glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
      glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
      glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
      return e.id;
    }
    if (owner != texture) {
      // A dead picture's address was reused: forget the old upload.
      glDeleteTextures(1, &e.id);
      // The iterator is dead after this; the lookup further down makes a fresh entry with id 0,
      // which gets a new GL name.
      textures_.erase(it);
    }
  }
  // A picture without pixels (only measured, or its pixels gone after an upload) is read
  // from its file again when it can be; else nothing is drawn with it.
  if (!texture->hasPixels()) {
    const auto began = std::chrono::steady_clock::now();
    // On failure a new picture gets no entry, so a later call tries the file again.
    if (!texture->readPixels()) return white_;
    // For --verbose: what a frame spent reading pictures it drew for the first time.
    log::debug(
        "picture " + texture->name() + " read when first drawn (" +
        std::to_string(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count()) +
        " ms)");
  }
  // Finds the entry of a picture whose version changed, keeping its GL name, or makes an empty
  // one.
  TextureEntry& e = textures_[texture.get()];
  if (!e.id) glGenTextures(1, &e.id);
  e.owner = texture;
  e.version = version;
  e.lastUsed = frames_;
  glBindTexture(GL_TEXTURE_2D, e.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const bool coverage = texture->channels() == Texture::kCoverage;
#ifdef __EMSCRIPTEN__
  if (coverage) {
    // WebGL has no swizzles: a coverage picture goes up with its byte in all four channels.
    const std::vector<std::uint8_t> texels = coverageTexels(*texture, 0, 0, texture->width(), texture->height());
    if (texture->changesInPlace()) {
      // One fixed level, complete whatever filter the sampler asks for.
      glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, texture->width(), texture->height());
      e.immutable = true;
      texture->takeChanged();
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture->width(), texture->height(), GL_RGBA, GL_UNSIGNED_BYTE,
                      texels.data());
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   texels.data());
      glGenerateMipmap(GL_TEXTURE_2D);
    }
  } else
#else
  if (coverage) {
    // One byte a texel, read as that value in every channel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_RED);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_RED);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
  }
#endif
  if (texture->changesInPlace()) {
    // One level: such a picture is drawn at its own size. Later changes go up in place.
    glTexStorage2D(GL_TEXTURE_2D, 1, coverage ? GL_R8 : GL_RGBA8, texture->width(), texture->height());
    // Storage made this way can't be made again for the same GL name; later changes must go
    // through glTexSubImage2D.
    e.immutable = true;
    // The whole picture goes up next, so the rectangle gathered so far is taken and dropped;
    // otherwise the next change would send it again.
    texture->takeChanged();
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture->width(), texture->height(), coverage ? GL_RED : GL_RGBA,
                    GL_UNSIGNED_BYTE, texture->pixels().data());
  } else if (coverage) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, texture->width(), texture->height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 texture->pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
  } else if (texture->hasMipChain()) {
    // Made with the decoding: the whole chain's storage at once, then each level uploaded.
    int w = texture->width(), h = texture->height(), levels = 1;
    while ((w >> levels) > 0 || (h >> levels) > 0) ++levels;
    if (version == 0 && !e.immutable) {
      glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, w, h);
      e.immutable = true;
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, texture->pixels().data());
    // The chain starts at level 1 and its levels follow each other without gaps, four bytes a
    // texel. Each side stops at 1, as GL's own level sizes do, so the pointer stays in step with
    // the chain.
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
  // A copy of the name for others to read; the entry keeps ownership, and the sweep sets this back
  // to 0 when it deletes an idle picture's texture.
  texture->gpuHandle = e.id;
  // The GPU holds it now; a picture read from a file needs no CPU copy any more.
  if (texture->releasesPixelsAfterUpload()) texture->releasePixels();
  return e.id;
}

void GpuResources::uploadQueued(UploadQueue& queue) {
  if (queue.empty()) return;
  // A few milliseconds a frame: the loading screen keeps moving while the pictures of the
  // coming scene go up, and its first frame finds them there.
  const auto begin = std::chrono::steady_clock::now();
  // The time is checked before each picture, not during one, so the last may run over. With
  // pictures of 4 ms each and a budget of 6 ms, two go up in a frame, the second ending at 8 ms.
  while (!queue.empty() && std::chrono::steady_clock::now() - begin < kUploadBudget) {
    // The queue doesn't keep pictures alive; one that died while waiting is skipped. The lock
    // holds this one through its upload.
    std::shared_ptr<const Texture> t = queue.front().lock();
    queue.pop_front();
    if (!t) continue;
    textureFor(t);
    // Looked up again because textureFor() may have returned white without making an entry. The
    // mark exempts the picture from the idle rule, so it isn't dropped before its scene first
    // draws it.
    if (auto it = textures_.find(t.get()); it != textures_.end()) it->second.preloaded = true;
  }
#ifdef __GLIBC__
  // The freed CPU copies lie scattered through the heap (the allocator stops mapping large
  // blocks of their own after the first few are freed): hand the pages back once the
  // queue is done, or they stay resident.
  if (queue.empty()) malloc_trim(0);
#endif
}

// The mesh must not be null. There is no version here: while the same mesh lives, its first upload
// is returned. The reference stays good as other meshes are added, but not past the sweep that
// erases the entry.
const GpuMesh& GpuResources::meshFor(const std::shared_ptr<const Mesh>& mesh) {
  auto it = meshes_.find(mesh.get());
  if (it != meshes_.end()) {
    if (it->second.owner.lock() == mesh) return it->second;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    meshes_.erase(it);
  }
  GpuMesh& e = meshes_[mesh.get()];
  e.owner = mesh;
  e.indexCount = static_cast<int>(mesh->indices.size());
  glGenVertexArrays(1, &e.vao);
  glGenBuffers(1, &e.vbo);
  glGenBuffers(1, &e.ibo);
  // Bound before the buffers, because the vertex array records the index buffer binding and, with
  // each attribute pointer, the vertex buffer bound at that moment.
  glBindVertexArray(e.vao);
  glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(MeshVertex)),
               mesh->vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
               mesh->indices.data(), GL_STATIC_DRAW);
  // Slots 0, 1 and 2 carry position, normal and uv; vertex shaders must use the same numbers.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  // Unbound so that a later index buffer binding doesn't replace the one recorded in this mesh.
  glBindVertexArray(0);
  mesh->gpuVertexArray = e.vao;
  mesh->gpuVertexBuffer = e.vbo;
  mesh->gpuIndexBuffer = e.ibo;
  return e;
}

// Each loop goes on from the iterator erase() returns, since the erased one can't be advanced.
void GpuResources::sweepDeadResources() {
  bool freed = false;
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A picture that can be read again and has not been drawn for a while (a cloth the
    // player moved on from, the ball set of another mode) gives its memory back.
    std::shared_ptr<const Texture> owner = it->second.owner.lock();
    // The limit must be exceeded, not just met: a picture last used in frame 0, with a limit of
    // 1800 and sweeps every 300 frames, goes at frame 2100.
    bool idle = owner && owner->canReadAgain() && !it->second.preloaded && frames_ - it->second.lastUsed > idleFrames_;
    // The picture outlives its GPU copy here, so its handle is cleared before the name is deleted.
    // The next textureFor() finds no entry and uploads it anew.
    if (idle) owner->gpuHandle = 0;
    if (!owner || idle) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
      freed = true;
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
#ifdef __GLIBC__
  // A software renderer's copies lie in the heap: hand their pages back (see uploadQueued).
  if (freed) malloc_trim(0);
#else
  (void)freed;
#endif
}

// The camera must have a target picture. Only the call that makes the frame buffer leaves it
// bound, so callers bind the returned name themselves.
unsigned GpuResources::viewTarget(const Camera& camera) {
  const std::shared_ptr<Texture>& picture = camera.targetTexture();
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
    // Matches textureFor()'s default version, so sampling the picture returns this texture rather
    // than uploading pixels over what the camera drew.
    t.version = 0;
    glBindTexture(GL_TEXTURE_2D, t.id);
    // Null data reserves the storage and leaves its content undefined until the camera draws.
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
    // Depth and stencil share one buffer, attached below to both points at once.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glGenFramebuffers(1, &v.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, v.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.id, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, v.depth);
    // Only logged: the entry stays and its frame buffer is returned all the same.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      log::error("camera view target of \"" + camera.gameObject().path() + "\" incomplete");
    it = views_.find(picture.get());
  }
  return it->second.fbo;
}

unsigned GpuResources::anyPicture() const {
  // The map has no fixed order, so which picture comes back can differ from run to run. Entries
  // whose owner died but that await the sweep are passed over.
  for (auto& [p, e] : textures_)
    if (e.version == 0 && e.owner.lock()) return e.id;
  return white_;
}

}  // namespace engine
