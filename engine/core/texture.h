// A picture in memory, the handle the renderer and the interface share; Resources loads
// them from the asset folder, and code may build them too.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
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

}  // namespace engine
