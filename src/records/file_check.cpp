#include "records/file_check.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include "datafiles/measurement_file.h"
#include "platform/messages.h"
#include "platform/resource_limits.h"
#include "records/catalog_message.h"
#include "records/read_failure_place.h"
#include "records/record_store.h"
#include "textio/record_input.h"
#include "textio/runtime.h"
#include "textio/units.h"

namespace records {
namespace {

using datafiles::measurement_unit;
using textio::InputPlace;

// A failure of the text I/O layer or of the stores, taken back as a value.
struct TakenFailure {
  textio::MessageCode code;
};

[[noreturn]] void throw_failure(const textio::Failure& failure) {
  throw TakenFailure{failure.code};
}

Finding warning(InputPlace place, std::string text) {
  return Finding{false, place, std::move(text), {}, {}};
}

// What a warning adds for the later records of a file that it holds for as
// well: "; 1 later record likewise"; nothing for 0.
std::string later_records(int count) {
  if (count == 0) return {};
  return platform::tr_n("; %s later record likewise", "; %s later records likewise", count,
                        {count});
}

// The column (from 1) of the first byte of a line from `from` on that is
// neither a blank nor a comma: text that a read statement has left there.
std::optional<std::size_t> column_of_text(std::string_view line, std::size_t from) {
  for (std::size_t i = from; i < line.size(); ++i) {
    if (line[i] != ' ' && line[i] != '\t' && line[i] != ',') return i + 1;
  }
  return std::nullopt;
}

// What is being read, for the place and the structure of a failure.
using Stage = ReadStage;

// The store a file is read into: the per-file store (a measurement file),
// or the merged store itself (a merged file, read back).
struct Store {
  std::int32_t& (*time)(int record);
  ChannelRow (*channels)(int record);
  int capacity;
};
constexpr Store file_store{file_time, file_channels, file_capacity};
constexpr Store merged_store{merged_time, merged_channels, merged_capacity};

// Reads one file as the merge does and notes what it finds.
class FileReading {
 public:
  explicit FileReading(FileResult& result, const Store& store = file_store)
      : result_(result), store_(store) {}

  // Opens the file at a host path on unit 7 for reading only; false, with
  // the error noted, when it cannot be opened. Memory the heap cannot give
  // while the file is opened or read is a failure of the file, as it is of a
  // merge (41); the noting of a failure is outside that.
  bool open(std::string_view host_path) {
    try {
      const platform::MemoryShortageScope shortage(textio::raise_out_of_memory);
      datafiles::open_measurement_file(host_path, textio::NameForm::host_path,
                                       datafiles::Opening::read_only);
      return true;
    } catch (const TakenFailure& failure) {
      note_failure(failure.code);
      tear_down();
      return false;
    }
  }

  // Reads the whole file; false, with the error noted, at the first failure.
  bool read() {
    try {
      const platform::MemoryShortageScope shortage(textio::raise_out_of_memory);
      read_records();
      note_values_left_over();
      stage_.part = Stage::Part::close;
      textio::disconnect_unit(measurement_unit);
      return true;
    } catch (const TakenFailure& failure) {
      note_failure(failure.code);
      tear_down();
      return false;
    }
  }

  // Closes a file that is opened but not to be read.
  static void close_unread() { tear_down(); }

  // Where record r's time value begins (r from 1, as read).
  InputPlace time_place(std::int32_t r) const {
    return time_places_.at(static_cast<std::size_t>(r - 1));
  }

 private:
  void read_records() {
    stage_.part = Stage::Part::count;
    std::int32_t& count = result_.record_count;
    datafiles::read_record_count(count);
    count_place_ = textio::last_value_place();
    if (count > 0) note_text_left_on_line(platform::tr("the count"));
    if (count <= 0) {
      result_.findings.push_back(warning(
          count_place_,
          platform::tr("count %s: the file adds no records, yet takes a place on the time axis",
                       {count})));
    }
    std::size_t order_warning = 0;  // index of the first time-order warning, 0 when none
    int more_out_of_order = 0;
    for (std::int32_t r = 1; r <= count; ++r) {
      stage_ = {Stage::Part::time, r};
      datafiles::read_time_value(store_.time(r));
      time_places_.push_back(textio::last_value_place());
      note_text_left_on_line(platform::tr("record %s's time value", {r}));
      if (r > 1 && store_.time(r) <= store_.time(r - 1)) {
        if (order_warning != 0) {
          ++more_out_of_order;
        } else {
          order_warning = result_.findings.size() + 1;
          result_.findings.push_back(warning(
              time_places_.back(),
              platform::tr("time value %s of record %s is not greater than the one before (%s)",
                           {store_.time(r), r, store_.time(r - 1)})));
        }
      }
      stage_ = {Stage::Part::channel, r};
      datafiles::read_channel_values(store_.channels(r));
      // After the last record, note_values_left_over looks further.
      if (r < count) {
        note_text_left_on_line(platform::tr("record %s's channel values", {r}));
      }
    }
    if (more_out_of_order > 0) {
      result_.findings[order_warning - 1].text += later_records(more_out_of_order);
    }
    if (more_left_on_lines_ > 0) {
      result_.findings[left_on_line_warning_ - 1].text +=
          platform::tr_n("; %s later line likewise", "; %s later lines likewise",
                         more_left_on_lines_, {more_left_on_lines_});
    }
  }

  // Text on the line of a statement after its last value: the next
  // statement begins on a new line, so a merge never reads it. The first
  // such line of a file is a warning, the later ones are counted in it.
  // `after` names the value read last ("the count").
  void note_text_left_on_line(const std::string& after) {
    const std::optional<std::size_t> column = column_of_text(
        textio::current_record(measurement_unit), textio::last_statement_end().column - 1);
    if (!column) return;
    if (left_on_line_warning_ != 0) {
      ++more_left_on_lines_;
      return;
    }
    left_on_line_warning_ = result_.findings.size() + 1;
    // TRANSLATORS: %s is "the count", "record 3's time value" or "record
    // 3's channel values".
    result_.findings.push_back(warning(
        {textio::current_line_number(measurement_unit), *column},
        platform::tr("text after %s is never read: the next read begins on a new line", {after})));
  }

  // Anything but blanks and commas after the last value read: the rest of
  // its line and every line up to the end of the file (or a line that marks
  // the end). The merge never reads it.
  void note_values_left_over() {
    std::size_t from = textio::last_statement_end().column - 1;
    for (;;) {
      if (const std::optional<std::size_t> column =
              column_of_text(textio::current_record(measurement_unit), from)) {
        const std::int32_t count = result_.record_count;
        result_.findings.push_back(warning(
            {textio::current_line_number(measurement_unit), *column},
            count > 0 ? platform::tr("values after the last record (%s) are never read", {count})
                      : platform::tr("values after the count are never read")));
        return;
      }
      if (textio::next_record(measurement_unit)) return;
      from = 0;
    }
  }

  // The failure's place, described as the box of a merge's failure
  // describes it to the operator.
  void note_failure(textio::MessageCode code) {
    ReadFailurePlace where = read_failure_place(code, stage_, result_.record_count, count_place_,
                                                store_.capacity == merged_capacity);
    result_.message = code;
    result_.findings.push_back(
        {true, where.place, catalog_message(code), std::move(where.where), std::move(where.note)});
  }

  // After a failure the unit is disconnected, so that the next file starts
  // clean; a failing close changes nothing more.
  static void tear_down() {
    try {
      textio::disconnect_unit(measurement_unit);
    } catch (const TakenFailure&) {
    }
  }

  FileResult& result_;
  const Store& store_;
  Stage stage_;
  InputPlace count_place_;
  std::vector<InputPlace> time_places_;
  // Index of the warning of text left on a line, plus 1; 0 when none.
  std::size_t left_on_line_warning_ = 0;
  int more_left_on_lines_ = 0;
};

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
