#include "merge/merge_command.h"

#include <chrono>

#include "commands/counts.h"
#include "commands/merge_record.h"
#include "commands/options.h"
#include "commands/shown_name.h"
#include "commands/synopses.h"
#include "merge/record_of_merge.h"
#include "platform/ascii.h"
#include "platform/human_text.h"
#include "platform/messages.h"
#include "platform/output_file.h"
#include "records/file_check.h"
#include "records/file_list.h"
#include "records/file_report.h"

namespace merge {
namespace {

constexpr std::string_view standard_stream = "-";

constexpr commands::AcceptedOptions accepted_options{
    .output_name_missing = platform::tr_noop("-o takes the output's name"),
    .force = true,
    .format = true,
    .record = true,
};

#ifndef MAPMERGE_VERSION
#define MAPMERGE_VERSION "0"
#endif

void to_standard_error(std::string_view text) {
  (void)platform::write_human_text(platform::StandardStream::error, text);
}

std::string shown_output(const Options& options) {
  return options.output == standard_stream ? platform::tr("standard output")
                                           : commands::escaped_name(options.output);
}

// The last line of a run that wrote nothing; 1, its exit status.
int not_written(const std::string& line) {
  to_standard_error(line);
  return 1;
}

// The format an output named so is written in without --format: CSV for
// *.csv, as --plot chooses by the extension, else the merged layout.
Format format_by_name(std::string_view output) {
  const std::size_t dot = output.find_last_of("./");
  const bool csv = dot != std::string_view::npos && output[dot] == '.' &&
                   platform::equal_ignoring_ascii_case(output.substr(dot), ".csv");
  return csv ? Format::csv : Format::merged;
}

// The record of a merge whose output was written; false, with the reason
// in `why`, when it could not be written.
bool write_record(const Options& options, const Merged& merged, std::string& why) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const RunFacts facts{
      options.files,       merged.results,
      options.output,      options.format,
      merged.record_count, merged.bytes,
      MAPMERGE_VERSION,    std::chrono::duration_cast<std::chrono::seconds>(now).count()};
  const std::string json = commands::record_json(record_of_merge(facts));
  const platform::OutputResult written =
      options.record == standard_stream
          ? platform::write_standard_output(json)
          : platform::write_whole_output(
                options.record, json,
                options.force ? platform::Replacing::allowed : platform::Replacing::refused,
                platform::tr("wrote %s; did not write the record %s: interrupted\n",
                             {shown_output(options), commands::escaped_name(options.record)}));
  if (!written.error) return true;
  why = platform::step_text(written.step) + ": " + written.error.text();
  return false;
}

}  // namespace

std::optional<Options> parse_options(std::span<const std::string_view> arguments,
                                     std::string& error) {
  const std::optional<commands::GivenOptions> given =
      commands::read_options(arguments, accepted_options, error);
  if (!given) return std::nullopt;
  if (!given->output) {
    error = platform::tr("-o OUTPUT is missing");
    return std::nullopt;
  }
  if (given->operands.empty()) {
    error = platform::tr("no FILE to merge");
    return std::nullopt;
  }
  if (given->record && *given->record == standard_stream && *given->output == standard_stream) {
    error = platform::tr("the output and the record cannot both go to standard output");
    return std::nullopt;
  }
  const Format format = !given->format            ? format_by_name(*given->output)
                        : *given->format == "csv" ? Format::csv
                                                  : Format::merged;
  return Options{*given->output, given->force, format, given->operands, given->record.value_or("")};
}

Merged merge_files(const Options& options, platform::FileSystem& files,
                   const platform::Environment& environment,
                   const std::function<void(std::string_view)>& report) {
  Merged merged;
  records::ListCheck list(files, environment);
  int position = 0;
  for (const std::string& file : options.files) {
    const records::ListedFile listed = records::named_file(file);
    const records::FileResult checked = list.check_next(listed);
    std::string lines;
    records::report_file(listed.shown_name, ++position, checked, lines);
    report(lines);
    if (checked.message) ++merged.files_not_merging;
    merged.results.push_back(checked);
  }
  if (merged.files_not_merging > 0) return merged;
  // Every file merged, so the merged records are all of theirs, no more
  // than the 1000 a merge holds.
  const records::MergedRecords merged_records = list.merged_records();
  merged.record_count = merged_records.count();
  std::vector<CsvSource> sources;
  for (std::size_t f = 0; f < options.files.size(); ++f) {
    sources.push_back(
        {options.files[f], merged.results[f].record_count, shift_at(static_cast<int>(f) + 1)});
  }
  merged.bytes = output_text(options.format, merged_records, sources);
  return merged;
}

int merge_main(int argc, char** argv, platform::HostFileSystem& files,
               const platform::Environment& environment) {
  const std::vector<std::string_view> arguments = commands::arguments_after_command(argc, argv);
  std::string error;
  const std::optional<Options> options = parse_options(arguments, error);
  if (!options) {
    to_standard_error(commands::usage_error_line(error, commands::merge_synopsis));
    return 2;
  }
  const bool to_standard_output = options->output == standard_stream;
  const auto file_count = static_cast<std::int64_t>(options->files.size());
  const std::string shown = shown_output(*options);
  // Refused before any file is read: an existing output (a link included)
  // without --force, and a block device always.
  const platform::OutputKind there =
      to_standard_output ? platform::OutputKind::nothing : platform::output_kind(options->output);
  if (there == platform::OutputKind::replaced && !options->force) {
    return not_written(
        platform::tr("did not write %s: it exists (--force replaces it)\n", {shown}));
  }
  if (there == platform::OutputKind::block_device) {
    return not_written(
        platform::tr("did not write %s: %s\n",
                     {shown, platform::step_text(platform::OutputStep::refusing_block_device)}));
  }
  const bool record_to_disk = !options->record.empty() && options->record != standard_stream;
  // An existing record (a link included, never followed) is refused as an
  // existing output is.
  if (record_to_disk && !options->force &&
      platform::output_kind(options->record) == platform::OutputKind::replaced) {
    return not_written(
        platform::tr("did not write %s: the record %s exists (--force replaces it)\n",
                     {shown, commands::escaped_name(options->record)}));
  }
  const Merged merged = merge_files(*options, files, environment, to_standard_error);
  if (merged.files_not_merging > 0) {
    // TRANSLATORS: "did not write all.txt: 1 of 3 files would not merge";
    // the count that chooses the form is the second.
    return not_written(platform::tr_n("did not write %s: %s of %s file would not merge\n",
                                      "did not write %s: %s of %s files would not merge\n",
                                      file_count, {shown, merged.files_not_merging, file_count}));
  }
  const platform::OutputResult written =
      to_standard_output
          ? platform::write_standard_output(merged.bytes)
          : platform::write_whole_output(
                options->output, merged.bytes,
                options->force ? platform::Replacing::allowed : platform::Replacing::refused,
                platform::tr("did not write %s: interrupted\n", {shown}));
  if (written.error) {
    const std::string why = platform::failure_text(written);
    // TRANSLATORS: the second %s says why: the step that failed and the
    // system's reason ("making the temporary file: No space left on
    // device"), or a sentence ("a block device is never an output").
    return not_written(platform::tr("did not write %s: %s\n", {shown, why}));
  }
  const std::string record_count = commands::counted_records(merged.record_count);
  std::string why;
  if (!options->record.empty() && !write_record(*options, merged, why)) {
    // TRANSLATORS: "wrote all.txt: 300 records from 3 files; did not write
    // the record all.json: writing: No space left on device".
    to_standard_error(platform::tr("wrote %s: %s from %s; did not write the record %s: %s\n",
                                   {shown, record_count, commands::counted_files(file_count),
                                    commands::escaped_name(options->record), why}));
    return 1;
  }
  // TRANSLATORS: "wrote all.txt: 300 records from 3 files".
  to_standard_error(platform::tr("wrote %s: %s from %s\n",
                                 {shown, record_count, commands::counted_files(file_count)}));
  return 0;
}

}  // namespace merge
