// The bytes of a merge's output, made whole in memory from the merged
// records so that they reach the disk in one write: the merged file's
// layout, or comma-separated values for analysis tools.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "records/record_store.h"

namespace merge {

enum class Format { merged, csv };

// The records in the merged file's layout (datafiles/merged_file.h), byte
// for byte what the dialog's write statements give.
std::string merged_file_text(const records::MergedRecords& records);

// A file of the merge, as the CSV says where a record came from.
struct CsvSource {
  std::string_view name;  // as given
  std::int32_t records = 0;
  std::int32_t shift = 0;  // what the merge added to its time values
};

// The records as comma-separated values (RFC 4180): the header
// "file,file_time,time,ch1,...,ch64", then one line per record: the file
// it came from (commands/csv_field.h), its time as that file holds it, its
// time in the merge, and its 64 values in plain decimal; LF line ends,
// UTF-8. `sources` are the files in the merge's order, their records
// adding up to the records'.
std::string csv_text(const records::MergedRecords& records, std::span<const CsvSource> sources);

inline std::string output_text(Format format, const records::MergedRecords& records,
                               std::span<const CsvSource> sources) {
  return format == Format::csv ? csv_text(records, sources) : merged_file_text(records);
}

}  // namespace merge
