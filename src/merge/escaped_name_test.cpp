#include "merge/escaped_name.h"

#include <gtest/gtest.h>

#include <string>

namespace merge {
namespace {

TEST(EscapedName, ControlsAndBytesOutsideUtf8AreEscaped) {
  struct Case {
    std::string name;
    std::string shown;
  };
  const Case cases[] = {
      {"run01.txt", "run01.txt"},
      {"a\\b:c d.txt", "a\\b:c d.txt"},
      {"\xE8\xA1\xA8.txt", "\xE8\xA1\xA8.txt"},  // 表: UTF-8 as it is
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // four bytes
      {"a\nb\tc", "a\\nb\\tc"},
      {"\x1b]0;title\x07", "\\e]0;title\\x07"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\r\x7f", "\\x0D\\x7F"},
      {"\xC2\x9B"
       "1m",
       "\\xC2\\x9B1m"},                              // a C1 control
      {"\xC2\xA0", "\xC2\xA0"},                      // the first character after them
      {"\x95\x5C.txt", "\\x95\\.txt"},               // code page 932 bytes
      {"\xC0\xAF", "\\xC0\\xAF"},                    // an overlong "/"
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},           // a surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // past U+10FFFF
      {"\xE8\xA1", "\\xE8\\xA1"},                    // cut short
  };
  for (const Case& c : cases) EXPECT_EQ(escaped_name(c.name), c.shown) << c.shown;
}

}  // namespace
}  // namespace merge
