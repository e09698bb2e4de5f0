#include "merge/output_text.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <vector>

#include "commands/csv_field.h"
#include "datafiles/merged_file.h"

namespace merge {
namespace {

using records::channels_per_record;

char* put_decimal(char* out, std::int32_t value) {
  // Eleven characters hold any 32-bit value; the caller leaves room.
  return std::to_chars(out, out + 11, value).ptr;
}

}  // namespace

std::string merged_file_text(const records::MergedRecords& records) {
  const auto count = static_cast<std::size_t>(records.count());
  std::string text(datafiles::count_line_size + count * datafiles::record_lines_size, '\0');
  char* out = datafiles::put_count_line(text.data(), records.count());
  for (std::int32_t r = 1; r <= records.count(); ++r) {
    out = datafiles::put_record_lines(out, records.time(r), records.channels(r));
  }
  return text;
}

std::string csv_text(const records::MergedRecords& records, std::span<const CsvSource> sources) {
  std::string header = "file,file_time,time";
  for (int c = 1; c <= channels_per_record; ++c) header += ",ch" + std::to_string(c);
  header += '\n';
  std::vector<std::string> fields;
  std::size_t widest_field = 0;
  for (const CsvSource& source : sources) {
    fields.push_back(commands::csv_field(source.name) + ',');
    widest_field = std::max(widest_field, fields.back().size());
  }
  // Per record its file's field, then at most 66 values of 11 characters,
  // each with its comma or line end.
  const std::size_t widest_line = widest_field + (channels_per_record + 2) * 12;
  std::string text(header.size() + static_cast<std::size_t>(records.count()) * widest_line, '\0');
  char* out = text.data();
  out = std::copy(header.begin(), header.end(), out);
  std::size_t source = 0;
  std::int32_t left_in_source = sources.empty() ? 0 : sources[0].records;
  for (std::int32_t r = 1; r <= records.count(); ++r) {
    while (left_in_source <= 0 && source + 1 < sources.size()) {
      left_in_source = sources[++source].records;
    }
    --left_in_source;
    const std::int32_t time = records.time(r);
    // The shift undone as the merge did it, in 32 bits that wrap.
    const std::int32_t shift = source < sources.size() ? sources[source].shift : 0;
    const auto file_time = static_cast<std::int32_t>(static_cast<std::uint32_t>(time) -
                                                     static_cast<std::uint32_t>(shift));
    if (source < fields.size()) {
      out = std::copy(fields[source].begin(), fields[source].end(), out);
    } else {
      *out++ = ',';  // a record no file was named for: an empty field
    }
    out = put_decimal(out, file_time);
    *out++ = ',';
    out = put_decimal(out, time);
    for (const std::int32_t value : records.channels(r)) {
      *out++ = ',';
      out = put_decimal(out, value);
    }
    *out++ = '\n';
  }
  text.resize(static_cast<std::size_t>(out - text.data()));
  return text;
}

}  // namespace merge
