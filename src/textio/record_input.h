// Record input: turns the bytes of a unit into records, one line each,
// without its line end.
#pragma once

#include <string_view>

#include "textio/connection.h"
#include "textio/message_code.h"

namespace textio {

// Makes the next record of the connection current. Returns 0, or the
// message of the failure: end of file, a failed read (its system error saved
// in the connection) or a line too long for any buffer.
MessageCode next_record(Connection& connection);

// The current record of a connection.
inline std::string_view current_record(const Connection& connection) {
  const RecordBuffer& b = connection.input;
  return {b.bytes.get() + b.record_start, b.record_end - b.record_start};
}

}  // namespace textio
