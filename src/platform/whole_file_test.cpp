#include "platform/whole_file.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(WholeFile, GivesAFilesBytesOrWhyNot) {
  std::string pattern = (fs::temp_directory_path() / "mapmerge-whole-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path folder = pattern;
  const std::string bytes = std::string(100'000, 'r') + "\r\n\x95\x5C";
  std::ofstream(folder / "record.json", std::ios::binary) << bytes;
  const WholeFile read = read_whole_file((folder / "record.json").string());
  EXPECT_FALSE(read.error) << read.error.text();
  EXPECT_EQ(read.bytes, bytes);
  EXPECT_EQ(read_whole_file((folder / "gone.json").string()).error.kind,
            FileErrorKind::file_not_found);
  EXPECT_EQ(read_whole_file(folder.string()).error.kind, FileErrorKind::access_denied);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace platform
