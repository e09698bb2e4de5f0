// The read statements of a measurement file on unit 7: the record count,
// then per record its time value and its 64 channel values, each read
// statement beginning on a new line.
#pragma once

#include <cstdint>
#include <span>

namespace datafiles {

inline constexpr int measurement_unit = 7;
inline constexpr int channel_count = 64;

// The record count: the first value of the next line that is not blank.
void read_record_count(std::int32_t& count);

// The time value of a record: the first value of the next line that is not
// blank.
void read_time_value(std::int32_t& time);

// The channel values of a record as one statement, from the next line on
// over as many lines as they need, into channels 1 to 64 in order.
void read_channel_values(std::span<std::int32_t, channel_count> channels);

}  // namespace datafiles
