// Rich text: colour tags inside interface texts. "<color=#f90>NEW</color> BEST SCORE: "
// colours one word. Colours are written #rgb, #rrggbb or #rrggbbaa and tags may nest.
// Anything else that looks like a tag (an unknown name, a bad colour, a closing tag without
// its opening one, an opening tag never closed) is shown exactly as typed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct TextRun {
  std::string text;  // UTF-8, tags removed
  Color color;       // the innermost tag's colour, or the text's own colour outside any tag
  bool operator==(const TextRun&) const = default;
};

// "#rgb", "#rrggbb" or "#rrggbbaa" (upper or lower case); false for anything else.
bool parseHexColor(std::string_view hex, Color& out);

// Splits `text` into runs of one colour. Adjacent runs always differ in colour; an empty
// text gives no runs. A tag colour keeps `base`'s alpha as a factor, so fading a text fades
// its coloured words too.
std::vector<TextRun> parseRichText(std::string_view text, Color base);

// The text as it shows, tags removed.
std::string stripRichText(std::string_view text);

}  // namespace engine
