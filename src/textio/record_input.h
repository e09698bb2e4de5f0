// Record input: turns the bytes of a unit into records, one line each,
// without its line end.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/text_window.h"
#include "textio/connection.h"
#include "textio/message_code.h"

namespace textio {

// The largest record buffer: a line that does not fit ends with "input
// record too long" (22). It is the longest line the program holds at once
// (platform::longest_line), so that a typed line too long for the window
// ends the run the same way; a file that is one endless line (a device of
// zeros, a damaged file) costs at most about 24 MiB while the buffer grows,
// instead of memory until the process is killed.
inline constexpr std::uint32_t max_record_buffer = platform::longest_line;

// Makes the next record of the connection current. Returns 0, or the
// message of the failure: end of file, a failed read (its system error saved
// in the connection), a line too long for the largest buffer, or a larger
// buffer for the line that memory cannot give (41).
MessageCode next_record(Connection& connection);

// The current record of a connection.
inline std::string_view current_record(const Connection& connection) {
  const RecordBuffer& b = connection.input;
  return {b.bytes.get() + b.record_start, b.record_end - b.record_start};
}

// The same by unit number, for the layers above, which know units and not
// their connections. The unit is connected and has been read from.
MessageCode next_record(int unit);
std::string_view current_record(int unit);
// The line of the unit's current record, from 1 (0 before the first).
std::uint32_t current_line_number(int unit);

}  // namespace textio
