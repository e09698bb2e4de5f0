// What a picture of a merge shows: the merged records laid on the time axis
// as the merge lays them, and where each file begins. Filled by the loader,
// drawn by the picture; it holds no file and knows no format.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace plot {

inline constexpr int channel_count = 64;

using ChannelValues = std::array<std::int32_t, channel_count>;

struct PlotFile {
  std::string name;  // as shown in the picture: UTF-8, escaped
  // Where the file begins on the time axis: its first record's time in the
  // merge (for a file without records, where its first record would lie).
  std::int32_t start_time = 0;
  std::int32_t record_count = 0;
};

// How the panels are scaled vertically: each to its own channel's range
// (small movements show), or all to the range of every channel (a noise
// channel then looks like noise beside the signals).
enum class Scale { own, common };

struct PlotData {
  std::string title;  // UTF-8, escaped; empty: the picture names the files
  Scale scale = Scale::own;
  // One entry per merged record, in the merge's order.
  std::vector<std::int32_t> times;
  std::vector<ChannelValues> channels;
  std::vector<PlotFile> files;  // in the merge's order
};

// The lowest and highest value of one channel over all records; `low` and
// `high` are 0 when there are no records.
struct ValueRange {
  std::int32_t low = 0;
  std::int32_t high = 0;
};

// The earliest and the latest of the record times and the file starts (a
// merge's times may wrap in 32 bits and need not rise, so neither end is
// taken from the record order).
struct TimeRange {
  std::int64_t low = 0;
  std::int64_t high = 0;
};

// Ranges of all channels, the time range, and which channels are flat.
struct PlotSummary {
  std::array<ValueRange, channel_count> values{};
  ValueRange all_values;  // over every channel: the common scale
  TimeRange time;
  // A channel is flat when it holds one value in every record, of two or
  // more: a lead that came off. (One record tells nothing either way.)
  std::array<bool, channel_count> flat{};
  // For a channel not flat throughout, the files (their indices in
  // PlotData::files) of two or more records through which it holds one
  // value: a lead that came off during one recording.
  std::array<std::vector<std::size_t>, channel_count> flat_in_files{};
  // The channels flat throughout or through one file at least: as many as
  // the picture shades.
  int flat_channels = 0;
};

PlotSummary summarize(const PlotData& data);

// The flat channels by number, each flat only in some files with those
// files' short names: "ch12, ch46 (run02)". Empty when none is flat.
std::string flat_channel_names(const PlotData& data, const PlotSummary& summary);

// A file's name as the list of flat channels gives it: without its folders
// and its extension ("run02" for "data/map/run02.txt").
std::string short_file_name(const std::string& name);

// Each file's name as its seam shows it where the whole name does not fit:
// without its extension, and without the beginning that every file's name
// shares up to a separator ("_", "-", ".", a blank), so that
// "2026-12-17_ecg_run01.txt" and "2026-12-17_ecg_run02.txt" are "run01"
// and "run02": what tells the files apart stays. A single file keeps its
// beginning.
std::vector<std::string> distinct_file_names(const std::vector<PlotFile>& files);

}  // namespace plot
