#include "platform/human_text.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(HumanTextCharset, ConvertsEveryCharacterAndEscapesWhatTheSetLacks) {
  struct Case {
    const char* charset;
    std::string utf8;
    std::string shown;
  };
  const Case cases[] = {
      // UTF-8: byte for byte, bytes that are not UTF-8 included.
      {"UTF-8", "\xE8\xA1\xA8\xE7\xA4\xBA \xE2\x91\xA0 \xFF\n",
       "\xE8\xA1\xA8\xE7\xA4\xBA \xE2\x91\xA0 \xFF\n"},
      // 表示 in either set; line ends, tabs and backslashes as they are.
      {"EUC-JP", "\xE8\xA1\xA8\xE7\xA4\xBA\td:\\data\\\n", "\xC9\xBD\xBC\xA8\td:\\data\\\n"},
      {"SHIFT_JIS", "\xE8\xA1\xA8\xE7\xA4\xBA\td:\\data\\\n", "\x95\x5C\x8E\xA6\td:\\data\\\n"},
      // A character the set lacks: its code point ("\u{2460}" for ①, an
      // emoji).
      {"EUC-JP", "a\xE2\x91\xA0z", "a\\u{2460}z"},
      {"SHIFT_JIS", "\xE2\x91\xA0\xE8\xA1\xA8", "\\u{2460}\x95\x5C"},
      {"EUC-JP", "\xF0\x9F\x98\x80!", "\\u{1F600}!"},
      // Bytes that are no UTF-8 character: each byte.
      {"EUC-JP", "x\xFFy", "x\\xFFy"},
      {"EUC-JP", "\xE8\xA1", "\\xE8\\xA1"},
      {"SHIFT_JIS", "\xE8\xA1z\xE8\xA1\xA8", "\\xE8\\xA1z\x95\x5C"},
      // A set iconv does not know: as it is.
      {"NO-SUCH-SET", "\xE8\xA1\xA8", "\xE8\xA1\xA8"},
  };
  for (const Case& c : cases) {
    const HumanTextCharset charset(c.charset);
    EXPECT_EQ(charset.convert(c.utf8), c.shown) << c.charset << ": " << c.utf8;
  }
}

TEST(HumanTextCharset, EscapesInTheFormsOfEscapedNames) {
  std::string out;
  append_code_point_escape(0x202E, out);
  append_code_point_escape(0xAD, out);
  append_byte_escape(0x0A, out);
  append_byte_escape(0xFF, out);
  EXPECT_EQ(out, "\\u{202E}\\u{AD}\\x0A\\xFF");
}

}  // namespace
}  // namespace platform
