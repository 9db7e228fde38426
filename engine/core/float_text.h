// The shortest text that reads back as the same float: 1, 1.5, 2.3, 1e+20.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

std::string shortestText(float v);

// The same text made with printf and strtof alone, for a C++ library without a
// floating-point std::to_chars (the browser build's). Chooses fixed or scientific notation
// as to_chars does, the shorter, fixed on a tie.
std::string shortestTextByPrintf(float v);

// `text` read as a float, all of it: a decimal number as std::from_chars reads one (no
// leading '+' or space, no hexadecimal), or nothing.
std::optional<float> readFloat(std::string_view text);
// The same with strtof, for a C++ library without a floating-point std::from_chars.
std::optional<float> readFloatByStrtof(std::string_view text);

}  // namespace engine
