#include "platform/unicode_characters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace platform {
namespace {

TEST(FirstUtf8Character, ReadsOneCharacterOrTellsWhatIsWrong) {
  struct Case {
    std::string text;
    std::size_t length;
    char32_t code_point;
    bool valid;
  };
  const Case cases[] = {
      {"a", 1, U'a', true},
      {"\xC3\xA9x", 2, 0xE9, true},  // é, then more
      {"表", 3, 0x8868, true},
      {"😀", 4, 0x1F600, true},
      {"\xE8\xA1", 0, 0, false},  // cut off: more may come
      {"\xF0", 0, 0, false},
      {"\xC0\x80", 1, 0, false},          // overlong
      {"\xE0\x80\x80", 1, 0, false},      // overlong
      {"\xED\xA0\x80", 1, 0, false},      // surrogate
      {"\xF4\x90\x80\x80", 1, 0, false},  // past U+10FFFF
      {"\xFF", 1, 0, false},
      {"\x80", 1, 0, false},      // a continuation byte alone
      {"\xE8\x0A", 1, 0, false},  // broken off by a line feed
  };
  for (const Case& c : cases) {
    const Utf8Character character = first_utf8_character(c.text);
    EXPECT_EQ(character.length, c.length) << c.text;
    EXPECT_EQ(character.valid, c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(static_cast<std::uint32_t>(character.code_point),
                static_cast<std::uint32_t>(c.code_point))
          << c.text;
    }
  }
}

TEST(TerminalColumns, WideCombiningAndTheRest) {
  struct Case {
    char32_t code_point;
    std::size_t columns;
  };
  const Case cases[] = {
      {U'a', 1},   {0xE9, 1},    {0x3000, 2},   // ideographic space
      {0x3042, 2}, {0x8868, 2},  {0xFF76, 1},   // あ 表, half-width katakana
      {0xFF21, 2}, {0xAC00, 2},  {0x1F600, 2},  // full-width A, hangul, emoji
      {0x0301, 0}, {0x3099, 0},  {0x200B, 0},   // combining marks, zero-width space
      {0x303F, 1}, {0x20000, 2}, {0xFFFD, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminal_columns(c.code_point), c.columns)
        << std::hex << static_cast<std::uint32_t>(c.code_point);
  }
}

TEST(IsControlCharacter, C0DelAndC1) {
  for (char32_t c : {0x00, 0x1B, 0x1F, 0x7F, 0x80, 0x9B, 0x9F})
    EXPECT_TRUE(is_control_character(c));
  for (char32_t c : {0x20, 0x7E, 0xA0, 0x3042}) EXPECT_FALSE(is_control_character(c));
}

}  // namespace
}  // namespace platform
