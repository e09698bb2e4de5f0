#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace platform {
namespace {

using namespace std::string_literals;

// "表" (0x955C in code page 932; its second byte is a backslash) and "ソ".
const std::string cp932_text = "d:\\\x95\x5C\\\x83\x5C.txt";
const std::string utf8_text = "d:\\\xE8\xA1\xA8\\\xE3\x82\xBD.txt";

TEST(CodePage, AsciiTextComesBackAsItIsEitherWay) {
  std::string all_ascii;
  for (int byte = 0; byte < 0x80; ++byte) all_ascii += static_cast<char>(byte);
  EXPECT_EQ(cp932_to_utf8(all_ascii), all_ascii);
  EXPECT_EQ(utf8_to_cp932(all_ascii), all_ascii);
  EXPECT_EQ(convert_lossy(all_ascii, "CP932", "UTF-8", "?"), all_ascii);
  EXPECT_EQ(convert_lossy(all_ascii, "UTF-8", "CP932", "?"), all_ascii);
  EXPECT_EQ(cp932_to_utf8(""), "");
}

TEST(CodePage, JapaneseTextConvertsBothWaysAgainAndAgain) {
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(cp932_to_utf8(cp932_text), utf8_text);
    EXPECT_EQ(utf8_to_cp932(utf8_text), cp932_text);
  }
  // On another thread too.
  std::thread other([] { EXPECT_EQ(cp932_to_utf8(cp932_text), utf8_text); });
  other.join();
}

TEST(CodePage, AFailedConversionLeavesNothingBehindForTheNext) {
  // A double-byte character cut in two, then whole text again.
  EXPECT_EQ(cp932_to_utf8("ab\x95"), std::nullopt);
  EXPECT_EQ(cp932_to_utf8(cp932_text), utf8_text);
  EXPECT_EQ(utf8_to_cp932("\xF0\x9F\x98\x80"), std::nullopt);  // not in code page 932
  EXPECT_EQ(utf8_to_cp932(utf8_text), cp932_text);
  EXPECT_EQ(convert_lossy("a\x95", "CP932", "UTF-8", "?"), "a?");
  EXPECT_EQ(convert_lossy(cp932_text, "CP932", "UTF-8", "?"), utf8_text);
}

TEST(CodePage, ASetIconvDoesNotKnowGivesNothing) {
  EXPECT_EQ(convert_lossy("abc", "NO-SUCH-SET", "UTF-8", "?"), std::nullopt);
  EXPECT_EQ(convert_lossy("abc", "NO-SUCH-SET", "UTF-8", "?"), std::nullopt);
  // ASCII goes through a converter unless both sets are the two above.
  EXPECT_EQ(convert_lossy("abc", "UTF-8", "UTF-16LE", "?"), "a\0b\0c\0"s);
}

}  // namespace
}  // namespace platform
