/*
 * Computes what the picture needs to know about its data: each channel's low and high, the range
 * over all channels for the common scale, and the time range over record times and file starts. It
 * also finds the channels that hold one value throughout, or through single files. files_flat_in
 * cuts the record list into files by their record counts. The name helpers shorten file names for
 * the list of flat channels and for the seams.
 */
#include "plot/plot_data.h"

#include <algorithm>
#include <string>
#include <vector>

namespace plot {
namespace {

// The files of two or more records through which channel `c` holds one
// value.
std::vector<std::size_t> files_flat_in(const PlotData& data, int c) {
  std::vector<std::size_t> flat;
  std::size_t first = 0;
  for (std::size_t f = 0; f < data.files.size(); ++f) {
    // A negative record count is taken as 0.
    const auto count = static_cast<std::size_t>(std::max(data.files[f].record_count, 0));
    // Counts that add up to more than the records there are stop at the last record, so any later
    // file gets an empty slice.
    const std::size_t end = std::min(first + count, data.channels.size());
    // Every record of the slice is compared with its first one. For example, with 2 records whose
    // channel 46 is -1 at records 3 and 4, file 1 is flat.
    if (end - first >= 2 &&
        std::all_of(
            data.channels.begin() + first + 1, data.channels.begin() + end,
            [&](const ChannelValues& record) { return record[c] == data.channels[first][c]; })) {
      flat.push_back(f);
    }
    // The next file's slice begins where this one ended.
    first = end;
  }
  return flat;
}

}  // namespace

std::string short_file_name(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  const std::size_t dot = base.find_last_of('.');
  // dot > 0 keeps a name that only begins with a dot, such as ".hidden", whole.
  if (dot != std::string::npos && dot > 0) base.resize(dot);
  return base;
}

std::vector<std::string> distinct_file_names(const std::vector<PlotFile>& files) {
  std::vector<std::string> names;
  for (const PlotFile& file : files) names.push_back(short_file_name(file.name));
  // With no name or a single name, no beginning is shared, so nothing is cut.
  if (names.size() < 2) return names;
  // The bytes every name begins with, then back to just after a separator
  // in them; a name left empty keeps them all.
  std::size_t shared = names.front().size();
  // Each name shortens the shared length to where it first differs from the first name. The
  // compared span is limited to the shorter length, so the comparison never runs past either name.
  for (const std::string& name : names) {
    const auto [differs, _] = std::mismatch(
        name.begin(), name.begin() + std::min(shared, name.size()), names.front().begin());
    shared = static_cast<std::size_t>(differs - name.begin());
  }
  // The cut is at the last separator inside the shared bytes. For "lab-run01", "lab-run02" and
  // "lab-run10", the shared bytes are "lab-run" and the cut is at the "-" at index 3, which leaves
  // "run01".
  const std::size_t cut = names.front().substr(0, shared).find_last_of("_-. ");
  if (cut == std::string::npos) return names;
  for (const std::string& name : names) {
    // If the cut would leave a name empty, every name keeps its beginning. With "a_" and "a_b",
    // cut + 1 is 2, the size of "a_".
    if (name.size() == cut + 1) return names;
  }
  for (std::string& name : names) name.erase(0, cut + 1);
  return names;
}

std::string flat_channel_names(const PlotData& data, const PlotSummary& summary) {
  std::string names;
  for (int c = 0; c < channel_count; ++c) {
    if (!summary.flat[c] && summary.flat_in_files[c].empty()) continue;
    names += (names.empty() ? "ch" : ", ch") + std::to_string(c + 1);
    // A channel flat throughout lists no files.
    if (summary.flat[c]) continue;
    std::string files;
    for (const std::size_t f : summary.flat_in_files[c]) {
      files += (files.empty() ? "" : ", ") + short_file_name(data.files[f].name);
    }
    names += " (" + files + ")";
  }
  return names;
}

PlotSummary summarize(const PlotData& data) {
  PlotSummary summary;
  // The ranges start at the first record rather than at 0. With no records they stay 0.
  if (!data.channels.empty()) {
    for (int c = 0; c < channel_count; ++c) {
      summary.values[c] = {data.channels.front()[c], data.channels.front()[c]};
    }
  }
  for (const ChannelValues& record : data.channels) {
    for (int c = 0; c < channel_count; ++c) {
      summary.values[c].low = std::min(summary.values[c].low, record[c]);
      summary.values[c].high = std::max(summary.values[c].high, record[c]);
    }
  }
  for (int c = 0; c < channel_count; ++c) {
    // A single record never makes a channel flat.
    summary.flat[c] = data.channels.size() >= 2 && summary.values[c].low == summary.values[c].high;
    // Per-file flatness is only sought for channels not flat throughout, so a channel flat
    // throughout keeps an empty file list.
    if (!summary.flat[c]) summary.flat_in_files[c] = files_flat_in(data, c);
    // Each channel is counted once, whether it is flat throughout or only in some files.
    if (summary.flat[c] || !summary.flat_in_files[c].empty()) ++summary.flat_channels;
    const ValueRange& range = summary.values[c];
    // Channel 0 seeds the common range, and the later channels widen it.
    summary.all_values.low = c == 0 ? range.low : std::min(summary.all_values.low, range.low);
    summary.all_values.high = c == 0 ? range.high : std::max(summary.all_values.high, range.high);
  }

  bool first = true;
  // The first time taken sets both ends, so an empty input with no files leaves 0..0. The
  // comparisons are done in 64 bits.
  auto take = [&](std::int32_t time) {
    summary.time.low = first ? time : std::min<std::int64_t>(summary.time.low, time);
    summary.time.high = first ? time : std::max<std::int64_t>(summary.time.high, time);
    first = false;
  };
  for (std::int32_t time : data.times) take(time);
  for (const PlotFile& file : data.files) take(file.start_time);
  return summary;
}

}  // namespace plot
