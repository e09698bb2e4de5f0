// The write statements of the merged file on unit 8: the count line, then
// per record its time line and one statement of 64 channel values, which the
// writer lays out as ten lines of six fields and one of four.
#pragma once

#include <cstdint>
#include <span>

#include "datafiles/measurement_file.h"

namespace datafiles {

inline constexpr int merged_unit = 8;

void write_record_count(std::int32_t count);
void write_time_value(std::int32_t time);
// Channels 1 to 64 of a record as one statement.
void write_channel_values(std::span<const std::int32_t, channel_count> channels);

}  // namespace datafiles
