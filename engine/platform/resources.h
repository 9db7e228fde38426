// Resources by path without extension ("GuiBalls/3", "Sounds/railHit") from the build's
// asset folder: pictures are PNG files, sound clips WAV files. Each is loaded once and
// shared. A missing or undecodable resource yields an empty handle and a warning.
//
// Pictures read from files let the renderer free their pixels once uploaded. Without
// pixels wanted (headless) a picture is only measured: its size and handle, no pixels.
// A background scene load decodes its pictures on its worker and hands them over
// (adopt); they wait in the upload queue for the renderer, which takes them a few a frame.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/audio_clip.h"
#include "engine/core/texture.h"

namespace engine {

class Resources {
 public:
  explicit Resources(std::string assetDir);
  const std::string& assetDir() const { return assetDir_; }
  void setAssetDir(std::string dir) { assetDir_ = std::move(dir); }

  std::shared_ptr<Texture> loadTexture(std::string_view path);
  // The same without the warning: a miss says why in `why` ("cannot read <file>"). A
  // scene that needs the picture reports it as its own fault.
  std::shared_ptr<Texture> loadTextureOrSayWhy(std::string_view path, std::string& why);
  // Whether pictures are decoded (true) or only measured (false: nothing draws them).
  void setDecodePixels(bool decode) { decodePixels_ = decode; }
  bool decodePixels() const { return decodePixels_; }
  // Folders ("BallFaces/snooker") whose pictures are only measured when loaded, even with
  // pixels wanted: the renderer reads them from their files when it first draws them.
  void setMeasuredOnly(std::vector<std::string> folders);
  bool measuredOnly(std::string_view path) const;
  // Pictures loaded elsewhere (a worker's own Resources) join the cache, unless the path
  // is there already, and the upload queue; so do the ones that failed there (`misses`:
  // path and why), which are not tried again.
  void adopt(std::vector<std::pair<std::string, std::shared_ptr<Texture>>> pictures,
             std::vector<std::pair<std::string, std::string>> misses = {});
  // A scene load begins: what is loaded, adopted or asked for from now on is the coming
  // scene's, and releaseUnused() keeps it (a preloaded folder waits for the code that asks).
  void markSceneStart() { sinceSceneStart_.clear(); }
  // Forgets the pictures and clips of earlier scenes that nothing but this cache holds any
  // more (the loading screen's, once the game scene has taken over): they are freed, the
  // renderer gives their GPU copies back, and a later load reads them from their files
  // again. Returns how many went.
  std::size_t releaseUnused();
  // Adopted pictures not uploaded yet, oldest first; the renderer pops them.
  std::deque<std::weak_ptr<const Texture>>& uploadQueue() { return uploadQueue_; }
  // Every picture file under a folder of the asset folder ("GuiBalls"), as resource paths
  // sorted by name.
  std::vector<std::string> picturesIn(std::string_view folder) const;
  // True when `path` names a picture file of the asset folder.
  bool hasPicture(std::string_view path) const;
  std::shared_ptr<AudioClip> loadClip(std::string_view path);
  // Whole text file under the asset folder ("scenes/game.json"); false when unreadable.
  bool readText(std::string_view relativePath, std::string& out) const;

 private:
  std::string assetDir_;
  bool decodePixels_ = true;
  std::vector<std::string> measuredOnly_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
  std::map<std::string, std::string, std::less<>> textureMisses_;  // why each miss in textures_ failed
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
  std::deque<std::weak_ptr<const Texture>> uploadQueue_;
  std::set<std::string, std::less<>> sinceSceneStart_;  // paths loaded or asked for since markSceneStart
};

// Where the program's assets are when no --assets is given: the installed folder beside the
// program, <bin>/../share/baize, when it has a scenes folder; otherwise the build's own folder.
std::string defaultAssetDir();
// The same choice for a program at `executable`, with `buildDir` as the fallback.
std::string assetDirFor(const std::string& executable, const std::string& buildDir);

// Decoders, also used by tests and tools: PNG via stb_image, WAV (PCM 8/16-bit). A
// picture larger than Texture::kMaxSide on a side is refused from its header, before any
// pixel is decoded. Each warns on failure; the forms with `why` say it there instead.
std::shared_ptr<Texture> decodePng(const std::string& file, std::string name);
std::shared_ptr<Texture> decodePng(const std::string& file, std::string name, std::string& why);
// The size of a PNG file without its pixels (read from its header).
std::shared_ptr<Texture> measurePng(const std::string& file, std::string name);
std::shared_ptr<Texture> measurePng(const std::string& file, std::string name, std::string& why);
std::shared_ptr<AudioClip> decodeWav(const std::string& file, std::string name);

}  // namespace engine
