/*
 * Turns host paths into PlotData. Each path is checked in turn by a records::ListCheck, and each
 * file that passes adds a PlotFile with its name, start time and record count. If any file fails,
 * its error lines are collected and no data is returned. Otherwise the ListCheck's merged records
 * are copied in as times and channel rows. A merged file goes through check_merged_file instead,
 * and its files are then rebuilt from the copied times by merged_files.
 */
#include "plot/plot_input.h"

#include <algorithm>
#include <string>

#include "commands/shown_name.h"
#include "records/file_check.h"
#include "records/file_list.h"
#include "records/file_report.h"
#include "records/record_store.h"

namespace plot {
namespace {

// Ties ChannelValues to the record store's row width, so a copied row fills the array.
static_assert(channel_count == records::channels_per_record);

// The name a file goes by in the picture: its last path component.
std::string picture_name(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // A path ending in "/" has an empty last component, so the whole path is shown instead.
  return commands::escaped_name(base.empty() ? path : base);
}

// The merged records a check hands over, copied into `data`.
void copy_records(const records::MergedRecords& merged, PlotData& data) {
  data.times.reserve(static_cast<std::size_t>(merged.count()));
  data.channels.reserve(static_cast<std::size_t>(merged.count()));
  // The merged records are indexed from 1 to count.
  for (std::int32_t k = 1; k <= merged.count(); ++k) {
    data.times.push_back(merged.time(k));
    const auto row = merged.channels(k);
    ChannelValues values;
    std::copy(row.begin(), row.end(), values.begin());
    data.channels.push_back(values);
  }
}

}  // namespace

PlotInput read_plot_files(const std::vector<std::string>& paths, platform::FileSystem& files,
                          const platform::Environment& environment) {
  PlotInput input;
  PlotData data;
  records::ListCheck list(files, environment);
  // position counts every path from 1, including those that fail. An empty file's start therefore
  // depends on its place in the list, as with the test's second, empty file at 40000.
  std::int32_t position = 0;
  for (const std::string& path : paths) {
    ++position;
    const records::ListedFile listed = records::named_file(path);
    const records::FileResult result = list.check_next(listed);
    // The loop goes on after a failure, so every failing file gets its lines in errors.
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
  // One failing file is enough to return no data at all.
  if (input.files_not_merging > 0) return input;

  // Every file merges, so the merged records are all of theirs, in order.
  copy_records(list.merged_records(), data);
  input.data = std::move(data);
  return input;
}

PlotInput read_merged_plot_file(const std::string& path, platform::FileSystem& files,
                                const platform::Environment& environment) {
  PlotInput input;
  records::ListCheck list(files, environment);
  const records::ListedFile listed = records::named_file(path);
  const records::FileResult result = list.check_merged_file(listed);
  if (result.message) {
    // There is only one file, so its lines are assigned rather than appended.
    input.errors = records::error_lines(listed.shown_name, result);
    input.files_not_merging = 1;
    return input;
  }
  PlotData data;
  copy_records(list.merged_records(), data);
  // The times must be copied first, because the files are found from them.
  data.files = merged_files(data.times);
  data.title = picture_name(path);
  input.data = std::move(data);
  return input;
}

std::vector<PlotFile> merged_files(const std::vector<std::int32_t>& times) {
  // seam_step is half the shift; the header gives this as 20000.
  constexpr std::int64_t seam_step = records::time_shift / 2;
  std::vector<PlotFile> found;
  for (std::size_t k = 0; k < times.size(); ++k) {
    // In 64 bits: the difference of two times may exceed 32 bits.
    if (k == 0 || std::int64_t{times[k]} - times[k - 1] >= seam_step) {
      // The record count starts at 0, and the line below counts this record.
      found.push_back({"#" + std::to_string(found.size() + 1), times[k], 0});
    }
    // found is never empty here, because k == 0 always pushes a file.
    ++found.back().record_count;
  }
  return found;
}

}  // namespace plot
