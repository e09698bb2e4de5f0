// A name as a field of comma-separated values (RFC 4180), for the `file`
// column of --merge's CSV. The CSV is UTF-8 text that analysis tools read
// without options, so a byte that is no part of a UTF-8 character cannot
// stand as itself: it is written "\xNN" (two upper-case hex digits), as
// the commands show such a byte; a backslash before "x", before another
// backslash or before such a byte is doubled, so that the bytes can be read
// back. Every other character, a line feed included, is kept as it is.
#pragma once

#include <string>
#include <string_view>

namespace commands {

// Appends the field: in double quotes (each quote inside doubled) when it
// holds a comma, a double quote, a carriage return or a line feed, bare
// otherwise.
void append_csv_field(std::string_view bytes, std::string& out);

inline std::string csv_field(std::string_view bytes) {
  std::string out;
  append_csv_field(bytes, out);
  return out;
}

}  // namespace commands
