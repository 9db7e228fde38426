// A picture in memory, the handle the renderer and the interface share; Resources loads
// them from the asset folder, and code may build them too.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// A picture: RGBA, 8 bits a channel, rows from the top (or one channel: see kCoverage). Its
// pixels are a CPU copy: a
// picture read from a file lets the renderer free them once they are on the GPU, and a
// headless run never decodes them (size and handle are all the game reads). Pictures built
// in code (the glyph atlas, camera views) keep theirs.
class Texture {
 public:
  // The longest side a picture read from a file may have: a 4096 × 4096 picture with its
  // mipmaps is 85 MB in memory; the game's largest is 1024 wide.
  static constexpr int kMaxSide = 4096;

  // Bytes a pixel: RGBA, or one coverage byte that is drawn as that value in all four
  // channels (the glyph atlas: a quarter of the memory, on the CPU and on the GPU).
  static constexpr int kRgba = 4, kCoverage = 1;

  Texture(int width, int height, std::vector<std::uint8_t> rgba, std::string name = {}, int channels = kRgba)
      : width_(width), height_(height), channels_(channels), pixels_(std::move(rgba)), name_(std::move(name)) {}
  int width() const { return width_; }
  int height() const { return height_; }
  int channels() const { return channels_; }
  // Empty for a picture without pixels (not decoded, or freed after the upload).
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  bool hasPixels() const {
    return pixels_.size() >= static_cast<std::size_t>(width_) * height_ * channels_ && width_ > 0;
  }
  const std::string& name() const { return name_; }

  // Whether the renderer frees the pixels once it has uploaded them.
  bool releasesPixelsAfterUpload() const { return releaseAfterUpload_; }
  void setReleasesPixelsAfterUpload(bool release) { releaseAfterUpload_ = release; }
  // Frees the CPU copy (the renderer, after uploading); the size and the handle stay.
  void releasePixels() const {
    std::vector<std::uint8_t>().swap(pixels_);
    std::vector<std::uint8_t>().swap(mipChain_);
  }

  // The smaller pictures of the mipmap chain, made on the CPU (a background load makes them
  // on its worker, so the renderer only uploads): every level after the first down to 1 × 1,
  // each half the size of the one before (rounded down, at least 1), one after another.
  // Each texel is the average of the 2 × 2 it stands for (of the 1 × 2 or 2 × 1 where one
  // side is already 1); an odd last row or column is left out.
  void buildMipChain() const;
  const std::vector<std::uint8_t>& mipChain() const { return mipChain_; }
  bool hasMipChain() const { return !mipChain_.empty(); }

  // A picture read from a file can be read again. The renderer reads one that has no pixels
  // when it is first drawn (a picture loaded on demand is only measured at first), and
  // drops the GPU copy of one it has not drawn for a while; drawn again, it is read again.
  using Reader = std::function<std::vector<std::uint8_t>()>;  // the pixels, or none on failure
  void setReader(Reader read) { reader_ = std::move(read); }
  bool canReadAgain() const { return static_cast<bool>(reader_); }
  // Fills the pixels and the mipmaps from the reader; false when it gives none of this size.
  bool readPixels() const;

  // A picture built in code that changes in place (the glyph atlas grows a glyph at a
  // time): its owner writes into `editPixels()` and marks what it changed, and the renderer
  // uploads only the changed rectangle. Such a picture has no mipmaps: it is drawn at the
  // size it was made for.
  struct Region {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels, x1 and y1 past the last changed column and row
    bool empty() const { return x1 <= x0 || y1 <= y0; }
  };
  bool changesInPlace() const { return changesInPlace_; }
  void setChangesInPlace(bool inPlace) { changesInPlace_ = inPlace; }
  std::uint8_t* editPixels() { return pixels_.data(); }
  // Adds a rectangle (clipped to the picture) to what changed since the last upload.
  void markChanged(int x, int y, int w, int h);
  // What changed since the last call, which forgets it (the renderer, when it uploads).
  Region takeChanged() const { return std::exchange(changed_, Region{}); }

  // The renderer's handle for the uploaded copy (0 = not uploaded yet).
  mutable unsigned gpuHandle = 0;

 private:
  int width_, height_;
  int channels_;
  mutable std::vector<std::uint8_t> pixels_;
  mutable std::vector<std::uint8_t> mipChain_;
  std::string name_;
  bool releaseAfterUpload_ = false;
  bool changesInPlace_ = false;
  Reader reader_;
  mutable Region changed_;
};

}  // namespace engine
