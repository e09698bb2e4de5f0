// Where in a measurement file a failure of its read statements lies, in the
// words of the file's structure: "at the count", "at record 3's time value",
// "at record 3's channel 17", with the line and column of the value. The
// check of files reports it beside each error, and the dialog's box of a
// failure tells the operator the same: one description for both.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "textio/input_place.h"
#include "textio/message_code.h"

namespace records {

// What was being read of a measurement file.
struct ReadStage {
  enum class Part { open, count, time, channel, close } part = Part::open;
  std::int32_t record = 0;  // from 1, for a time value or channel values
};

struct ReadFailurePlace {
  // The line and byte column of the value concerned; none when the file
  // could not be opened or closed.
  std::optional<textio::InputPlace> place;
  // Where in the file's structure it lies: "at record 3's channel 17"; for
  // a count beyond the store, the count, the record and the limit.
  std::string where;
  // What it suggests the file is ("this looks like a merged file ..."),
  // mostly empty.
  std::string note;
};

// The place of a failure raised while the stage was read, right after it
// (the reader's places are those of the failing statement). `count` is the
// file's record count as read, `count_place` where it stands.
// `merged_file` when the file is read back as a merged file, into the
// merged store: its count is held to that store's limit.
ReadFailurePlace read_failure_place(textio::MessageCode code, const ReadStage& stage,
                                    std::int32_t count, textio::InputPlace count_place,
                                    bool merged_file = false);

// A record that the merge cannot hold any more: record `record` of the
// file would be record `merged_record` of the merge.
std::string merge_full_where(std::int32_t record, std::int32_t merged_record);

}  // namespace records
