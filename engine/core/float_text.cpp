#include "engine/core/float_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

std::string shortestTextByPrintf(float v) {
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  if (v == 0) return std::signbit(v) ? "-0" : "0";
  // The fewest significant digits that read back as v: 9 always do for a float.
  char buf[48];
  int digits = 1;
  for (; digits < 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(v));
  // buf is [-]d[.ddd]e±XX: split it into the digits and the power of ten of the first.
  std::string text = buf;
  std::string sign = text[0] == '-' ? "-" : "";
  if (!sign.empty()) text.erase(0, 1);
  const auto e = text.find('e');
  std::string mantissa;
  for (char c : text.substr(0, e))
    if (c != '.') mantissa += c;
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
  const int exponent = std::atoi(text.c_str() + e + 1);
  const int n = static_cast<int>(mantissa.size());

  std::string fixed;
  if (exponent >= 0) {
    fixed = mantissa.substr(0, std::min(n, exponent + 1));
    if (n <= exponent + 1) {
      // A whole number: written out exactly, as to_chars does (the float is that integer,
      // and its digits past the shortest ones are not zeros once it passes 2^24).
      std::snprintf(buf, sizeof buf, "%.0f", std::fabs(static_cast<double>(v)));
      fixed = buf;
    } else {
      fixed += "." + mantissa.substr(static_cast<size_t>(exponent + 1));
    }
  } else {
    fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + mantissa;
  }
  char power[16];
  std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  std::string scientific = mantissa.substr(0, 1) + (n > 1 ? "." + mantissa.substr(1) : "") + power;
  return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

std::string shortestText(float v) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
#else
  return shortestTextByPrintf(v);
#endif
}

std::optional<float> readFloatByStrtof(std::string_view text) {
  // strtof takes more than from_chars does: a sign, spaces, hexadecimal. Those are refused
  // before it reads.
  if (text.empty() || text.size() > 64) return std::nullopt;
  const std::string_view body = text.front() == '-' ? text.substr(1) : text;
  if (body.empty() || !(std::isdigit(static_cast<unsigned char>(body.front())) || body.front() == '.' ||
                        body.starts_with("inf") || body.starts_with("nan")))
    return std::nullopt;
  if (body.find_first_of("xX") != std::string_view::npos) return std::nullopt;
  const std::string copy(text);
  char* end = nullptr;
  errno = 0;
  const float v = std::strtof(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || (errno == ERANGE && std::isinf(v))) return std::nullopt;
  return v;
}

std::optional<float> readFloat(std::string_view text) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  float v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
#else
  return readFloatByStrtof(text);
#endif
}

}  // namespace engine
