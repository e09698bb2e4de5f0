// Checking a list of measurement files without merging them: each file is
// read into the per-file store with the read statements of the merge, and
// appended to the merged store as the file at its position in the list, so
// that a file fails here exactly when a merge of it fails, with the same
// message. Files are only read, and without a lock: nothing is changed or
// created, and no merge is kept out. A file that is not a disk file is not
// read (a FIFO or a device may keep its reader waiting for ever), unless it
// is standard input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/environment.h"
#include "platform/file_system.h"
#include "records/record_store.h"
#include "textio/free_reader.h"
#include "textio/message_code.h"
#include "textio/runtime.h"

namespace records {

// One problem of a file: an error (the merge's failure) or a warning (what
// merges but is probably a mistake).
struct Finding {
  bool error = false;
  // The line and byte column of the value concerned; none when the file
  // could not be opened or closed.
  std::optional<textio::InputPlace> place;
  // For an error the merge's message text without unit and file, followed
  // by its number: "list-directed I/O syntax error (59)"; for a file that
  // is not read, why.
  std::string text;
  // For an error, where in the file's structure it lies: "at the count",
  // "at record 3's time value", "at record 3's channel 17".
  std::string where;
  // For an error, what it suggests the file is, shown under `where` ("this
  // looks like a merged file ..."); mostly empty.
  std::string note;
};

// A file of the list.
struct ListedFile {
  // The name the report shows, already escaped (commands/shown_name.h).
  std::string shown_name;
  // The host path it is opened by, byte for byte.
  std::string host_path;
  // What a folder listing found there; a special file is not even opened.
  platform::EntryKind kind = platform::EntryKind::unknown;
  // Standard input ("-"): read whatever it is, a pipe or a terminal too.
  bool standard_input = false;
};

struct FileResult {
  std::vector<Finding> findings;  // in the order found
  // The error's message; none (success) when the file merges. A file that
  // is not read because it is not a disk file has an open failure's (its
  // finding shows none: a merge would not fail so).
  textio::MessageCode message;
  std::int32_t record_count = 0;
  // For a file that merges with at least one record: its first and last
  // time values, and the first one as the merge gives it at this position.
  std::int32_t first_time = 0;
  std::int32_t last_time = 0;
  std::int32_t first_merged_time = 0;
};

// Checks the files of one list in order. Installs a text I/O runtime of its
// own on the file system and the environment for its lifetime, in which
// every failure comes back to it instead of ending the run, and puts the
// runtime it replaced back when it ends: one list check after another, or
// a check inside a test's runtime, each finds the runtime it expects.
class ListCheck {
 public:
  ListCheck(platform::FileSystem& files, const platform::Environment& environment);
  ~ListCheck();
  ListCheck(const ListCheck&) = delete;
  ListCheck& operator=(const ListCheck&) = delete;

  // Checks the next file of the list.
  FileResult check_next(const ListedFile& file);

  // Reads a merged file (a merge's output: up to 1000 records, its times
  // shifted already) straight into the merged store, as the only file of
  // the list, to be looked at as the merge that wrote it; its records are
  // then the merged records. Its times are taken as they are.
  FileResult check_merged_file(const ListedFile& file);

  // Records of the files that would merge, in all (the merge holds at most
  // 1000).
  std::int64_t total_records() const { return total_records_; }

  // The merged records of the files checked so far, in order: when every
  // one of them would merge, the records a merge of them writes.
  MergedRecords merged_records() const;

 private:
  textio::Runtime replaced_;
  int position_ = 0;  // of the last file checked, from 1
  std::int32_t merged_count_ = 0;
  bool merge_full_ = false;  // a file has brought more records than the merge holds
  std::int64_t total_records_ = 0;
  // Each file checked, by identity, with the name it was first checked
  // under: looked up in one step, so that a folder of 100,000 files is not
  // compared pair by pair.
  // The inode mixed with the device, so that the files of one folder (one
  // device, inodes close together) and of several devices spread alike.
  struct IdentityHash {
    std::size_t operator()(const platform::FileIdentity& identity) const noexcept {
      return identity.inode ^ (identity.device * 0x9E3779B97F4A7C15u);
    }
  };
  std::unordered_map<platform::FileIdentity, std::string, IdentityHash> seen_;
};

}  // namespace records
