#include "engine/core/printable.h"

#include <cstdint>
#include <cstdio>

namespace engine {

namespace {

// The code point of the UTF-8 sequence at `s[i]` and its length, or length 0 when the bytes
// there are not well-formed UTF-8 (overlong forms and surrogates included).
struct Decoded {
  std::uint32_t cp = 0;
  std::size_t length = 0;
};

Decoded decode(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = b(0);
  std::size_t n = 0;
  std::uint32_t cp = 0, least = 0;
  if (c < 0x80) return {c, 1};
  if ((c & 0xE0) == 0xC0) {
    n = 2, cp = c & 0x1Fu, least = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3, cp = c & 0x0Fu, least = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4, cp = c & 0x07u, least = 0x10000;
  } else {
    return {};
  }
  if (i + n > s.size()) return {};
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xC0) != 0x80) return {};
    cp = (cp << 6) | (b(k) & 0x3Fu);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
  return {cp, n};
}

// Characters that take no room on their own and change or hide the text around them.
bool invisibleFormat(std::uint32_t cp) {
  return (cp >= 0x80 && cp <= 0x9F) ||                      // C1 controls (0x9B opens a sequence)
         cp == 0xAD ||                                      // soft hyphen
         (cp >= 0x200B && cp <= 0x200F) ||                  // zero-width, direction marks
         (cp >= 0x2028 && cp <= 0x202E) ||                  // separators, bidirectional embedding
         (cp >= 0x2060 && cp <= 0x2069) ||                  // word joiner, bidirectional isolates
         cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFB) ||  // byte-order mark, annotations
         (cp >= 0xE0000 && cp <= 0xE007F);                  // tag characters
}

}  // namespace

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char buf[16];
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      out += "\\n";
      ++i;
    } else if (c == '\r') {
      out += "\\r";
      ++i;
    } else if (c == '\t') {
      out += "\\t";
      ++i;
    } else if (c < 0x20 || c == 0x7F) {
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else if (Decoded d = decode(text, i); d.length == 0) {
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
      ++i;
    } else if (invisibleFormat(d.cp)) {
      std::snprintf(buf, sizeof buf, "\\u{%04X}", static_cast<unsigned>(d.cp));
      out += buf;
      i += d.length;
    } else {
      out.append(text.substr(i, d.length));
      i += d.length;
    }
  }
  return out;
}

}  // namespace engine
