// Resources by path without extension ("GuiBalls/3", "Sounds/railHit") from the build's
// asset folder: pictures are PNG files, sound clips WAV files. Each is loaded once and
// shared. A missing or undecodable resource yields an empty handle and a warning.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A picture in memory: RGBA, 8 bits a channel, rows from the top.
class Texture {
 public:
  Texture(int width, int height, std::vector<std::uint8_t> rgba, std::string name = {})
      : width_(width), height_(height), pixels_(std::move(rgba)), name_(std::move(name)) {}
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  const std::string& name() const { return name_; }
  // The renderer's handle for the uploaded copy (0 = not uploaded yet).
  mutable unsigned gpuHandle = 0;

 private:
  int width_, height_;
  std::vector<std::uint8_t> pixels_;
  std::string name_;
};

// A sound clip in memory: 16-bit signed samples, interleaved by channel.
class AudioClip {
 public:
  AudioClip(int sampleRate, int channels, std::vector<std::int16_t> samples, std::string name = {})
      : sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)), name_(std::move(name)) {}
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  const std::vector<std::int16_t>& samples() const { return samples_; }
  const std::string& name() const { return name_; }
  float length() const {
    return channels_ > 0 && sampleRate_ > 0 ? static_cast<float>(samples_.size()) / channels_ / sampleRate_ : 0.0f;
  }
  // The audio backend's handle for its own copy (nullptr = not made yet).
  mutable void* backendHandle = nullptr;

 private:
  int sampleRate_, channels_;
  std::vector<std::int16_t> samples_;
  std::string name_;
};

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

// Decoders, also used by tests and tools: PNG via stb_image, WAV (PCM 8/16-bit).
std::shared_ptr<Texture> decodePng(const std::string& file, std::string name);
std::shared_ptr<AudioClip> decodeWav(const std::string& file, std::string name);

}  // namespace engine
