#include "commands/shown_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

namespace commands {
namespace {

struct Case {
  std::string bytes;
  std::string shown;
};

TEST(EscapedName, ShowsControlsAndBytesThatAreNotUtf8Escaped) {
  const Case cases[] = {
      {"plain.txt", "plain.txt"},
      {"\xE8\xA1\xA8\xE3\x82\xBD.txt", "\xE8\xA1\xA8\xE3\x82\xBD.txt"},  // 表ソ
      {"a\nb\tc\x1B]2;T\x07.txt", "a\\nb\\tc\\e]2;T\\x07.txt"},
      {std::string("\x00\x01\x1F\x7F", 4), "\\x00\\x01\\x1F\\x7F"},
      {"x\x83\x5C.txt", "x\\x83\\.txt"},  // ソ in code page 932: a stray byte, then "\"
      {"y\xFF.txt", "y\\xFF.txt"},
      {"\xC2\x9B"
       "1m\xC2\xA0",
       "\\xC2\\x9B1m\xC2\xA0"},    // C1 CSI escaped; no-break space kept
      {"\xE8\xA1", "\\xE8\\xA1"},  // a character cut off
      {"\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80", "\\xC0\\xAF\\xED\\xA0\\x80\\xF4\\x90\\x80\\x80"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      // A backslash is doubled only before what would read as an escape.
      {"d:\\data\\map\\", "d:\\data\\map\\"},
      {"a\\b:c", "a\\b:c"},
      {"\\n\\t\\e\\x41\\\\", "\\\\n\\\\t\\\\e\\\\x41\\\\\\"},
      {"\\\x1B", "\\\\\\e"},
      {"\\\xFF", "\\\\\\xFF"},
      // Characters that format text without a glyph: their code points.
      {"\xE2\x80\xAEtxt.exe", "\\u{202E}txt.exe"},  // right-to-left override
      {"a\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD"
       "b",
       "a\\u{202A}\\u{202B}\\u{202C}\\u{202D}b"},
      {"\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", "\\u{2066}\\u{2067}\\u{2068}\\u{2069}"},
      {"x\xE2\x80\x8B\xE2\x80\x8F\xE2\x81\xA0\xE2\x81\xA4y",
       "x\\u{200B}\\u{200F}\\u{2060}\\u{2064}y"},
      {"\xEF\xBB\xBF"
       "bom.txt",
       "\\u{FEFF}bom.txt"},
      {"soft\xC2\xADhyphen", "soft\\u{AD}hyphen"},
      {"\xF3\xA0\x80\x81tag", "\\u{E0001}tag"},
      // Their neighbours that draw stay: a hyphen, the unassigned
      // U+2065, an Arabic letter.
      {"\xE2\x80\x90\xE2\x81\xA5\xD8\xA7", "\xE2\x80\x90\xE2\x81\xA5\xD8\xA7"},
      // A backslash before "u{" is doubled, before a "u" alone not.
      {"\\u{41}", "\\\\u{41}"},
      {"d:\\users\\u", "d:\\users\\u"},
      {"\\\xE2\x80\xAE", "\\\\\\u{202E}"},
  };
  for (const Case& c : cases) EXPECT_EQ(escaped_name(c.bytes), c.shown) << c.shown;
}

// A code point in UTF-8.
std::string utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// The bytes a shown name stands for, read by the rule of shown_name.h;
// nullopt for a "\x" without two hex digits.
std::optional<std::string> read_back(const std::string& shown) {
  std::string bytes;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] != '\\' || i + 1 == shown.size()) {
      bytes += shown[i];
      continue;
    }
    const char next = shown[i + 1];
    if (next == '\\') {
      bytes += '\\';
    } else if (next == 'n') {
      bytes += '\n';
    } else if (next == 't') {
      bytes += '\t';
    } else if (next == 'e') {
      bytes += '\x1B';
    } else if (next == 'u' && i + 2 < shown.size() && shown[i + 2] == '{') {
      const std::size_t end = shown.find('}', i + 3);
      if (end == std::string::npos) return std::nullopt;
      bytes +=
          utf8(static_cast<char32_t>(std::stoul(shown.substr(i + 3, end - i - 3), nullptr, 16)));
      i = end - 1;
    } else if (next == 'x') {
      if (i + 3 >= shown.size()) return std::nullopt;
      bytes += static_cast<char>(std::stoi(shown.substr(i + 2, 2), nullptr, 16));
      i += 2;
    } else {
      bytes += '\\';
      continue;
    }
    ++i;
  }
  return bytes;
}

// Any bytes: the shown name holds no byte below 0x20, no DEL and no
// character that formats without a glyph, and reads back as the bytes.
TEST(EscapedName, ReadsBackAsTheBytes) {
  std::mt19937 random(17);
  const std::string pieces[] = {"\\",
                                "n",
                                "x",
                                "4",
                                "e",
                                "\n",
                                "\x1B",
                                "\xE8\xA1\xA8",
                                "\xE8",
                                "\xA1",
                                "\xC2\x85",
                                "a",
                                "\xFF",
                                std::string(1, '\0'),
                                "u",
                                "{",
                                "}",
                                "\xE2\x80\xAE",
                                "\xEF\xBB\xBF",
                                "\xF3\xA0\x80\x81"};
  const std::string invisible[] = {"\xE2\x80\xAE", "\xEF\xBB\xBF", "\xF3\xA0\x80\x81"};
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    const int length = std::uniform_int_distribution<int>(0, 8)(random);
    for (int i = 0; i < length; ++i) {
      bytes += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random)];
    }
    const std::string shown = escaped_name(bytes);
    for (const char byte : shown) {
      ASSERT_TRUE(static_cast<unsigned char>(byte) >= 0x20 && byte != 0x7F) << shown;
    }
    for (const std::string& character : invisible) {
      ASSERT_EQ(shown.find(character), std::string::npos) << shown;
    }
    EXPECT_EQ(read_back(shown), bytes) << shown;
  }
}

}  // namespace
}  // namespace commands
