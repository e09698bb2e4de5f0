/*
 * Checks read_whole_file on a file larger than its read buffer with a non-ASCII name, on a missing
 * file and on a folder.
 */
#include "platform/whole_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/test_folder.h"

namespace platform {
namespace {

TEST(WholeFile, GivesAFilesBytesOrWhyNot) {
  const TestFolder folder("whole");
  ASSERT_FALSE(folder.path().empty());
  // 100,000 bytes exceed the 65,536-byte buffer, so the file takes more than one read.
  const std::string bytes = std::string(100'000, 'r') + "\r\n\x95\x5C";
  // 表ソ: both characters end in 0x5C in code page 932.
  std::ofstream(folder.path() / u8"\u8868\u30bd.json", std::ios::binary) << bytes;
  const WholeFile read = read_whole_file(folder.host_path("\xE8\xA1\xA8\xE3\x82\xBD.json"));
  EXPECT_FALSE(read.error) << read.error.text();
  EXPECT_EQ(read.bytes, bytes);
  EXPECT_EQ(read_whole_file(folder.host_path("gone.json")).error.kind,
            FileErrorKind::file_not_found);
  EXPECT_EQ(read_whole_file(folder.host_path()).error.kind, FileErrorKind::access_denied);
}

}  // namespace
}  // namespace platform
