/*
 * Turns UTF-8 text into textured quads, rasterising a font on demand into one square alpha
 * picture. Text is decoded one code point at a time and looked up by code and pixel size; a miss
 * packs the bitmap into the current row and raises the version. The texture is rebuilt from the
 * alpha bytes only when that version has moved on, which is why text is laid out before the
 * texture is fetched. Without a readable font, lookups still work but do not move the pen.
 */
#include "tests/support/demo_glyph_atlas.h"

#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include "engine/core/log.h"
#include "engine/core/texture.h"
#include "engine/ui/ui_draw_list.h"

#ifndef BAIZE_FONT_FILE
#define BAIZE_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace engine {

struct DemoGlyphAtlas::Font {
  stbtt_fontinfo info;
};

// The bytes stay in font_ because stbtt_fontinfo points into them. An empty font_ is also the
// failure flag that ok() tests. atlasSize must be at least 1, since the corner texel is written.
DemoGlyphAtlas::DemoGlyphAtlas(const std::string& fontFile, int atlasSize)
    : info_(std::make_unique<Font>()), size_(atlasSize), alpha_(static_cast<std::size_t>(atlasSize * atlasSize), 0) {
  std::string file = fontFile.empty() ? BAIZE_FONT_FILE : fontFile;
  std::ifstream in(file, std::ios::binary);
  font_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (font_.empty() || !stbtt_InitFont(&info_->info, font_.data(), stbtt_GetFontOffsetForIndex(font_.data(), 0))) {
    log::error("font \"" + file + "\" could not be read; text will not be drawn");
    font_.clear();
  }
  // A solid white texel in the corner lets untextured quads share the atlas.
  alpha_[0] = 255;
}

// Defined here because unique_ptr needs the complete Font type to delete it.
DemoGlyphAtlas::~DemoGlyphAtlas() = default;

// Needs i < s.size(). At least one byte is consumed, so caller loops end even on bad input. E2 82
// AC gives extra = 2 and a first value of 2, then 0x82, then 0x20AC.
char32_t DemoGlyphAtlas::nextCodepoint(std::string_view s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i++);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  char32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks a sequence is not consumed; the next call decodes it as a fresh start.
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return cp;
}

float DemoGlyphAtlas::ascent(int px) const {
  if (!ok()) return 0;
  int a, d, g;
  stbtt_GetFontVMetrics(&info_->info, &a, &d, &g);
  return a * stbtt_ScaleForPixelHeight(&info_->info, static_cast<float>(px));
}

float DemoGlyphAtlas::descent(int px) const {
  if (!ok()) return 0;
  int a, d, g;
  stbtt_GetFontVMetrics(&info_->info, &a, &d, &g);
  return d * stbtt_ScaleForPixelHeight(&info_->info, static_cast<float>(px));
}

float DemoGlyphAtlas::lineHeight(int px) const {
  if (!ok()) return static_cast<float>(px);
  int a, d, g;
  stbtt_GetFontVMetrics(&info_->info, &a, &d, &g);
  // Descent is negative, so subtracting it adds its depth. With a = 1900, d = -500, g = 200 and px
  // = 24 the scale is 0.01 and the result 26.
  return (a - d + g) * stbtt_ScaleForPixelHeight(&info_->info, static_cast<float>(px));
}

// The returned reference lasts until the cache is cleared, which a later miss can do, so copy the
// glyph to keep it longer.
const DemoGlyphAtlas::Glyph& DemoGlyphAtlas::glyph(char32_t cp, int px) {
  px = std::clamp(px, 1, 256);
  // The clamp keeps px within the low 16 bits, so size and code point cannot overlap in the key.
  std::uint64_t key = (static_cast<std::uint64_t>(cp) << 16) | static_cast<std::uint64_t>(px);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  if (ok()) {
    float scale = stbtt_ScaleForPixelHeight(&info_->info, static_cast<float>(px));
    int advance, lsb;
    stbtt_GetCodepointHMetrics(&info_->info, static_cast<int>(cp), &advance, &lsb);
    g.advance = advance * scale;
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBox(&info_->info, static_cast<int>(cp), scale, scale, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
      // Each glyph keeps a one-texel gap to its neighbours. With size_ = 1024, penX_ = 1000 and w
      // = 30 the sum is 1031, so a new row starts.
      if (penX_ + w + 1 > size_) {
        penX_ = 1;
        penY_ += rowHeight_ + 1;
        rowHeight_ = 0;
      }
      if (penY_ + h + 1 > size_) {
        // Full: start over with an empty atlas; glyphs in use come back on their next use.
        log::warn("glyph atlas full; clearing it");
        // Filling from the second texel keeps the white corner intact.
        std::fill(alpha_.begin() + 1, alpha_.end(), 0);
        glyphs_.clear();
        penX_ = penY_ = 1;
        rowHeight_ = 0;
      }
      stbtt_MakeCodepointBitmap(&info_->info, &alpha_[static_cast<std::size_t>(penY_ * size_ + penX_)], w, h, size_,
                                scale, scale, static_cast<int>(cp));
      float inv = 1.0f / static_cast<float>(size_);
      g.uvMin = {penX_ * inv, penY_ * inv};
      g.uvMax = {(penX_ + w) * inv, (penY_ + h) * inv};
      // stb_truetype counts y downwards, so y0 = -16 becomes an offset of 16 above the baseline.
      g.offset = {static_cast<float>(x0), static_cast<float>(-y0)};
      g.size = {static_cast<float>(w), static_cast<float>(h)};
      penX_ += w + 1;
      rowHeight_ = std::max(rowHeight_, h);
      ++version_;
    }
  }
  // Inserted after any clearing, so the new entry survives it. Blank glyphs such as a space are
  // cached too, without using atlas room.
  return glyphs_.emplace(key, g).first->second;
}

float DemoGlyphAtlas::measure(std::string_view s, int px) {
  float x = 0;
  for (std::size_t i = 0; i < s.size();) x += glyph(nextCodepoint(s, i), px).advance;
  return x;
}

float DemoGlyphAtlas::appendText(UiDrawList& list, std::string_view s, Vec2 pen, int px, Color color) {
  // Glyphs first (this may grow the atlas), then the batch with the atlas's final version.
  auto firstIndex = static_cast<std::uint32_t>(list.indices.size());
  float x = std::round(pen.x), y = std::round(pen.y);
  for (std::size_t i = 0; i < s.size();) {
    const Glyph& g = glyph(nextCodepoint(s, i), px);
    if (g.size.x > 0) {
      auto base = static_cast<std::uint32_t>(list.vertices.size());
      float left = x + g.offset.x, top = y + g.offset.y;
      float right = left + g.size.x, bottom = top - g.size.y;
      list.vertices.push_back({{left, top}, g.uvMin, color});
      list.vertices.push_back({{right, top}, {g.uvMax.x, g.uvMin.y}, color});
      list.vertices.push_back({{right, bottom}, g.uvMax, color});
      list.vertices.push_back({{left, bottom}, {g.uvMin.x, g.uvMax.y}, color});
      list.indices.insert(list.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    x += g.advance;
  }
  auto count = static_cast<std::uint32_t>(list.indices.size()) - firstIndex;
  if (count) {
    auto tex = texture();
    // The last batch is extended only if it uses the same texture and ends exactly where these
    // indices begin; otherwise its range would cover foreign quads.
    if (!list.batches.empty() && list.batches.back().texture == tex &&
        list.batches.back().firstIndex + list.batches.back().indexCount == firstIndex) {
      list.batches.back().indexCount += count;
      list.batches.back().version = version_;
    } else {
      list.batches.push_back({tex, version_, firstIndex, count});
    }
  }
  return x;
}

std::shared_ptr<const Texture> DemoGlyphAtlas::texture() {
  if (textureVersion_ != version_ || !texture_) {
    std::vector<std::uint8_t> rgba(alpha_.size() * 4);
    for (std::size_t i = 0; i < alpha_.size(); ++i) {
      rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
      rgba[i * 4 + 3] = alpha_[i];
    }
    texture_ = std::make_shared<const Texture>(size_, size_, std::move(rgba), "glyph atlas");
    textureVersion_ = version_;
  }
  return texture_;
}

}  // namespace engine
