/*
 * Checks how next_record splits a unit's input into records. Each parametrized case gives file
 * contents and the records expected before end of file. Each case is read once from a disk file
 * and again from a pipe fed in pieces of several sizes. Further tests check the record buffer's
 * capacity, that a failed read keeps the host's error on the connection, and that the console
 * input unit takes each typed line as one record and ends the run with status 1 when input runs
 * out.
 */
#include "textio/record_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textio/test_runtime.h"
#include "textio/units.h"

namespace textio {
namespace {

// The path lies in the folder that TestRuntime's constructor adds, so an "old" connect finds the
// file once add_file has put it there.
constexpr const char* file_name = "d:\\data\\map\\in.txt";

struct RecordsCase {
  const char* name;
  std::string contents;
  std::vector<std::string> records;  // then end of file (message 24)
};

std::vector<RecordsCase> records_cases() {
  // The block is 8192 bytes, the initial capacity that the buffer test expects. The two block
  // cases end a record exactly at the buffer's end, with and without its line feed, and long_line
  // makes the buffer grow.
  const std::string block(8192, 'x');
  const std::string long_line(20000, 'y');
  return {
      {"line_feeds", "12\n34\n", {"12", "34"}},
      {"cr_lf", "12\r\n34\r\n", {"12", "34"}},
      {"carriage_return_inside_is_data", "12\r34\n", {"12\r34"}},
      {"two_carriage_returns_keep_one", "ab\r\r\n", {"ab\r"}},
      {"last_line_without_line_end", "12\n34", {"12", "34"}},
      {"lone_carriage_return_at_the_end", "12\n34\r", {"12", "34"}},
      {"empty_lines_are_empty_records", "\n\r\n\n", {"", "", ""}},
      {"empty_file", "", {}},
      {"ctrl_z_line_ends_the_file", "1\n\x1a\n2\n", {"1"}},
      {"ctrl_z_line_without_line_end", "1\n\x1a", {"1"}},
      {"ctrl_z_line_with_cr_lf", "1\r\n\x1a\r\n", {"1"}},
      {"ctrl_z_inside_a_line_is_data", "a\x1a\nb\n", {"a\x1a", "b"}},
      {"exactly_one_block_without_line_end", block, {block}},
      {"exactly_one_block_with_line_end", block.substr(1) + "\n", {block.substr(1)}},
      {"line_across_the_block_boundary",
       std::string(8000, 'a') + "\n" + std::string(500, 'b') + "\n",
       {std::string(8000, 'a'), std::string(500, 'b')}},
      {"long_line", "1\n" + long_line + "\n2\n", {"1", long_line, "2"}},
  };
}

// Takes every record of the connection: these records, then the end of the
// file.
void expect_records(Connection& c, const std::vector<std::string>& expected) {
  std::vector<std::string> records;
  MessageCode failure;
  while (!(failure = next_record(c))) records.emplace_back(current_record(c));
  EXPECT_EQ(records, expected);
  EXPECT_EQ(failure, msg::end_of_file);
}

class RecordInput : public ::testing::TestWithParam<RecordsCase> {};

TEST_P(RecordInput, SplitsTheFileIntoRecords) {
  TestRuntime rt;
  rt.files.add_file(file_name, GetParam().contents);
  connect_unit(7, file_name, Status::text("old"));
  expect_records(connection_for_io(7), GetParam().records);
}

// A pipe delivers its bytes in whatever pieces its writer wrote: a record is
// everything up to its line end, however many reads it takes.
TEST_P(RecordInput, SameRecordsFromAPipeInPieces) {
  // A piece size of 1 splits every CR from its LF, 5 cuts lines in the middle, and 4096 needs two
  // reads for the 8192-byte block.
  for (std::size_t piece_size : {1u, 5u, 4096u}) {
    SCOPED_TRACE(piece_size);
    TestRuntime rt;
    const std::string& contents = GetParam().contents;
    std::vector<std::string> pieces;
    // The empty case gives no pieces at all and still expects end of file at once.
    for (std::size_t at = 0; at < contents.size(); at += piece_size) {
      pieces.push_back(contents.substr(at, piece_size));
    }
    rt.files.add_pipe(file_name, pieces);
    // Use::reading opens a file that is not on disk for reading only; a pipe held for writing
    // would hold its own writing end, and its end of file would never come.
    connect_unit(7, file_name, Status::text("old"), Use::reading);
    expect_records(connection_for_io(7), GetParam().records);
  }
}

// The name generator names each instance after its case, so a failure reports the case, such as
// cr_lf.
INSTANTIATE_TEST_SUITE_P(Files, RecordInput, ::testing::ValuesIn(records_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordInputBuffer, GrowsByDoublingAndNeverShrinks) {
  TestRuntime rt;
  rt.files.add_file(file_name, std::string(20000, 'y') + "\nshort\n");
  connect_unit(7, file_name, Status::text("old"));
  Connection& c = connection_for_io(7);
  EXPECT_EQ(c.input.capacity, 8192u);
  ASSERT_EQ(next_record(c), MessageCode());
  EXPECT_EQ(current_record(c).size(), 20000u);
  // The 20000-byte record does not fit 8192 bytes, and one doubling to 16384 is still too small,
  // so the capacity doubles twice to reach 32768.
  EXPECT_EQ(c.input.capacity, 32768u);
  ASSERT_EQ(next_record(c), MessageCode());
  EXPECT_EQ(current_record(c), "short");
  EXPECT_EQ(c.input.capacity, 32768u);
}

TEST(RecordInputFailures, ReadErrorKeepsTheSystemError) {
  TestRuntime rt;
  rt.files.add_file(file_name, "1\n");
  connect_unit(7, file_name, Status::text("old"));
  const platform::FileError io_error{platform::FileErrorKind::other, 5};
  // The connect above only opened the file, so this failure lands on the read made by next_record.
  rt.files.fail_next(file_name, platform::FakeFileSystem::Operation::read, io_error);
  Connection& c = connection_for_io(7);
  EXPECT_EQ(next_record(c), msg::read_error);
  // The kind and the host errno of the failed read stay on the connection exactly as given.
  EXPECT_EQ(c.saved_error.kind, platform::FileErrorKind::other);
  EXPECT_EQ(c.saved_error.host_errno, 5);
}

TEST(RecordInputConsole, EachTypedLineIsOneRecord) {
  TestRuntime rt;
  rt.window.type("first");
  rt.window.type("");
  rt.window.type(std::string(9000, 'z'));  // longer than one request
  // With no TIXO_ACCEPT variable set, connection_for_io connects the console input unit to the
  // window, under the name CONIN$, with a record buffer.
  Connection& c = connection_for_io(console_input_unit);
  EXPECT_EQ(c.name, "CONIN$");
  ASSERT_EQ(next_record(c), MessageCode());
  EXPECT_EQ(current_record(c), "first");
  ASSERT_EQ(next_record(c), MessageCode());
  EXPECT_EQ(current_record(c), "");
  ASSERT_EQ(next_record(c), MessageCode());
  // device_read keeps the part of a typed line that did not fit a request in typed_rest, so the
  // 9000 bytes come back joined into one record.
  EXPECT_EQ(current_record(c), std::string(9000, 'z'));
  // End of input in the window closes it: the run ends with status 1, no
  // diagnostic.
  EXPECT_EQ(rt.run([&] { (void)next_record(c); }), 1);
  // The box list may be empty; if a box was shown, it must not be a diagnostic, whose text starts
  // with "tixo".
  EXPECT_TRUE(rt.window.boxes().empty() || !rt.window.boxes().front().text.starts_with("tixo"));
}

}  // namespace
}  // namespace textio
