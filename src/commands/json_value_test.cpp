/*
 * Tests the JSON reader of json_value.h against the writer of json_text.h. Names of any bytes must
 * make the round trip, and text laid out as other tools write it must be read in full. Malformed
 * text must be refused with its line and column, and so must nesting past the depth limit.
 */
#include "commands/json_value.h"

#include <gtest/gtest.h>

#include <string>

#include "commands/json_text.h"

namespace commands {
namespace {

// One name: the bytes it holds and the JSON text that json_string must give for them, which
// parse_json must turn back into the same bytes.
struct StringCase {
  std::string bytes;
  std::string json;
};

// What the writer gives for names of every sort, and that reading it gives
// the bytes back.
TEST(JsonString, NamesOfAnyBytesAreWrittenAsJsonAndReadBackExactly) {
  const StringCase cases[] = {
      {"run01.txt", R"("run01.txt")"},
      {"測定 01.txt", R"("測定 01.txt")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"line\nfeed\ttab\r\x1b", R"("line\nfeed\ttab\r\u001b")"},
      // Shift_JIS "表" (0x95 0x5C) and a lone continuation byte.
      {"\x95\x5C.txt", R"("\udc95\\.txt")"},
      {"\x80\xff", R"("\udc80\udcff")"},
      // A UTF-8 character cut off at the end: its bytes one by one.
      {"x\xe3\x81", R"("x\udce3\udc81")"},
  };
  for (const StringCase& c : cases) {
    EXPECT_EQ(json_string(c.bytes), c.json) << c.json;
    std::string error;
    const std::optional<JsonValue> read = parse_json(c.json, error);
    ASSERT_TRUE(read) << c.json << ": " << error;
    EXPECT_EQ(read->text, c.bytes) << c.json;
  }
}

TEST(JsonValue, ReadsTheWholeOfJsonAsOtherToolsWriteIt) {
  std::string error;
  const std::optional<JsonValue> value = parse_json(
      " {\"a\": [1, -2.5e3, true, false, null], \"b\": {\"c\": \"\\u00e9\\ud83d\\ude00\\/\"},"
      " \"n\": 12345678901, \"b\": \"last\"}\n",
      error);
  ASSERT_TRUE(value) << error;
  const JsonValue* a = value->member("a");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->items.size(), 5u);
  EXPECT_EQ(a->items[1].text, "-2.5e3");
  EXPECT_TRUE(a->items[2].boolean);
  EXPECT_EQ(a->items[4].kind, JsonValue::Kind::null);
  // A name given twice: the last one counts.
  EXPECT_EQ(value->string_member("b"), "last");
  // items[1] is the object of the first "b": items keep every member's value in written order,
  // while member("b") finds the last. Its escapes read back as UTF-8 bytes, the surrogate pair as
  // one four-byte character and "\/" as a plain slash.
  EXPECT_EQ(value->items[1].string_member("c"), "\xC3\xA9\xF0\x9F\x98\x80/");
  EXPECT_EQ(value->integer_member("n"), 12345678901);
  EXPECT_EQ(a->items[1].kind, JsonValue::Kind::number);
  // An array is no number, so integer_member gives nullopt, while 12345678901 above is read
  // although it lies beyond int32.
  EXPECT_FALSE(value->integer_member("a"));
}

TEST(JsonValue, TextThatIsNotJsonIsRefusedWithItsPlace) {
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "line 1, column 1: not a JSON value"},
      {"{\"a\": 1,}", "line 1, column 9: a member's name expected"},
      {"[1 2]", "line 1, column 4: ',' or ']' expected"},
      {"{\n  \"a\": 01}", "line 2, column 10: a number with a leading zero"},
      {"\"open", "line 1, column 6: a string without its closing quote"},
      {"\"\\udc41\"", "line 1, column 8: a low surrogate alone that stands for no byte"},
      {"\"\\ud800x\"", "line 1, column 8: a high surrogate without its low one"},
      {"\"tab\there\"", "line 1, column 5: a control character in a string"},
      {"{} {}", "line 1, column 4: text after the JSON value"},
      {std::string(101, '[') + std::string(101, ']'), "line 1, column 101: nested too deeply"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_json(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// One level fewer than the refused case in the previous test: 100 brackets deep is still within
// the limit.
TEST(JsonValue, DeepNestingWithinTheLimitIsRead) {
  std::string error;
  EXPECT_TRUE(parse_json(std::string(100, '[') + std::string(100, ']'), error)) << error;
}

}  // namespace
}  // namespace commands
