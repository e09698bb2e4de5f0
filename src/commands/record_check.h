// Comparing the files of a merge's record with the files as they are now
// (`mapmerge --check --record=FILE`): each input and the output is read
// again by its absolute path and its SHA-256 compared with the recorded
// one. Pure: the reading is passed in, so tables of cases need no disk.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/merge_record.h"
#include "platform/sha256.h"

namespace commands {

enum class FileState {
  unchanged,  // the same bytes as at the merge
  changed,    // other bytes
  missing,    // cannot be read (gone, or not a file any more)
  not_kept,   // standard input or output: there is nothing to read again
};

struct CheckedFile {
  int input = 0;                      // the position among the inputs, from 1; 0 for the output
  const std::string* name = nullptr;  // as given at the merge
  const std::string* path = nullptr;  // empty for a standard stream
  FileState state = FileState::unchanged;
  std::uint64_t recorded_size = 0;
  const std::string* recorded_sha256 = nullptr;
  platform::FileDigest now;  // what reading it again gave
};

struct RecordCheck {
  std::vector<CheckedFile> files;  // the inputs in order, then the output
  int changed = 0;
  int missing = 0;
  int checked = 0;  // files read again (every one but the standard streams)

  bool as_recorded() const { return changed == 0 && missing == 0; }
};

// Reads every file of `record` that has a path with `digest` and compares.
// The result points into `record`, which must outlive it.
RecordCheck check_record(const MergeRecord& record,
                         const std::function<platform::FileDigest(std::string_view)>& digest);

}  // namespace commands
