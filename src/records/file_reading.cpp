#include "records/file_reading.h"

#include <optional>
#include <utility>

#include "datafiles/measurement_file.h"
#include "platform/messages.h"
#include "platform/resource_limits.h"
#include "records/catalog_message.h"
#include "textio/failure.h"
#include "textio/record_input.h"
#include "textio/units.h"

namespace records {
namespace {

using datafiles::measurement_unit;

// The column (from 1) of the first byte of a line from `from` on that is
// neither a blank nor a comma: text that a read statement has left there.
std::optional<std::size_t> column_of_text(std::string_view line, std::size_t from) {
  for (std::size_t i = from; i < line.size(); ++i) {
    if (line[i] != ' ' && line[i] != '\t' && line[i] != ',') return i + 1;
  }
  return std::nullopt;
}

}  // namespace

void throw_failure(const textio::Failure& failure) {
  throw TakenFailure{failure.code};
}

Finding warning(textio::InputPlace place, std::string text) {
  return Finding{false, place, std::move(text), {}, {}};
}

std::string later_records(int count) {
  if (count == 0) return {};
  return platform::tr_n("; %s later record likewise", "; %s later records likewise", count,
                        {count});
}

bool FileReading::open(std::string_view host_path) {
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

bool FileReading::read() {
  try {
    const platform::MemoryShortageScope shortage(textio::raise_out_of_memory);
    read_records();
    note_values_left_over();
    stage_.part = ReadStage::Part::close;
    textio::disconnect_unit(measurement_unit);
    return true;
  } catch (const TakenFailure& failure) {
    note_failure(failure.code);
    tear_down();
    return false;
  }
}

void FileReading::close_unread() {
  tear_down();
}

void FileReading::read_records() {
  stage_.part = ReadStage::Part::count;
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
    stage_ = {ReadStage::Part::time, r};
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
    stage_ = {ReadStage::Part::channel, r};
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
        platform::tr_n("; %s later line likewise", "; %s later lines likewise", more_left_on_lines_,
                       {more_left_on_lines_});
  }
}

// Text on the line of a statement after its last value: the next
// statement begins on a new line, so a merge never reads it. The first
// such line of a file is a warning, the later ones are counted in it.
// `after` names the value read last ("the count").
void FileReading::note_text_left_on_line(const std::string& after) {
  const std::optional<std::size_t> column = column_of_text(textio::current_record(measurement_unit),
                                                           textio::last_statement_end().column - 1);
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
void FileReading::note_values_left_over() {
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
void FileReading::note_failure(textio::MessageCode code) {
  ReadFailurePlace where = read_failure_place(code, stage_, result_.record_count, count_place_,
                                              store_.capacity == merged_capacity);
  result_.message = code;
  result_.findings.push_back(
      {true, where.place, catalog_message(code), std::move(where.where), std::move(where.note)});
}

// After a failure the unit is disconnected, so that the next file starts
// clean; a failing close changes nothing more.
void FileReading::tear_down() {
  try {
    textio::disconnect_unit(measurement_unit);
  } catch (const TakenFailure&) {
  }
}

}  // namespace records
