// A measurement file on unit 7: how it is opened, and its read statements:
// the record count, then per record its time value and its 64 channel
// values, each read statement beginning on a new line.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "textio/units.h"

namespace datafiles {

inline constexpr int measurement_unit = 7;
inline constexpr int channel_count = 64;

// How a measurement file is opened: as the merge opens it (a disk file for
// reading and writing, so that it shares as every connection does), or for
// reading only and without a lock, for a check that must change nothing and
// keep no merge out.
enum class Opening { for_merge, read_only };

// Connects the measurement unit to an existing measurement file, named in
// the form given: the dialog's name field, a name of this system (a file
// listed in the data folder), or a host path from the command line. Every
// failure ends the run, or goes to the runtime's failure handler.
void open_measurement_file(std::string_view name, textio::NameForm form,
                           Opening opening = Opening::for_merge);

// The record count: the first value of the next line that is not blank.
void read_record_count(std::int32_t& count);

// The time value of a record: the first value of the next line that is not
// blank.
void read_time_value(std::int32_t& time);

// The channel values of a record as one statement, from the next line on
// over as many lines as they need, into channels 1 to 64 in order.
void read_channel_values(std::span<std::int32_t, channel_count> channels);

}  // namespace datafiles
