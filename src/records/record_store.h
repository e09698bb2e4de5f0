// The record stores: the per-file store (one measurement file, 200 records)
// and the merged store (every file of a cycle, 1000 records), each a time
// value and 64 channel values per record. Static, allocated once, never
// cleared. Every access checks its subscripts first; one out of bounds ends
// the run with the array-bounds diagnostic before the access happens. The
// dialog works on them directly; the commands are handed the merged
// records as a view (MergedRecords).
#pragma once

#include <cstdint>
#include <span>

#include "datafiles/measurement_file.h"

namespace records {

inline constexpr int file_capacity = 200;
inline constexpr int merged_capacity = 1000;
inline constexpr int channels_per_record = datafiles::channel_count;
// Time units between the starts of two consecutive files of a cycle.
inline constexpr std::int32_t time_shift = 40000;

// Records and channels count from 1.
std::int32_t& file_time(int record);
std::int32_t& file_value(int channel, int record);
std::int32_t& merged_time(int record);
std::int32_t& merged_value(int channel, int record);

// The time value that a record of the file at position file_index of a
// cycle (1 upwards) has in the merged store: raised by the time shift per
// position after the first, wrapping in 32 bits.
std::int32_t shifted_time(std::int32_t file_index, std::int32_t time);

// Channels 1 to 64 of a record, for a statement that reads or writes them
// all; the record subscript is checked here, and every channel subscript of
// the row is in bounds.
using ChannelRow = std::span<std::int32_t, channels_per_record>;
ChannelRow file_channels(int record);
ChannelRow merged_channels(int record);

// Appends records 1 to record_count of the per-file store to the merged
// store, advancing merged_count, with the time values raised by the shift of
// the file's position in the cycle (wrapping in 32 bits).
void append_file_records(std::int32_t file_index, std::int32_t record_count,
                         std::int32_t& merged_count);

// Records 1 to count() of the merged store, read only: what a merge's
// output, its comma-separated values and its picture are made from. A view
// of the store itself, nothing copied; it is valid until the store is
// written again.
class MergedRecords {
 public:
  // Records 1 to `count` (0 to 1000, checked).
  explicit MergedRecords(std::int32_t count);

  std::int32_t count() const { return count_; }
  // Record `record` (1 to count(), checked).
  std::int32_t time(std::int32_t record) const;
  std::span<const std::int32_t, channels_per_record> channels(std::int32_t record) const;

 private:
  std::int32_t count_;
};

}  // namespace records
