#include "records/file_check.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "datafiles/measurement_file.h"
#include "platform/messages.h"
#include "records/catalog_message.h"
#include "records/file_reading.h"
#include "records/read_failure_place.h"
#include "records/record_store.h"
#include "textio/runtime.h"
#include "textio/units.h"

namespace records {
namespace {

using datafiles::measurement_unit;

// A FIFO, a device or a socket is not read: it may keep its reader waiting
// for ever, and no merge of it would be a merge of a measurement file.
void note_not_disk_file(FileResult& result) {
  result.message = textio::msg::open_failure;
  result.findings.push_back(
      {true,
       std::nullopt,
       platform::tr("not a regular file (a FIFO, a device or a socket): it is not read"),
       {},
       {}});
}

// The time values of a file that the merge's shift, as file `position`,
// takes past 2147483647: the sum wraps round (in 32 bits, as the merge
// computes it) to a large negative time. A warning at the first of them.
void note_wrapping_times(int position, std::int32_t count, const FileReading& reading,
                         FileResult& result) {
  const std::int64_t shift = std::int64_t{time_shift} * (position - 1);
  const std::int64_t largest = std::numeric_limits<std::int32_t>::max() - shift;
  std::int32_t first = 0;
  int later = 0;
  for (std::int32_t r = 1; r <= count; ++r) {
    if (file_time(r) <= largest) continue;
    if (first == 0) {
      first = r;
    } else {
      ++later;
    }
  }
  if (first == 0) return;
  const std::int32_t time = file_time(first);
  result.findings.push_back(
      warning(reading.time_place(first),
              platform::tr("time value %s of record %s goes past 2147483647 when the merge "
                           "shifts it as file %s, and wraps round to %s",
                           {time, first, position, shifted_time(position, time)}) +
                  later_records(later)));
}

}  // namespace

ListCheck::ListCheck(platform::FileSystem& files, const platform::Environment& environment)
    : replaced_(textio::runtime()) {
  textio::Runtime runtime;
  runtime.files = &files;
  runtime.environment = &environment;
  runtime.failure_sink = throw_failure;
  textio::reset_units();
  textio::install_runtime(runtime);
}

ListCheck::~ListCheck() {
  textio::reset_units();
  textio::install_runtime(replaced_);
}

MergedRecords ListCheck::merged_records() const {
  // A merge that overflowed has counted the record that did not fit.
  return MergedRecords(std::min(merged_count_, merged_capacity));
}

FileResult ListCheck::check_merged_file(const ListedFile& file) {
  ++position_;
  FileResult result;
  FileReading reading(result, merged_store);
  if (!reading.open(file.host_path)) return result;
  if (!file.standard_input && !textio::connected_to_disk_file(measurement_unit)) {
    FileReading::close_unread();
    note_not_disk_file(result);
    return result;
  }
  if (!reading.read()) return result;
  merged_count_ = std::max(result.record_count, 0);
  total_records_ = merged_count_;
  if (merged_count_ > 0) {
    result.first_time = result.first_merged_time = merged_time(1);
    result.last_time = merged_time(merged_count_);
  }
  return result;
}

FileResult ListCheck::check_next(const ListedFile& file) {
  ++position_;
  FileResult result;
  if (file.kind == platform::EntryKind::special_file && !file.standard_input) {
    note_not_disk_file(result);
    return result;
  }
  FileReading reading(result);
  if (!reading.open(file.host_path)) return result;
  // The listing may have been wrong, or there was none: looked at again
  // now that it is open (which did not wait).
  if (!file.standard_input && !textio::connected_to_disk_file(measurement_unit)) {
    FileReading::close_unread();
    note_not_disk_file(result);
    return result;
  }
  if (const std::optional<platform::FileIdentity> identity =
          textio::file_identity(measurement_unit)) {
    // The first name a file was checked under is the one kept.
    const auto [earlier, first] = seen_.try_emplace(*identity, file.shown_name);
    if (!first) {
      result.findings.push_back(
          warning({1, 1}, platform::tr("the same file as %s", {earlier->second})));
    }
  }
  if (!reading.read()) return result;
  const std::int32_t count = result.record_count;
  if (count <= 0) return result;

  result.first_time = file_time(1);
  result.last_time = file_time(count);
  result.first_merged_time = shifted_time(position_, result.first_time);
  note_wrapping_times(position_, count, reading, result);
  if (!merge_full_) {
    const std::int32_t before = merged_count_;
    try {
      append_file_records(position_, count, merged_count_);
    } catch (const TakenFailure& failure) {
      // The record that would be number 1001 of the merge.
      merge_full_ = true;
      const std::int32_t r = merged_count_ - before;
      result.message = failure.code;
      result.findings.push_back({true,
                                 reading.time_place(r),
                                 catalog_message(failure.code),
                                 merge_full_where(r, merged_count_),
                                 {}});
      return result;
    }
  }
  total_records_ += count;
  return result;
}

}  // namespace records
