// The Windows side of the file layer, on the real system (run under Wine by
// make windows-test): names with double-byte characters whose second byte
// is 0x5C, the share modes between opens, the read-only attribute, and the
// errors as the layer's kinds.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/code_page.h"
#include "platform/host_file_system.h"
#include "platform/wide_text_win.h"

namespace platform {
namespace {

// A drive d: of its own in the temporary folder.
class WindowsFiles : public ::testing::Test {
 protected:
  // Makes a folder for drive d: in the temporary folder, with a map subfolder in it.
  void SetUp() override {
    wchar_t temporary[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temporary);
    // The process id in the name keeps runs that overlap apart.
    folder_ =
        narrow_utf8(temporary) + "mapmerge-win-test-" + std::to_string(::GetCurrentProcessId());
    ::CreateDirectoryW(widen_utf8(folder_).c_str(), nullptr);
    ::CreateDirectoryW(widen_utf8(folder_ + "\\map").c_str(), nullptr);
    environment_.set("MAPMERGE_DRIVE_D", folder_);
  }
  // Only the files the tests make are removed. Their attributes are reset first because
  // DeleteFileW refuses a read-only file, and the folders go last because RemoveDirectoryW needs
  // them empty.
  void TearDown() override {
    for (const char* name :
         {"\\map\\a.txt", "\\map\\ro.txt", "\\map\\\xE8\xA1\xA8\xE3\x82\xBD.txt"}) {
      const std::wstring path = widen_utf8(folder_ + name);
      ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      ::DeleteFileW(path.c_str());
    }
    ::RemoveDirectoryW(widen_utf8(folder_ + "\\map").c_str());
    ::RemoveDirectoryW(widen_utf8(folder_).c_str());
  }
  std::string folder_;
  FakeEnvironment environment_;
};

// The name is 表ソ followed by .txt; each 0x5C trail byte stays inside its character, so one file is
// made rather than nested folders.
TEST_F(WindowsFiles, ANameWithA5CTrailByteIsOneFileOfThatName) {
  HostFileSystem files(environment_);
  // 表ソ in code page 932: 95 5C 83 5C.
  const Location location = files.locate("d:\\map\\\x95\x5C\x83\x5C.txt");
  ASSERT_FALSE(location.error);
  // The shown name keeps the code page 932 bytes.
  EXPECT_EQ(*location.shown_name, "d:\\map\\\x95\x5C\x83\x5C.txt");
  OpenResult made = files.open(location, Access::read_write, Disposition::open_or_create);
  ASSERT_FALSE(made.error) << made.error.text();
  EXPECT_FALSE(made.file->write("x\r\n"));
  EXPECT_FALSE(made.file->close());
  // On disk the file has the name's UTF-8 form.
  const DWORD attributes =
      ::GetFileAttributesW(widen_utf8(folder_ + "\\map\\\xE8\xA1\xA8\xE3\x82\xBD.txt").c_str());
  EXPECT_NE(attributes, INVALID_FILE_ATTRIBUTES);
}

// Each row: what the first open holds, what the second asks, whether it gets it.
struct SharingCase {
  Access first;
  Access second;
  bool shared;
};

TEST_F(WindowsFiles, ShareModesMatchTheLinuxLocks) {
  HostFileSystem files(environment_);
  // A read-write holder refuses any locking open, two read-only opens share, and an open without a
  // lock shares with anything.
  const SharingCase cases[] = {
      {Access::read_write, Access::read_write, false},
      {Access::read_write, Access::read_only, false},
      {Access::read_only, Access::read_write, false},
      {Access::read_only, Access::read_only, true},
      {Access::read_write, Access::read_only_no_lock, true},
      {Access::read_only_no_lock, Access::read_write, true},
  };
  for (const SharingCase& c : cases) {
    OpenResult first = files.open("d:\\map\\a.txt", c.first, Disposition::open_or_create);
    ASSERT_FALSE(first.error) << first.error.text();
    OpenResult second = files.open("d:\\map\\a.txt", c.second, Disposition::open_existing);
    EXPECT_EQ(!second.error, c.shared)
        << static_cast<int>(c.first) << " then " << static_cast<int>(c.second);
    if (second.error) {
      // A refused second open is a sharing violation and not some other error.
      EXPECT_EQ(second.error.kind, FileErrorKind::sharing_violation);
    }
  }
}

TEST_F(WindowsFiles, TheReadOnlyAttributeRefusesWritingButNotReading) {
  HostFileSystem files(environment_);
  OpenResult made = files.open("d:\\map\\ro.txt", Access::read_write, Disposition::open_or_create);
  ASSERT_FALSE(made.error);
  EXPECT_FALSE(made.file->close());
  ::SetFileAttributesW(widen_utf8(folder_ + "\\map\\ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  OpenResult writing =
      files.open("d:\\map\\ro.txt", Access::read_write, Disposition::open_existing);
  EXPECT_EQ(writing.error.kind, FileErrorKind::access_denied);
  OpenResult reading = files.open("d:\\map\\ro.txt", Access::read_only, Disposition::open_existing);
  EXPECT_FALSE(reading.error);
}

TEST_F(WindowsFiles, MissingFilesAndFoldersAreTheirKinds) {
  HostFileSystem files(environment_);
  EXPECT_EQ(
      files.open("d:\\map\\none.txt", Access::read_only, Disposition::open_existing).error.kind,
      FileErrorKind::file_not_found);
  EXPECT_EQ(files.open("d:\\none\\a.txt", Access::read_only, Disposition::open_existing).error.kind,
            FileErrorKind::path_not_found);
  // A folder opened for writing is access_denied.
  EXPECT_EQ(files.open("d:\\map", Access::read_write, Disposition::open_existing).error.kind,
            FileErrorKind::access_denied);
  // The system's own text, not empty.
  const FileError missing =
      files.open("d:\\map\\none.txt", Access::read_only, Disposition::open_existing).error;
  EXPECT_FALSE(missing.text().empty());
}

// Converts both ways. A lead byte with no trail byte gives no result, and so does a character with
// no code page 932 form; the lossy conversion puts "?" in place of such a character.
TEST(WindowsCodePage, ConvertsCodePage932BothWays) {
  EXPECT_EQ(cp932_to_utf8("\x95\x5C\x83\x5C"), "\xE8\xA1\xA8\xE3\x82\xBD");
  EXPECT_EQ(utf8_to_cp932("\xE8\xA1\xA8\xE3\x82\xBD"), "\x95\x5C\x83\x5C");
  EXPECT_EQ(cp932_to_utf8("ab\x95"), std::nullopt);        // cut in two
  EXPECT_EQ(utf8_to_cp932("\xE2\x82\xAC"), std::nullopt);  // the euro sign
  EXPECT_EQ(convert_lossy("a\xE2\x82\xAC"
                          "b",
                          "UTF-8", "CP932", "?"),
            "a?b");
}

}  // namespace
}  // namespace platform
