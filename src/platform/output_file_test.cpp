#include "platform/output_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

// In a shared folder another user may plant a link to a file of someone
// else's: a link, live or dangling, is an existing output, refused without
// leave to replace it, and then the link itself is replaced.
TEST_F(OutputFileTest, SymbolicLinkIsReplacedItselfNeverWrittenThrough) {
  fs::create_directory(folder_ / "real");
  write(path("real/victim.txt"), "victim");
  ::chmod(path("real/victim.txt").c_str(), 0604);
  const mode_t mask = ::umask(022);
  for (const char* named : {"real/victim.txt", "real/missing.txt"}) {
    SCOPED_TRACE(named);
    fs::remove(folder_ / "link.txt");
    fs::create_symlink(named, folder_ / "link.txt");
    const OutputResult refused = output(path("link.txt"), "new");
    EXPECT_EQ(refused.error.kind, FileErrorKind::file_exists);
    EXPECT_EQ(refused.step, OutputStep::opening);
    EXPECT_TRUE(fs::is_symlink(folder_ / "link.txt"));

    const OutputResult replaced = output(path("link.txt"), "new", Replacing::allowed);
    EXPECT_FALSE(replaced.error) << replaced.error.text();
    EXPECT_FALSE(fs::is_symlink(folder_ / "link.txt"));
    EXPECT_EQ(read(path("link.txt")), "new");
    EXPECT_EQ(mode(path("link.txt")), 0644u);
  }
  ::umask(mask);
  EXPECT_EQ(read(path("real/victim.txt")), "victim");
  EXPECT_EQ(mode(path("real/victim.txt")), 0604u);
  EXPECT_FALSE(fs::exists(folder_ / "real" / "missing.txt"));
  EXPECT_EQ(names(), (std::set<std::string>{"link.txt", "real"}));
}

// A file replaced by another user (root over a file of nobody's) must not
// become a set-user-ID file of the new owner.
TEST_F(OutputFileTest, ReplacedFileKeepsNoSetIdOrStickyBit) {
  const struct {
    mode_t old_mode;
    mode_t new_mode;
  } cases[] = {{06775, 0775}, {04755, 0755}, {02640, 0640}, {01644, 0644}};
  for (const auto& c : cases) {
    write(path("out.txt"), "old");
    ASSERT_EQ(::chmod(path("out.txt").c_str(), c.old_mode), 0);
    ASSERT_EQ(mode(path("out.txt")), c.old_mode) << "the file system keeps no such bits";
    const OutputResult replaced = output(path("out.txt"), "new", Replacing::allowed);
    EXPECT_FALSE(replaced.error) << replaced.error.text();
    EXPECT_EQ(mode(path("out.txt")), c.new_mode) << std::oct << c.old_mode;
  }
}

// Written straight, a block device would get the output over its start
// (a partition's file system). The kind is decided from the mode alone,
// shown for every kind; a real device node is tried where one can be made
// (as root), on a device number of no driver (240: for local use).
TEST_F(OutputFileTest, BlockDeviceIsNeverAnOutput) {
  EXPECT_EQ(output_kind_of_mode(S_IFBLK | 0660), OutputKind::block_device);
  EXPECT_EQ(output_kind_of_mode(S_IFCHR | 0666), OutputKind::stream);
  EXPECT_EQ(output_kind_of_mode(S_IFIFO | 0600), OutputKind::stream);
  EXPECT_EQ(output_kind_of_mode(S_IFREG | 0644), OutputKind::replaced);
  EXPECT_EQ(output_kind_of_mode(S_IFLNK | 0777), OutputKind::replaced);
  EXPECT_EQ(output_kind_of_mode(S_IFDIR | 0755), OutputKind::folder);
  EXPECT_EQ(output_kind(path("none")), OutputKind::nothing);
  EXPECT_EQ(output_kind("/dev/null"), OutputKind::stream);

  if (::mknod(path("disk").c_str(), S_IFBLK | 0600, ::makedev(240, 0)) != 0) {
    GTEST_SKIP() << "no block device node can be made here";
  }
  EXPECT_EQ(output_kind(path("disk")), OutputKind::block_device);
  for (const Replacing replacing : {Replacing::refused, Replacing::allowed}) {
    const OutputResult result = output(path("disk"), "bytes", replacing);
    EXPECT_EQ(result.step, OutputStep::refusing_block_device);
    EXPECT_TRUE(result.error);
    EXPECT_EQ(failure_text(result), "a block device is never an output");
  }
  struct stat status;
  ASSERT_EQ(::lstat(path("disk").c_str(), &status), 0);
  EXPECT_TRUE(S_ISBLK(status.st_mode));
  EXPECT_EQ(names(), std::set<std::string>{"disk"});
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
  // A link to nothing is an existing output too.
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
      {path("dangling"), EEXIST, OutputStep::opening},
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
