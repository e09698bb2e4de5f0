#include "plot/plot_input.h"

#include <algorithm>

#include "commands/shown_name.h"
#include "records/file_check.h"
#include "records/file_list.h"
#include "records/file_report.h"
#include "records/record_store.h"

namespace plot {
namespace {

static_assert(channel_count == records::channels_per_record);

// The name a file goes by in the picture: its last path component.
std::string picture_name(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  return commands::escaped_name(base.empty() ? path : base);
}

}  // namespace

PlotInput read_plot_files(const std::vector<std::string>& paths, platform::FileSystem& files,
                          const platform::Environment& environment) {
  PlotInput input;
  PlotData data;
  records::ListCheck list(files, environment);
  std::int32_t position = 0;
  for (const std::string& path : paths) {
    ++position;
    const records::ListedFile listed = records::named_file(path);
    const records::FileResult result = list.check_next(listed);
    if (result.message) {
      input.errors += records::error_lines(listed.shown_name, result);
      ++input.files_not_merging;
      continue;
    }
    const bool has_records = result.record_count > 0;
    data.files.push_back(
        {picture_name(path),
         has_records ? result.first_merged_time : records::shifted_time(position, 0),
         std::max(result.record_count, 0)});
  }
  if (input.files_not_merging > 0) return input;

  // Every file merges, so the merged records are all of theirs, in order.
  const records::MergedRecords merged = list.merged_records();
  data.times.reserve(static_cast<std::size_t>(merged.count()));
  data.channels.reserve(static_cast<std::size_t>(merged.count()));
  for (std::int32_t k = 1; k <= merged.count(); ++k) {
    data.times.push_back(merged.time(k));
    const auto row = merged.channels(k);
    ChannelValues values;
    std::copy(row.begin(), row.end(), values.begin());
    data.channels.push_back(values);
  }
  input.data = std::move(data);
  return input;
}

}  // namespace plot
