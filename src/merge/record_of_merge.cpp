/*
 * Builds the record of one merge run from its RunFacts. Files and results are paired by index, so
 * `results` needs at least as many entries as `files`. Each input gets its position from 1, its
 * time shift and its check figures, and every finding that is not an error becomes a warning
 * carrying that position. The output's size and digest come from the bytes written, not from
 * reading the file back.
 */
#include "merge/record_of_merge.h"

#include "platform/sha256.h"
#include "records/record_store.h"

namespace merge {
namespace {

constexpr std::string_view standard_stream = "-";

}  // namespace

std::int32_t shift_at(int position) {
  const auto shift = static_cast<std::uint32_t>(records::time_shift);
  // The product is taken unsigned so that an overflow wraps rather than being undefined. Position
  // 1 gives 0, and position 3 gives twice `time_shift`, wrapped to 32 bits.
  return static_cast<std::int32_t>(shift * static_cast<std::uint32_t>(position - 1));
}

commands::MergeRecord record_of_merge(const RunFacts& run) {
  commands::MergeRecord record;
  record.version = run.version;
  record.made = commands::iso8601_utc(run.made);
  for (std::size_t i = 0; i < run.files.size(); ++i) {
    const std::string& name = run.files[i];
    const records::FileResult& result = run.results[i];
    const int position = static_cast<int>(i) + 1;
    commands::RecordedInput input;
    input.name = name;
    // "-" names a standard stream, which has no file to read again, so path, size and digest keep
    // their defaults.
    if (name != standard_stream) {
      input.path = platform::absolute_path(name);
      const platform::FileDigest digest = platform::file_sha256(input.path);
      input.size = digest.size;
      input.sha256 = digest.sha256;
    }
    input.records = result.record_count;
    input.first_time = result.first_time;
    input.last_time = result.last_time;
    input.shift = shift_at(position);
    record.inputs.push_back(std::move(input));
    for (const records::Finding& finding : result.findings) {
      // Only warnings go in the record; error findings are left out.
      if (finding.error) continue;
      commands::RecordedWarning warning;
      warning.input = position;
      if (finding.place) {
        warning.line = finding.place->line;
        warning.column = static_cast<std::int64_t>(finding.place->column);
      }
      warning.text = finding.text;
      record.warnings.push_back(std::move(warning));
    }
  }
  commands::RecordedOutput& output = record.output;
  output.name = run.output;
  if (run.output != standard_stream) output.path = platform::absolute_path(run.output);
  output.format = run.format == Format::csv ? "csv" : "merged";
  output.records = run.record_count;
  output.size = run.bytes.size();
  output.sha256 = platform::sha256_hex(run.bytes);
  return record;
}

}  // namespace merge
