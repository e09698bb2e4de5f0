/*
 * Tests the merge command's option parsing and its per-file checking and merging, run against a
 * fake file system and environment. The option tests pass argument lists to parse_options and
 * compare either the Options it builds or the error text it writes. The MergeFilesTest fixture
 * runs merge_files and gathers every report line into one string, so a test can compare the whole
 * report along with the counts and output bytes. Each test adds its files to the fake file system
 * before merging.
 */
#include "merge/merge_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/fake_file_system.h"

namespace merge {
namespace {

// A file of `count` records with times 0, 10, 20, ... and 64 values of 7.
std::string good_file(int count) {
  // The count line comes first, then one time line and one values line per record: good_file(2)
  // gives "2\n0\n64*7\n10\n64*7\n".
  std::string bytes = std::to_string(count) + "\n";
  for (int r = 0; r < count; ++r) bytes += std::to_string(r * 10) + "\n64*7\n";
  return bytes;
}

TEST(MergeOptions, ReadFromTheArguments) {
  std::string error;
  // Options and operands may be mixed, and a lone "-" is an operand; after "--", "-o" and "--x"
  // are operands too, and all operands keep their given order.
  const std::optional<Options> options =
      parse_options(std::vector<std::string_view>{"a.txt", "--format=csv", "-o", "out.csv",
                                                  "--force", "-", "--", "-o", "--x"},
                    error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->output, "out.csv");
  EXPECT_TRUE(options->force);
  EXPECT_EQ(options->format, Format::csv);
  EXPECT_EQ(options->files, (std::vector<std::string>{"a.txt", "-", "-o", "--x"}));

  // With no --format and output "-", the name has no dot, so the merged layout is chosen; --force
  // was not given, so force stays false.
  const std::optional<Options> plain =
      parse_options(std::vector<std::string_view>{"-o", "-", "a.txt"}, error);
  ASSERT_TRUE(plain) << error;
  EXPECT_EQ(plain->output, "-");
  EXPECT_FALSE(plain->force);
  EXPECT_EQ(plain->format, Format::merged);
}

// Without --format, an output named *.csv is CSV, as --plot chooses its
// format by the extension; a --format given wins.
TEST(MergeOptions, FormatByTheOutputsNameUnlessGiven) {
  const struct {
    std::vector<std::string_view> arguments;
    Format format;
  } cases[] = {
      {{"-o", "a.csv", "x"}, Format::csv},
      {{"-o", "dir/b.CSV", "x"}, Format::csv},
      {{"-o", "c.txt", "x"}, Format::merged},
      {{"-o", "csv", "x"}, Format::merged},
      {{"-o", "d.csv/e", "x"}, Format::merged},
      {{"-o", "-", "x"}, Format::merged},
      {{"--format=merged", "-o", "f.csv", "x"}, Format::merged},
      {{"--format=csv", "-o", "g.txt", "x"}, Format::csv},
  };
  // format_by_name looks only past the last "." or "/". So "d.csv/e" ends at the slash and is not
  // CSV, "csv" has neither character, and ".CSV" matches because case is ignored.
  for (const auto& c : cases) {
    std::string error;
    const std::optional<Options> options = parse_options(c.arguments, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->format, c.format) << c.arguments[1] << " " << c.arguments[2];
  }
}

TEST(MergeOptions, TheRecordAndWhereItMayGo) {
  std::string error;
  // A record may go to a file while the output goes to standard output; only both on "-" is
  // refused.
  const std::optional<Options> options =
      parse_options(std::vector<std::string_view>{"--record=r.json", "-o", "-", "x"}, error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->record, "r.json");
  EXPECT_FALSE(parse_options(std::vector<std::string_view>{"--record=-", "-o", "-", "x"}, error));
  EXPECT_EQ(error, "the output and the record cannot both go to standard output");
}

TEST(MergeOptions, WrongCommandLinesSayWhy) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string error;
  };
  // An empty -o value counts as a missing name, and option names and values are shown escaped in
  // the errors.
  const Case cases[] = {
      {{"a.txt"}, "-o OUTPUT is missing"},
      {{"-o", "out.txt"}, "no FILE to merge"},
      {{"a.txt", "-o"}, "-o takes the output's name"},
      {{"-o", "", "a.txt"}, "-o takes the output's name"},
      {{"-o", "x", "-o", "y", "a.txt"}, "-o is given twice"},
      {{"-o", "x", "--format=xlsx", "a.txt"}, "--format takes merged or csv, not 'xlsx'"},
      {{"-o", "x", "-f", "a.txt"}, "unknown option '-f'"},
      // Shown escaped, as every name: no control byte reaches the terminal.
      {{"-o", "x", "-\x1b[2J", "a.txt"}, "unknown option '-\\e[2J'"},
      {{"-o", "x", "--format=\x1b]0;t\a", "a.txt"},
       "--format takes merged or csv, not '\\e]0;t\\x07'"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_options(c.arguments, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

class MergeFilesTest : public testing::Test {
 protected:
  Merged merge(std::vector<std::string> files, Format format = Format::merged) {
    // merge_files never writes the output, so its name "out" only fills the struct; the empty
    // record means no record.
    Options options{"out", false, format, std::move(files), ""};
    return merge_files(options, files_, environment_,
                       [this](std::string_view lines) { report_ += lines; });
  }

  platform::FakeFileSystem files_;
  platform::FakeEnvironment environment_;
  std::string report_;
};

TEST_F(MergeFilesTest, FilesInTheOrderGivenOnOneTimeAxis) {
  files_.add_file("/a.txt", good_file(2));
  files_.add_file("/b.txt", good_file(1));
  // The shifts step by 40000 per position: 0, 40000 and 80000. The repeated /a.txt gets a warning
  // but still merges, giving 2 + 1 + 2 = 5 records.
  const Merged merged = merge({"/a.txt", "/b.txt", "/a.txt"}, Format::csv);
  EXPECT_EQ(merged.files_not_merging, 0);
  EXPECT_EQ(merged.record_count, 5);
  std::string sevens;
  for (int c = 0; c < 64; ++c) sevens += ",7";
  // Each record with its file and its time before the shift.
  EXPECT_TRUE(merged.bytes.ends_with("\n/a.txt,0,0" + sevens + "\n/a.txt,10,10" + sevens +
                                     "\n/b.txt,0,40000" + sevens + "\n/a.txt,0,80000" + sevens +
                                     "\n/a.txt,10,80010" + sevens + "\n"));
  EXPECT_EQ(report_,
            "/a.txt: 2 records, time 0 to 10; as file 1 the merge starts it at 0\n"
            "/b.txt: 1 record, time 0 to 0; as file 2 the merge starts it at 40000\n"
            "/a.txt: 2 records, time 0 to 10; as file 3 the merge starts it at 80000\n"
            "/a.txt:1:1: warning: the same file as /a.txt\n");
}

TEST_F(MergeFilesTest, AFileThatWouldNotMergeGivesNoOutput) {
  files_.add_file("/a.txt", good_file(2));
  files_.add_file("/c.txt", "1\n5\n1 2 x\n");
  // Two failures give no bytes, because merge_files returns before building output. /a.txt is
  // still reported as file 2, since the position counts every file, failing or not.
  const Merged merged = merge({"/c.txt", "/a.txt", "/missing.txt"});
  EXPECT_EQ(merged.files_not_merging, 2);
  EXPECT_EQ(merged.bytes, "");
  EXPECT_EQ(report_,
            "/c.txt:3:5: error: list-directed I/O syntax error (59)\n"
            "    at record 1's channel 3\n"
            "/a.txt: 2 records, time 0 to 10; as file 2 the merge starts it at 40000\n"
            "/missing.txt: error: file not found (29)\n");
}

TEST_F(MergeFilesTest, MoreThanOneMergeHoldsIsAFileThatWouldNotMerge) {
  std::vector<std::string> names;
  // Five files of 200 records fill the merge's 1000 exactly.
  for (int f = 1; f <= 5; ++f) {
    names.push_back("/f" + std::to_string(f) + ".txt");
    files_.add_file(names.back(), good_file(200));
  }
  EXPECT_EQ(merge(names).record_count, 1000);
  // One more record than the merge holds makes this sixth file the one that would not merge.
  files_.add_file("/one.txt", good_file(1));
  names.push_back("/one.txt");
  // The report is cleared so the search below sees only the second merge's lines.
  report_.clear();
  EXPECT_EQ(merge(names).files_not_merging, 1);
  EXPECT_NE(report_.find("/one.txt:2:1: error: Program Exception - array bounds exceeded (161)"),
            std::string::npos)
      << report_;
}

}  // namespace
}  // namespace merge
