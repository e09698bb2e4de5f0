// What is at an output's path on Windows, from the file's attributes: a
// folder, a disk file (read-only or not: it exists, and writing it then
// says why not), or nothing.
#include <sys/stat.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>

#include "platform/output_file.h"
#include "platform/test_folder.h"
#include "platform/wide_text_win.h"

namespace platform {
namespace {

TEST(OutputKindWindows, FromTheFilesAttributes) {
  const TestFolder folder("output-kind");
  ASSERT_FALSE(folder.path().empty());
  std::ofstream(folder.path() / "file.txt") << "x";
  std::ofstream(folder.path() / "read-only.txt") << "x";
  const std::wstring read_only = widen_utf8(folder.host_path("read-only.txt"));
  ASSERT_TRUE(::SetFileAttributesW(read_only.c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(::CreateDirectoryW(widen_utf8(folder.host_path("sub")).c_str(), nullptr));

  EXPECT_EQ(output_kind(folder.host_path("file.txt")), OutputKind::replaced);
  EXPECT_EQ(output_kind(folder.host_path("read-only.txt")), OutputKind::replaced);
  EXPECT_EQ(output_kind(folder.host_path("sub")), OutputKind::folder);
  EXPECT_EQ(output_kind(folder.host_path()), OutputKind::folder);
  EXPECT_EQ(output_kind(folder.host_path("none.txt")), OutputKind::nothing);
  EXPECT_EQ(output_kind(folder.host_path("no-folder\\none.txt")), OutputKind::nothing);
  ::SetFileAttributesW(read_only.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(OutputKindWindows, FromAModeAsTheRuntimesStatGivesIt) {
  EXPECT_EQ(output_kind_of_mode(_S_IFDIR | 0755), OutputKind::folder);
  EXPECT_EQ(output_kind_of_mode(_S_IFREG | 0644), OutputKind::replaced);
  EXPECT_EQ(output_kind_of_mode(_S_IFCHR | 0666), OutputKind::stream);
  EXPECT_EQ(output_kind_of_mode(_S_IFIFO | 0600), OutputKind::stream);
}

}  // namespace
}  // namespace platform
