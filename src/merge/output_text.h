// The bytes of a merge's output, made whole in memory from the merged store
// so that they reach the disk in one write: the merged file's layout, or
// comma-separated values for analysis tools.
#pragma once

#include <cstdint>
#include <string>

namespace merge {

enum class Format { merged, csv };

// Records 1 to `count` of the merged store in the merged file's layout,
// byte for byte what the dialog's write statements give: the count line,
// then per record its time line and the lines of its 64 channel values,
// each line as the free-format writer lays out a statement of integer
// items (12-column fields, at most six to an 80-column line, CR LF).
std::string merged_file_text(std::int32_t count);

// Records 1 to `count` of the merged store as comma-separated values: the
// header "time,ch1,...,ch64", then one line per record with its time and
// its 64 values in plain decimal, LF line ends; all ASCII, so UTF-8 too.
std::string csv_text(std::int32_t count);

inline std::string output_text(Format format, std::int32_t count) {
  return format == Format::csv ? csv_text(count) : merged_file_text(count);
}

}  // namespace merge
