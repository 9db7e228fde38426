#include "engine/ui/font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "engine/core/log.h"
#include "engine/core/texture.h"

namespace engine {

// ---- UTF-8 ------------------------------------------------------------------------------

std::u32string utf8Decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the number of continuation bytes, or -1 when it cannot start
    // a sequence.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
      out.push_back(0xFFFD);  // a stray continuation byte or a sequence cut short
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the lead byte. For C3 A9, extra is 1 and the mask 0x1F:
    // 0xC3 leaves 3, and (3 << 6) | 0x29 is 0xE9.
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips the lead byte alone, so the byte that broke the sequence is read afresh: C3 41 gives
      // U+FFFD and then "A".
      ++i;
      continue;
    }
    out.push_back(cp);
    i += 1 + extra;
  }
  return out;
}

// Picks the shortest form by the size of the code point: U+20AC needs three bytes and becomes E2
// 82 AC.
std::string utf8Encode(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// ---- Font -------------------------------------------------------------------------------

struct Font::Info {
  stbtt_fontinfo stb;
};

Font::Font() = default;
Font::~Font() = default;

bool Font::load(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  // stb_truetype keeps a pointer into this buffer instead of a copy, so data_ must stay in place
  // as long as info_ is used.
  data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  auto info = std::make_unique<Info>();
  int offset = stbtt_GetFontOffsetForIndex(data_.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&info->stb, data_.data(), offset)) return false;
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info->stb, &ascent, &descent, &lineGap);
  // The factor from font units to ems: in a font with 2048 units per em, an advance of 1024
  // becomes 0.5, or 10 at size 20.
  unitsToEm_ = stbtt_ScaleForMappingEmToPixels(&info->stb, 1.0f);
  ascent_ = ascent * unitsToEm_;
  descent_ = descent * unitsToEm_;
  lineGap_ = lineGap * unitsToEm_;
  info_ = std::move(info);
  glyphs_.clear();
  return true;
}

// Looks a character up once and caches the result. With no font loaded the advance is 0.55 em; a
// character the font lacks gets glyph index 0.
const Font::Glyph& Font::glyph(char32_t c) const {
  auto it = glyphs_.find(c);
  if (it != glyphs_.end()) return it->second;
  Glyph g{0, 0.55f};
  if (info_) {
    g.index = stbtt_FindGlyphIndex(&info_->stb, static_cast<int>(c));
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&info_->stb, g.index, &adv, &lsb);
    g.advance = adv * unitsToEm_;
  }
  return glyphs_.emplace(c, g).first->second;
}

float Font::advance(char32_t c, float size) const { return glyph(c).advance * size; }

float Font::kerning(char32_t left, char32_t right, float size) const {
  if (!info_) return 0;
  return stbtt_GetGlyphKernAdvance(&info_->stb, glyph(left).index, glyph(right).index) * unitsToEm_ * size;
}

// Here pixelSize is the em size in pixels, not the height of the bitmap. A blank glyph such as a
// space has no pixels and returns a bitmap of zero size.
Font::Bitmap Font::rasterize(char32_t c, int pixelSize) const {
  Bitmap b;
  if (!info_ || pixelSize <= 0) return b;
  float scale = unitsToEm_ * static_cast<float>(pixelSize);
  unsigned char* pixels =
      stbtt_GetGlyphBitmap(&info_->stb, scale, scale, glyph(c).index, &b.width, &b.height, &b.xOffset, &b.yOffset);
  if (pixels) {
    b.coverage.assign(pixels, pixels + static_cast<std::size_t>(b.width) * b.height);
    stbtt_FreeBitmap(pixels, nullptr);
  } else {
    b.width = b.height = 0;
  }
  return b;
}

const Font& FontSet::get(bool bold) {
  if (!loaded_) {
    // Set before loading, so a missing file is logged once and not tried again at the next call.
    loaded_ = true;
    const std::string dir = "/usr/share/fonts/truetype/dejavu/";
    if (!regular_.load(dir + "DejaVuSans.ttf")) log::error("interface font " + dir + "DejaVuSans.ttf did not load");
    if (!bold_.load(dir + "DejaVuSans-Bold.ttf"))
      log::error("interface font " + dir + "DejaVuSans-Bold.ttf did not load");
  }
  return bold ? bold_ : regular_;
}

// ---- layout -----------------------------------------------------------------------------

float TextLayout::width() const {
  float w = 0;
  for (const TextLine& l : lines) w = std::max(w, l.width);
  return w;
}

float TextLayout::height() const {
  if (lines.empty()) return 0;
  // The spacing factor applies between lines and not to the first: three lines of height 20 at
  // spacing 1.5 take 20 + 2 * 20 * 1.5 = 80.
  return lineHeight + static_cast<float>(lines.size() - 1) * lineHeight * lineSpacing;
}

namespace {

struct Item {
  char32_t c;
  Color color;
  // Position in the whole decoded text, across runs; it stays with the character when wrapping
  // moves it to another line.
  int index;
};

// A no-break space is not listed, so lines do not break at one.
bool isSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Places the items of one line and measures it without its trailing spaces.
TextLine placeLine(const Font& font, const std::vector<Item>& items, float size, int firstIndex, int endIndex) {
  TextLine line;
  line.firstIndex = firstIndex;
  line.endIndex = endIndex;
  float x = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) x += font.kerning(items[i - 1].c, items[i].c, size);
    line.glyphs.push_back({items[i].c, x, items[i].color, items[i].index});
    x += font.advance(items[i].c, size);
    if (!isSpace(items[i].c)) line.width = x;
  }
  return line;
}

// Must add up widths exactly as placeLine does, or lines would break at a different width from the
// one they report.
float measure(const Font& font, const std::vector<Item>& items, float size) {
  float x = 0, width = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) x += font.kerning(items[i - 1].c, items[i].c, size);
    x += font.advance(items[i].c, size);
    if (!isSpace(items[i].c)) width = x;
  }
  return width;
}

}  // namespace

TextLayout layoutText(const Font& font, const std::vector<TextRun>& runs, float size, float wrapWidth,
                      float lineSpacing) {
  TextLayout layout;
  layout.ascent = font.ascent(size);
  layout.lineHeight = font.lineHeight(size);
  layout.lineSpacing = lineSpacing;

  std::vector<Item> items;
  for (const TextRun& run : runs)
    for (char32_t c : utf8Decode(run.text)) {
      // Dropped before numbering, so "\r\n" counts as one character and the indices have no gaps.
      if (c == U'\r') continue;
      items.push_back({c, run.color, static_cast<int>(items.size())});
    }
  if (items.empty()) return layout;

  std::vector<Item> line;
  int lineStart = 0;
  auto emit = [&](const std::vector<Item>& lineItems, int endIndex) {
    layout.lines.push_back(placeLine(font, lineItems, size, lineStart, endIndex));
    // Starting where the last line ended keeps the index ranges contiguous.
    lineStart = endIndex;
  };
  for (const Item& item : items) {
    if (item.c == U'\n') {
      // The line break gets no glyph, but its index belongs to the line it ends, hence + 1.
      emit(line, item.index + 1);
      line.clear();
      continue;
    }
    line.push_back(item);
    // Break while the line is too wide: after the last space that has a word before it,
    // or, inside a word longer than the line, before the character that does not fit.
    while (wrapWidth > 0 && line.size() > 1 && measure(font, line, size) > wrapWidth) {
      // With "ab cd" too wide, the scan from the end finds the space at 2 and sets cut to 3: "ab "
      // is emitted and "cd" carries on.
      std::size_t cut = 0;
      for (std::size_t i = line.size() - 1; i-- > 0;)
        if (isSpace(line[i].c) && !isSpace(line[i + 1].c)) {
          bool wordBefore = false;
          for (std::size_t k = 0; k < i; ++k) wordBefore |= !isSpace(line[k].c);
          if (wordBefore) {
            cut = i + 1;
            break;
          }
        }
      // No usable space: the last character alone moves on. As the loop needs more than one item,
      // a line keeps at least one character and the loop ends even if that one is too wide.
      if (cut == 0) cut = line.size() - 1;
      std::vector<Item> rest(line.begin() + static_cast<std::ptrdiff_t>(cut), line.end());
      line.resize(cut);
      emit(line, rest.front().index);
      line = std::move(rest);
    }
  }
  // Runs for an empty remainder too, so text ending in a line break gets an empty last line.
  emit(line, static_cast<int>(items.size()));
  return layout;
}

// ---- glyph atlas ------------------------------------------------------------------------

GlyphAtlas::GlyphAtlas()
    : texture_(std::make_shared<Texture>(kSize, kSize, std::vector<std::uint8_t>(std::size_t{kSize} * kSize, 0),
                                         "GlyphAtlas", Texture::kCoverage)) {
  texture_->setChangesInPlace(true);
}

// Forgets all glyphs, so Entry pointers handed out by find are invalid afterwards.
void GlyphAtlas::clear() {
  std::uint8_t* px = texture_->editPixels();
  std::fill(px, px + std::size_t{kSize} * kSize, 0);
  texture_->markChanged(0, 0, kSize, kSize);
  entries_.clear();
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  dirty_ = true;
}

// Returns null when the glyph does not fit: either it is larger than the texture, or the shelves
// are full until clear().
const GlyphAtlas::Entry* GlyphAtlas::find(const Font& font, bool bold, char32_t c, int pixelSize) {
  // Packs weight, size and character into one key. The font itself is not part of it, so a given
  // `bold` must go with the same font in all calls.
  std::uint64_t key = (static_cast<std::uint64_t>(bold) << 63) | (static_cast<std::uint64_t>(pixelSize) << 32) | c;
  auto it = entries_.find(key);
  if (it != entries_.end()) return &it->second;

  Font::Bitmap b = font.rasterize(c, pixelSize);
  constexpr int kPad = 1;
  if (b.width + kPad > kSize || b.height + kPad > kSize) return nullptr;
  // Shelves fill from left to right. A 10 by 12 glyph at the origin moves shelfX_ to 11 and makes
  // the shelf 13 high, so the next shelf starts at y = 13.
  if (shelfX_ + b.width + kPad > kSize) {  // next shelf
    shelfX_ = 0;
    shelfY_ += shelfHeight_;
    shelfHeight_ = 0;
  }
  if (shelfY_ + b.height + kPad > kSize) return nullptr;
  std::uint8_t* px = texture_->editPixels();
  for (int y = 0; y < b.height; ++y) {
    const std::uint8_t* src = &b.coverage[static_cast<std::size_t>(y) * b.width];
    std::copy_n(src, b.width, &px[static_cast<std::size_t>(shelfY_ + y) * kSize + shelfX_]);
  }
  const float inv = 1.0f / kSize;
  Entry e{shelfX_ * inv, shelfY_ * inv, (shelfX_ + b.width) * inv, (shelfY_ + b.height) * inv, b.width, b.height,
          b.xOffset,     b.yOffset};
  // Blank glyphs change no pixels but are still cached below, which saves rasterizing them again.
  if (b.width > 0 && b.height > 0) {
    texture_->markChanged(shelfX_, shelfY_, b.width, b.height);
    dirty_ = true;
  }
  shelfX_ += b.width + kPad;
  shelfHeight_ = std::max(shelfHeight_, b.height + kPad);
  return &entries_.emplace(key, e).first->second;
}

// Raises version_ once for all the changes since the last call, however many glyphs were added.
std::shared_ptr<const Texture> GlyphAtlas::texture() {
  if (dirty_) {
    dirty_ = false;
    ++version_;
  }
  return texture_;
}

}  // namespace engine
