/*
 * Tests record_report by running commands::check_record over one fixed record of three inputs and
 * an output, with a fake disk built from a map of paths to digests. Each case gives the files the
 * fake disk holds and the exact report expected. The record name "rec\n.json" holds a line feed,
 * and the expected head line shows it escaped.
 */
#include "check/record_report.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>

namespace check {
namespace {

using commands::FileState;

// A record of three inputs (the third standard input) and an output, and
// its check with each file in a given state.
TEST(RecordReport, SaysOfEachFileWhetherItIsAsRecordedThenCounts) {
  commands::MergeRecord record;
  record.version = "0.1.0";
  record.made = "2026-12-17T22:31:07Z";
  record.inputs = {{"run01.txt", "/lab/run01.txt", 10, "aa", 1, 0, 0, 0},
                   {"run\n02.txt", "/lab/run\n02.txt", 20, "bb", 1, 0, 0, 40000},
                   {"-", "", 0, "", 1, 0, 0, 80000}};
  record.output = {"all.txt", "/lab/all.txt", "merged", 3, 30, "cc"};
  // Builds a digest function for check_record: a path missing from the map gets an ENOENT error,
  // and a present path gets size 21 and its mapped digest. The first case still expects run01.txt
  // unchanged, though its recorded size is 10.
  const auto disk = [](std::map<std::string, std::string> digests) {
    return [digests](std::string_view path) {
      platform::FileDigest digest;
      const auto found = digests.find(std::string(path));
      if (found == digests.end()) {
        digest.error = platform::FileError::from_errno(ENOENT);
      } else {
        digest.size = 21;
        digest.sha256 = found->second;
      }
      return digest;
    };
  };
  const std::string head =
      "checking the record rec\\n.json, made 2026-12-17T22:31:07Z by mapmerge 0.1.0\n";
  // The second case drops all.txt and gives input 2 the digest "b2". That makes 1 changed plus 1
  // missing, so "2 of 3". Standard input is not kept, so it is left out of the 3 checked.
  const struct {
    std::map<std::string, std::string> disk;
    std::string lines;
  } cases[] = {
      {{{"/lab/run01.txt", "aa"}, {"/lab/run\n02.txt", "bb"}, {"/lab/all.txt", "cc"}},
       head + "/lab/run01.txt: input 1: unchanged\n"
              "/lab/run\\n02.txt: input 2: unchanged\n"
              "standard input: input 3: not kept, so not checked\n"
              "/lab/all.txt: output: unchanged\n"
              "3 files checked, all as recorded\n"},
      {{{"/lab/run01.txt", "aa"}, {"/lab/run\n02.txt", "b2"}},
       head + "/lab/run01.txt: input 1: unchanged\n"
              "/lab/run\\n02.txt: input 2: changed since the merge (20 bytes then, 21 now; SHA-256 "
              "now b2)\n"
              "standard input: input 3: not kept, so not checked\n"
              "/lab/all.txt: output: missing (No such file or directory)\n"
              "2 of 3 files not as recorded: 1 changed, 1 missing\n"},
  };
  // Every case checks the same record again against its own fake disk.
  for (const auto& c : cases) {
    const commands::RecordCheck check = commands::check_record(record, disk(c.disk));
    EXPECT_EQ(record_report("rec\n.json", record, check), c.lines);
  }
}

}  // namespace
}  // namespace check
