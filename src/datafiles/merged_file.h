// The write statements of the merged file on unit 8: the count line, then
// per record its time line and one statement of 64 channel values, which the
// writer lays out as ten lines of six fields and one of four.
#pragma once

#include <cstdint>
#include <functional>

namespace datafiles {

inline constexpr int merged_unit = 8;

void write_record_count(std::int32_t count);
void write_time_value(std::int32_t time);
// `channel(c)` gives the value of channel c (1 to 64), channel 1 first.
void write_channel_values(const std::function<std::int32_t(int channel)>& channel);

}  // namespace datafiles
