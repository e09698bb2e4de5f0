/*
 * Checks read_answer_field against typed lines. Each case types one line into the test window and
 * runs the reader. It then expects either the parsed answer or message 64 with its conversion
 * diagnostic. A second test shows that each call takes a new record.
 */
#include "textio/answer_field.h"

#include <gtest/gtest.h>

#include <string>

#include "textio/test_runtime.h"

namespace textio {
namespace {

struct AnswerCase {
  std::string typed;
  std::int32_t answer;  // when message is 0
  int message;
};

class AnswerField : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerField, ThreeColumnsBlanksIgnored) {
  const AnswerCase& c = GetParam();
  TestRuntime rt;
  rt.window.type(c.typed);
  // Starts at 77 so that a successful read of 0 is seen to write the answer.
  std::int32_t answer = 77;
  const auto ended = rt.run([&] { read_answer_field(answer); });
  EXPECT_EQ(rt.message_number(), c.message) << "typed «" << c.typed << "»";
  if (c.message == 0) {
    EXPECT_FALSE(ended.has_value());
    EXPECT_EQ(answer, c.answer) << "typed «" << c.typed << "»";
  } else {
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(rt.diagnostic(),
              "tixo: severe (64): input conversion error, unit -3, file CONIN$\r\n");
  }
}

// Only the first three columns count: "1000" gives 100, "12345" gives 123, and "1  x" gives 1,
// since the x lies in column 4. "9 9 9 9" reads "9 9" as 99. A tab is not a blank, so "\t1" fails.
INSTANTIATE_TEST_SUITE_P(
    Typed, AnswerField,
    ::testing::Values(AnswerCase{"", 0, 0}, AnswerCase{"1", 1, 0}, AnswerCase{" 1", 1, 0},
                      AnswerCase{"1  ", 1, 0}, AnswerCase{"  1", 1, 0}, AnswerCase{"1 0", 10, 0},
                      AnswerCase{"0 1", 1, 0}, AnswerCase{"9 9 9 9", 99, 0},
                      AnswerCase{"-1", -1, 0}, AnswerCase{"- 1", -1, 0}, AnswerCase{"+", 0, 0},
                      AnswerCase{"-", 0, 0}, AnswerCase{"-99", -99, 0}, AnswerCase{"1000", 100, 0},
                      AnswerCase{"12345", 123, 0}, AnswerCase{"12,5", 12, 0},
                      AnswerCase{",1", 0, 0}, AnswerCase{"1,", 1, 0}, AnswerCase{"1  x", 1, 0},
                      AnswerCase{"5", 5, 0}, AnswerCase{"yes", 0, 64}, AnswerCase{"y", 0, 64},
                      AnswerCase{"no", 0, 64}, AnswerCase{"1.0", 0, 64}, AnswerCase{"1a", 0, 64},
                      AnswerCase{"A", 0, 64}, AnswerCase{"\t1", 0, 64}, AnswerCase{"+-1", 0, 64},
                      AnswerCase{"\x82\x50", 0, 64}));

TEST(AnswerFieldRecords, EveryAnswerBeginsANewRecord) {
  TestRuntime rt;
  rt.window.type("1 2 3 4 5");
  rt.window.type("7");
  std::int32_t first = 0, second = 0;
  rt.run([&] {
    read_answer_field(first);
    read_answer_field(second);
  });
  // "1 2 3 4 5" yields 12 from its first three columns, "1 2"; the second call reads the next
  // typed line, "7", not the rest of the first.
  EXPECT_EQ(first, 12);
  EXPECT_EQ(second, 7);
}

}  // namespace
}  // namespace textio
