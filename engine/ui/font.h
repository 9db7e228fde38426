// Fonts for interface texts: DejaVu Sans (regular and bold) read with stb_truetype. Metrics
// come from the real font files, so text layout and preferred sizes are the same with or
// without a window. The glyph atlas rasterises glyphs at the pixel size they are shown at.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rich_text.h"

namespace engine {

class Texture;

// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string utf8Decode(std::string_view text);
std::string utf8Encode(std::u32string_view text);

class Font {
 public:
  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Reads a TrueType file; false (and the font keeps fallback metrics) when it cannot.
  bool load(const std::string& file);
  bool loaded() const { return info_ != nullptr; }

  // Metrics at `size` units to the em (a text's font size), y up from the baseline.
  float ascent(float size) const { return ascent_ * size; }
  float descent(float size) const { return descent_ * size; }  // negative
  float lineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * size; }
  float advance(char32_t c, float size) const;
  float kerning(char32_t left, char32_t right, float size) const;

  // Coverage bitmap of one glyph at `pixelSize` pixels to the em. Offsets are from the pen
  // position on the baseline to the bitmap's top-left corner, in pixels, y down.
  struct Bitmap {
    int width = 0, height = 0, xOffset = 0, yOffset = 0;
    std::vector<std::uint8_t> coverage;
  };
  Bitmap rasterize(char32_t c, int pixelSize) const;

 private:
  struct Glyph {
    int index;
    float advance;  // em units
  };
  const Glyph& glyph(char32_t c) const;

  std::vector<unsigned char> data_;
  struct Info;
  std::unique_ptr<Info> info_;
  float unitsToEm_ = 1.0f;
  // Fallback metrics keep layout sane when the font file is missing.
  float ascent_ = 0.76f, descent_ = -0.24f, lineGap_ = 0.0f;
  mutable std::unordered_map<char32_t, Glyph> glyphs_;
};

// The interface's two faces, loaded on first use.
class FontSet {
 public:
  const Font& get(bool bold);

 private:
  bool loaded_ = false;
  Font regular_, bold_;
};

// ---- layout ---------------------------------------------------------------------------

struct PlacedGlyph {
  char32_t character;
  float x;  // pen position from the line's left edge
  Color color;
  int index;  // position in the shown text (codepoints, tags removed)
};

struct TextLine {
  std::vector<PlacedGlyph> glyphs;
  float width = 0;  // without trailing spaces
  int firstIndex = 0;
  int endIndex = 0;  // one past the last character of the line, including a line break
};

struct TextLayout {
  std::vector<TextLine> lines;
  float ascent = 0;
  float lineHeight = 0;  // distance between baselines at line spacing 1
  float lineSpacing = 1;
  float width() const;   // the widest line
  float height() const;  // 0 for no lines
  // Baseline of line i below the top of the text block.
  float baseline(std::size_t i) const { return ascent + static_cast<float>(i) * lineHeight * lineSpacing; }
};

// Lays runs out in lines. With wrapWidth > 0 lines break at spaces (or inside a word too
// long for a line of its own); '\n' always breaks.
TextLayout layoutText(const Font& font, const std::vector<TextRun>& runs, float size, float wrapWidth,
                      float lineSpacing);

// ---- glyph atlas ----------------------------------------------------------------------

// One picture holding every glyph drawn so far, one coverage byte a pixel (drawn as alpha in
// every channel: Texture::kCoverage). The picture is one
// object for the atlas's life and changes in place: a new glyph marks only its own rectangle,
// which is all the renderer uploads again.
class GlyphAtlas {
 public:
  static constexpr int kSize = 1024;
  struct Entry {
    float u0, v0, u1, v1;
    int width, height, xOffset, yOffset;  // pixels, as in Font::Bitmap
  };
  GlyphAtlas();
  // The glyph at `pixelSize`, rasterised on first use; nullptr when the atlas is full.
  const Entry* find(const Font& font, bool bold, char32_t c, int pixelSize);
  // Forgets every glyph (when full); the next texture() has a new version.
  void clear();
  // The atlas picture with every glyph added so far; its version moves on after changes.
  std::shared_ptr<const Texture> texture();
  std::uint64_t version() const { return version_; }
  std::size_t glyphCount() const { return entries_.size(); }

 private:
  std::shared_ptr<Texture> texture_;
  std::unordered_map<std::uint64_t, Entry> entries_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  bool dirty_ = true;  // glyphs added (or all cleared) since texture() last moved the version on
  std::uint64_t version_ = 0;
};

}  // namespace engine
