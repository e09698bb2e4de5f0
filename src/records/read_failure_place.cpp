/*
 * Turns the stage that a failing read had reached into a ReadFailurePlace. The place starts as the
 * reader's last value place and is dropped for open and close. For an array-bounds failure at a
 * time value, the place moves to the count, and the where text names the count, the record and the
 * store's limit.
 */
#include "records/read_failure_place.h"

#include <algorithm>

#include "platform/messages.h"
#include "records/record_store.h"
#include "textio/free_reader.h"

namespace records {

ReadFailurePlace read_failure_place(textio::MessageCode code, const ReadStage& stage,
                                    std::int32_t count, textio::InputPlace count_place,
                                    bool merged_file) {
  ReadFailurePlace out{textio::last_value_place(), {}, {}};
  const std::int32_t record = stage.record;
  switch (stage.part) {
    case ReadStage::Part::open:
    case ReadStage::Part::close:
      out.place.reset();
      break;
    case ReadStage::Part::count:
      out.where = platform::tr("at the count");
      break;
    case ReadStage::Part::time:
      // An array-bounds failure at a time value means the record number passed the store's
      // capacity, so the count read earlier is blamed at its own place: a count of 250 fails at
      // record 201 of the 200-record file store.
      if (code == textio::msg::array_bounds) {
        out.place = count_place;
        out.where =
            merged_file
                ? platform::tr(
                      "at the count, %s: record %s is more than the %s records a merged file may "
                      "hold",
                      {count, record, merged_capacity})
                : platform::tr(
                      "at the count, %s: record %s is more than the %s records a file may hold",
                      {count, record, file_capacity});
        // More than a recording holds, yet no more than a merge writes:
        // most likely an earlier merge's output lying among the
        // measurement files, not a broken recording.
        if (!merged_file && count <= merged_capacity) {
          out.note = platform::tr(
              "this looks like a merged file (a merge writes up to %s records), not a "
              "measurement file",
              {merged_capacity});
        }
      } else {
        out.where = platform::tr("at record %s's time value", {record});
      }
      break;
    case ReadStage::Part::channel:
      // std::max keeps the channel shown at 1 or above when the reader's item number is 0.
      out.where = platform::tr("at record %s's channel %s",
                               {record, std::max(textio::current_item_number(), 1)});
      break;
  }
  return out;
}

std::string merge_full_where(std::int32_t record, std::int32_t merged_record) {
  return platform::tr("at record %s: it would be record %s of the merge, which holds at most %s",
                      {record, merged_record, merged_capacity});
}

}  // namespace records
