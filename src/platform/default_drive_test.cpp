/*
 * Tests make_missing_default_drive against real folders. Each test points XDG_DATA_HOME into a
 * fresh mkdtemp folder, so drive D's default folder lies inside that temporary root, and then
 * checks which folders exist afterward. TearDown removes the whole root, so no test sees another's
 * folders.
 */
#include "platform/default_drive.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

class DefaultDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "mapmerge-drive-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    env_.set("XDG_DATA_HOME", (root_ / "xdg").string());
  }
  void TearDown() override { fs::remove_all(root_); }

  // Where the tests expect drive D's default folder to be, under the XDG_DATA_HOME they set.
  fs::path default_drive() const { return root_ / "xdg" / "mapmerge" / "drives" / "d"; }

  fs::path root_;
  FakeEnvironment env_;
};

TEST_F(DefaultDriveTest, MissingDefaultDriveIsMadeWithItsInside) {
  const HostFileSystem files(env_);
  make_missing_default_drive(files, env_, 'D', "data/map");
  EXPECT_TRUE(fs::is_directory(default_drive() / "data" / "map"));
}

TEST_F(DefaultDriveTest, ExistingDefaultDriveIsLeftAsItIs) {
  fs::create_directories(default_drive());
  const HostFileSystem files(env_);
  make_missing_default_drive(files, env_, 'D', "data/map");
  EXPECT_FALSE(fs::exists(default_drive() / "data"));
}

// The test takes MAPMERGE_DRIVE_D as drive D's variable. Once it is set and not empty, neither the
// mapped folder nor the default one may be made.
TEST_F(DefaultDriveTest, MappedDriveIsNeverMade) {
  env_.set("MAPMERGE_DRIVE_D", (root_ / "mapped").string());
  const HostFileSystem files(env_);
  make_missing_default_drive(files, env_, 'D', "data/map");
  EXPECT_FALSE(fs::exists(root_ / "mapped"));
  EXPECT_FALSE(fs::exists(default_drive()));
}

}  // namespace
}  // namespace platform
