// Checks of the expected-output builders against the documented sizes, so that
// a slip in a Japanese literal or in a layout rule shows up here and not as a
// puzzling difference in an end-to-end run.
#include "expected_output.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace e2e {
namespace {

TEST(e2eExpectedOutput, DialogTextsHaveTheirByteLengths) {
  const DialogTexts& t = dialog_texts();
  const struct {
    const std::string& text;
    std::size_t bytes;
  } cases[] = {
      {t.banner_rule, 55},
      {t.about_1, 52},
      {t.about_2, 49},
      {t.about_3, 50},
      {t.about_4, 39},
      {t.kind_question, 43},
      {t.count_question, 44},
      {t.merged_name_question, 46},
      {t.source_name_question, 52},
      {t.read_report, 18},
      {t.confirm_question, 47},
      {t.created_report, 16},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text.size(), c.bytes) << c.text;
}

TEST(e2eExpectedOutput, JapaneseNamesBecomeCodePage932Bytes) {
  EXPECT_EQ(cp932("表"), "\x95\x5C");
  EXPECT_EQ(cp932("ソ"), "\x83\x5C");
}

TEST(e2eExpectedOutput, IntegerFieldsAreTwelveColumns) {
  EXPECT_EQ(integer_field(0), "           0");
  EXPECT_EQ(integer_field(-1), "          -1");
  EXPECT_EQ(integer_field(INT_MAX), "  2147483647");
  EXPECT_EQ(integer_field(INT_MIN), " -2147483648");
}

TEST(e2eExpectedOutput, MergedLayoutHasDocumentedSizes) {
  EXPECT_EQ(merged_layout({}), "           0\r\n");
  for (const int n : {1, 3}) {
    const std::string file = merged_layout(sample_records(n, 1));
    EXPECT_EQ(file.size(), 14u + 804u * static_cast<unsigned>(n));
    std::size_t lines = 0;
    for (std::size_t at = file.find("\r\n"); at != std::string::npos;
         at = file.find("\r\n", at + 2)) {
      ++lines;
      EXPECT_NE(file[at - 1], ' ') << "a line ends in a blank";
    }
    EXPECT_EQ(lines, 1u + 12u * static_cast<unsigned>(n));
  }
}

TEST(e2eExpectedOutput, ConsoleLinesOfTheDialog) {
  EXPECT_EQ(console_line("na: " + integer_field(200)), " na:          200\r\n");
  const std::string name = full_name("abc", txt_extension);
  EXPECT_EQ(name, "d:\\data\\map\\abc.txt             ");
  // The question and a name field fill one line of exactly 80 characters.
  EXPECT_EQ(console_line(dialog_texts().confirm_question + name).size(), 80u + 2u);
}

}  // namespace
}  // namespace e2e
