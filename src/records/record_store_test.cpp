/*
 * Tests the record stores against their bounds and against the merge's time shift. Each test
 * builds a TestRuntime, fills the per-file store with known values, appends to the merged store,
 * then checks times, values and the array-bounds failure (message 161) that rt.run reports for an
 * out-of-range subscript. The stores are static, so the tests set the values they check.
 */
#include "records/record_store.h"

#include <gtest/gtest.h>

#include <functional>

#include "textio/test_runtime.h"

namespace records {
namespace {

// Fills records 1..count of the per-file store: time t0 + r, channel c of
// record r = 1000 * r + c.
void fill_file_store(int count, std::int32_t t0) {
  for (int r = 1; r <= count; ++r) {
    file_time(r) = t0 + r;
    for (int c = 1; c <= channels_per_record; ++c) file_value(c, r) = 1000 * r + c;
  }
}

TEST(AppendFileRecords, ShiftsTimesByTheFilePositionAndCopiesValues) {
  textio::TestRuntime rt;
  std::int32_t merged = 0;
  // File index 3 adds 40000 * 3 - 40000 = 80000 to times 5 and 6, giving 80005 and 80006; channel
  // c of record r holds 1000 * r + c, so 1001 and 2064.
  fill_file_store(2, 4);  // times 5, 6
  append_file_records(3, 2, merged);
  EXPECT_EQ(merged, 2);
  EXPECT_EQ(merged_time(1), 80005);
  EXPECT_EQ(merged_time(2), 80006);
  EXPECT_EQ(merged_value(1, 1), 1001);
  EXPECT_EQ(merged_value(64, 2), 2064);

  // Record 1 of file 2 is shifted by 40000, so -10 becomes 39990; merged goes on from 2 to 3, as
  // appending continues after the earlier records.
  file_time(1) = -10;
  append_file_records(2, 1, merged);
  EXPECT_EQ(merged, 3);
  EXPECT_EQ(merged_time(3), 39990);
}

TEST(AppendFileRecords, ZeroOrNegativeCountAppendsNothing) {
  textio::TestRuntime rt;
  std::int32_t merged = 5;
  append_file_records(1, 0, merged);
  append_file_records(1, -3, merged);
  EXPECT_EQ(merged, 5);
}

TEST(AppendFileRecords, TimeShiftWrapsIn32Bits) {
  textio::TestRuntime rt;
  std::int32_t merged = 0;
  // 2147483647 + 80000 - 40000 wraps to -2147483648 + 39999, because the sum is taken in unsigned
  // 32-bit arithmetic.
  file_time(1) = 2147483647;
  append_file_records(2, 1, merged);
  EXPECT_EQ(merged_time(1), -2147483647 - 1 + 39999);
  file_time(1) = 0;
  append_file_records(60000, 1, merged);  // 40000 * 60000 wraps as well
  EXPECT_EQ(merged_time(2), static_cast<std::int32_t>(40000u * 60000u - 40000u));
}

TEST(AppendFileRecords, ThousandFitAndTheThousandFirstFailsAtItsFirstChannel) {
  textio::TestRuntime rt;
  std::int32_t merged = 0;
  fill_file_store(200, 0);
  for (int m = 1; m <= 5; ++m) append_file_records(m, 200, merged);
  EXPECT_EQ(merged, 1000);
  // Five files of 200 fill the 1000 records; record 1000 is record 200 (time 200) of file 5,
  // shifted by 4 * 40000 = 160000.
  EXPECT_EQ(merged_time(1000), 160000 + 200);

  // From 998, records 999 and 1000 fit; for the third record the count is advanced to 1001 before
  // its first channel's check fails. The -1 shows that record 999 was overwritten before the
  // failure.
  merged = 998;
  merged_value(1, 999) = -1;
  fill_file_store(3, 0);
  EXPECT_EQ(rt.run([&] { append_file_records(1, 3, merged); }), 1);
  EXPECT_EQ(rt.message_number(), 161);
  EXPECT_EQ(rt.diagnostic(), "tixo: severe (161): Program Exception - array bounds exceeded\r\n");
  // Records 999 and 1000 were appended before the failure.
  EXPECT_EQ(merged_value(1, 999), 1001);
  EXPECT_EQ(merged_value(64, 1000), 2064);
  EXPECT_EQ(merged, 1001);
}

TEST(SubscriptCheck, EveryAccessOutsideItsBoundsFails) {
  // One bad subscript per access: 0 below the bounds, or capacity plus one above, for records and
  // channels alike. Each access runs in its own TestRuntime.
  const std::function<void()> accesses[] = {
      [] { (void)file_time(0); },       [] { (void)file_time(201); },
      [] { (void)file_value(0, 1); },   [] { (void)file_value(65, 1); },
      [] { (void)file_value(1, 201); }, [] { (void)merged_time(1001); },
      [] { (void)merged_value(1, 0); }, [] { (void)merged_value(65, 1000); },
      [] { (void)file_channels(0); },   [] { (void)file_channels(201); },
      [] { (void)merged_channels(0); }, [] { (void)merged_channels(1001); },
  };
  for (const auto& access : accesses) {
    textio::TestRuntime rt;
    EXPECT_EQ(rt.run(access), 1);
    EXPECT_EQ(rt.message_number(), 161);
  }
  // The highest valid subscripts run through: nullopt means the run was not ended.
  textio::TestRuntime rt;
  EXPECT_EQ(rt.run([] {
    (void)file_time(200);
    (void)merged_value(64, 1000);
  }),
            std::nullopt);
}

TEST(ChannelRows, ARowIsChannelsOneToSixtyFourOfItsRecord) {
  textio::TestRuntime rt;
  fill_file_store(2, 0);
  // The row refers into the store: its first and last elements have the addresses of channels 1
  // and 64 of record 2.
  const ChannelRow row = file_channels(2);
  EXPECT_EQ(&row.front(), &file_value(1, 2));
  EXPECT_EQ(&row.back(), &file_value(64, 2));
  EXPECT_EQ(row[63], 2064);
  EXPECT_EQ(&merged_channels(1000).back(), &merged_value(64, 1000));
}

TEST(MergedRecords, AViewOfTheMergedStoreUpToItsCount) {
  textio::TestRuntime rt;
  merged_time(2) = -7;
  merged_value(64, 2) = 2064;
  const MergedRecords records(2);
  EXPECT_EQ(records.count(), 2);
  EXPECT_EQ(records.time(2), -7);
  EXPECT_EQ(&records.channels(2).front(), &merged_value(1, 2));
  EXPECT_EQ(records.channels(2).back(), 2064);
  EXPECT_EQ(MergedRecords(0).count(), 0);
  EXPECT_EQ(MergedRecords(1000).count(), 1000);
}

TEST(MergedRecords, RecordsPastTheCountAreOutOfBounds) {
  // A view's bound is its count, not the store's: record 3 of a 2-record view fails though the
  // store holds 1000, and a count outside 0 to 1000 fails at construction.
  const std::function<void()> accesses[] = {
      [] { (void)MergedRecords(2).time(3); }, [] { (void)MergedRecords(2).channels(0); },
      [] { (void)MergedRecords(0).time(1); }, [] { (void)MergedRecords(1001); },
      [] { (void)MergedRecords(-1); },
  };
  for (const auto& access : accesses) {
    textio::TestRuntime rt;
    EXPECT_EQ(rt.run(access), 1);
    EXPECT_EQ(rt.message_number(), 161);
  }
}

}  // namespace
}  // namespace records
