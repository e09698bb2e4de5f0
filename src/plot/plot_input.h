// The records a plot shows, read as the merge reads them: each file is
// checked as every command checks a list (records/file_check.h: the
// merge's reader, layout and limits), which lays its records into the
// merged store at the file's place on the time axis; when every file would
// merge, the merged records it hands over are what the picture shows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/file_system.h"
#include "plot/plot_data.h"

namespace plot {

struct PlotInput {
  std::optional<PlotData> data;  // none when a file would not merge
  std::string errors;            // then the check's lines of each such file
  int files_not_merging = 0;
};

// Reads the files named by host paths, in the merge's order.
PlotInput read_plot_files(const std::vector<std::string>& paths, platform::FileSystem& files,
                          const platform::Environment& environment);

}  // namespace plot
