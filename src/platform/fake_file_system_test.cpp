/*
 * Checks the in-memory file system through the same calls the layers above it use. It covers name
 * resolution and case-blind matching on drives, host open errors, and creating, overwriting and
 * truncating files. It also covers read-only refusals, injected failures that fire once, capped
 * reads, pipes, identities per drive device, what a location keeps, and host folder listings. Each
 * test builds its own FakeFileSystem, so no state crosses tests.
 */
#include "platform/fake_file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace platform {
namespace {

TEST(FakeFileSystem, NamesResolveAndMatchAsOnTheHost) {
  FakeFileSystem files;
  files.add_file("d:\\data\\map\\ABC.STT", "x");
  // Traced: D:/Data/x, then ".." back to D:/Data, then ".." to the drive root, then ".." stays at
  // the root; after that data\MAP\abc.stt matches ABC.STT ignoring case. The folder x never has to
  // exist.
  EXPECT_EQ(files.contents("D:/Data/x/../..\\..\\data\\MAP\\abc.stt"), "x");
  // Two ".." steps from d:\data climb past the root and stop there, giving d:\abc.
  EXPECT_EQ(files.locate("d:\\data\\..\\..\\abc").shown_name, "d:\\abc");
  EXPECT_TRUE(files.exists("d:\\DATA"));
  EXPECT_FALSE(files.exists("d:\\data\\map\\abc.txt"));
}

TEST(FakeFileSystem, OpenErrorsFollowTheHost) {
  FakeFileSystem files;
  files.add_file("d:\\data\\plain.txt", "");
  struct Case {
    const char* name;
    FileErrorKind expected;
  };
  // A file used as a folder on the way counts as a missing path, not a missing file, and opening a
  // folder itself is access denied.
  const Case cases[] = {
      {"d:\\data\\missing.txt", FileErrorKind::file_not_found},
      {"d:\\nowhere\\x.txt", FileErrorKind::path_not_found},
      {"d:\\data\\plain.txt\\x", FileErrorKind::path_not_found},
      {"d:\\data", FileErrorKind::access_denied},
      {"e:\\x.txt", FileErrorKind::invalid_drive},
      {"d:\\a?.txt", FileErrorKind::invalid_name},
      {"d:\\a\x81 b", FileErrorKind::invalid_name},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files.open(c.name, Access::read_only, Disposition::open_existing).error.kind,
              c.expected)
        << c.name;
  }
}

TEST(FakeFileSystem, OpenOrCreateMakesAnEmptyFileNamedAsGiven) {
  FakeFileSystem files;
  files.add_folder("d:\\data");
  // The folder is matched ignoring case, while the new file keeps the case it was given.
  OpenResult opened =
      files.open("d:\\DATA\\New.txt", Access::read_write, Disposition::open_or_create);
  ASSERT_FALSE(opened.error);
  EXPECT_EQ(files.contents("d:\\data\\new.TXT"), "");
  // The shown name keeps the steps as typed ("DATA"), not as stored ("data").
  EXPECT_EQ(files.locate("d:\\DATA\\New.txt").shown_name, "d:\\DATA\\New.txt");
  // open_or_create makes the file only; a missing folder on the way fails, and nothing is left
  // behind.
  EXPECT_EQ(files.open("d:\\no\\x", Access::read_write, Disposition::open_or_create).error.kind,
            FileErrorKind::path_not_found);
  EXPECT_FALSE(files.exists("d:\\no"));
}

TEST(FakeFileSystem, ReadOnlyFileRefusesWritingOpens) {
  FakeFileSystem files;
  files.add_file("d:\\ro.txt", "kept", /*read_only=*/true);
  // Both writing accesses are refused even with a disposition that could create the file.
  EXPECT_EQ(files.open("d:\\ro.txt", Access::read_write, Disposition::open_or_create).error.kind,
            FileErrorKind::access_denied);
  EXPECT_EQ(files.open("d:\\ro.txt", Access::append_only, Disposition::open_or_create).error.kind,
            FileErrorKind::access_denied);
  EXPECT_FALSE(files.open("d:\\ro.txt", Access::read_only, Disposition::open_existing).error);
}

TEST(FakeFileSystem, WritesOverwriteAtThePositionAndTruncateCutsThere) {
  FakeFileSystem files;
  files.add_file("d:\\f.txt", "0123456789");
  OpenResult opened = files.open("d:\\f.txt", Access::read_write, Disposition::open_existing);
  char buffer[3];
  // Reading 3 bytes leaves the position at 3, so "ab" overwrites bytes 3 and 4, and truncating at
  // position 5 leaves "012ab".
  EXPECT_EQ(opened.file->read(buffer).count, 3u);
  EXPECT_FALSE(opened.file->write("ab"));
  EXPECT_EQ(files.contents("d:\\f.txt"), "012ab56789");
  EXPECT_FALSE(opened.file->truncate_here());
  EXPECT_EQ(files.contents("d:\\f.txt"), "012ab");

  // An append-only handle writes at the end whatever its position: "012ab" becomes "012ab!".
  OpenResult log = files.open("d:\\f.txt", Access::append_only, Disposition::open_existing);
  EXPECT_FALSE(log.file->write("!"));
  EXPECT_EQ(files.contents("d:\\f.txt"), "012ab!");
}

TEST(FakeFileSystem, InjectedFailuresHappenOnceEach) {
  FakeFileSystem files;
  files.add_file("d:\\f.txt", "abc");
  files.fail_next("d:\\f.txt", FakeFileSystem::Operation::write, FileError::from_errno(ENOSPC));
  // Given as F.TXT, yet matched ignoring case to the same file; both failures are armed before the
  // open and still reach the handle opened afterwards.
  files.fail_next("d:\\F.TXT", FakeFileSystem::Operation::read, FileError::from_errno(EIO));
  OpenResult opened = files.open("d:\\f.txt", Access::read_write, Disposition::open_existing);

  // ENOSPC shows up as disk_full. The failed write changes nothing, and the next write succeeds
  // and puts "x" at position 0.
  EXPECT_EQ(opened.file->write("x").kind, FileErrorKind::disk_full);
  EXPECT_EQ(files.contents("d:\\f.txt"), "abc");
  EXPECT_FALSE(opened.file->write("x"));

  char buffer[8];
  EXPECT_EQ(opened.file->read(buffer).error.kind, FileErrorKind::other);
  // Two bytes remain ("bc"): neither failed call moved the position, so only the successful write
  // advanced it, to 1.
  EXPECT_EQ(opened.file->read(buffer).count, 2u);
}

TEST(FakeFileSystem, InjectedOpenFailureAppliesToAMissingFileToo) {
  FakeFileSystem files;
  files.add_folder("d:\\data");
  // Armed under a lower-case name and hit through an upper-case one, before the file exists.
  files.fail_next("d:\\data\\new.txt", FakeFileSystem::Operation::open,
                  FileError::from_errno(EROFS));
  EXPECT_EQ(
      files.open("D:\\DATA\\NEW.TXT", Access::read_write, Disposition::open_or_create).error.kind,
      FileErrorKind::write_protected);
  // The failed open_or_create creates nothing, and the second open shows the failure was used up.
  EXPECT_FALSE(files.exists("d:\\data\\new.txt"));
  EXPECT_FALSE(
      files.open("d:\\data\\new.txt", Access::read_write, Disposition::open_or_create).error);
}

TEST(FakeFileSystem, ShortReadSizeLimitsEveryRead) {
  FakeFileSystem files;
  files.add_file("d:\\f.txt", "abcdefg");
  files.set_read_size("d:\\f.txt", 3);
  OpenResult opened = files.open("d:\\f.txt", Access::read_only, Disposition::open_existing);
  char buffer[16];
  std::string got;
  // Seven bytes with a cap of 3 come as 3, 3 and 1, and then a read of 0 ends the loop.
  for (ReadResult r = opened.file->read(buffer); r.count > 0; r = opened.file->read(buffer)) {
    EXPECT_LE(r.count, 3u);
    got.append(buffer, r.count);
  }
  EXPECT_EQ(got, "abcdefg");
}

TEST(FakeFileSystem, PipeDeliversItsPiecesOneReadEachAndSharesFreely) {
  FakeFileSystem files;
  files.add_pipe("d:\\p", {"ab", "cde", "f"});
  OpenResult writer = files.open("d:\\p", Access::read_write, Disposition::open_existing);
  ASSERT_FALSE(writer.error);
  EXPECT_FALSE(writer.file->is_disk_file());
  // A read-only open next to a read-write one would conflict on a disk file; on a pipe it is
  // allowed.
  OpenResult opened = files.open("d:\\p", Access::read_only, Disposition::open_existing);
  ASSERT_FALSE(opened.error);
  char buffer[16];
  std::vector<std::string> reads;
  // Each read gets one whole piece even though the 16-byte buffer could take all six bytes.
  for (ReadResult r = opened.file->read(buffer); r.count > 0; r = opened.file->read(buffer)) {
    reads.emplace_back(buffer, r.count);
  }
  EXPECT_EQ(reads, (std::vector<std::string>{"ab", "cde", "f"}));
}

TEST(FakeFileSystem, IdentityFollowsTheFileNotTheName) {
  FakeFileSystem files;
  files.add_file("d:\\a.txt", "");
  files.add_file("d:\\b.txt", "");
  // The identity follows the file through case differences and through a ".." over a folder that
  // does not exist.
  EXPECT_EQ(files.locate("d:\\A.TXT").identity, files.locate("d:\\x\\..\\a.txt").identity);
  EXPECT_NE(files.locate("d:\\a.txt").identity, files.locate("d:\\b.txt").identity);
  EXPECT_EQ(files.locate("d:\\c.txt").identity, std::nullopt);
  OpenResult opened = files.open("d:\\a.txt", Access::read_only, Disposition::open_existing);
  EXPECT_EQ(opened.file->identity(), files.locate("d:\\a.txt").identity);
}

// Each drive numbers its files itself: the first file of d: and the first of
// e: have the same inode number on two devices.
TEST(FakeFileSystem, FilesOnTwoDrivesMayShareAnInodeNumberButNotAnIdentity) {
  FakeFileSystem files;
  files.add_file("d:\\a.txt", "");
  files.add_file("e:\\a.txt", "");
  files.add_file("/a.txt", "");
  const std::optional<FileIdentity> d = files.locate("d:\\a.txt").identity;
  const std::optional<FileIdentity> e = files.locate("E:\\A.TXT").identity;
  const std::optional<FileIdentity> host = files.locate_host_path("/a.txt").identity;
  ASSERT_TRUE(d && e && host);
  // Each file is the first on its device, so all three get the same inode number; the device alone
  // tells the identities apart.
  EXPECT_EQ(d->inode, e->inode);
  EXPECT_EQ(d->inode, host->inode);
  EXPECT_NE(d, e);
  EXPECT_NE(d, host);
}

// A location keeps the steps as found; opening it matches them byte for
// byte, so what is opened is what was found.
TEST(FakeFileSystem, LocationKeepsTheStepsAsFound) {
  FakeFileSystem files;
  files.add_file("d:\\Data\\ABC.STT", "x");
  // The "new" step is resolved away by "..", so the missing folder does not matter.
  const Location found = files.locate("d:\\data\\new\\..\\abc.stt");
  EXPECT_EQ(found.shown_name, "d:\\data\\abc.stt");
  // The path holds the steps as stored ("Data", "ABC.STT"), while the shown name keeps the given
  // case.
  EXPECT_EQ(found.path, "d:/Data/ABC.STT");
  EXPECT_FALSE(files.open(found, Access::read_only, Disposition::open_existing).error);
  const Location missing = files.locate("D:\\DATA\\New\\x.txt");
  // Found steps take their stored case ("Data"), while the missing steps and the drive letter stay
  // as given.
  EXPECT_EQ(missing.path, "D:/Data/New/x.txt");
  // The stored key needs a folder "New" that does not exist, so even open_or_create fails with
  // path_not_found.
  EXPECT_EQ(files.open(missing, Access::read_write, Disposition::open_or_create).error.kind,
            FileErrorKind::path_not_found);
  // In a host path the backslash and the colon are plain name bytes, and ".." removes "Data"
  // without it existing.
  EXPECT_EQ(files.locate_host_path("/Data/../d:\\x").path, "/d:\\x");
  EXPECT_EQ(files.locate_host_path("/").path, "/");
  // A name ending with a separator keeps a "/" at the end of its path.
  EXPECT_EQ(files.locate("d:\\data\\").path, "d:/Data/");
  EXPECT_EQ(files.locate("q:\\x").error.kind, FileErrorKind::invalid_drive);
}

TEST(FakeFileSystem, ListingGivesTheFilesOfAHostFolderAsOnTheHost) {
  FakeFileSystem files;
  files.add_file("/data/map/b.txt", "1");
  files.add_file("/data/map/\x95\x5C.stt", "2");  // a name with a 0x5C byte: "表" on the host
  files.add_pipe("/data/map/p.txt", {"1"});
  files.add_folder("/data/map/sub.txt");
  FolderListing listing = files.list_host_folder("/data/map/");
  ASSERT_FALSE(listing.error);
  EXPECT_TRUE(listing.is_folder);
  std::vector<std::pair<std::string, EntryKind>> entries;
  for (const FolderEntry& entry : listing.entries) entries.emplace_back(entry.name, entry.kind);
  // The folder sub.txt is not among the expected entries, and the pipe is listed as a special
  // file. The expected order is by the bytes of each name.
  EXPECT_EQ(entries, (std::vector<std::pair<std::string, EntryKind>>{
                         {"b.txt", EntryKind::disk_file},
                         {"p.txt", EntryKind::special_file},
                         {"\xE8\xA1\xA8.stt", EntryKind::disk_file}}));
  EXPECT_EQ(files.list_host_folder("/data/nosuch/").error.kind, FileErrorKind::path_not_found);
  // Host paths are matched exactly, so "MAP" does not find "map".
  EXPECT_EQ(files.list_host_folder("/data/MAP/").error.kind, FileErrorKind::path_not_found);
  EXPECT_FALSE(files.list_host_folder("/data/map/b.txt").is_folder);
  // A failure set for the folder's open is its next listing's: a folder
  // that may not be read.
  files.fail_next("/data/map", FakeFileOperation::open, FileError::from_errno(EACCES));
  const FolderListing denied = files.list_host_folder("/data/map/");
  // The listing reports the host errno, still says the path is a folder, and gives no entries.
  EXPECT_EQ(denied.error.host_errno, EACCES);
  EXPECT_TRUE(denied.is_folder);
  EXPECT_TRUE(denied.entries.empty());
}

}  // namespace
}  // namespace platform
