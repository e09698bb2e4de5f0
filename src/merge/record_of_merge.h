// The record of one --merge run (commands/merge_record.h), gathered from
// what the run knows: the files as given and what the check found in
// each, and the output's bytes. Each input with a path is read once more
// for its size and digest; the output's digest is that of the bytes
// written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "commands/merge_record.h"
#include "merge/output_text.h"
#include "records/file_check.h"

namespace merge {

struct RunFacts {
  std::vector<std::string> files;            // as given, "-" for standard input
  std::vector<records::FileResult> results;  // the check of each, in order
  std::string output;                        // as given, "-" for standard output
  Format format = Format::merged;
  std::int32_t record_count = 0;
  std::string_view bytes;  // the output as written
  std::string_view version;
  std::int64_t made = 0;  // seconds since 1970-01-01 00:00 UTC
};

commands::MergeRecord record_of_merge(const RunFacts& run);

// The time shift the merge gives the file at `position` (from 1), wrapped
// round as the merge's 32-bit addition wraps it.
std::int32_t shift_at(int position);

}  // namespace merge
