// Names matched against the entries of their folders without regard to
// case: one table of cases that the host file system and the fake one must
// both meet.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/test_file_systems.h"

namespace platform {
namespace {

struct NameMatchCase {
  const char* label;
  std::vector<std::string> folders;  // made first, below the sandbox
  // Then these files, exactly so named (UTF-8), each holding its own name.
  std::vector<std::string> files;
  std::string name;  // the name opened (code page 932), below the sandbox
  // The file (as named on disk) that opening the name finds, to read and to
  // write; empty when it finds none.
  std::string found;
  // Why reading finds none: a missing file, or several that the name could
  // mean, listed at the end of the error's text (code page 932).
  FileErrorKind read_error = FileErrorKind::none;
  std::string candidates = {};
};

const NameMatchCase name_match_cases[] = {
    {"ExactMatchWins", {}, {"Dup.TXT", "DUP.txt", "dup.txt"}, "dup.txt", "dup.txt"},
    {"OneCaseMatchIsUsed", {}, {"ABC.STT", "abd.stt"}, "abc.stt", "ABC.STT"},
    {"SeveralCaseMatchesAreNotGuessed",
     {},
     {"Dup.TXT", "DUP.txt", "dup.txt"},
     "Dup.txt",
     "",
     FileErrorKind::sharing_violation,
     "DUP.txt, Dup.TXT, dup.txt"},
    {"NoMatchIsANewFileNamedAsGiven",
     {},
     {"other.txt"},
     "New.Txt",
     "",
     FileErrorKind::file_not_found},
    // "表x.TXT": the candidates are shown in code page 932 as the name is.
    {"CandidatesAreShownInCodePage932",
     {},
     {"\xE8\xA1\xA8X.txt", "\xE8\xA1\xA8x.txt"},
     "\x95\x5Cx.TXT",
     "",
     FileErrorKind::sharing_violation,
     "\x95\x5CX.txt, \x95\x5Cx.txt"},
    // Folders on the way follow the same rule.
    {"FolderExactMatchWins", {"Sub", "sub"}, {"Sub/a.txt", "sub/a.txt"}, "sub\\a.txt", "sub/a.txt"},
    {"FolderOneCaseMatchIsUsed", {"Data"}, {"Data/a.txt"}, "DATA\\A.TXT", "Data/a.txt"},
    {"FolderCaseMatchesAreNotGuessed",
     {"Sub", "SUB"},
     {"Sub/a.txt", "SUB/a.txt"},
     "sub\\a.txt",
     "",
     FileErrorKind::sharing_violation,
     "SUB, Sub"},
};

// Written over a file found: longer than every name, so that it covers the
// name the file held.
constexpr std::string_view written_contents = "written through the name, longer than any name";

class NameMatchTest : public testing::TestWithParam<bool> {};

TEST_P(NameMatchTest, OpensTheFileTheNameNamesAndNeverGuesses) {
  for (const NameMatchCase& c : name_match_cases) {
    SCOPED_TRACE(c.label);
    const std::unique_ptr<Sandbox> sandbox = make_sandbox(GetParam());
    ASSERT_FALSE(sandbox->root().empty());
    FileSystem& files = sandbox->files();
    for (const std::string& folder : c.folders) sandbox->make_folder(folder);
    for (const std::string& file : c.files) sandbox->make_file(file, file);
    const std::string name = sandbox->root() + "/" + c.name;

    OpenResult read = files.open(name, Access::read_only, Disposition::open_existing);
    const FileError read_error = read.error;
    EXPECT_EQ(read_error.kind, c.read_error);
    if (!c.found.empty()) {
      EXPECT_EQ(read_whole(std::move(read)), c.found);
    }
    if (!c.candidates.empty()) {
      EXPECT_TRUE(read_error.text().ends_with(": " + c.candidates)) << read_error.text();
    }

    // Writing lands in the same file, or makes one named as given; where
    // reading was not guessed, neither is writing.
    const bool not_guessed = c.read_error == FileErrorKind::sharing_violation;
    OpenResult write = files.open(name, Access::read_write, Disposition::open_or_create);
    if (not_guessed) {
      EXPECT_EQ(write.error.kind, FileErrorKind::sharing_violation);
      EXPECT_EQ(write.error.text(), read_error.text());
    }
    EXPECT_EQ(write_whole(std::move(write), written_contents).kind,
              not_guessed ? FileErrorKind::sharing_violation : FileErrorKind::none);

    // Only the file found, or the new one, was written.
    const std::string written = not_guessed ? "" : c.found.empty() ? c.name : c.found;
    std::vector<std::string> on_disk = c.files;
    if (!written.empty() && c.found.empty()) on_disk.push_back(written);
    for (const std::string& file : on_disk) {
      EXPECT_EQ(read_whole(files.open_host_path(sandbox->root() + "/" + file, Access::read_only,
                                                Disposition::open_existing)),
                file == written ? written_contents : file)
          << file;
    }
    if (c.folders.empty()) {
      EXPECT_EQ(files.list_host_folder(sandbox->root() + "/").entries.size(), on_disk.size());
    }
  }
}

TEST_P(NameMatchTest, AFolderThatIsNotGuessedCannotBeFound) {
  const std::unique_ptr<Sandbox> sandbox = make_sandbox(GetParam());
  ASSERT_FALSE(sandbox->root().empty());
  sandbox->make_folder("Map");
  sandbox->make_folder("MAP");
  const Location folder = sandbox->files().locate(sandbox->root() + "/map/");
  EXPECT_EQ(folder.error.kind, FileErrorKind::sharing_violation);
  EXPECT_TRUE(folder.error.text().ends_with(": MAP, Map")) << folder.error.text();
}

INSTANTIATE_TEST_SUITE_P(FileSystems, NameMatchTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                           return sandbox_kind(info.param);
                         });

}  // namespace
}  // namespace platform
