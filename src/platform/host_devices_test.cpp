// Devices and FIFOs on the host: shared freely, and never held for reading
// and writing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/environment.h"
#include "platform/host_file_system.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class HostDevicesTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                          "/mapmerge-devices-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
  FakeEnvironment environment_;
  HostFileSystem files_{environment_};
};

// Only disk files take sharing locks: two read-write opens of a device, or
// of a FIFO, both work.
TEST_F(HostDevicesTest, DevicesAndFifosAreSharedFreely) {
  const fs::path fifo = root_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  for (const std::string& path : {std::string("/dev/null"), fifo.string()}) {
    OpenResult first = files_.open(path, Access::read_write, Disposition::open_existing);
    ASSERT_FALSE(first.error) << path << ": " << first.error.text();
    OpenResult second = files_.open(path, Access::read_write, Disposition::open_existing);
    EXPECT_FALSE(second.error) << path << ": " << second.error.text();
    OpenResult third = files_.open(path, Access::read_only, Disposition::open_existing);
    EXPECT_FALSE(third.error) << path << ": " << third.error.text();
  }
  ::close(reader);
}

// A FIFO to be written is opened for writing only: with no reader that is an
// open failure with the system's text, never a wait; with a reader, what is
// written reaches it.
TEST_F(HostDevicesTest, FifoToBeWrittenNeedsAReader) {
  const fs::path fifo = root_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (Access access : {Access::read_write, Access::append_only}) {
    const FileError error = files_.open(fifo.string(), access, Disposition::open_or_create).error;
    EXPECT_EQ(error.kind, FileErrorKind::other);
    EXPECT_EQ(error.host_errno, ENXIO);
  }
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  OpenResult writer = files_.open(fifo.string(), Access::read_write, Disposition::open_existing);
  ASSERT_FALSE(writer.error) << writer.error.text();
  EXPECT_FALSE(writer.file->is_disk_file());
  EXPECT_FALSE(writer.file->write("line\n"));
  EXPECT_FALSE(writer.file->close());
  char buffer[16];
  EXPECT_EQ(::read(reader, buffer, sizeof buffer), 5);
  EXPECT_EQ(::read(reader, buffer, sizeof buffer), 0) << "the FIFO still has a writer";
  ::close(reader);
}

// A FIFO to be read is opened for reading only, so its end is seen when its
// writer closes it.
// Read for reading only, or opened by kind: either way the reader holds no
// writing end, so the end of the writer is the end of the data.
TEST_F(HostDevicesTest, FifoToBeReadEndsWithItsWriter) {
  for (const Access access : {Access::read_only, Access::read_write_if_disk_file}) {
    const fs::path fifo = root_ / "fifo";
    fs::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&fifo] {
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);  // waits for the reader
      if (fd < 0) return;
      (void)!::write(fd, "abc", 3);
      ::close(fd);
    });
    OpenResult reader = files_.open(fifo.string(), access, Disposition::open_existing);
    ASSERT_FALSE(reader.error) << reader.error.text();
    writer.join();
    EXPECT_FALSE(reader.file->is_disk_file());
    char buffer[16];
    EXPECT_EQ(reader.file->read(buffer).count, 3u);
    EXPECT_EQ(reader.file->read(buffer).count, 0u);
  }
}

// Read without a lock, a FIFO is opened at once, writer or not: a check of a
// folder never waits in the open. Reads then wait for the writer's data as
// any read does.
TEST_F(HostDevicesTest, FifoReadWithoutALockOpensWithoutWaiting) {
  const fs::path fifo = root_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  OpenResult reader =
      files_.open(fifo.string(), Access::read_only_no_lock, Disposition::open_existing);
  ASSERT_FALSE(reader.error) << reader.error.text();
  EXPECT_FALSE(reader.file->is_disk_file());
  const int writer = ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  std::thread writing([writer] {
    (void)!::write(writer, "abc", 3);
    ::close(writer);
  });
  char buffer[16];
  const ReadResult got = reader.file->read(buffer);
  writing.join();
  EXPECT_FALSE(got.error) << got.error.text();
  EXPECT_EQ(got.count, 3u);
  EXPECT_EQ(reader.file->read(buffer).count, 0u);
}

// Opened by kind, a disk file is held for reading and writing (others may
// not write), a device for reading only.
TEST_F(HostDevicesTest, OpenedByKindDiskFileForWritingDeviceForReading) {
  const fs::path file = root_ / "data.txt";
  OpenResult disk =
      files_.open(file.string(), Access::read_write_if_disk_file, Disposition::open_or_create);
  ASSERT_FALSE(disk.error) << disk.error.text();
  EXPECT_TRUE(disk.file->is_disk_file());
  EXPECT_FALSE(disk.file->write("x"));
  EXPECT_EQ(files_.open(file.string(), Access::read_only, Disposition::open_existing).error.kind,
            FileErrorKind::sharing_violation);

  OpenResult device =
      files_.open("/dev/null", Access::read_write_if_disk_file, Disposition::open_existing);
  ASSERT_FALSE(device.error) << device.error.text();
  EXPECT_FALSE(device.file->is_disk_file());
  EXPECT_TRUE(device.file->write("x"));  // held for reading only
}

}  // namespace
}  // namespace platform
