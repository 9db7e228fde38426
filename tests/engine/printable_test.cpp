// Text quoted from a file in a message: what a terminal would act on is shown as escapes,
// everything printable (UTF-8 included) as it is.
#include "engine/core/printable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(PrintableTest, ControlAndInvisibleCharactersAreEscapedTheRestIsKept) {
  struct Case {
    const char* name;
    std::string text;
    std::string shown;
  };
  const std::vector<Case> cases{
      {"Plain", "ballsAssignment [0, 24.3] {\"a\": 1} \\ ~", "ballsAssignment [0, 24.3] {\"a\": 1} \\ ~"},
      {"Utf8", "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB1", "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB1"},
      {"LineBreaksAndTabs", "a\nb\rc\td", "a\\nb\\rc\\td"},
      {"EscapeSequences", "\x1b[31mred\x1b]0;title\x07", "\\x1B[31mred\\x1B]0;title\\x07"},
      {"NulAndDel", std::string("a\0b\x7f", 4), "a\\x00b\\x7F"},
      {"C1Controls",
       "\xC2\x9B"
       "2J\xC2\x85",
       "\\u{009B}2J\\u{0085}"},
      {"BidiAndZeroWidth",
       "\xE2\x80\xAE"
       "cba\xE2\x80\x8B\xEF\xBB\xBF",
       "\\u{202E}cba\\u{200B}\\u{FEFF}"},
      {"NotUtf8", "\xFF\xC3(\xE2\x82", "\\xFF\\xC3(\\xE2\\x82"},
      {"OverlongAndSurrogate", "\xC0\xAF\xED\xA0\x80", "\\xC0\\xAF\\xED\\xA0\\x80"},
      {"Empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(engine::printable(c.text), c.shown);
  }
}

}  // namespace
