/*
 * Builds pictures pixel by pixel and writes them out as PNG. Colours come in straight, are stored
 * multiplied by their alpha so that blending and averaging are plain weighted sums, and are
 * divided back in get and toRgba8. The polygon and noise functions depend on their arguments
 * alone, so a seed repeats its result. Text goes from a loaded Font to a coverage Mask, then into
 * the Image through blend. The stb macros belong in one source file only, or the linker meets
 * duplicate symbols.
 */
#include "tools/assetgen/canvas.h"

#include <fstream>
#include <iterator>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace assetgen {

// 0xD9B27A gives red 217/255, about 0.85; bits above the low 24 are masked off.
Color hex(std::uint32_t rgb, float alpha) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, alpha};
}

Image::Image(int width, int height, Color fill) : width_(width), height_(height) {
  px_.resize(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) set(x, y, fill);
}

void Image::set(int x, int y, Color c) {
  float* p = &px_[(static_cast<size_t>(y) * width_ + x) * 4];
  float a = clamp01(c.a);
  p[0] = clamp01(c.r) * a, p[1] = clamp01(c.g) * a, p[2] = clamp01(c.b) * a, p[3] = a;
}

Color Image::get(int x, int y) const {
  const float* p = &px_[(static_cast<size_t>(y) * width_ + x) * 4];
  // The stored channels are zero as well here, so a colour set with zero alpha can't be recovered.
  if (p[3] <= 0) return {0, 0, 0, 0};
  return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

void Image::blend(int x, int y, Color c, float coverage) {
  float* p = &px_[(static_cast<size_t>(y) * width_ + x) * 4];
  float a = clamp01(c.a) * clamp01(coverage);
  // Source-over on premultiplied values: white at coverage 0.5 over opaque black gives 0.5 per
  // channel and alpha 0.5 + 1 * 0.5 = 1.
  p[0] = clamp01(c.r) * a + p[0] * (1 - a);
  p[1] = clamp01(c.g) * a + p[1] * (1 - a);
  p[2] = clamp01(c.b) * a + p[2] * (1 - a);
  p[3] = a + p[3] * (1 - a);
}

std::vector<std::uint8_t> Image::toRgba8() const {
  std::vector<std::uint8_t> out(px_.size());
  auto to8 = [](float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f)); };
  for (size_t i = 0; i < px_.size(); i += 4) {
    float a = px_[i + 3];
    // A stored 0.25 at alpha 0.5 goes back to 0.5 and rounds to 128; zero alpha yields black
    // instead of a division by zero.
    float inv = a > 0 ? 1.0f / a : 0.0f;
    out[i] = to8(px_[i] * inv), out[i + 1] = to8(px_[i + 1] * inv), out[i + 2] = to8(px_[i + 2] * inv);
    out[i + 3] = to8(a);
  }
  return out;
}

Image Image::shrunk(int fx, int fy) const {
  // Integer division drops leftover columns and rows on the right and bottom. The new image starts
  // all zero, which the sums below rely on.
  Image out(width_ / fx, height_ / fy);
  const float inv = 1.0f / static_cast<float>(fx * fy);
  for (int y = 0; y < out.height_; ++y)
    for (int x = 0; x < out.width_; ++x) {
      float* o = &out.px_[(static_cast<size_t>(y) * out.width_ + x) * 4];
      for (int dy = 0; dy < fy; ++dy)
        for (int dx = 0; dx < fx; ++dx) {
          const float* p = &px_[(static_cast<size_t>(y * fy + dy) * width_ + (x * fx + dx)) * 4];
          for (int c = 0; c < 4; ++c) o[c] += p[c] * inv;
        }
    }
  return out;
}

bool writePng(const Image& image, const std::string& file) {
  std::vector<std::uint8_t> rgba = image.toRgba8();
  return stbi_write_png(file.c_str(), image.width(), image.height(), 4, rgba.data(), image.width() * 4) != 0;
}

namespace sdf {
float polygon(Vec2 p, const std::vector<Vec2>& v) {
  // Distances stay squared until the return, so one square root serves all edges. v needs at least
  // one point.
  float d = dot(p - v[0], p - v[0]);
  float s = 1.0f;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    Vec2 e = v[j] - v[i], w = p - v[i];
    // Nearest point of the edge, clamped to its ends; the 1e-9 floor keeps a repeated vertex from
    // dividing by zero.
    Vec2 b = w - e * clamp01(dot(w, e) / std::max(dot(e, e), 1e-9f));
    d = std::min(d, dot(b, b));
    // Even-odd test: the sign flips for each edge that crosses p's row on one side of p. Pairing
    // >= with < counts a shared vertex once.
    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

std::vector<Vec2> starPoints(Vec2 c, float outer, float inner, int n, float turn) {
  std::vector<Vec2> pts;
  for (int i = 0; i < 2 * n; ++i) {
    // Outer and inner points alternate, pi / n apart: n = 5 gives ten points at 36 degree steps.
    // Subtracting the cosine points upward because y grows downward.
    float a = turn + kPi * i / n;
    float r = i % 2 == 0 ? outer : inner;
    pts.push_back({c.x + r * std::sin(a), c.y - r * std::cos(a)});
  }
  return pts;
}
}  // namespace sdf

std::uint32_t hash(int x, int y, std::uint32_t seed) {
  return hash(static_cast<std::uint32_t>(x) * 0x8DA6B343U ^ static_cast<std::uint32_t>(y) * 0xD8163841U ^
              seed * 0xCB1AB31FU);
}

// The top 24 bits fit a float exactly, so the result stays below 1.
float hashUnit(int x, int y, std::uint32_t seed) { return (hash(x, y, seed) >> 8) / 16777216.0f; }

float valueNoise(float x, float y, std::uint32_t seed, int period, int periodY) {
  if (periodY < 0) periodY = period;
  int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  float fx = x - xi, fy = y - yi;
  // Most periods are powers of two, where a mask is far cheaper than a division.
  auto wrap = [](int v, int p) {
    if (p <= 0) return v;
    // With period 4, cell 4 becomes 0 and cell -1 becomes 3, so the last cell blends into the
    // first. The remainder path adds p because % keeps the sign of a negative v.
    if ((p & (p - 1)) == 0) return v & (p - 1);
    int m = v % p;
    return m < 0 ? m + p : m;
  };
  int x0 = wrap(xi, period), x1 = wrap(xi + 1, period), y0 = wrap(yi, periodY), y1 = wrap(yi + 1, periodY);
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float a = hashUnit(x0, y0, seed), b = hashUnit(x1, y0, seed);
  float c = hashUnit(x0, y1, seed), d = hashUnit(x1, y1, seed);
  return mixf(mixf(a, b, sx), mixf(c, d, sx), sy);
}

float fbm(float x, float y, std::uint32_t seed, int octaves, int period, int periodY) {
  if (periodY < 0) periodY = period;
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * valueNoise(x, y, seed + o * 131, period, periodY);
    norm += amp;
    x *= 2, y *= 2, amp *= 0.5f;
    // Periods double along with the coordinates, so each octave still tiles over the same span; 0
    // stays 0, meaning no wrap.
    period *= 2, periodY *= 2;
  }
  // Three octaves weigh 0.5 + 0.25 + 0.125 = 0.875; dividing by that keeps the 0..1 range. octaves
  // must be at least 1.
  return sum / norm;
}

std::uint64_t Rng::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

float Mask::sample(float x, float y) const {
  // Cell values sit at pixel centres, so sampling (2.5, 0.5) returns cell (2, 0) unblended.
  x -= 0.5f, y -= 0.5f;
  int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  float fx = x - xi, fy = y - yi;
  return mixf(mixf(at(xi, yi), at(xi + 1, yi), fx), mixf(at(xi, yi + 1), at(xi + 1, yi + 1), fx), fy);
}

bool Font::load(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  // stbtt_fontinfo keeps a pointer into these bytes, so data_ must stay in place and unchanged
  // while info_ is in use.
  data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  info_.resize(sizeof(stbtt_fontinfo));
  auto* info = reinterpret_cast<stbtt_fontinfo*>(info_.data());
  return stbtt_InitFont(info, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0)) != 0;
}

Mask Font::render(const std::string& text, float pixelHeight, int pad) const {
  const auto* info = reinterpret_cast<const stbtt_fontinfo*>(info_.data());
  float scale = stbtt_ScaleForPixelHeight(info, pixelHeight);
  // First pass: the ink box of the whole line on a baseline at y = 0.
  struct Glyph {
    int x0, y0, x1, y1;
    float penX;
    int cp;
  };
  std::vector<Glyph> glyphs;
  float pen = 0;
  int minX = 1 << 20, minY = 1 << 20, maxX = -(1 << 20), maxY = -(1 << 20);
  for (size_t i = 0; i < text.size(); ++i) {
    // Each byte is one code point; the unsigned cast keeps bytes above 127 from turning negative.
    int cp = static_cast<unsigned char>(text[i]);
    int advance, lsb, x0, y0, x1, y1;
    stbtt_GetCodepointHMetrics(info, cp, &advance, &lsb);
    // A pen at 10.25 splits into base 10 and shift 0.25. The second pass must use the same shift,
    // or the bitmap would not match this box.
    float shift = pen - std::floor(pen);
    stbtt_GetCodepointBitmapBoxSubpixel(info, cp, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
    int base = static_cast<int>(std::floor(pen));
    glyphs.push_back({x0 + base, y0, x1 + base, y1, pen, cp});
    // A space has no ink: it moves the pen but must not stretch the box.
    if (x1 > x0 && y1 > y0) {
      minX = std::min(minX, x0 + base), maxX = std::max(maxX, x1 + base);
      minY = std::min(minY, y0), maxY = std::max(maxY, y1);
    }
    pen += advance * scale;
    if (i + 1 < text.size())
      pen += scale * stbtt_GetCodepointKernAdvance(info, cp, static_cast<unsigned char>(text[i + 1]));
  }
  Mask m;
  // Without ink the bounds keep their inverted start values, and the empty mask draws nothing.
  if (maxX <= minX) return m;
  m.width = maxX - minX + 2 * pad;
  m.height = maxY - minY + 2 * pad;
  m.cover.assign(static_cast<size_t>(m.width) * m.height, 0.0f);
  for (const Glyph& g : glyphs) {
    int w = g.x1 - g.x0, h = g.y1 - g.y0;
    if (w <= 0 || h <= 0) continue;
    std::vector<unsigned char> bits(static_cast<size_t>(w) * h);
    float shift = g.penX - std::floor(g.penX);
    stbtt_MakeCodepointBitmapSubpixel(info, bits.data(), w, h, w, scale, scale, shift, 0, g.cp);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        float& dst = m.cover[static_cast<size_t>(y + g.y0 - minY + pad) * m.width + (x + g.x0 - minX + pad)];
        // Kerned glyph boxes can overlap, so coverage adds up and is capped at 1.
        dst = std::min(1.0f, dst + bits[static_cast<size_t>(y) * w + x] / 255.0f);
      }
  }
  return m;
}

// Centring uses the ink box, so strings with and without descenders get different baselines at the
// same cy.
void drawText(Image& img, const Font& font, const std::string& text, float cx, float cy, float height, Color c) {
  Mask m = font.render(text, height);
  drawText(img, m, cx, cy, [c](Vec2) { return c; });
}

}  // namespace assetgen
