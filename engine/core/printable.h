// Text read from a file, made safe to print in a message: a key or a value quoted from a scene
// or scenario file may hold what a terminal acts on (an escape sequence that moves the cursor,
// recolours the screen or retitles the window) or what hides or reorders the text around it.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// `text` with every control character (C0, DEL and C1), every byte that is not part of UTF-8
// and every invisible format character (the bidirectional controls, zero-width characters,
// line and paragraph separators, the byte-order mark) written out as an escape: \n, \r, \t,
// \xHH for a byte, \u{HHHH} for a character. Printable text, UTF-8 included, is unchanged.
std::string printable(std::string_view text);

}  // namespace engine
