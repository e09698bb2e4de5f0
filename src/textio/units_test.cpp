/*
 * Tests of the unit table: how status keywords resolve, which message number and shown name each
 * failing connect ends with, how a name field is trimmed, what reading-only and read-only
 * connections allow, what a second connect of a connected unit does, disconnects, console units
 * sent to files by the environment, and the exit step. Each test uses a TestRuntime, whose fake
 * file system, environment and window the test sets up and reads back. A connect or write that
 * ends the run is wrapped in rt.run, which returns the exit status 1; the message number and the
 * diagnostic are then read from rt.
 */
#include "textio/units.h"

#include <gtest/gtest.h>

#include <string>

#include "textio/free_writer.h"
#include "textio/test_runtime.h"

namespace textio {
namespace {

using platform::FakeFileSystem;
using platform::FileError;
using platform::FileErrorKind;

// Pads a name with blanks to a 32-character field, the form a program's fixed-length name field
// has; the name must be at most 32 characters. For example "d:\\data\\map\\m.txt" is 17 characters
// and gets 15 blanks.
std::string field32(const std::string& name) {
  return name + std::string(32 - name.size(), ' ');
}

// One free-format write statement of a single text item; the line reaches the file only when the
// statement ends, and it arrives with a leading blank and a "\r\n" ending, which is why the files
// below hold " x\r\n".
void write_line(int unit, const char* text) {
  begin_free_write(unit);
  write_text_item(text);
  end_free_write();
}

// Only trailing blanks are cut, so " old" stays unmatched, and the whole text must match, so
// "older" gives 0. A code outside 1 to 5, such as 9, also resolves to 0.
TEST(StatusKeyword, TextMatchedWithoutCaseAfterTrailingBlanks) {
  EXPECT_EQ(Status::text("old").resolve(), Status::old_code);
  EXPECT_EQ(Status::text("Unknown  ").resolve(), Status::unknown_code);
  EXPECT_EQ(Status::text("REPLACE").resolve(), Status::replace_code);
  EXPECT_EQ(Status::text(" old").resolve(), 0);
  EXPECT_EQ(Status::text("older").resolve(), 0);
  EXPECT_EQ(Status::code(4).resolve(), Status::unknown_code);
  EXPECT_EQ(Status::code(9).resolve(), 0);
}

// Boxes that show the system's own text ("tixo: " and not a diagnostic).
int system_text_boxes(const TestRuntime& rt) {
  // Diagnostics start with "tixo: severe", so they are left out of the count even though they
  // share the prefix.
  int count = 0;
  for (const auto& box : rt.window.boxes()) {
    if (box.text.starts_with("tixo: ") && !box.text.starts_with("tixo: severe")) ++count;
  }
  return count;
}

// One failing connect of unit 7: status is passed to Status::code, message is the expected message
// number, shown_name is what must follow "unit 7, file " in the diagnostic, and system_text_first
// tells whether one box with the system's error text appears first.
struct ConnectFailureCase {
  const char* name;
  const char* field;
  int status;  // code
  int message;
  const char* shown_name;
  bool system_text_first;
};

class ConnectFailure : public ::testing::TestWithParam<ConnectFailureCase> {};

TEST_P(ConnectFailure, EndsTheRunWithItsMessage) {
  const ConnectFailureCase& c = GetParam();
  TestRuntime rt;
  rt.files.add_file("d:\\data\\map\\held.txt", "x");
  rt.files.add_file("d:\\data\\map\\busy.txt", "x");
  // Only busy.txt's next open fails, as a sharing violation, so only the sharing_violation case
  // expects message 30 and a system-text box.
  rt.files.fail_next("d:\\data\\map\\busy.txt", FakeFileSystem::Operation::open,
                     FileError{FileErrorKind::sharing_violation, 0});
  // Each field is padded to 32 blanks-included characters; the longest, the ".." case, is 29
  // characters.
  EXPECT_EQ(rt.run([&] { connect_unit(7, field32(c.field), Status::code(c.status)); }), 1);
  EXPECT_EQ(rt.message_number(), c.message);
  EXPECT_NE(rt.diagnostic().find(std::string("unit 7, file ") + c.shown_name + "\r\n"),
            std::string::npos)
      << rt.diagnostic();
  EXPECT_EQ(system_text_boxes(rt), c.system_text_first ? 1 : 0);
}

// A missing file with old gives 29, and so does unknown when its folder is missing, since nothing
// can be created there. Either wildcard gives 43 whatever the status, and an unknown drive gives
// 42. The last case shows the resolved full name, with ".." and "." taken out.
INSTANTIATE_TEST_SUITE_P(
    Table, ConnectFailure,
    ::testing::Values(ConnectFailureCase{"missing_file", "d:\\data\\map\\none.txt", 1, 29,
                                         "d:\\data\\map\\none.txt", false},
                      ConnectFailureCase{"missing_folder", "d:\\data\\nomap\\x.txt", 4, 29,
                                         "d:\\data\\nomap\\x.txt", false},
                      ConnectFailureCase{"question_mark", "d:\\data\\map\\a?.txt", 4, 43,
                                         "d:\\data\\map\\a?.txt", false},
                      ConnectFailureCase{"asterisk", "d:\\data\\map\\*.txt", 1, 43,
                                         "d:\\data\\map\\*.txt", false},
                      ConnectFailureCase{"unknown_drive", "q:\\x.txt", 4, 42, "q:\\x.txt", false},
                      ConnectFailureCase{"sharing_violation", "d:\\data\\map\\busy.txt", 1, 30,
                                         "d:\\data\\map\\busy.txt", true},
                      ConnectFailureCase{"resolved_name_shown",
                                         "d:\\data\\map\\..\\map\\.\\none.txt", 1, 29,
                                         "d:\\data\\map\\none.txt", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Connect, NameIsTrimmedAndEndsAtItsFirstNul) {
  TestRuntime rt;
  rt.files.add_file("d:\\data\\map\\abc", "1\n");
  // The extension of an unknown kind: four NULs, then blanks.
  const std::string field = std::string("  d:\\data\\map\\abc") + std::string(4, '\0') + "   ";
  // The leading blanks are dropped and the first NUL ends the name, so the NULs and the blanks
  // after them never count.
  connect_unit(7, field, Status::text("old"));
  EXPECT_EQ(connection_for_io(7).name, "d:\\data\\map\\abc");
}

// Only the first 256 characters of a field count: what stands after them is
// not part of the name.
TEST(Connect, OnlyTheFirst256CharactersOfAFieldCount) {
  TestRuntime rt;
  rt.files.add_file("d:\\data\\map\\abc", "1\n");
  std::string field = "d:\\data\\map\\abc";
  // The field is now exactly 256 characters, so the appended "x" is character 257 and is ignored;
  // the trailing blanks are then trimmed as usual.
  field.resize(longest_connect_name, ' ');
  connect_unit(7, field + "x", Status::text("old"));
  EXPECT_EQ(connection_for_io(7).name, "d:\\data\\map\\abc");
}

// The connected name is the full name while it has at most 256 characters
// ("d:x" is "d:\\x" in full), and the trimmed name beyond.
TEST(Connect, FullNameLongerThan256CharactersShowsAsTrimmed) {
  TestRuntime rt;
  // With length 255 the full name "d:\\" plus 253 x is 256 characters and is shown. With length
  // 256 it would be 257, so the trimmed "d:" plus 254 x is shown instead. Neither file exists,
  // hence 29.
  for (std::size_t length : {longest_connect_name - 1, longest_connect_name}) {
    const std::string name = "d:" + std::string(length - 2, 'x');
    const std::string full = "d:\\" + std::string(length - 2, 'x');
    const std::string shown = length < longest_connect_name ? full : name;
    EXPECT_EQ(rt.run([&] { connect_unit(7, name, Status::text("old")); }), 1);
    EXPECT_EQ(rt.message_number(), 29);
    EXPECT_TRUE(rt.diagnostic().ends_with("unit 7, file " + shown + "\r\n")) << length;
  }
}

// A name of this system given as it is keeps its blanks and what follows
// them: only a field is trimmed.
TEST(Connect, NameOutsideAFieldIsNotTrimmed) {
  TestRuntime rt;
  rt.files.add_file("d:\\data\\map\\a b ", "1\n");
  // The file's own name ends in a blank; as a name of this system the blank is kept and the file
  // is found.
  connect_unit(7, "d:\\data\\map\\a b ", Status::text("old"), Use::reading, NameForm::name);
  EXPECT_EQ(connection_for_io(7).name, "d:\\data\\map\\a b ");
  EXPECT_EQ(rt.run([] {
    // The same text as a field loses its trailing blank, which names a file that does not exist,
    // so the connect ends with 29.
    connect_unit(8, "d:\\data\\map\\a b ", Status::text("old"), Use::reading_and_writing,
                 NameForm::field);
  }),
            1);
  EXPECT_EQ(rt.message_number(), 29);
}

// Reading only takes nothing more than reading, not even a lock: other
// readers and a writer may still open the file, and nothing is written
// through the unit.
TEST(Connect, ReadingOnlyOpensForReadingOnlyWithoutALock) {
  TestRuntime rt;
  rt.files.add_file("d:\\data\\map\\in.txt", "1\n");
  connect_unit(7, "d:\\data\\map\\in.txt", Status::text("old"), Use::reading_only, NameForm::name);
  EXPECT_TRUE(connection_for_io(7).read_only);
  EXPECT_TRUE(connected_to_disk_file(7));
  // Both a read-only and a read-write open succeed while unit 7 holds the file, showing that unit
  // 7 took no lock.
  for (const platform::Access access :
       {platform::Access::read_only, platform::Access::read_write}) {
    EXPECT_FALSE(
        rt.files.open("d:\\data\\map\\in.txt", access, platform::Disposition::open_existing).error);
  }
  // Writing through the reading-only unit ends the run with 47 and leaves the file as it was.
  EXPECT_EQ(rt.run([] { write_line(7, "x"); }), 1);
  EXPECT_EQ(rt.message_number(), 47);
  EXPECT_EQ(rt.files.contents("d:\\data\\map\\in.txt"), "1\n");
}

TEST(Connect, UnknownCreatesAMissingFileEmptyAndOldNeedsIt) {
  TestRuntime rt;
  // Status 4 (unknown) on a missing file creates it empty, and the disconnect after it keeps the
  // empty file.
  connect_unit(8, field32("d:\\data\\map\\new.txt"), Status::code(Status::unknown_code));
  EXPECT_EQ(rt.files.contents("d:\\data\\map\\new.txt"), "");
  disconnect_unit(8);
  EXPECT_EQ(rt.files.contents("d:\\data\\map\\new.txt"), "");
}

TEST(Connect, ReadOnlyFileConnectsForReadingOnly) {
  TestRuntime rt;
  // The file itself is read-only, so even the default reading_and_writing use connects it for
  // reading only, and a write gives 47.
  rt.files.add_file("d:\\data\\map\\ro.txt", "5\n", /*read_only=*/true);
  connect_unit(7, field32("d:\\data\\map\\ro.txt"), Status::text("old"));
  EXPECT_TRUE(connection_for_io(7).read_only);
  EXPECT_EQ(rt.run([] { write_line(7, "x"); }), 1);
  EXPECT_EQ(rt.message_number(), 47);
}

TEST(Connect, SameFileAgainLeavesTheConnectionAsItWas) {
  TestRuntime rt;
  rt.files.add_file("d:\\data\\map\\m.txt", "old contents\r\n");
  // Unknown on an existing file leaves it marked to be cut after the next line. The test below
  // checks that a reconnect keeps that mark and the first spelling of the name.
  connect_unit(8, field32("d:\\data\\map\\m.txt"), Status::code(4));
  Connection* before = &connection_for_io(8);
  const platform::File* handle = before->file.get();
  // Another spelling of the same file: same handle, still to be cut.
  connect_unit(8, field32("d:\\DATA\\map\\M.TXT"), Status::code(4));
  EXPECT_EQ(connection_for_io(8).file.get(), handle);
  EXPECT_TRUE(connection_for_io(8).cut_after_next_line);
  EXPECT_EQ(connection_for_io(8).name, "d:\\data\\map\\m.txt");
  write_line(8, "new");
  // The old contents are cut after the first line written, so the file holds only the new line.
  EXPECT_EQ(rt.files.contents("d:\\data\\map\\m.txt"), " new\r\n");
}

// The same file is the same device and inode: the first file of drive e:
// has the inode number of the first file of drive d:, and is another file.
TEST(Connect, SameInodeOnAnotherDeviceIsAnotherFile) {
  TestRuntime rt;
  connect_unit(8, field32("d:\\data\\map\\m.txt"), Status::code(4));
  rt.files.add_file("e:\\m.txt", "");
  // The test only proves something if both files really share an inode number, so it stops here
  // when they do not.
  ASSERT_EQ(rt.files.locate("e:\\m.txt").identity->inode,
            rt.files.locate("d:\\data\\map\\m.txt").identity->inode);
  // The device differs, so this counts as another file: the unit moves, and the d: file keeps its
  // empty contents.
  connect_unit(8, field32("e:\\m.txt"), Status::code(4));
  write_line(8, "x");
  EXPECT_EQ(connection_for_io(8).name, "e:\\m.txt");
  EXPECT_EQ(rt.files.contents("e:\\m.txt"), " x\r\n");
  EXPECT_EQ(rt.files.contents("d:\\data\\map\\m.txt"), "");
}

TEST(Connect, OtherFileMovesTheUnitAndKeepsTheFirst) {
  TestRuntime rt;
  connect_unit(8, field32("d:\\data\\map\\first.txt"), Status::code(4));
  connect_unit(8, field32("d:\\data\\map\\second.txt"), Status::code(4));
  write_line(8, "x");
  // first.txt was created by the unknown status and never written, so it stays empty.
  EXPECT_EQ(rt.files.contents("d:\\data\\map\\first.txt"), "");
  EXPECT_EQ(rt.files.contents("d:\\data\\map\\second.txt"), " x\r\n");
  // The first file is closed: it can be opened again.
  connect_unit(7, field32("d:\\data\\map\\first.txt"), Status::text("old"));
}

TEST(Connect, FileHeldByUnitEightCannotBeOpenedByUnitSeven) {
  TestRuntime rt;
  connect_unit(8, field32("d:\\data\\map\\m.txt"), Status::code(4));
  // Unit 8 still holds m.txt, so unit 7's open meets a sharing violation. The test expects message
  // 30 after a box with that error's text.
  EXPECT_EQ(rt.run([] { connect_unit(7, field32("d:\\data\\map\\m.txt"), Status::text("old")); }),
            1);
  EXPECT_EQ(rt.message_number(), 30);
  ASSERT_EQ(system_text_boxes(rt), 1);
  EXPECT_EQ(rt.window.boxes()[0].text,
            "tixo: " + FileError::made_up(FileErrorKind::sharing_violation).text());
}

TEST(Connect, BadStatusTextIsAKeywordError) {
  TestRuntime rt;
  // "sometimes" resolves to 0, which is message 45, not a file error.
  EXPECT_EQ(rt.run([] { connect_unit(7, field32("d:\\data\\map\\x"), Status::text("sometimes")); }),
            1);
  EXPECT_EQ(rt.message_number(), 45);
}

TEST(Disconnect, UnconnectedUnitIsNothing) {
  TestRuntime rt;
  // Neither unit is connected, so both calls do nothing and no box appears.
  disconnect_unit(7);
  disconnect_unit(8);
  EXPECT_TRUE(rt.window.boxes().empty());
}

TEST(Disconnect, FailingCloseIsMessage28AfterTheSystemText) {
  TestRuntime rt;
  connect_unit(8, field32("d:\\data\\map\\m.txt"), Status::code(4));
  // Only the close fails, with an error of kind other; the run ends with 28 after one box showing
  // the system's text.
  rt.files.fail_next("d:\\data\\map\\m.txt", FakeFileSystem::Operation::close,
                     FileError{FileErrorKind::other, 5});
  EXPECT_EQ(rt.run([] { disconnect_unit(8); }), 1);
  EXPECT_EQ(rt.message_number(), 28);
  EXPECT_EQ(system_text_boxes(rt), 1);
}

TEST(ConsoleUnits, RedirectedToFilesByTheEnvironment) {
  TestRuntime rt;
  rt.files.add_file("/answers.txt", "42\r\n");
  rt.files.add_file("/console.txt", "an older, longer transcript\r\n");
  rt.environment.set("TIXO_ACCEPT", "/answers.txt");
  rt.environment.set("TIXO_TYPE", "/console.txt");
  // The first write to the console output unit connects it to the file named by TIXO_TYPE. The
  // older, longer transcript is replaced, not appended to, and nothing reaches the window.
  write_line(console_output_unit, "hello");
  EXPECT_EQ(rt.files.contents("/console.txt"), " hello\r\n");
  EXPECT_TRUE(rt.window.lines().empty());
  // The console input unit is connected on first use by connection_for_io, and its name is the
  // host path exactly as set.
  EXPECT_EQ(connection_for_io(console_input_unit).name, "/answers.txt");
}

TEST(ConsoleUnits, RedirectionToAMissingFileCreatesIt) {
  TestRuntime rt;
  rt.environment.set("TIXO_TYPE", "/new.txt");
  write_line(console_output_unit, "a");
  EXPECT_EQ(rt.files.contents("/new.txt"), " a\r\n");
}

// A host path is never cut: the connected name is the whole path.
TEST(ConsoleUnits, LongRedirectionPathIsUsedAndShownWhole) {
  TestRuntime rt;
  // The path is 305 characters, more than longest_connect_name, yet it is neither cut nor
  // shortened for display.
  const std::string path = "/" + std::string(300, 'c') + ".txt";
  rt.environment.set("TIXO_TYPE", path);
  write_line(console_output_unit, "a");
  EXPECT_EQ(connection_for_io(console_output_unit).name, path);
  EXPECT_EQ(rt.files.contents(path), " a\r\n");
}

// A value that looks like a drive name is a host path all the same: a file
// of that name in the working folder, not a file on drive d:.
TEST(ConsoleUnits, RedirectionValueIsAHostPathEvenWhenItLooksLikeADriveName) {
  TestRuntime rt;
  rt.files.add_file("d:\\console.txt", "kept\r\n");
  rt.environment.set("TIXO_TYPE", "d:\\console.txt");
  write_line(console_output_unit, "a");
  // The file on drive d: keeps its contents: the value is opened as a host path, not as a drive
  // name.
  EXPECT_EQ(rt.files.contents("d:\\console.txt"), "kept\r\n");
  EXPECT_EQ(connection_for_io(console_output_unit).name, "d:\\console.txt");
  // Closing the unit before reopening its file means the bytes read back below are the ones the
  // unit wrote.
  disconnect_unit(console_output_unit);
  platform::OpenResult written = rt.files.open_host_path(
      "/d:\\console.txt", platform::Access::read_only, platform::Disposition::open_existing);
  ASSERT_FALSE(written.error);
  char bytes[16];
  EXPECT_EQ(written.file->read(bytes).count, 4u);
  EXPECT_EQ(std::string_view(bytes, 4), " a\r\n");
}

TEST(ExitStep, DisconnectsFilesAndLeavesTheWindowUnits) {
  TestRuntime rt;
  connect_unit(8, field32("d:\\data\\map\\m.txt"), Status::code(4));
  write_line(console_output_unit, "shown");
  // Any close failure fails the test. Afterwards the console output unit is still not connected to
  // a file, since only units connected to files are closed.
  close_all_files([](const Failure&) { ADD_FAILURE() << "a close failed"; });
  EXPECT_FALSE(connection_for_io(console_output_unit).device == Device::file);
  // Unit 8 is closed: the file can be opened again by another unit.
  connect_unit(7, field32("d:\\data\\map\\m.txt"), Status::text("old"));
}

}  // namespace
}  // namespace textio
