/*
 * Keeps the CPU side of a picture: its pixels, its mipmaps and the region still to be uploaded.
 * Reading again replaces the pixels and then rebuilds the chain from them, while in-place edits
 * only grow one rectangle that takeChanged hands over and clears.
 */
#include "engine/core/texture.h"

#include <algorithm>

namespace engine {

void Texture::markChanged(int x, int y, int w, int h) {
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
  if (x1 <= x0 || y1 <= y0) return;
  if (changed_.empty()) {
    changed_ = {x0, y0, x1, y1};
    return;
  }
  // One bounding box is kept: marks of 2 × 2 at (0, 0) and at (10, 10) become 0, 0 to 12, 12.
  changed_ = {std::min(changed_.x0, x0), std::min(changed_.y0, y0), std::max(changed_.x1, x1),
              std::max(changed_.y1, y1)};
}

bool Texture::readPixels() const {
  if (!reader_) return false;
  std::vector<std::uint8_t> px = reader_();
  // A wrong-sized result leaves the old pixels and mipmaps untouched.
  if (width_ <= 0 || px.size() != static_cast<std::size_t>(width_) * height_ * 4) return false;
  pixels_ = std::move(px);
  buildMipChain();
  return true;
}

void Texture::buildMipChain() const {
  mipChain_.clear();
  if (!hasPixels()) return;
  int w = width_, h = height_;
  std::size_t total = 0;
  // Sizing first means one allocation, so src and dst stay valid below. A 5 × 3 picture needs 2 ×
  // 1 and 1 × 1, 12 bytes; a 1 × 1 picture needs none.
  for (int lw = w, lh = h; lw > 1 || lh > 1;) {
    lw = std::max(1, lw / 2);
    lh = std::max(1, lh / 2);
    total += static_cast<std::size_t>(lw) * lh * 4;
  }
  mipChain_.resize(total);
  const std::uint8_t* src = pixels_.data();
  std::uint8_t* dst = mipChain_.data();
  while (w > 1 || h > 1) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    // Texels taken along each side: two, or one where that side is already 1.
    const int sx = w > 1 ? 2 : 1, sy = h > 1 ? 2 : 1;
    const int n = sx * sy;
    for (int y = 0; y < nh; ++y)
      for (int x = 0; x < nw; ++x)
        for (int c = 0; c < 4; ++c) {
          int sum = 0;
          for (int dy = 0; dy < sy; ++dy)
            for (int dx = 0; dx < sx; ++dx)
              sum += src[(static_cast<std::size_t>(y * sy + dy) * w + (x * sx + dx)) * 4 + c];
          // Adding n / 2 rounds to nearest: a sum of 6 over 4 texels gives 2, not 1.
          dst[(static_cast<std::size_t>(y) * nw + x) * 4 + c] = static_cast<std::uint8_t>((sum + n / 2) / n);
        }
    src = dst;
    dst += static_cast<std::size_t>(nw) * nh * 4;
    w = nw;
    h = nh;
  }
}

}  // namespace engine
