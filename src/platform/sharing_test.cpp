// Sharing between the opens of one process: one table of cases that the host
// file system and the fake one must both meet.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/test_file_systems.h"

namespace platform {
namespace {

struct SharingCase {
  Access first;   // the open that holds the file
  Access second;  // the open that asks for it too
  FileErrorKind expected;
};

const SharingCase sharing_cases[] = {
    {Access::read_write, Access::read_write, FileErrorKind::sharing_violation},
    {Access::read_write, Access::read_only, FileErrorKind::sharing_violation},
    {Access::read_only, Access::read_write, FileErrorKind::sharing_violation},
    {Access::read_only, Access::read_only, FileErrorKind::none},
    {Access::read_write, Access::append_only, FileErrorKind::none},
    {Access::append_only, Access::read_write, FileErrorKind::none},
    // A reader without a lock keeps nobody out and is kept out by nobody.
    {Access::read_only_no_lock, Access::read_write, FileErrorKind::none},
    {Access::read_write, Access::read_only_no_lock, FileErrorKind::none},
};

class SharingTest : public testing::TestWithParam<bool> {};

TEST_P(SharingTest, SecondOpenOfAHeldFile) {
  const std::unique_ptr<Sandbox> sandbox = make_sandbox(GetParam());
  ASSERT_FALSE(sandbox->root().empty());
  FileSystem& files = sandbox->files();
  ASSERT_FALSE(write_whole(
      files.open("d:\\shared.txt", Access::read_write, Disposition::open_or_create), "same"));
  for (const SharingCase& c : sharing_cases) {
    for (Disposition disposition : {Disposition::open_existing, Disposition::open_or_create}) {
      SCOPED_TRACE(testing::Message()
                   << static_cast<int>(c.first) << " then " << static_cast<int>(c.second)
                   << ", disposition " << static_cast<int>(disposition));
      OpenResult first = files.open("d:\\shared.txt", c.first, Disposition::open_existing);
      ASSERT_FALSE(first.error);
      // The second name differs in case, as it may when a file is named twice.
      OpenResult second = files.open("d:\\SHARED.TXT", c.second, disposition);
      EXPECT_EQ(second.error.kind, c.expected);
      EXPECT_EQ(second.file == nullptr, c.expected != FileErrorKind::none);
    }
  }
  // Every handle above is gone, and with it every hold on the file.
  EXPECT_FALSE(files.open("d:\\shared.txt", Access::read_write, Disposition::open_existing).error);
  EXPECT_EQ(read_whole(files.open("d:\\shared.txt", Access::read_only, Disposition::open_existing)),
            "same");
}

TEST_P(SharingTest, ClosedHandleNoLongerHoldsTheFileEvenBeforeItIsDestroyed) {
  const std::unique_ptr<Sandbox> sandbox = make_sandbox(GetParam());
  ASSERT_FALSE(sandbox->root().empty());
  FileSystem& files = sandbox->files();
  ASSERT_FALSE(
      write_whole(files.open("d:\\f.txt", Access::read_write, Disposition::open_or_create), ""));
  OpenResult first = files.open("d:\\f.txt", Access::read_write, Disposition::open_existing);
  ASSERT_FALSE(first.error);
  EXPECT_FALSE(first.file->close());
  EXPECT_FALSE(files.open("d:\\f.txt", Access::read_write, Disposition::open_existing).error);
}

INSTANTIATE_TEST_SUITE_P(FileSystems, SharingTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                           return sandbox_kind(info.param);
                         });

}  // namespace
}  // namespace platform
