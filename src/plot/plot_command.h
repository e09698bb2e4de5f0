// `mapmerge --plot -o PICTURE [--force] [--title=TEXT] [--scale=own|common]
// [--merged] FILE...`: draws the
// merge of the files as a picture of its 64 channels, in the format
// PICTURE's extension names (.png, .svg, .pdf). The files are read and laid
// on the time axis as the merge lays them; one that would not merge gets
// its error lines on standard error, and no picture is made. An existing
// PICTURE is replaced only with --force, as --merge replaces its output.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"
#include "platform/host_file_system.h"
#include "plot/plot_data.h"

namespace plot {

struct PlotOptions {
  std::string picture;  // PICTURE, a host path
  bool force = false;   // an existing PICTURE may be replaced
  std::string title;    // empty: the picture names the files
  bool merged = false;  // the one path is a merged file (plot_input.h)
  std::vector<std::string> paths;
  Scale scale = Scale::own;  // --scale
};

// The options after "--plot"; nullopt, with the reason in `error`, for a
// wrong command line.
std::optional<PlotOptions> parse_plot_options(std::span<const std::string_view> arguments,
                                              std::string& error);

// The whole of `mapmerge --plot ...` (argv[1] is "--plot"): draws and writes
// the picture, reports on standard error, and returns the exit status: 0
// written, 1 not (a file that would not merge, a picture that exists or
// cannot be written), 2 a wrong command line.
int plot_main(int argc, char** argv, platform::HostFileSystem& files,
              const platform::Environment& environment);

}  // namespace plot
