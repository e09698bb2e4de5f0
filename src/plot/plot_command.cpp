/*
 * Runs the plot command. It parses the arguments into PlotOptions and refuses an existing picture
 * without --force, or a block device, before reading any input. It then reads and merges the
 * files, renders the picture in the format its name's ending selects, and writes it whole. Each
 * outcome is reported on standard error. The exit status is 2 for a usage error, 1 for any other
 * failure and 0 on success.
 */
#include "plot/plot_command.h"

#include <cstdint>

#include "commands/counts.h"
#include "commands/options.h"
#include "commands/shown_name.h"
#include "commands/synopses.h"
#include "platform/human_text.h"
#include "platform/messages.h"
#include "platform/output_file.h"
#include "plot/plot_input.h"
#include "plot/plot_picture.h"

namespace plot {
namespace {

constexpr commands::AcceptedOptions accepted_options{
    .output_name_missing = platform::tr_noop("-o needs the picture's name"),
    .force = true,
    .title = true,
    .scale = true,
    .merged = true,
};

// A failure to write the report is ignored, so it never changes the command's exit status.
void report(const std::string& text) {
  (void)platform::write_human_text(platform::StandardStream::error, text);
}

}  // namespace

// Expects `error` empty on entry, since any text in it afterwards makes the result nullopt. The
// checks run in order and stop at the first problem: no -o, a name format_of does not recognise,
// no FILE, or --merged with more than one FILE.
std::optional<PlotOptions> parse_plot_options(std::span<const std::string_view> arguments,
                                              std::string& error) {
  const std::optional<commands::GivenOptions> given =
      commands::read_options(arguments, accepted_options, error);
  if (!given) return std::nullopt;
  if (!given->output) {
    error = platform::tr("-o PICTURE names the picture to write");
  } else if (!format_of(*given->output)) {
    error = platform::tr("the picture's name '%s' must end in .png, .svg or .pdf",
                         {commands::escaped_name(*given->output)});
  } else if (given->operands.empty()) {
    error = platform::tr("no FILE to draw");
  } else if (given->merged && given->operands.size() > 1) {
    error = platform::tr("--merged draws one merged file, not %s files",
                         {static_cast<std::int64_t>(given->operands.size())});
  }
  if (!error.empty()) return std::nullopt;
  // Scale is common only when the given scale equals "common"; any other value gives own.
  return PlotOptions{.picture = *given->output,
                     .force = given->force,
                     .title = given->title.value_or(""),
                     .merged = given->merged,
                     .paths = given->operands,
                     .scale = given->scale == "common" ? Scale::common : Scale::own};
}

int plot_main(int argc, char** argv, platform::HostFileSystem& files,
              const platform::Environment& environment) {
  const std::vector<std::string_view> arguments = commands::arguments_after_command(argc, argv);
  std::string error;
  const std::optional<PlotOptions> options = parse_plot_options(arguments, error);
  // A usage error prints the message with the plot synopsis and returns 2, apart from the 1 of
  // every later failure.
  if (!options) {
    report(commands::usage_error_line(error, commands::plot_synopsis));
    return 2;
  }
  const std::string shown = commands::escaped_name(options->picture);
  // Refused before any file is read: an existing PICTURE (a link included)
  // without --force, and a block device always.
  const platform::OutputKind there = platform::output_kind(options->picture);
  if (there == platform::OutputKind::replaced && !options->force) {
    report(platform::tr("mapmerge: %s: the picture exists (--force replaces it)\n", {shown}));
    return 1;
  }
  if (there == platform::OutputKind::block_device) {
    report(platform::tr("mapmerge: %s: the picture cannot be written: %s\n",
                        {shown, platform::step_text(platform::OutputStep::refusing_block_device)}));
    return 1;
  }

  // The merged form reads only the first path, which parse_plot_options has made the only one.
  PlotInput input = options->merged
                        ? read_merged_plot_file(options->paths.front(), files, environment)
                        : read_plot_files(options->paths, files, environment);
  auto file_count = static_cast<std::int64_t>(options->paths.size());
  // The readers' own errors come first, then the count line, whose plural form is chosen by the
  // number of paths given.
  if (!input.data) {
    report(input.errors);
    // TRANSLATORS: "1 of 3 files would not merge"; the count that chooses
    // the form is the second.
    report(platform::tr_n("mapmerge: %s: not drawn, %s of %s file would not merge\n",
                          "mapmerge: %s: not drawn, %s of %s files would not merge\n", file_count,
                          {shown, input.files_not_merging, file_count}));
    return 1;
  }
  PlotData& data = *input.data;
  data.title = commands::escaped_name(options->title);
  data.scale = options->scale;
  // A merged file's picture keeps the file's name as its title unless one
  // is given; its files are the ones found in it.
  if (!options->merged || !options->title.empty()) {
    data.title = commands::escaped_name(options->title);
  }
  // With --merged there is a single path, so the summary counts the files found inside the merged
  // file instead.
  if (options->merged) file_count = static_cast<std::int64_t>(data.files.size());

  // format_of cannot fail here, because parse_plot_options already rejected names it does not
  // recognise.
  const Picture picture = render(data, *format_of(options->picture));
  if (!picture.error.empty()) {
    report(platform::tr("mapmerge: %s: the picture cannot be drawn: %s\n", {shown, picture.error}));
    return 1;
  }
  // Written whole over PICTURE, or PICTURE stays as it was.
  const platform::OutputResult written = platform::write_whole_output(
      options->picture, picture.bytes,
      options->force ? platform::Replacing::allowed : platform::Replacing::refused,
      platform::tr("mapmerge: %s: interrupted, nothing written\n", {shown}));
  if (written.error) {
    report(platform::tr("mapmerge: %s: the picture cannot be written: %s\n",
                        {shown, platform::failure_text(written)}));
    return 1;
  }
  // The record count is the number of times in the data, one per record.
  const auto records = static_cast<std::int64_t>(data.times.size());
  const PlotSummary summary = summarize(data);
  // With no flat channels the list of names is left out, giving "0 flat channels". Any other count
  // appends the names as summarize found them.
  const int flat_channels = summary.flat_channels;
  // As the picture counts and names them: "2 flat channels: ch12, ch46
  // (run02)".
  const std::string flat =
      flat_channels == 0
          ? platform::tr_n("%s flat channel", "%s flat channels", flat_channels, {flat_channels})
          : platform::tr_n("%s flat channel: %s", "%s flat channels: %s", flat_channels,
                           {flat_channels, flat_channel_names(data, summary)});
  // TRANSLATORS: "wrote demo.png: 300 records, 3 files, 0 flat channels".
  report(platform::tr("wrote %s: %s, %s, %s\n", {shown, commands::counted_records(records),
                                                 commands::counted_files(file_count), flat}));
  return 0;
}

}  // namespace plot
