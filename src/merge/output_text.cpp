#include "merge/output_text.h"

#include <algorithm>
#include <charconv>
#include <cstddef>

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

std::string csv_text(const records::MergedRecords& records) {
  std::string header = "time";
  for (int c = 1; c <= channels_per_record; ++c) header += ",ch" + std::to_string(c);
  header += '\n';
  // Per record at most 65 values of 11 characters, each with its comma or
  // line end.
  constexpr std::size_t widest_line = (channels_per_record + 1) * 12;
  std::string text(header.size() + static_cast<std::size_t>(records.count()) * widest_line, '\0');
  char* out = text.data();
  out = std::copy(header.begin(), header.end(), out);
  for (std::int32_t r = 1; r <= records.count(); ++r) {
    out = put_decimal(out, records.time(r));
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
