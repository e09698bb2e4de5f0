/*
 * Checks escaped_name against a table of names and the text each should show. Valid UTF-8 is kept,
 * control bytes become named or \xNN escapes, and each byte of a sequence that is not valid UTF-8
 * is escaped on its own.
 */
#include "plot/escaped_name.h"

#include <gtest/gtest.h>

namespace plot {
namespace {

TEST(EscapedName, ControlBytesAndBytesThatAreNotUtf8AreEscaped) {
  struct Case {
    std::string name;
    std::string shown;
  };
  // A rejected lead byte is escaped alone, so the ASCII byte after it shows as itself, as the
  // Shift_JIS case's v does.
  const Case cases[] = {
      {"run01.txt", "run01.txt"},
      {"計測01.txt", "計測01.txt"},
      {"a\nb\tc\x1b[2Jd", "a\\nb\\tc\\e[2Jd"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"del\x7f", "del\\x7F"},
      {"cp932 \x8c\x76.txt", "cp932 \\x8Cv.txt"},  // 計 in Shift_JIS
      {"cut \xe8\xa8", "cut \\xE8\\xA8"},          // a character cut short
      {"overlong \xc0\xaf \xe0\x80\xaf", "overlong \\xC0\\xAF \\xE0\\x80\\xAF"},
      {"surrogate \xed\xa0\x80", "surrogate \\xED\\xA0\\x80"},
      {"beyond \xf4\x90\x80\x80", "beyond \\xF4\\x90\\x80\\x80"},
      {"c1 \xc2\x9b", "c1 \\xC2\\x9B"},
      {"nbsp \xc2\xa0 emoji \xf0\x9f\x98\x80", "nbsp \xc2\xa0 emoji \xf0\x9f\x98\x80"},
      {"back\\slash", "back\\slash"},
  };
  for (const Case& c : cases) EXPECT_EQ(escaped_name(c.name), c.shown) << c.shown;
}

}  // namespace
}  // namespace plot
