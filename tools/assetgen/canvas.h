// Pictures in memory and the drawing tools every generator shares: colours, signed
// distance shapes with analytic anti-aliasing, gradients, tileable noise and text.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

constexpr float kPi = 3.14159265358979f;

struct Vec2 {
  float x = 0, y = 0;
};
inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float k) { return {a.x * k, a.y * k}; }
inline float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float length(Vec2 a) { return std::sqrt(dot(a, a)); }
inline Vec2 rotate(Vec2 p, float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  return {c * p.x - s * p.y, s * p.x + c * p.y};
}

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float mixf(float a, float b, float t) { return a + (b - a) * t; }
inline float smoothstep(float e0, float e1, float x) {
  float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// Straight (not premultiplied) colour, 0..1 per channel.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
};
Color hex(std::uint32_t rgb, float alpha = 1.0f);
inline Color mix(Color a, Color b, float t) {
  return {mixf(a.r, b.r, t), mixf(a.g, b.g, t), mixf(a.b, b.b, t), mixf(a.a, b.a, t)};
}
inline Color shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
inline Color add(Color c, float k) { return {c.r + k, c.g + k, c.b + k, c.a}; }
inline float luminance(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// A picture under construction: premultiplied RGBA floats, rows from the top, pixel
// centres at (x + 0.5, y + 0.5).
class Image {
 public:
  Image(int width, int height, Color fill = {0, 0, 0, 0});
  int width() const { return width_; }
  int height() const { return height_; }
  // Replaces a pixel with a straight colour.
  void set(int x, int y, Color c);
  // Straight colour of a pixel.
  Color get(int x, int y) const;
  // Lays a straight colour over a pixel with the given coverage (0..1).
  void blend(int x, int y, Color c, float coverage);
  // 8-bit straight RGBA, the layout PNG wants.
  std::vector<std::uint8_t> toRgba8() const;
  // The picture made `fx` times narrower and `fy` times lower, each pixel the average of
  // the fx × fy it stands for (premultiplied, so a transparent pixel adds no colour). A
  // picture is drawn large where its shapes are given in pixels and shrunk to the size it
  // is seen at, which keeps its look and smooths its edges.
  Image shrunk(int fx, int fy) const;

 private:
  int width_, height_;
  std::vector<float> px_;  // premultiplied r, g, b, a
};

bool writePng(const Image& image, const std::string& file);

// Fills a shape given by its signed distance in pixels (negative inside) over the box
// [x0, x1) x [y0, y1), painting each covered pixel with paint(p). Coverage comes from the
// distance, so edges are anti-aliased; soft > 1 widens the edge into a blur of that many
// pixels (shadows, glows).
template <class Sdf, class Paint>
void fillShape(Image& img, Sdf sdf, Paint paint, float soft = 1.0f, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
  if (x1 < 0) x1 = img.width();
  if (y1 < 0) y1 = img.height();
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  x1 = std::min(x1, img.width()), y1 = std::min(y1, img.height());
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      Vec2 p{x + 0.5f, y + 0.5f};
      float d = sdf(p);
      float cov = soft <= 1.0f ? clamp01(0.5f - d) : 1.0f - smoothstep(-0.5f * soft, 0.5f * soft, d);
      if (cov > 0.0f) img.blend(x, y, paint(p), cov);
    }
  }
}

// Paints every pixel (full-frame fills such as cloth and wood).
template <class Paint>
void fillAll(Image& img, Paint paint) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) img.set(x, y, paint(Vec2{x + 0.5f, y + 0.5f}));
}

// Signed distances (pixels) of the basic shapes.
namespace sdf {
inline float circle(Vec2 p, Vec2 c, float r) { return length(p - c) - r; }
inline float box(Vec2 p, Vec2 c, Vec2 half, float radius = 0) {
  Vec2 q{std::abs(p.x - c.x) - half.x + radius, std::abs(p.y - c.y) - half.y + radius};
  Vec2 o{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return length(o) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
inline float segment(Vec2 p, Vec2 a, Vec2 b, float r) {
  Vec2 pa = p - a, ba = b - a;
  float h = clamp01(dot(pa, ba) / std::max(dot(ba, ba), 1e-6f));
  return length(pa - ba * h) - r;
}
inline float ellipse(Vec2 p, Vec2 c, Vec2 radii) {
  // Scaled-circle approximation, good enough for anti-aliasing edges.
  Vec2 q{(p.x - c.x) / radii.x, (p.y - c.y) / radii.y};
  float k = length(q);
  float grad = length(Vec2{q.x / radii.x, q.y / radii.y});
  return (k - 1.0f) * k / std::max(grad, 1e-6f);
}
inline float ring(float d, float thickness) { return std::abs(d) - 0.5f * thickness; }
// Closed polygon (any winding).
float polygon(Vec2 p, const std::vector<Vec2>& v);
// Star with n points, outer and inner radius, first point straight up.
std::vector<Vec2> starPoints(Vec2 c, float outer, float inner, int n, float turn = 0);
inline float unite(float a, float b) { return std::min(a, b); }
inline float cut(float a, float b) { return std::max(a, -b); }
inline float meet(float a, float b) { return std::max(a, b); }
}  // namespace sdf

// Deterministic noise. Periodic variants take the period in lattice cells so a texture
// tiles when its size is a whole number of periods.
inline std::uint32_t hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
std::uint32_t hash(int x, int y, std::uint32_t seed);
float hashUnit(int x, int y, std::uint32_t seed);  // 0..1
// periodY < 0 means the same period as x.
float valueNoise(float x, float y, std::uint32_t seed, int period = 0, int periodY = -1);
float fbm(float x, float y, std::uint32_t seed, int octaves, int period = 0, int periodY = -1);

// Small seeded generator (splitmix64) for placements and sound.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  float unit() { return static_cast<float>(next() >> 40) / static_cast<float>(1 << 24); }
  float range(float lo, float hi) { return lo + (hi - lo) * unit(); }

 private:
  std::uint64_t state_;
};

// A coverage mask (text), sampled with bilinear filtering.
struct Mask {
  int width = 0, height = 0;
  std::vector<float> cover;
  float at(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0.0f : cover[static_cast<size_t>(y) * width + x];
  }
  float sample(float x, float y) const;
};

class Font {
 public:
  bool load(const std::string& file);
  // The ink of a line of text, tight around the glyphs, with a margin of pad pixels.
  Mask render(const std::string& text, float pixelHeight, int pad = 2) const;

 private:
  std::vector<unsigned char> data_;
  std::vector<unsigned char> info_;  // stbtt_fontinfo, kept opaque here
};

struct Fonts {
  Font bold, regular;
};

// Draws text centred on (cx, cy), tight ink box, painted by paint.
template <class Paint>
void drawText(Image& img, const Mask& m, float cx, float cy, Paint paint) {
  int ox = static_cast<int>(std::lround(cx - m.width * 0.5f));
  int oy = static_cast<int>(std::lround(cy - m.height * 0.5f));
  for (int y = 0; y < m.height; ++y)
    for (int x = 0; x < m.width; ++x) {
      float c = m.at(x, y);
      int px = ox + x, py = oy + y;
      if (c > 0 && px >= 0 && py >= 0 && px < img.width() && py < img.height())
        img.blend(px, py, paint(Vec2{px + 0.5f, py + 0.5f}), c);
    }
}
void drawText(Image& img, const Font& font, const std::string& text, float cx, float cy, float height, Color c);

}  // namespace assetgen
