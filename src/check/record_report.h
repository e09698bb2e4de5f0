// `mapmerge --check --record=RECORD`: whether the files of a merge's record
// (commands/merge_record.h) are still those the merge read and wrote. One
// line per file on standard output, its path escaped, then a line that
// counts the files not as recorded.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "commands/merge_record.h"
#include "commands/record_check.h"

namespace check {

// The report's lines for a record read from `record_name` and compared
// with the disk.
std::string record_report(std::string_view record_name, const commands::MergeRecord& record,
                          const commands::RecordCheck& check);

// Reads the record at a host path ("-": standard input), compares its files
// with the disk and writes the report with `out`; a record that cannot be
// read, or is no merge's record, gets one line with `error`. Returns the
// exit status: 0 when every file is as recorded, 1 otherwise.
int check_merge_record(std::string_view record_name,
                       const std::function<void(std::string_view)>& out,
                       const std::function<void(std::string_view)>& error);

}  // namespace check
