// Listing a host folder on Windows: what is a folder, also one that cannot
// be listed, and what is not.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>

#include "platform/environment.h"
#include "platform/host_file_system.h"
#include "platform/test_folder.h"

namespace platform {
namespace {

TEST(FolderListingWindows, AFolderIsOneAndAFileOrAMissingPathIsNot) {
  const TestFolder folder("listing");
  ASSERT_FALSE(folder.path().empty());
  std::ofstream(folder.path() / "a.txt") << "x";
  FakeEnvironment environment;
  HostFileSystem files(environment);

  const FolderListing listing = files.list_host_folder(folder.host_path());
  EXPECT_FALSE(listing.error) << listing.error.text();
  EXPECT_TRUE(listing.is_folder);
  ASSERT_EQ(listing.entries.size(), 1u);
  EXPECT_EQ(listing.entries[0].name, "a.txt");

  const FolderListing file = files.list_host_folder(folder.host_path("a.txt"));
  EXPECT_TRUE(file.error);
  EXPECT_FALSE(file.is_folder);
  const FolderListing missing = files.list_host_folder(folder.host_path("none"));
  EXPECT_EQ(missing.error.kind, FileErrorKind::path_not_found);
  EXPECT_FALSE(missing.is_folder);
}

}  // namespace
}  // namespace platform
