// End-to-end runs of `mapmerge --plot`: the three formats as other programs
// read them (Python's XML parser, pdfinfo, the PNG header), the report line,
// and no picture, old or new, touched when a run fails.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "scripted_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// A measurement file of `count` records, times 0, 20, 40, ...: channel 3
// constant, the others moving.
std::string measurement(int count) {
  std::string bytes = std::to_string(count) + "\r\n";
  for (int r = 0; r < count; ++r) {
    bytes += std::to_string(20 * r) + "\r\n";
    for (int c = 1; c <= 64; ++c) {
      bytes += std::to_string(c == 3 ? 12 : (r * c) % 97 - 40) + (c % 8 == 0 ? "\r\n" : " ");
    }
  }
  return bytes;
}

// The standard output of a shell command.
std::string command_output(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  ::pclose(pipe);
  return output;
}

class PlotRun : public testing::Test {
 protected:
  void SetUp() override {
    ScriptedRun::write_file(run_.root() / "one.txt", measurement(50));
    ScriptedRun::write_file(run_.root() / "two.txt", measurement(30));
  }
  // Builds the argument list a user would type, so each test passes only what follows --plot.
  RunResult plot(const std::vector<std::string>& arguments) const {
    std::vector<std::string> all{"--plot"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return run_.run({.arguments = all});
  }
  // The names in the run's folder that start with a dot: temporary files.
  std::vector<std::string> hidden_names() const {
    std::vector<std::string> names;
    // Lists only the top level of the run's folder, which is where the picture and its temporary
    // file are written.
    for (const auto& entry : fs::directory_iterator(run_.root())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with(".")) names.push_back(name);
    }
    return names;
  }

  ScriptedRun run_;
};

TEST_F(PlotRun, PngHasTheStatedSize) {
  const RunResult result = plot({"-o", "merge.png", "one.txt", "two.txt"});
  EXPECT_EQ(result.exit_status, 0) << result.errors;
  EXPECT_EQ(result.errors, "wrote merge.png: 80 records, 2 files, 1 flat channel: ch3\n");
  // A successful plot writes its one report line to standard error and nothing to standard output.
  EXPECT_EQ(result.window, "");
  const std::string png = ScriptedRun::read_file(run_.root() / "merge.png");
  // Guards the substr reads below, which need the signature and the first 16 bytes of the header
  // chunk.
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // Bytes 8 to 11 are the chunk length and are skipped; the 12 bytes compared are the chunk type
  // and the big-endian width and height. The length is given explicitly because the expected value
  // holds NUL bytes, which would cut short a plain string literal.
  EXPECT_EQ(png.substr(12, 12), std::string("IHDR\0\0\x06\x40\0\0\x04\x4c", 12));  // 1600 x 1100
}

TEST_F(PlotRun, SvgIsValidXmlWithSixtyFourPanels) {
  const RunResult result = plot({"-o", "merge.svg", "--title=Patient 7", "one.txt", "two.txt"});
  EXPECT_EQ(result.exit_status, 0) << result.errors;
  // A panel is a frame of its own colour; the parser refuses anything that
  // is not well-formed XML.
  const std::string count = command_output(
      "python3 -c 'import sys, xml.etree.ElementTree as tree\n"
      "root = tree.parse(sys.argv[1]).getroot()\n"
      "frame = \"stroke:rgb(70.588235%,70.588235%,74.509804%)\"\n"
      "print(root.tag, sum(frame in e.get(\"style\", \"\") for e in root.iter()))' " +
      (run_.root() / "merge.svg").string() + " 2>&1");
  // ElementTree prints the root tag with its namespace. Because stderr is redirected into the
  // output, a parse traceback lands in this string and fails the comparison visibly.
  EXPECT_EQ(count, "{http://www.w3.org/2000/svg}svg 64\n");
}

TEST_F(PlotRun, PdfIsOneA4PageInLandscape) {
  const RunResult result = plot({"-o", "merge.pdf", "one.txt", "two.txt"});
  EXPECT_EQ(result.exit_status, 0) << result.errors;
  const std::string info = command_output("pdfinfo " + (run_.root() / "merge.pdf").string());
  // pdfinfo pads each field name with spaces; the leading newline makes the search match a whole
  // field line rather than the middle of one.
  EXPECT_NE(info.find("\nPages:           1\n"), std::string::npos) << info;
  // The width is larger than the height, which is what makes the page landscape.
  EXPECT_NE(info.find("\nPage size:       841.89 x 595.28 pts (A4)\n"), std::string::npos) << info;
}

TEST_F(PlotRun, AFileThatWouldNotMergeMakesNoPicture) {
  ScriptedRun::write_file(run_.root() / "merge.png", "old picture");
  // Count 1, time 0, then a value line whose third field, at column 5, is not a number. That
  // matches the expected position 3:5 and channel 3 of record 1.
  ScriptedRun::write_file(run_.root() / "bad\x1b.txt", "1\r\n0\r\n1 2 x\r\n");
  const RunResult result =
      plot({"-o", "merge.png", "--force", "one.txt", "bad\x1b.txt", "two.txt"});
  EXPECT_EQ(result.exit_status, 1);
  // The ESC byte in the file name is shown as \e, so the raw control byte never reaches the
  // terminal.
  EXPECT_EQ(result.errors,
            "bad\\e.txt:3:5: error: list-directed I/O syntax error (59)\n"
            "    at record 1's channel 3\n"
            "mapmerge: merge.png: not drawn, 1 of 3 files would not merge\n");
  EXPECT_EQ(ScriptedRun::read_file(run_.root() / "merge.png"), "old picture");
  EXPECT_EQ(hidden_names(), std::vector<std::string>{});
}

// An existing PICTURE is kept, as --merge keeps its output, unless --force
// is given.
TEST_F(PlotRun, AnExistingPictureIsReplacedOnlyWithForce) {
  ScriptedRun::write_file(run_.root() / "merge.svg", "old picture");
  // Without --force, an existing picture makes the run fail with status 1 and leaves the file's
  // bytes untouched.
  const RunResult kept = plot({"-o", "merge.svg", "one.txt"});
  EXPECT_EQ(kept.exit_status, 1);
  EXPECT_EQ(kept.errors, "mapmerge: merge.svg: the picture exists (--force replaces it)\n");
  EXPECT_EQ(ScriptedRun::read_file(run_.root() / "merge.svg"), "old picture");

  const RunResult replaced = plot({"-o", "merge.svg", "--force", "one.txt"});
  EXPECT_EQ(replaced.exit_status, 0) << replaced.errors;
  // Only one.txt is drawn this time, so the count is its 50 records and 1 file.
  EXPECT_EQ(replaced.errors, "wrote merge.svg: 50 records, 1 file, 1 flat channel: ch3\n");
  EXPECT_TRUE(ScriptedRun::read_file(run_.root() / "merge.svg").starts_with("<?xml"));
  EXPECT_EQ(hidden_names(), std::vector<std::string>{});
}

TEST_F(PlotRun, APictureThatCannotBeWrittenIsAFailure) {
  // The temporary file is made in PICTURE's own folder, so a missing folder fails at that step,
  // before anything is drawn.
  const RunResult result = plot({"-o", "no/such/folder/merge.png", "one.txt"});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.errors,
            "mapmerge: no/such/folder/merge.png: the picture cannot be written: making the "
            "temporary file: No such file or directory\n");
}

// A link in PICTURE's place, live or dangling, is an existing PICTURE: kept
// without --force; with it the link itself is replaced and the file it
// names stays as it was. A block device is never written.
TEST_F(PlotRun, ALinkIsReplacedItselfAndABlockDeviceNeverWritten) {
  ScriptedRun::write_file(run_.root() / "victim.conf", "victim");
  // The first pass uses a live link and the second a dangling one; both must count as an existing
  // picture.
  for (const char* named : {"victim.conf", "nowhere.conf"}) {
    SCOPED_TRACE(named);
    // On the first pass there is no link yet; fs::remove then returns false without throwing.
    fs::remove(run_.root() / "link.png");
    // The relative target resolves against the link's folder, which is the run's root.
    fs::create_symlink(named, run_.root() / "link.png");
    const RunResult kept = plot({"-o", "link.png", "one.txt"});
    EXPECT_EQ(kept.exit_status, 1);
    EXPECT_EQ(kept.errors, "mapmerge: link.png: the picture exists (--force replaces it)\n");
    EXPECT_TRUE(fs::is_symlink(run_.root() / "link.png"));

    const RunResult replaced = plot({"-o", "link.png", "--force", "one.txt"});
    EXPECT_EQ(replaced.exit_status, 0) << replaced.errors;
    EXPECT_FALSE(fs::is_symlink(run_.root() / "link.png"));
    EXPECT_TRUE(ScriptedRun::read_file(run_.root() / "link.png").starts_with("\x89PNG"));
    EXPECT_TRUE(ScriptedRun::read_file(run_.root() / "victim.conf") == "victim")
        << "the file the link names was written";
    // Writing through the dangling link would have created its target, so this file must still not
    // exist.
    EXPECT_FALSE(fs::exists(run_.root() / "nowhere.conf"));
  }

  // Making a device node usually needs privilege. When it fails, only the block-device part is
  // skipped; the link checks above have already run and their results count.
  if (::mknod((run_.root() / "disk.png").c_str(), S_IFBLK | 0600, ::makedev(240, 0)) != 0) {
    GTEST_SKIP() << "no block device node can be made here";
  }
  // The refusal is the same with or without --force.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"-o", "disk.png", "one.txt"},
        std::vector<std::string>{"-o", "disk.png", "--force", "one.txt"}}) {
    const RunResult refused = plot(arguments);
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_EQ(refused.errors,
              "mapmerge: disk.png: the picture cannot be written: a block device is never an "
              "output\n");
  }
}

TEST_F(PlotRun, NamesOnStandardErrorAreEscaped) {
  // The name holds an ESC ] … BEL terminal control sequence. The file is still written, but the
  // report shows ESC as \e and BEL as \x07.
  const RunResult result = plot({"-o", "m\x1b]0;x\a.png", "one.txt"});
  EXPECT_EQ(result.exit_status, 0) << result.errors;
  EXPECT_EQ(result.errors, "wrote m\\e]0;x\\x07.png: 50 records, 1 file, 1 flat channel: ch3\n");
}

// A merge's output is drawn with --merged as the merge that wrote it: its
// 240 records, and its three files found from their times. Without
// --merged it is one file of a merge, held to 200 records.
TEST_F(PlotRun, AMergedFileIsDrawnWithMerged) {
  // Together these three files hold 100 + 80 + 60 = 240 records, the count the --merged report
  // must give.
  ScriptedRun::write_file(run_.root() / "a.txt", measurement(100));
  ScriptedRun::write_file(run_.root() / "b.txt", measurement(80));
  ScriptedRun::write_file(run_.root() / "c.txt", measurement(60));
  const RunResult merged =
      run_.run({.arguments = {"--merge", "-o", "merged.txt", "a.txt", "b.txt", "c.txt"}});
  ASSERT_EQ(merged.exit_status, 0) << merged.errors;

  const RunResult drawn = plot({"-o", "merged.svg", "--merged", "merged.txt"});
  EXPECT_EQ(drawn.exit_status, 0) << drawn.errors;
  EXPECT_EQ(drawn.errors, "wrote merged.svg: 240 records, 3 files, 1 flat channel: ch3\n");
  EXPECT_TRUE(ScriptedRun::read_file(run_.root() / "merged.svg").starts_with("<?xml"));

  // Read as a single file, the 240 records overflow that file's limit of 200, so the error from
  // reading it precedes the not-drawn line.
  const RunResult refused = plot({"-o", "plain.svg", "merged.txt"});
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_NE(refused.errors.find("error: Program Exception - array bounds exceeded (161)"),
            std::string::npos)
      << refused.errors;
  EXPECT_TRUE(
      refused.errors.ends_with("mapmerge: plain.svg: not drawn, 1 of 1 file would not merge\n"))
      << refused.errors;
  EXPECT_FALSE(fs::exists(run_.root() / "plain.svg"));
}

TEST_F(PlotRun, WrongCommandLinesExitTwoAndWriteNothing) {
  // The cases are: no -o, no FILE, an extension with no format, a --kind value plot does not take,
  // and --merged given more than one file.
  const std::vector<std::string> cases[] = {
      {"one.txt"},
      {"-o", "merge.png"},
      {"-o", "merge.gif", "one.txt"},
      {"-o", "merge.png", "--kind=txt", "one.txt"},
      {"-o", "merge.png", "--merged", "one.txt", "two.txt"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    const RunResult result = plot(arguments);
    // The last argument names the case when an expectation fails.
    EXPECT_EQ(result.exit_status, 2) << arguments.back();
    EXPECT_TRUE(result.errors.starts_with("mapmerge: ")) << result.errors;
    EXPECT_TRUE(result.errors.ends_with(
        "; usage: mapmerge --plot -o PICTURE [--force] [--title=TEXT] [--scale=own|common] "
        "[--merged] FILE...\n"))
        << result.errors;
  }
  // No usage error may create a picture, not even an empty one.
  EXPECT_FALSE(fs::exists(run_.root() / "merge.png"));
  EXPECT_FALSE(fs::exists(run_.root() / "merge.gif"));
}

TEST_F(PlotRun, HelpShowsThePlotInBothLanguages) {
  const RunResult english = run_.run({.arguments = {"--help"}});
  EXPECT_NE(english.window.find("mapmerge --plot -o PICTURE [--force] [--title=TEXT] "
                                "[--scale=own|common] [--merged] FILE...\n"),
            std::string::npos);
  EXPECT_NE(english.window.find("\n  --plot "), std::string::npos);
  // LANG alone switches the help text; the option names stay the same, and only the placeholders
  // are translated.
  const RunResult japanese =
      run_.run({.arguments = {"--help"}, .environment = {"LANG=ja_JP.UTF-8"}});
  EXPECT_NE(japanese.window.find("mapmerge --plot -o 画像 [--force] [--title=見出し] "
                                 "[--scale=own|common] [--merged] ファイル...\n"),
            std::string::npos);
  EXPECT_NE(japanese.window.find("\n  --plot "), std::string::npos);
}

}  // namespace
}  // namespace e2e
