// Resources by path without extension ("GuiBalls/3", "Sounds/railHit") from the build's
// asset folder: pictures are PNG files, sound clips WAV files. Each is loaded once and
// shared. A missing or undecodable resource yields an empty handle and a warning.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/audio_clip.h"
#include "engine/core/texture.h"

namespace engine {

class Resources {
 public:
  explicit Resources(std::string assetDir);
  const std::string& assetDir() const { return assetDir_; }
  void setAssetDir(std::string dir) { assetDir_ = std::move(dir); }

  std::shared_ptr<Texture> loadTexture(std::string_view path);
  std::shared_ptr<AudioClip> loadClip(std::string_view path);
  // Whole text file under the asset folder ("scenes/game.json"); false when unreadable.
  bool readText(std::string_view relativePath, std::string& out) const;

 private:
  std::string assetDir_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
};

// Where the program's assets are when no --assets is given: the installed folder beside the
// program, <bin>/../share/baize, when it has a scenes folder; otherwise the build's own folder.
std::string defaultAssetDir();
// The same choice for a program at `executable`, with `buildDir` as the fallback.
std::string assetDirFor(const std::string& executable, const std::string& buildDir);

// Decoders, also used by tests and tools: PNG via stb_image, WAV (PCM 8/16-bit).
std::shared_ptr<Texture> decodePng(const std::string& file, std::string name);
std::shared_ptr<AudioClip> decodeWav(const std::string& file, std::string name);

}  // namespace engine
