#include "merge/merge_command.h"

#include <cstdio>
#include <new>

#include "check/check_command.h"
#include "check/file_check.h"
#include "check/shown_name.h"
#include "platform/messages.h"
#include "platform/output_file.h"

namespace merge {
namespace {

constexpr std::string_view standard_stream = "-";

void to_standard_error(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

std::string shown_output(const Options& options) {
  return options.output == standard_stream ? platform::tr("standard output")
                                           : check::escaped_name(options.output);
}

// The line of a run that wrote nothing.
std::string not_written_line(const Options& options, std::string_view why) {
  return platform::tr("did not write %s: %s\n", {shown_output(options), why});
}

// The last line of a run that wrote nothing.
int not_written(const Options& options, std::string_view why) {
  to_standard_error(not_written_line(options, why));
  return 1;
}

}  // namespace

std::optional<Options> parse_options(std::span<const std::string_view> arguments,
                                     std::string& error) {
  Options options;
  bool output_given = false;
  bool options_end = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (options_end || argument == standard_stream || !argument.starts_with("-")) {
      options.files.emplace_back(argument);
    } else if (argument == "--") {
      options_end = true;
    } else if (argument == "-o") {
      if (output_given) {
        error = platform::tr("-o is given twice");
        return std::nullopt;
      }
      if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
        error = platform::tr("-o takes the output's name");
        return std::nullopt;
      }
      options.output = arguments[++i];
      output_given = true;
    } else if (argument == "--force") {
      options.force = true;
    } else if (argument.starts_with("--format=")) {
      const std::string_view format = argument.substr(9);
      if (format != "merged" && format != "csv") {
        error =
            platform::tr("--format takes merged or csv, not '%s'", {check::escaped_name(format)});
        return std::nullopt;
      }
      options.format = format == "csv" ? Format::csv : Format::merged;
    } else {
      error = platform::tr("unknown option '%s'", {check::escaped_name(argument)});
      return std::nullopt;
    }
  }
  if (!output_given) {
    error = platform::tr("-o OUTPUT is missing");
    return std::nullopt;
  }
  if (options.files.empty()) {
    error = platform::tr("no FILE to merge");
    return std::nullopt;
  }
  return options;
}

Merged merge_files(const Options& options, platform::FileSystem& files,
                   const platform::Environment& environment,
                   const std::function<void(std::string_view)>& report) {
  Merged merged;
  check::ListCheck list(files, environment);
  int position = 0;
  for (const std::string& file : options.files) {
    const check::ListedFile listed = check::named_file(file);
    const check::FileResult checked = list.check_next(listed);
    std::string lines;
    check::report_file(listed.shown_name, ++position, checked, lines);
    report(lines);
    if (checked.message != 0) ++merged.files_not_merging;
  }
  if (merged.files_not_merging > 0) return merged;
  // Every file merged, so the merged store holds all their records, no more
  // than the 1000 it can hold.
  merged.record_count = static_cast<std::int32_t>(list.total_records());
  merged.bytes = output_text(options.format, merged.record_count);
  return merged;
}

int merge_main(int argc, char** argv, platform::HostFileSystem& files,
               const platform::Environment& environment) {
  const std::vector<std::string_view> arguments(argv + 2, argv + argc);
  std::string error;
  const std::optional<Options> options = parse_options(arguments, error);
  if (!options) {
    to_standard_error(check::usage_error_line(error, merge_synopsis));
    return 2;
  }
  const bool to_standard_output = options->output == standard_stream;
  const auto file_count = static_cast<std::int64_t>(options->files.size());
  if (!to_standard_output && !options->force && platform::disk_file_exists(options->output)) {
    return not_written(*options, platform::tr("it exists (--force replaces it)"));
  }
  try {
    const Merged merged = merge_files(*options, files, environment, to_standard_error);
    if (merged.files_not_merging > 0) {
      // TRANSLATORS: "1 of 3 files would not merge"; the count that
      // chooses the form is the second.
      return not_written(*options, platform::tr_n("%s of %s file would not merge",
                                                  "%s of %s files would not merge", file_count,
                                                  {merged.files_not_merging, file_count}));
    }
    const std::string shown = shown_output(*options);
    const platform::OutputResult written =
        to_standard_output
            ? platform::write_standard_output(merged.bytes)
            : platform::write_whole_output(
                  options->output, merged.bytes,
                  options->force ? platform::Replacing::allowed : platform::Replacing::refused,
                  not_written_line(*options, platform::tr("interrupted")));
    if (written.error) {
      return not_written(*options, platform::step_text(written.step) + ": " + written.error.text());
    }
    // TRANSLATORS: "wrote all.txt: 300 records from 3 files".
    to_standard_error(platform::tr(
        "wrote %s: %s from %s\n",
        {shown, check::counted_records(merged.record_count), check::counted_files(file_count)}));
    return 0;
  } catch (const std::bad_alloc&) {
    return not_written(*options, "insufficient virtual memory (41)");
  }
}

}  // namespace merge
