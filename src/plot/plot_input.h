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

// Reads a merged file (a merge's output, up to 1000 records) named by a
// host path, its times as the merge wrote them. The picture is titled with
// the file's name, and its files are found from the times (merged_files).
PlotInput read_merged_plot_file(const std::string& path, platform::FileSystem& files,
                                const platform::Environment& environment);

// The files of a merged file's records, found from their times alone: the
// merge lays each file 40000 further on than the one before, and a
// recording spans far less, so a file begins at the first record and at
// every record whose time is at least half that shift (20000) above the
// record before it. Within a file no step is that large as long as a
// recording spans less than 20000; a file without records leaves no trace.
// Files are named "#1", "#2", ... in their order.
std::vector<PlotFile> merged_files(const std::vector<std::int32_t>& times);

}  // namespace plot
