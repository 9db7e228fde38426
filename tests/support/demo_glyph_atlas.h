// A glyph atlas of its own for the demo scene that the window tests and the render benchmark
// draw (the game's interface text goes through engine/ui/font). Glyphs of DejaVu Sans are
// rasterised with stb_truetype into one atlas picture at the pixel size they are drawn on
// screen; they are added on first use, the atlas's version changes whenever pixels were
// added, and the picture is rebuilt once for a batch of new glyphs. Alpha in every channel.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Texture;
struct UiDrawList;

class DemoGlyphAtlas {
 public:
  struct Glyph {
    Vec2 uvMin, uvMax;  // in the atlas, (0, 0) top-left
    Vec2 offset;        // from the pen position on the baseline to the glyph's top-left, pixels (y up)
    Vec2 size;          // pixels
    float advance = 0;  // pen movement, pixels
  };

  // The font file; "" = DejaVu Sans from the system's font folder.
  explicit DemoGlyphAtlas(const std::string& fontFile = {}, int atlasSize = 1024);
  ~DemoGlyphAtlas();
  DemoGlyphAtlas(const DemoGlyphAtlas&) = delete;
  DemoGlyphAtlas& operator=(const DemoGlyphAtlas&) = delete;
  bool ok() const { return !font_.empty(); }

  // The glyph of a code point at a pixel size (rasterised on first use).
  const Glyph& glyph(char32_t codepoint, int pixelSize);
  float ascent(int pixelSize) const;
  float descent(int pixelSize) const;  // negative: below the baseline
  float lineHeight(int pixelSize) const;
  // Width of a line of UTF-8 text in pixels.
  float measure(std::string_view utf8, int pixelSize);

  // Appends one line of text: the pen starts at `baselineLeft` (screen pixels from the
  // bottom-left); returns the pen's end x.
  float appendText(UiDrawList& list, std::string_view utf8, Vec2 baselineLeft, int pixelSize, Color color);

  // The current picture (rebuilt here if glyphs were added since the last call).
  std::shared_ptr<const Texture> texture();
  std::uint64_t version() const { return version_; }

  // Decodes one code point from UTF-8 at `i`, advancing `i` (U+FFFD for a bad sequence).
  static char32_t nextCodepoint(std::string_view s, std::size_t& i);

 private:
  struct Font;
  std::vector<unsigned char> font_;
  std::unique_ptr<Font> info_;
  int size_;
  std::vector<std::uint8_t> alpha_;
  int penX_ = 1, penY_ = 1, rowHeight_ = 0;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  std::uint64_t version_ = 1;
  std::uint64_t textureVersion_ = 0;
  std::shared_ptr<const Texture> texture_;
};

}  // namespace engine
