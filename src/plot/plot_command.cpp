#include "plot/plot_command.h"

#include <cstdio>

#include "check/check_command.h"
#include "check/shown_name.h"
#include "platform/messages.h"
#include "platform/output_file.h"
#include "plot/plot_input.h"
#include "plot/plot_picture.h"

namespace plot {
namespace {

void report(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace

std::optional<PlotOptions> parse_plot_options(std::span<const std::string_view> arguments,
                                              std::string& error) {
  PlotOptions options;
  bool picture_given = false;
  bool options_end = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (options_end || argument == "-" || !argument.starts_with("-")) {
      options.paths.emplace_back(argument);
    } else if (argument == "--") {
      options_end = true;
    } else if (argument == "-o") {
      if (picture_given) {
        error = platform::tr("-o is given twice");
        return std::nullopt;
      }
      if (i + 1 == arguments.size()) {
        error = platform::tr("-o needs the picture's name");
        return std::nullopt;
      }
      options.picture = arguments[++i];
      picture_given = true;
    } else if (argument.starts_with("--title=")) {
      options.title = argument.substr(8);
    } else {
      error = platform::tr("unknown option '%s'", {check::escaped_name(argument)});
      return std::nullopt;
    }
  }
  if (!picture_given) {
    error = platform::tr("-o PICTURE names the picture to write");
  } else if (!format_of(options.picture)) {
    error = platform::tr("the picture's name '%s' must end in .png, .svg or .pdf",
                         {check::escaped_name(options.picture)});
  } else if (options.paths.empty()) {
    error = platform::tr("no FILE to draw");
  }
  if (!error.empty()) return std::nullopt;
  return options;
}

int plot_main(int argc, char** argv, platform::HostFileSystem& files,
              const platform::Environment& environment) {
  const std::vector<std::string_view> arguments(argv + 2, argv + argc);
  std::string error;
  const std::optional<PlotOptions> options = parse_plot_options(arguments, error);
  if (!options) {
    report(check::usage_error_line(error, plot_synopsis));
    return 2;
  }

  PlotInput input = read_plot_files(options->paths, files, environment);
  if (!input.data) {
    report(input.errors);
    return 1;
  }
  PlotData& data = *input.data;
  data.title = check::escaped_name(options->title);

  const std::string shown = check::escaped_name(options->picture);
  const Picture picture = render(data, *format_of(options->picture));
  if (!picture.error.empty()) {
    report("mapmerge: " + shown + ": " + picture.error + "\n");
    return 1;
  }
  // Written whole over PICTURE, or PICTURE stays as it was.
  const platform::OutputResult written = platform::write_whole_output(
      options->picture, picture.bytes, platform::Replacing::allowed,
      "mapmerge: " + shown + ": " + platform::tr("interrupted, nothing written\n"));
  if (written.error) {
    report("mapmerge: " + shown + ": " +
           platform::tr("the picture cannot be written: %s\n",
                        {platform::step_text(written.step) + ": " + written.error.text()}));
    return 1;
  }
  const auto records = static_cast<std::int64_t>(data.times.size());
  const auto file_count = static_cast<std::int64_t>(data.files.size());
  const int flat_channels = summarize(data).flat_channels;
  // TRANSLATORS: "wrote demo.png: 300 records, 3 files, 0 flat channels".
  report(platform::tr(
      "wrote %s: %s, %s, %s\n",
      {shown, check::counted_records(records), check::counted_files(file_count),
       platform::tr_n("%s flat channel", "%s flat channels", flat_channels, {flat_channels})}));
  return 0;
}

}  // namespace plot
