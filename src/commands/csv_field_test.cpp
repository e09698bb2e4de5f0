#include "commands/csv_field.h"

#include <gtest/gtest.h>

#include <string>

namespace commands {
namespace {

TEST(CsvField, IsQuotedOnlyWhereItMustBeAndNotUtf8BytesAreEscaped) {
  const struct {
    std::string bytes;
    std::string field;
  } cases[] = {
      {"demo/d/data/map/run01.txt", "demo/d/data/map/run01.txt"},
      {"測定 01.txt", "測定 01.txt"},
      {"a,b.txt", "\"a,b.txt\""},
      {"say \"hi\".txt", "\"say \"\"hi\"\".txt\""},
      {"two\nlines.txt", "\"two\nlines.txt\""},
      {"cr\r.txt", "\"cr\r.txt\""},
      {"tab\t.txt", "tab\t.txt"},
      // Shift_JIS "表" (0x95 0x5C): its bytes, readable and UTF-8.
      {"\x95\x5C.txt", "\\x95\\.txt"},
      // A backslash that would read as the start of an escape is doubled.
      {"d:\\data\\x1.txt", "d:\\data\\\\x1.txt"},
      {"a\\\\b", "a\\\\\\b"},
      {"a\\\xff", "a\\\\\\xFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(csv_field(c.bytes), c.field) << c.field;
}

}  // namespace
}  // namespace commands
