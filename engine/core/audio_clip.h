// A sound clip in memory, the handle the audio system plays; Resources loads them from the
// asset folder.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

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

}  // namespace engine
