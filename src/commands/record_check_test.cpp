/*
 * Tests check_record against a fake disk. record_of gives two inputs with paths, a standard input
 * "-" with an empty path, and an output at the given path; disk turns a map of path to hash into
 * the digest function. One test runs a table of disks through the states and counts, and the other
 * checks the fields taken from the record and from the reading.
 */
#include "commands/record_check.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace commands {
namespace {

using platform::FileDigest;
using platform::FileError;
using platform::FileErrorKind;

MergeRecord record_of(std::string output_path) {
  MergeRecord record;
  record.inputs = {
      {"run01.txt", "/lab/run01.txt", 10, "aa", 1, 0, 0, 0},
      {"run02.txt", "/lab/run02.txt", 20, "bb", 1, 0, 0, 40000},
      {"-", "", 0, "", 1, 0, 0, 80000},
  };
  // An empty output_path makes the output a standard stream too.
  record.output = {"all.txt", std::move(output_path), "merged", 3, 30, "cc"};
  return record;
}

// The disk as a table of path to digest; a path not in it is gone.
auto disk(std::map<std::string, std::string> digests) {
  return [digests](std::string_view path) {
    const auto found = digests.find(std::string(path));
    FileDigest digest;
    if (found == digests.end()) {
      // A path not in the map reads as an error, which check_record turns into missing.
      digest.error = FileError::made_up(FileErrorKind::file_not_found);
    } else {
      digest.size = 1;
      digest.sha256 = found->second;
    }
    return digest;
  };
}

TEST(RecordCheck, EachFileIsUnchangedChangedMissingOrNotKept) {
  const MergeRecord record = record_of("/lab/all.txt");
  // In the third case run01 is absent, so it is missing, and all.txt hashes to c2 against the
  // recorded cc, so it is changed: one of each.
  const struct {
    std::map<std::string, std::string> disk;
    std::vector<FileState> states;  // run01, run02, -, all.txt
    int changed;
    int missing;
  } cases[] = {
      {{{"/lab/run01.txt", "aa"}, {"/lab/run02.txt", "bb"}, {"/lab/all.txt", "cc"}},
       {FileState::unchanged, FileState::unchanged, FileState::not_kept, FileState::unchanged},
       0,
       0},
      {{{"/lab/run01.txt", "aa"}, {"/lab/run02.txt", "b2"}, {"/lab/all.txt", "cc"}},
       {FileState::unchanged, FileState::changed, FileState::not_kept, FileState::unchanged},
       1,
       0},
      {{{"/lab/run02.txt", "bb"}, {"/lab/all.txt", "c2"}},
       {FileState::missing, FileState::unchanged, FileState::not_kept, FileState::changed},
       1,
       1},
  };
  for (const auto& c : cases) {
    const RecordCheck check = check_record(record, disk(c.disk));
    ASSERT_EQ(check.files.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(check.files[i].state, c.states[i]) << "file " << i;
    }
    EXPECT_EQ(check.changed, c.changed);
    EXPECT_EQ(check.missing, c.missing);
    // This is always 3, because the standard input has no path, so only run01, run02 and all.txt
    // are counted, whatever their state.
    EXPECT_EQ(check.checked, 3);
    EXPECT_EQ(check.as_recorded(), c.changed == 0 && c.missing == 0);
  }
}

TEST(RecordCheck, FilesKeepTheirPlaceAndWhatTheRecordSays) {
  const MergeRecord record = record_of("");
  // run01 reads back as zz against aa, run02 is absent and the output has no path, so checked is
  // 2.
  const RecordCheck check = check_record(record, disk({{"/lab/run01.txt", "zz"}}));
  EXPECT_EQ(check.files[0].input, 1);
  EXPECT_EQ(*check.files[0].recorded_sha256, "aa");
  EXPECT_EQ(check.files[0].now.sha256, "zz");
  EXPECT_EQ(check.files[0].recorded_size, 10u);
  EXPECT_EQ(check.files[1].now.error.kind, FileErrorKind::file_not_found);
  EXPECT_EQ(check.files[3].input, 0);
  EXPECT_EQ(*check.files[3].name, "all.txt");
  // Standard output was not kept: nothing to read again.
  EXPECT_EQ(check.files[3].state, FileState::not_kept);
  EXPECT_EQ(check.checked, 2);
}

}  // namespace
}  // namespace commands
