#include "merge/output_text.h"

#include <gtest/gtest.h>

#include <string>

#include "records/record_store.h"
#include "textio/test_runtime.h"

namespace merge {
namespace {

// Record r of the merged store: time -r, channel c = 1000 * r + c, with the
// widest values in record 1's first two channels.
void fill_merged_store(int count) {
  for (int r = 1; r <= count; ++r) {
    records::merged_time(r) = -r;
    for (int c = 1; c <= records::channels_per_record; ++c) {
      records::merged_value(c, r) = 1000 * r + c;
    }
  }
  records::merged_value(1, 1) = -2147483647 - 1;
  records::merged_value(2, 1) = 2147483647;
}

std::string field(std::int32_t value) {
  const std::string digits = std::to_string(value);
  return std::string(12 - digits.size(), ' ') + digits;
}

TEST(MergedFileText, CountTimeAndSixFieldsToALine) {
  textio::TestRuntime rt;
  fill_merged_store(2);
  const std::string text = merged_file_text(records::MergedRecords(2));
  // The count line, then per record a time line and 11 value lines.
  std::string first_record = field(-1) + "\r\n";
  for (int c = 1; c <= 64; ++c) {
    first_record += field(records::merged_value(c, 1));
    if (c % 6 == 0 || c == 64) first_record += "\r\n";
  }
  EXPECT_EQ(text.substr(0, 14), "           2\r\n");
  EXPECT_EQ(text.substr(14, first_record.size()), first_record);
  EXPECT_EQ(text.substr(14 + 14, 24), " -2147483648  2147483647");
  EXPECT_EQ(text.size(), 14 + 2 * first_record.size());
  EXPECT_TRUE(text.ends_with(field(2063) + field(2064) + "\r\n"));
  EXPECT_EQ(merged_file_text(records::MergedRecords(0)), "           0\r\n");
}

TEST(CsvText, HeaderThenOneLineARecordWithItsFileAndItsTimeBeforeTheShift) {
  textio::TestRuntime rt;
  fill_merged_store(3);
  const CsvSource sources[] = {{"a,b.txt", 1, 0}, {"empty.txt", 0, 40000}, {"c.txt", 2, -5}};
  const std::string text = csv_text(records::MergedRecords(3), sources);
  std::string header = "file,file_time,time";
  for (int c = 1; c <= 64; ++c) header += ",ch" + std::to_string(c);
  std::string third = "c.txt,2,-3";
  for (int c = 1; c <= 64; ++c) third += "," + std::to_string(3000 + c);
  EXPECT_TRUE(text.starts_with(header + "\n\"a,b.txt\",-1,-1,-2147483648,2147483647,1003,"))
      << text;
  EXPECT_NE(text.find(",1064\nc.txt,3,-2,2001,"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with(",2064\n" + third + "\n"));
  EXPECT_EQ(csv_text(records::MergedRecords(0), {}), header + "\n");
}

// A shift that carried a time past 2147483647 wrapped round; undone, the
// file's own time comes back.
TEST(CsvText, FileTimeUndoesAShiftThatWrapped) {
  textio::TestRuntime rt;
  fill_merged_store(1);
  records::merged_time(1) = -2147483647 - 1 + 99;  // 2147483647 + 100, wrapped
  const CsvSource sources[] = {{"late.txt", 1, 200}};
  EXPECT_TRUE(
      csv_text(records::MergedRecords(1), sources).find("\nlate.txt,2147483547,-2147483549,") !=
      std::string::npos);
}

}  // namespace
}  // namespace merge
