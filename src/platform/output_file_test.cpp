#include "platform/output_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/host_open.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class OutputFileTest : public testing::Test {
 protected:
  OutputFileTest() {
    std::string pattern = (fs::temp_directory_path() / "mapmerge-output-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
  }
  ~OutputFileTest() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  std::string path(const std::string& name) const { return (folder_ / name).string(); }

  static void write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The names in the folder: a temporary file left behind shows here.
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      found.insert(entry.path().filename().string());
    }
    return found;
  }
  static mode_t mode(const std::string& path) {
    struct stat status;
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
  }

  static OutputResult output(const std::string& path, std::string_view bytes,
                             Replacing replacing = Replacing::refused) {
    return write_whole_output(path, bytes, replacing, "");
  }

  fs::path folder_;
};

TEST_F(OutputFileTest, NewFileIsWrittenWholeWithTheModeOfANewFile) {
  const mode_t mask = ::umask(027);
  const OutputResult result = output(path("out.txt"), "merged");
  ::umask(mask);
  EXPECT_FALSE(result.error) << result.error.text();
  EXPECT_EQ(read(path("out.txt")), "merged");
  EXPECT_EQ(mode(path("out.txt")), 0640u);
  EXPECT_EQ(names(), std::set<std::string>{"out.txt"});
}

TEST_F(OutputFileTest, ExistingFileIsReplacedOnlyWhenAllowedAndKeepsItsMode) {
  write(path("out.txt"), "old");
  ::chmod(path("out.txt").c_str(), 0604);
  const OutputResult refused = output(path("out.txt"), "new");
  EXPECT_EQ(refused.error.kind, FileErrorKind::file_exists);
  EXPECT_EQ(read(path("out.txt")), "old");

  const OutputResult replaced = output(path("out.txt"), "new", Replacing::allowed);
  EXPECT_FALSE(replaced.error) << replaced.error.text();
  EXPECT_EQ(read(path("out.txt")), "new");
  EXPECT_EQ(mode(path("out.txt")), 0604u);
  EXPECT_EQ(names(), std::set<std::string>{"out.txt"});
}

TEST_F(OutputFileTest, ReadOnlyOrInUseOutputIsNotReplaced) {
  write(path("read-only.txt"), "old");
  ::chmod(path("read-only.txt").c_str(), 0444);
  EXPECT_EQ(output(path("read-only.txt"), "new", Replacing::allowed).error.kind,
            FileErrorKind::access_denied);
  write(path("in-use.txt"), "old");
  struct stat status;
  FileError error;
  const int held = open_descriptor(path("in-use.txt").c_str(), Access::read_write,
                                   Disposition::open_existing, status, error);
  ASSERT_GE(held, 0) << error.text();
  EXPECT_EQ(output(path("in-use.txt"), "new", Replacing::allowed).error.kind,
            FileErrorKind::sharing_violation);
  ::close(held);
  EXPECT_EQ(read(path("read-only.txt")), "old");
  EXPECT_EQ(read(path("in-use.txt")), "old");
  EXPECT_EQ(names(), (std::set<std::string>{"in-use.txt", "read-only.txt"}));
}

TEST_F(OutputFileTest, SymbolicLinkIsFollowedToTheFileItNames) {
  fs::create_directory(folder_ / "real");
  write(path("real/out.txt"), "old");
  fs::create_symlink("real/out.txt", folder_ / "link.txt");
  const OutputResult result = output(path("link.txt"), "new", Replacing::allowed);
  EXPECT_FALSE(result.error) << result.error.text();
  EXPECT_TRUE(fs::is_symlink(folder_ / "link.txt"));
  EXPECT_EQ(read(path("real/out.txt")), "new");
}

// The file-size limit fails the write (EFBIG) instead of ending the
// process; the output stays as it was and the temporary file goes.
TEST_F(OutputFileTest, FailedWriteLeavesTheOutputAsItWasAndNoTemporaryFile) {
  write(path("out.txt"), "old");
  rlimit before;
  ::getrlimit(RLIMIT_FSIZE, &before);
  rlimit limit = before;
  limit.rlim_cur = 4096;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  const OutputResult result = output(path("out.txt"), std::string(10000, 'x'), Replacing::allowed);
  ::setrlimit(RLIMIT_FSIZE, &before);
  EXPECT_EQ(result.error.host_errno, EFBIG);
  EXPECT_EQ(result.step, OutputStep::writing);
  EXPECT_EQ(read(path("out.txt")), "old");
  EXPECT_EQ(names(), std::set<std::string>{"out.txt"});
}

TEST_F(OutputFileTest, WhatCannotBeAnOutputFileSaysWhy) {
  ::mkfifo(path("fifo").c_str(), 0600);
  // A link to nothing is found only when the temporary file is renamed:
  // without leave to replace, the rename keeps it.
  fs::create_symlink("nowhere", folder_ / "dangling");
  struct Case {
    std::string path;
    int host_errno;
    OutputStep step;
  };
  const Case cases[] = {
      {path("missing/out.txt"), ENOENT, OutputStep::making_temporary},
      {folder_.string(), EISDIR, OutputStep::opening},
      {path("out/"), EISDIR, OutputStep::opening},
      {path("fifo"), ENXIO, OutputStep::opening},  // no reader
      {"/dev/full", ENOSPC, OutputStep::writing},
      {path("dangling"), EEXIST, OutputStep::renaming},
  };
  for (const Case& c : cases) {
    const OutputResult result = output(c.path, "bytes");
    EXPECT_EQ(result.error.host_errno, c.host_errno) << c.path;
    EXPECT_EQ(result.step, c.step) << c.path;
  }
  EXPECT_FALSE(output("/dev/null", "bytes").error);
  EXPECT_EQ(names(), (std::set<std::string>{"dangling", "fifo"}));
}

// The temporary name takes the output's name after a dot; a name close to
// the longest one a folder takes is cut there.
TEST_F(OutputFileTest, LongestNameStillGetsATemporaryFile) {
  const std::string name(255, 'n');
  const OutputResult result = output(path(name), "merged");
  EXPECT_FALSE(result.error) << result.error.text();
  EXPECT_EQ(read(path(name)), "merged");
}

}  // namespace
}  // namespace platform
