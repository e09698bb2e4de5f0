/*
 * Tests ReplacingFile against a fresh temporary folder that holds one file, picture.png, with the
 * bytes "old". A committed replacement swaps in the new bytes. A dropped object, a missing folder,
 * a signal and the file-size limit each leave the old bytes and no temporary file behind. The
 * signal and size-limit cases run in a forked child, because they end the process or lower its
 * limits.
 */
#include "platform/replacing_file.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

class ReplacingFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "mapmerge-replacing-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so after the call pattern holds the created
    // folder's path.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    std::ofstream(path()) << "old";
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string path() const { return (folder_ / "picture.png").string(); }
  std::string contents() const {
    std::ifstream in(path());
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      found.insert(entry.path().filename().string());
    }
    return found;
  }
  // Runs `body` in a child process and returns its wait status.
  template <typename Body>
  int in_child(Body body) {
    const pid_t child = ::fork();
    if (child == 0) {
      body();
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
  }

  fs::path folder_;
  const std::set<std::string> only_the_old_file_{"picture.png"};
};

TEST_F(ReplacingFileTest, TheFileIsReplacedOnlyWhenComplete) {
  ReplacingFile file;
  // A FileError tests true only on an error, as the child bodies' `if` shows, so ASSERT_FALSE
  // asserts success.
  ASSERT_FALSE(file.create(path()));
  ASSERT_FALSE(file.write("new "));
  ASSERT_FALSE(file.write("bytes"));
  EXPECT_EQ(contents(), "old");
  const std::string temporary = fs::path(file.temporary_path()).filename().string();
  EXPECT_TRUE(temporary.starts_with(".picture.png.mapmerge-")) << temporary;
  // mkostemp replaces the six X's with six characters, so the temporary name is exactly as long as
  // the pattern.
  EXPECT_EQ(temporary.size(), std::string(".picture.png.mapmerge-XXXXXX").size());
  EXPECT_EQ(names(), (std::set<std::string>{"picture.png", temporary}));

  ASSERT_FALSE(file.commit());
  EXPECT_EQ(contents(), "new bytes");
  EXPECT_EQ(names(), only_the_old_file_);
  struct stat status {};
  ASSERT_EQ(::stat(path().c_str(), &status), 0);
  // The umask can only be read by setting it, so it is set to 0 and then put back.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
}

TEST_F(ReplacingFileTest, WithoutCommitTheFileStaysAsItWas) {
  {
    ReplacingFile file;
    ASSERT_FALSE(file.create(path()));
    ASSERT_FALSE(file.write("half"));
  }
  EXPECT_EQ(contents(), "old");
  EXPECT_EQ(names(), only_the_old_file_);
}

TEST_F(ReplacingFileTest, AMissingFolderIsAnError) {
  ReplacingFile file;
  const FileError error = file.create((folder_ / "missing" / "p.png").string());
  // mkostemp fails in the folder that does not exist, and create returns its errno.
  EXPECT_EQ(error.host_errno, ENOENT);
  EXPECT_EQ(names(), only_the_old_file_);
}

TEST_F(ReplacingFileTest, ASignalWhileWritingRemovesTheTemporaryFile) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    const int status = in_child([&] {
      ReplacingFile file;
      // Exit codes 3 and 4 mark a failed setup, or a signal that did not end the child; both fail
      // the WIFSIGNALED check below.
      if (file.create(path()) || file.write("half")) ::_exit(3);
      ::raise(signal_number);
      ::_exit(4);
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    EXPECT_EQ(contents(), "old");
    EXPECT_EQ(names(), only_the_old_file_) << signal_number;
  }
}

TEST_F(ReplacingFileTest, TheFileSizeLimitIsAWriteError) {
  const int status = in_child([&] {
    // With a 1000-byte limit and a 5000-byte write, the first write stores up to 1000 bytes. The
    // loop then writes again, and that write fails with EFBIG, because create ignores SIGXFSZ.
    const rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    int error_number = 0;
    {
      ReplacingFile file;
      if (file.create(path())) ::_exit(3);
      // The errno is taken while the file is still open. Leaving the block runs the destructor,
      // which removes the temporary file before the child exits.
      error_number = file.write(std::string(5000, 'x')).host_errno;
    }
    ::_exit(error_number == EFBIG ? 0 : 4);
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(contents(), "old");
  EXPECT_EQ(names(), only_the_old_file_);
}

}  // namespace
}  // namespace platform
