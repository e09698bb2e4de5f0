#include "plot/plot_input.h"

#include <algorithm>

#include "check/check_command.h"
#include "check/file_check.h"
#include "check/shown_name.h"
#include "dialog/record_store.h"

namespace plot {
namespace {

static_assert(channel_count == dialog::channels_per_record);

// The name a file goes by in the picture: its last path component.
std::string picture_name(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  return check::escaped_name(base.empty() ? path : base);
}

}  // namespace

PlotInput read_plot_files(const std::vector<std::string>& paths, platform::FileSystem& files,
                          const platform::Environment& environment) {
  PlotInput input;
  PlotData data;
  check::ListCheck list(files, environment);
  std::int32_t position = 0;
  for (const std::string& path : paths) {
    ++position;
    const check::ListedFile listed = check::named_file(path);
    const check::FileResult result = list.check_next(listed);
    if (result.message != 0) {
      input.errors += check::error_lines(listed.shown_name, result);
      continue;
    }
    const bool has_records = result.record_count > 0;
    data.files.push_back(
        {picture_name(path),
         has_records ? result.first_merged_time : dialog::shifted_time(position, 0),
         std::max(result.record_count, 0)});
  }
  if (!input.errors.empty()) return input;

  // Every file merges, so every record lies in the merged store, in order.
  const auto records = static_cast<int>(list.total_records());
  data.times.reserve(static_cast<std::size_t>(records));
  data.channels.reserve(static_cast<std::size_t>(records));
  for (int k = 1; k <= records; ++k) {
    data.times.push_back(dialog::merged_time(k));
    const dialog::ChannelRow row = dialog::merged_channels(k);
    ChannelValues values;
    std::copy(row.begin(), row.end(), values.begin());
    data.channels.push_back(values);
  }
  input.data = std::move(data);
  return input;
}

}  // namespace plot
