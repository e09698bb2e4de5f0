// The bytes of a merge's output, made whole in memory from the merged
// records so that they reach the disk in one write: the merged file's
// layout, or comma-separated values for analysis tools.
#pragma once

#include <string>

#include "records/record_store.h"

namespace merge {

enum class Format { merged, csv };

// The records in the merged file's layout (datafiles/merged_file.h), byte
// for byte what the dialog's write statements give.
std::string merged_file_text(const records::MergedRecords& records);

// The records as comma-separated values: the header "time,ch1,...,ch64",
// then one line per record with its time and its 64 values in plain
// decimal, LF line ends; all ASCII, so UTF-8 too.
std::string csv_text(const records::MergedRecords& records);

inline std::string output_text(Format format, const records::MergedRecords& records) {
  return format == Format::csv ? csv_text(records) : merged_file_text(records);
}

}  // namespace merge
