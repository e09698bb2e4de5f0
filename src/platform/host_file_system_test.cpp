/*
 * Tests the host file layer on a real temporary folder that serves as drive d:. The tests cover
 * how DOS-style names are resolved, opened, created and listed. SetUp makes a fresh tree for each
 * test and maps its drive subfolder to d: through the fake environment's MAPMERGE_DRIVE_D;
 * TearDown removes the whole tree. Helpers make and read host files directly with std::filesystem,
 * so each expectation compares the layer's view with the bytes on disk. Names pass through locate,
 * which yields a Location with a shown name, host path, identity and error; open takes either a
 * name or such a Location.
 */
#include "platform/host_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/environment.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// "表" in code page 932 (its second byte is the backslash) and in UTF-8.
constexpr char hyo_cp932[] = "\x95\x5C";
constexpr char hyo_utf8[] = "\xE8\xA1\xA8";
// "ソ", likewise.
constexpr char so_cp932[] = "\x83\x5C";
constexpr char so_utf8[] = "\xE3\x82\xBD";

// Fixture giving each test its own tree: root_ holds files outside the drive, and drive_ is mapped
// to d:. The layer reads the mapping from environment_ when it resolves a name, so a test that
// sets a variable partway through remaps the drive for later calls.
class HostFileSystemTest : public testing::Test {
 protected:
  void SetUp() override {
    // TMPDIR is used only when it is set and not empty; otherwise /tmp is used.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/mapmerge-files-test-XXXXXX";
    // mkdtemp replaces the trailing XXXXXX in place, which is why the buffer itself is passed and
    // then copied into root_; the ASSERT stops the test if no folder could be made.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    drive_ = root_ / "drive";
    fs::create_directory(drive_);
    environment_.set("MAPMERGE_DRIVE_D", drive_.string());
  }
  void TearDown() override { fs::remove_all(root_); }

  // Makes a host file (and its folders) below the temporary folder.
  void make_file(const fs::path& path, std::string_view contents,
                 fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) {
    // Parent folders are made first, so a caller can name a deeply nested file in one call.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
    // Permissions are set after the contents are written, so a file meant to be read-only still
    // gets its bytes.
    fs::permissions(path, perms);
  }

  // Reads the bytes straight from disk, bypassing the layer, so that writes made through a handle
  // can be checked.
  static std::string host_contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  // Opens the name and reads the whole file through the handle.
  std::string read_through(std::string_view name) {
    // Reads in 64-byte chunks until a read returns 0. Any open or read error comes back as its
    // text in angle brackets, so a failure shows in the compared string instead of ending the
    // test.
    OpenResult opened = files_.open(name, Access::read_only, Disposition::open_existing);
    if (opened.error) return "<" + opened.error.text() + ">";
    std::string all;
    char buffer[64];
    for (;;) {
      ReadResult got = opened.file->read(buffer);
      if (got.error) return "<" + got.error.text() + ">";
      if (got.count == 0) break;
      all.append(buffer, got.count);
    }
    EXPECT_FALSE(opened.file->close());
    return all;
  }

  // Only the error kind is returned; it is FileErrorKind::none when the open succeeds.
  FileErrorKind open_error(std::string_view name, Access access = Access::read_write,
                           Disposition disposition = Disposition::open_existing) {
    return files_.open(name, access, disposition).error.kind;
  }

  fs::path root_;
  fs::path drive_;
  FakeEnvironment environment_;
  // files_ is declared after environment_ so that it is constructed after the environment it is
  // given.
  HostFileSystem files_{environment_};
};

// root_/x lies one level above the drive folder; each ".." beyond the drive's root is dropped, so
// both names reach drive_/x.
TEST_F(HostFileSystemTest, DotDotNeverClimbsAboveTheDriveFolder) {
  make_file(root_ / "x", "outside");
  make_file(drive_ / "x", "inside");
  EXPECT_EQ(files_.locate("d:\\..\\..\\x").shown_name, "d:\\x");
  EXPECT_EQ(read_through("d:\\..\\..\\x"), "inside");
  EXPECT_EQ(read_through("d:\\data\\..\\..\\x"), "inside");
}

// A name typed in lower, upper or mixed case finds ABC.STT, and "/" separates steps just as "\"
// does.
TEST_F(HostFileSystemTest, StepsMatchWithoutRegardToCase) {
  make_file(drive_ / "data" / "map" / "ABC.STT", "found");
  EXPECT_EQ(read_through("d:\\data\\map\\abc.stt"), "found");
  EXPECT_EQ(read_through("D:/DATA/Map/abc.Stt"), "found");
  // The full name is the name as typed, not as found.
  EXPECT_EQ(files_.locate("d:\\DATA\\map\\abc.stt").shown_name, "d:\\DATA\\map\\abc.stt");
}

// "DATA" matches the existing "data" folder rather than making a second one (the drive holds one
// entry), while the new file keeps the case given, "New.Txt".
TEST_F(HostFileSystemTest, CreatedFileGetsTheNameAsGivenInTheFolderFound) {
  fs::create_directory(drive_ / "data");
  OpenResult opened =
      files_.open("d:\\DATA\\New.Txt", Access::read_write, Disposition::open_or_create);
  ASSERT_FALSE(opened.error) << opened.error.text();
  EXPECT_TRUE(opened.file->is_disk_file());
  EXPECT_FALSE(opened.file->close());
  EXPECT_TRUE(fs::exists(drive_ / "data" / "New.Txt"));
  EXPECT_EQ(std::distance(fs::directory_iterator(drive_), fs::directory_iterator()), 1);
}

// Each code page 932 name is matched against its UTF-8 form on disk. Because the trail byte of
// both characters is 0x5C, this also shows that the byte is not taken as a separator.
TEST_F(HostFileSystemTest, CodePage932NamesAreTheirUtf8NamesakesOnDisk) {
  make_file(drive_ / (std::string(hyo_utf8) + ".txt"), "hyo");
  make_file(drive_ / so_utf8 / "a.txt", "so");
  EXPECT_EQ(read_through(std::string("d:\\") + hyo_cp932 + ".txt"), "hyo");
  // Here the backslash right after so_cp932's trail byte is a real separator, so "ソ" is a folder
  // holding a.txt.
  EXPECT_EQ(read_through(std::string("d:\\") + so_cp932 + "\\a.txt"), "so");

  // A created file gets the UTF-8 form of the whole code page 932 name.
  OpenResult created = files_.open(std::string("d:\\") + so_cp932 + hyo_cp932, Access::read_write,
                                   Disposition::open_or_create);
  ASSERT_FALSE(created.error) << created.error.text();
  EXPECT_TRUE(fs::exists(drive_ / (std::string(so_utf8) + hyo_utf8)));
}

// Each case lists the variables set and the folder expected for drive e. The drive's own variable
// wins over XDG_DATA_HOME; otherwise e lies in $XDG_DATA_HOME/mapmerge/drives/e. An empty
// XDG_DATA_HOME or drive variable counts as unset, so HOME/.local/share is used, and HOME's
// trailing "/" is not doubled. With only another drive mapped, or HOME empty, there is no folder.
TEST_F(HostFileSystemTest, DriveFolderComesFromTheVariableOrTheDataHome) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> variables;
    std::optional<std::string> folder;
  };
  const std::vector<Case> cases = {
      {{{"MAPMERGE_DRIVE_E", "/srv/e"}, {"XDG_DATA_HOME", "/x"}}, "/srv/e"},
      {{{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/x/mapmerge/drives/e"},
      {{{"XDG_DATA_HOME", ""}, {"HOME", "/h"}}, "/h/.local/share/mapmerge/drives/e"},
      {{{"MAPMERGE_DRIVE_E", ""}, {"HOME", "/h/"}}, "/h/.local/share/mapmerge/drives/e"},
      {{{"MAPMERGE_DRIVE_D", "/srv/d"}}, std::nullopt},
      {{{"HOME", ""}}, std::nullopt},
  };
  for (const Case& c : cases) {
    FakeEnvironment environment;
    for (const auto& [name, value] : c.variables) environment.set(name, value);
    HostFileSystem files(environment);
    EXPECT_EQ(files.drive_folder('e'), c.folder);
    // The letter's case does not matter.
    EXPECT_EQ(files.drive_folder('E'), c.folder);
  }
}

// With no MAPMERGE_DRIVE_E, e: is the drives/e folder under the data home. An environment without
// any of these variables gives invalid_drive.
TEST_F(HostFileSystemTest, UnmappedDriveLiesInTheDataHome) {
  make_file(root_ / "xdg" / "mapmerge" / "drives" / "e" / "f.txt", "from e");
  environment_.set("XDG_DATA_HOME", (root_ / "xdg").string());
  EXPECT_EQ(read_through("E:\\F.TXT"), "from e");

  FakeEnvironment bare;
  HostFileSystem files(bare);
  EXPECT_EQ(files.open("e:\\f.txt", Access::read_only, Disposition::open_existing).error.kind,
            FileErrorKind::invalid_drive);
}

// "?", "*", ":" and "|" inside a step, an undecodable name and the empty name all give
// invalid_name, even when creating is allowed.
TEST_F(HostFileSystemTest, ForbiddenOrUndecodableNamesAreInvalid) {
  for (std::string_view name :
       {"d:\\a?b.txt", "d:\\*.txt", "d:\\a:b", "d:\\a|b", "d:\\x\x81 y", ""}) {
    EXPECT_EQ(open_error(name, Access::read_write, Disposition::open_or_create),
              FileErrorKind::invalid_name)
        << name;
  }
  // None of these opens left a file behind in the drive folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(drive_), fs::directory_iterator()), 0);
  // A forbidden character still has a full name; an undecodable name has none.
  EXPECT_EQ(files_.locate("d:\\a?b").shown_name, "d:\\a?b");
  EXPECT_EQ(files_.locate("d:\\x\x81 y").shown_name, std::nullopt);
}

// A missing last step is file_not_found, while a missing folder on the way is path_not_found. That
// holds even with open_or_create, which makes no folders.
TEST_F(HostFileSystemTest, MissingFolderIsPathNotFoundAndMissingFileIsFileNotFound) {
  make_file(drive_ / "data" / "plain.txt", "");
  EXPECT_EQ(open_error("d:\\data\\missing.txt"), FileErrorKind::file_not_found);
  EXPECT_EQ(open_error("d:\\nowhere\\x.txt"), FileErrorKind::path_not_found);
  EXPECT_EQ(open_error("d:\\nowhere\\x.txt", Access::read_write, Disposition::open_or_create),
            FileErrorKind::path_not_found);
  // A plain file used as a folder is path_not_found as well.
  EXPECT_EQ(open_error("d:\\data\\plain.txt\\x.txt"), FileErrorKind::path_not_found);
  EXPECT_FALSE(fs::exists(drive_ / "nowhere"));

  // A drive mapped to a folder that does not exist makes every name on it path_not_found.
  environment_.set("MAPMERGE_DRIVE_D", (root_ / "no-such-drive").string());
  EXPECT_EQ(open_error("d:\\x.txt"), FileErrorKind::path_not_found);
}

// The file lacks the owner's write bit, and every writing access is refused whether or not
// creating is allowed. The test name implies the layer refuses this itself even when the process
// runs as root; reading still works.
TEST_F(HostFileSystemTest, NoWriteBitIsReadOnlyEvenForRoot) {
  make_file(drive_ / "ro.txt", "kept", fs::perms::owner_read | fs::perms::group_read);
  for (Access access : {Access::read_write, Access::append_only}) {
    for (Disposition disposition : {Disposition::open_existing, Disposition::open_or_create}) {
      EXPECT_EQ(open_error("d:\\ro.txt", access, disposition), FileErrorKind::access_denied);
    }
  }
  EXPECT_EQ(read_through("d:\\ro.txt"), "kept");
}

// A second read-write open of a file that this process already holds fails with host_errno 0. That
// marks the refusal as the layer's own rather than the host's, yet the error still has text.
TEST_F(HostFileSystemTest, SharingViolationTextIsTheLayersOwn) {
  make_file(drive_ / "shared.txt", "");
  OpenResult first = files_.open("d:\\shared.txt", Access::read_write, Disposition::open_existing);
  ASSERT_FALSE(first.error);
  const FileError error =
      files_.open("d:\\shared.txt", Access::read_write, Disposition::open_existing).error;
  EXPECT_EQ(error.kind, FileErrorKind::sharing_violation);
  EXPECT_EQ(error.host_errno, 0);
  EXPECT_FALSE(error.text().empty());
}

// A forked child holds the file open read-write. The ready pipe carries the child's open result to
// the parent, and the release pipe keeps the child alive until the parent closes its write end.
TEST_F(HostFileSystemTest, FileLockedByAnotherProcessIsASharingViolation) {
  make_file(drive_ / "held.txt", "held");
  int ready[2];
  int release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    // The child writes 'k' if its open succeeded and 'e' if it failed, then waits until read
    // returns end of file. It exits through _exit so that no exit handlers or test framework
    // teardown run in the copy.
    OpenResult held = files_.open("d:\\held.txt", Access::read_write, Disposition::open_existing);
    const char status = held.error ? 'e' : 'k';
    if (::write(ready[1], &status, 1) != 1) ::_exit(1);
    char byte;
    while (::read(release[0], &byte, 1) > 0) {
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  char status = 0;
  ASSERT_EQ(::read(ready[0], &status, 1), 1);
  // 'k' means the child now holds the file.
  EXPECT_EQ(status, 'k');

  EXPECT_EQ(open_error("d:\\held.txt", Access::read_write), FileErrorKind::sharing_violation);
  // A read-only open is refused too, since a read-write holder shares with no one.
  EXPECT_EQ(open_error("d:\\held.txt", Access::read_only), FileErrorKind::sharing_violation);

  ::close(release[1]);
  int child_status = 0;
  ASSERT_EQ(::waitpid(child, &child_status, 0), child);
  ::close(ready[0]);
  EXPECT_TRUE(WIFEXITED(child_status) && WEXITSTATUS(child_status) == 0);
  // Once the child has exited, the file opens again, and its bytes were never changed.
  EXPECT_EQ(open_error("d:\\held.txt", Access::read_write), FileErrorKind::none);
  EXPECT_EQ(host_contents(drive_ / "held.txt"), "held");
}

TEST_F(HostFileSystemTest, FolderOpenedAsAFileIsAccessDenied) {
  fs::create_directories(drive_ / "data" / "map");
  // A folder named with a trailing separator, one named without it in another case, and the bare
  // drive "d:" are all refused, whatever the access asked for.
  for (std::string_view name : {"d:\\data\\map\\", "d:\\DATA\\map", "d:"}) {
    for (Access access : {Access::read_write, Access::read_only, Access::append_only}) {
      EXPECT_EQ(open_error(name, access, Disposition::open_or_create), FileErrorKind::access_denied)
          << name << " " << static_cast<int>(access);
    }
  }
}

TEST_F(HostFileSystemTest, DevicesOpenAsTheyAre) {
  // /dev/full is opened as a host path; writing to it gives disk_full, and it is not a disk file.
  OpenResult full = files_.open("/dev/full", Access::read_write, Disposition::open_or_create);
  ASSERT_FALSE(full.error) << full.error.text();
  EXPECT_FALSE(full.file->is_disk_file());
  EXPECT_EQ(full.file->write(" line\r\n").kind, FileErrorKind::disk_full);

  // Backslashes work in host names too, so "\dev\null" reaches /dev/null. Writes there succeed and
  // reads return 0 bytes.
  OpenResult null = files_.open("\\dev\\null", Access::read_write, Disposition::open_existing);
  ASSERT_FALSE(null.error) << null.error.text();
  EXPECT_FALSE(null.file->write("gone"));
  char buffer[8];
  EXPECT_EQ(null.file->read(buffer).count, 0u);
}

TEST_F(HostFileSystemTest, OpeningKeepsTheContentsAndTruncateCutsAfterTheWrittenBytes) {
  make_file(drive_ / "cut.txt", "0123456789");
  // Opening an existing file with open_or_create keeps its contents; nothing is cut until
  // truncate_here is called.
  OpenResult opened = files_.open("d:\\cut.txt", Access::read_write, Disposition::open_or_create);
  ASSERT_FALSE(opened.error);
  EXPECT_EQ(host_contents(drive_ / "cut.txt"), "0123456789");
  EXPECT_FALSE(opened.file->write("ab"));
  EXPECT_EQ(host_contents(drive_ / "cut.txt"), "ab23456789");
  // The handle stands after the 2 bytes written, so "0123456789" becomes "ab"; the "c" written
  // next makes "abc".
  EXPECT_FALSE(opened.file->truncate_here());
  EXPECT_FALSE(opened.file->write("c"));
  EXPECT_FALSE(opened.file->close());
  EXPECT_EQ(host_contents(drive_ / "cut.txt"), "abc");
}

TEST_F(HostFileSystemTest, AppendOnlyWritesAtTheEnd) {
  make_file(drive_ / "log.txt", "one\n");
  // Append-only adds "two\n" after the existing "one\n".
  OpenResult opened = files_.open("d:\\log.txt", Access::append_only, Disposition::open_or_create);
  ASSERT_FALSE(opened.error);
  EXPECT_FALSE(opened.file->write("two\n"));
  EXPECT_FALSE(opened.file->close());
  EXPECT_EQ(host_contents(drive_ / "log.txt"), "one\ntwo\n");
}

TEST_F(HostFileSystemTest, IdentityAgreesForTwoNamesOfOneFile) {
  make_file(drive_ / "data" / "ABC.STT", "");
  make_file(drive_ / "data" / "other.stt", "");
  const std::optional<FileIdentity> one = files_.locate("d:\\data\\ABC.STT").identity;
  ASSERT_TRUE(one);
  // The same file reached through another case and a "x\.." detour has the same identity; another
  // file has a different one, and a missing file has none.
  EXPECT_EQ(files_.locate("d:\\DATA\\x\\..\\abc.stt").identity, one);
  EXPECT_NE(files_.locate("d:\\data\\other.stt").identity, one);
  EXPECT_EQ(files_.locate("d:\\data\\missing.stt").identity, std::nullopt);

  OpenResult opened =
      files_.open("d:\\data\\abc.stt", Access::read_only, Disposition::open_existing);
  ASSERT_FALSE(opened.error);
  // The handle of an opened file has the same identity that locate found.
  EXPECT_EQ(opened.file->identity(), *one);
}

// The identity comes from the search's own look-ups where they read the
// file itself, and from one more look-up where they did not: a step matched
// among the folder's entries, or a symbolic link (whose own status is not
// the file's).
TEST_F(HostFileSystemTest, IdentityIsTheFilesThroughCaseMatchesAndLinks) {
  make_file(drive_ / "data" / "Target.txt", "");
  fs::create_symlink(drive_ / "data" / "Target.txt", drive_ / "data" / "link.txt");
  const std::optional<FileIdentity> target = files_.locate("d:\\data\\Target.txt").identity;
  ASSERT_TRUE(target);
  EXPECT_EQ(files_.locate("d:\\data\\target.TXT").identity, target);
  EXPECT_EQ(files_.locate("d:\\data\\link.txt").identity, target);
  // A case-matched name of the link still yields the target's identity.
  EXPECT_EQ(files_.locate("d:\\data\\LINK.txt").identity, target);
  // A file named as a folder is no file; a folder named so is one.
  EXPECT_EQ(files_.locate("d:\\data\\Target.txt\\").identity, std::nullopt);
  EXPECT_TRUE(files_.locate("d:\\DATA\\").identity.has_value());
  EXPECT_EQ(files_.locate("d:\\nowhere\\Target.txt").identity, std::nullopt);
  // Only d: is mapped in this fixture and no data home is set, so q: has no folder and so no
  // identity.
  EXPECT_EQ(files_.locate("q:\\x").identity, std::nullopt);
}

// The location holds the path as found; opening it does not look at the name
// again, so a drive mapped elsewhere in between changes nothing.
TEST_F(HostFileSystemTest, LocationIsOpenedAsFoundWithoutResolvingAgain) {
  make_file(drive_ / "Data" / "a.txt", "first");
  make_file(root_ / "other" / "data" / "a.txt", "second");
  const Location location = files_.locate("d:\\data\\A.TXT");
  // The path holds "Data" as it is on disk, while the shown name keeps the case as typed.
  EXPECT_EQ(location.path, (drive_ / "Data" / "a.txt").string());
  EXPECT_EQ(location.shown_name, "d:\\data\\A.TXT");
  environment_.set("MAPMERGE_DRIVE_D", (root_ / "other").string());
  OpenResult opened = files_.open(location, Access::read_only, Disposition::open_existing);
  ASSERT_FALSE(opened.error) << opened.error.text();
  char buffer[16];
  const ReadResult got = opened.file->read(buffer);
  EXPECT_EQ(std::string(buffer, got.count), "first");
  // The same name resolved again now finds the remapped drive.
  EXPECT_EQ(read_through("d:\\data\\a.txt"), "second");
}

TEST_F(HostFileSystemTest, MissingStepsAreTakenAsGivenAndErrorsWaitForTheOpen) {
  fs::create_directories(drive_ / "Data");
  // The missing step "New" is kept as given, and locate reports no error; the failure only appears
  // when the location is opened.
  const Location created = files_.locate("d:\\data\\New\\X.txt");
  EXPECT_FALSE(created.error);
  EXPECT_EQ(created.path, (drive_ / "Data" / "New" / "X.txt").string());
  EXPECT_EQ(files_.open(created, Access::read_write, Disposition::open_or_create).error.kind,
            FileErrorKind::path_not_found);
  EXPECT_EQ(files_.locate("d:\\a?b").error.kind, FileErrorKind::invalid_name);
  EXPECT_EQ(files_.locate("d:\\x\x81 y").error.kind, FileErrorKind::invalid_name);
  FakeEnvironment bare;
  HostFileSystem unmapped(bare);
  // An unmapped drive gives invalid_drive, yet the location still has its shown name.
  EXPECT_EQ(unmapped.locate("e:\\x").error.kind, FileErrorKind::invalid_drive);
  EXPECT_EQ(unmapped.locate("e:\\x").shown_name, "e:\\x");
}

TEST_F(HostFileSystemTest, HostPathIsLocatedByteForByte) {
  const fs::path file = root_ / "caf\xC3\xA9 \xE8\xA1\xA8.txt";
  make_file(file, "");
  const Location location = files_.locate_host_path(file.string());
  EXPECT_FALSE(location.error);
  EXPECT_EQ(location.path, file.string());
  // For display in code page 932: "表" is there, "é" is not.
  EXPECT_EQ(location.shown_name, root_.string() + "/caf? \x95\x5C.txt");
  ASSERT_TRUE(location.identity);
  EXPECT_EQ(files_.open(location, Access::read_only, Disposition::open_existing).file->identity(),
            *location.identity);
  // A host path is taken byte for byte with no case matching, so the upper-case spelling finds
  // nothing.
  EXPECT_EQ(files_.locate_host_path((root_ / "CAF\xC3\xA9 \xE8\xA1\xA8.TXT").string()).identity,
            std::nullopt);
  const std::string with_nul = root_.string() + "/a" + std::string(1, '\0') + "b";
  // An embedded NUL cannot be passed to the host, so it gives invalid_name.
  EXPECT_EQ(files_.locate_host_path(with_nul).error.kind, FileErrorKind::invalid_name);
}

TEST_F(HostFileSystemTest, HostNamesAreAbsoluteHostPaths) {
  make_file(root_ / "plain" / "file.txt", "host");
  const std::string host_name = (root_ / "plain" / "x" / ".." / "FILE.TXT").string();
  // An absolute host name has its ".." steps removed, and its shown name keeps "FILE.TXT" as
  // typed, while the read below still finds file.txt.
  EXPECT_EQ(files_.locate(host_name).shown_name, (root_ / "plain" / "FILE.TXT").string());
  EXPECT_EQ(read_through(host_name), "host");

  const std::string working = fs::current_path().string();
  // A relative name lies in the working folder with both separators accepted, and a working folder
  // of "/" adds no second slash.
  EXPECT_EQ(files_.locate("a\\b/../c").shown_name, working + (working == "/" ? "" : "/") + "a/c");
}

// Every entry but a folder is listed by its bytes, with what it is; a FIFO
// is only looked at, never opened (an open of it would wait for a writer).
TEST_F(HostFileSystemTest, ListingGivesEveryEntryButFoldersByteForByte) {
  const fs::path map = drive_ / "data" / "map";
  make_file(map / "b.txt", "1");
  make_file(map / (std::string(hyo_utf8) + ".stt"), "2");
  make_file(map / "x\x83\x5C\xFF\n.txt", "3");  // not UTF-8, a line feed in it
  fs::create_directories(map / "sub.txt");
  // A link to a folder is left out like the folder itself, and a dangling link is listed as
  // unknown.
  fs::create_directory_symlink(map / "sub.txt", map / "link_to_folder.txt");
  fs::create_symlink(map / "nosuch", map / "dangling.txt");
  ASSERT_EQ(::mkfifo((map / "fifo.txt").c_str(), 0600), 0);
  FolderListing listing = files_.list_host_folder(map.string());
  ASSERT_FALSE(listing.error);
  EXPECT_TRUE(listing.is_folder);
  std::vector<std::pair<std::string, EntryKind>> entries;
  for (const FolderEntry& entry : listing.entries) entries.emplace_back(entry.name, entry.kind);
  // std::string compares bytes as unsigned, so the names beginning with the bytes 0x83 and 0xE8
  // sort after the ASCII ones.
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::pair<std::string, EntryKind>>{
                         {"b.txt", EntryKind::disk_file},
                         {"dangling.txt", EntryKind::unknown},
                         {"fifo.txt", EntryKind::special_file},
                         {"x\x83\x5C\xFF\n.txt", EntryKind::disk_file},
                         {std::string(hyo_utf8) + ".stt", EntryKind::disk_file},
                     }));
  EXPECT_EQ(files_.list_host_folder((drive_ / "nosuch").string()).error.kind,
            FileErrorKind::path_not_found);
  // A plain file cannot be listed: it gives path_not_found, and is_folder is false.
  EXPECT_EQ(files_.list_host_folder((map / "b.txt").string()).error.kind,
            FileErrorKind::path_not_found);
  EXPECT_FALSE(files_.list_host_folder((map / "b.txt").string()).is_folder);
}

TEST_F(HostFileSystemTest, RelativeNamesLieInTheWorkingFolderAbsoluteOnesDoNot) {
  make_file(root_ / "work" / "Sub" / "rel.txt", "relative");
  const fs::path before = fs::current_path();
  // The working folder is changed for this test and restored at its end; the checks between use
  // EXPECT, so the restore always runs.
  fs::current_path(root_ / "work");
  EXPECT_EQ(read_through("sub\\REL.txt"), "relative");
  // "sub" finds the folder "Sub" on disk, while the shown name keeps the case as typed.
  EXPECT_EQ(files_.locate("sub/rel.txt").shown_name, (root_ / "work" / "sub" / "rel.txt").string());
  // A name that begins with a backslash starts at the root and does not lie in the working folder.
  const std::string backslashed =
      "\\" + (root_ / "work" / "Sub" / "rel.txt").relative_path().string();
  EXPECT_EQ(read_through(backslashed), "relative");
  fs::current_path(before);
}

}  // namespace
}  // namespace platform
