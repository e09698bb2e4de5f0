#include "records/record_store.h"

#include <algorithm>

#include "textio/failure.h"
#include "textio/message_code.h"

namespace records {
namespace {

// Indexed (channel, record) with the channel varying fastest.
std::int32_t file_times[file_capacity];
std::int32_t file_values[file_capacity][channels_per_record];
std::int32_t merged_times[merged_capacity];
std::int32_t merged_values[merged_capacity][channels_per_record];

void check(int subscript, int upper) {
  if (subscript < 1 || subscript > upper) textio::abort_with_diagnostic(textio::msg::array_bounds);
}

}  // namespace

std::int32_t& file_time(int record) {
  check(record, file_capacity);
  return file_times[record - 1];
}

std::int32_t& file_value(int channel, int record) {
  check(channel, channels_per_record);
  check(record, file_capacity);
  return file_values[record - 1][channel - 1];
}

// [[gnu::hot]]: on the path of every merged line, which runs on one page of
// code with the other such functions (README, "Speed").
[[gnu::hot]] std::int32_t& merged_time(int record) {
  check(record, merged_capacity);
  return merged_times[record - 1];
}

std::int32_t& merged_value(int channel, int record) {
  check(channel, channels_per_record);
  check(record, merged_capacity);
  return merged_values[record - 1][channel - 1];
}

ChannelRow file_channels(int record) {
  check(record, file_capacity);
  return file_values[record - 1];
}

[[gnu::hot]] ChannelRow merged_channels(int record) {
  check(record, merged_capacity);
  return merged_values[record - 1];
}

void append_file_records(std::int32_t file_index, std::int32_t record_count,
                         std::int32_t& merged_count) {
  for (std::int32_t r = 1; r <= record_count; ++r) {
    // Advanced before the checks: the record that would be number 1001
    // fails at its first channel.
    merged_count = static_cast<std::int32_t>(static_cast<std::uint32_t>(merged_count) + 1u);
    const std::int32_t k = merged_count;
    for (int c = 1; c <= channels_per_record; ++c) merged_value(c, k) = file_value(c, r);
    merged_time(k) = shifted_time(file_index, file_time(r));
  }
}

std::int32_t shifted_time(std::int32_t file_index, std::int32_t time) {
  // 40000 * m + time - 40000, in that order, wrapping modulo 2^32.
  const std::uint32_t shifted =
      static_cast<std::uint32_t>(time_shift) * static_cast<std::uint32_t>(file_index) +
      static_cast<std::uint32_t>(time) - static_cast<std::uint32_t>(time_shift);
  return static_cast<std::int32_t>(shifted);
}

MergedRecords::MergedRecords(std::int32_t count) : count_(count) {
  if (count != 0) check(count, merged_capacity);
}

std::int32_t MergedRecords::time(std::int32_t record) const {
  check(record, count_);
  return merged_times[record - 1];
}

std::span<const std::int32_t, channels_per_record> MergedRecords::channels(
    std::int32_t record) const {
  check(record, count_);
  return merged_values[record - 1];
}

}  // namespace records
