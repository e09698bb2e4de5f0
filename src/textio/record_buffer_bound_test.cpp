// The record buffer stops growing at its largest size: a longer line ends
// with "input record too long" instead of taking memory without end.
#include <gtest/gtest.h>

#include <string>

#include "textio/free_reader.h"
#include "textio/record_input.h"
#include "textio/test_runtime.h"
#include "textio/units.h"

namespace textio {
namespace {

constexpr const char* file_name = "d:\\data\\map\\in.txt";

// A line of `fill_length` bytes `fill`, then `tail`. The contents are made
// when the case runs: every run of this test program registers the cases, and
// a hundred megabytes made up front would slow each of them down.
struct BoundCase {
  const char* name;
  std::size_t fill_length;
  char fill;
  const char* tail;
  MessageCode first;       // outcome of the first record
  std::size_t length = 0;  // its length when it was read

  std::string contents() const { return std::string(fill_length, fill) + tail; }
};

std::vector<BoundCase> bound_cases() {
  const std::size_t most = max_record_buffer - 1;  // leaves room for the line feed
  return {
      {"largest_line_with_its_line_end", most, 'x', "\n2\n", MessageCode(), most},
      {"largest_last_line_without_line_end", most, 'x', "", MessageCode(), most},
      {"one_byte_more", most + 1, 'x', "\n", msg::record_too_long},
      {"endless_line_of_zeros", max_record_buffer * 2, '\0', "", msg::record_too_long},
  };
}

class RecordBufferBound : public ::testing::TestWithParam<BoundCase> {};

TEST_P(RecordBufferBound, AcceptsLinesUpToTheBoundAndRefusesLongerOnes) {
  TestRuntime rt;
  rt.files.add_file(file_name, GetParam().contents());
  connect_unit(7, file_name, Status::text("old"));
  Connection& c = connection_for_io(7);
  ASSERT_EQ(next_record(c), GetParam().first);
  EXPECT_LE(c.input.capacity, max_record_buffer);
  if (!GetParam().first) {
    EXPECT_EQ(current_record(c).size(), GetParam().length);
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, RecordBufferBound, ::testing::ValuesIn(bound_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordBufferBound, ALineTooLongEndsTheRunWithItsDiagnostic) {
  TestRuntime rt;
  rt.files.add_file(file_name, std::string(max_record_buffer, '7'));
  EXPECT_EQ(rt.run([&] {
    int32_t count = 0;
    connect_unit(7, file_name, Status::text("old"));
    begin_free_read(7);
    read_integer_item(count);
  }),
            1);
  EXPECT_EQ(rt.message_number(), 22);
}

}  // namespace
}  // namespace textio
