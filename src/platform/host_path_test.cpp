// Host paths opened byte for byte: one table of cases that the host file
// system and the fake one must both meet.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/test_file_systems.h"

namespace platform {
namespace {

// Writes the whole contents through a read-write handle of a host path,
// creating the file when it is missing.
FileError write_host_path(FileSystem& files, const std::string& path, std::string_view contents) {
  return write_whole(files.open_host_path(path, Access::read_write, Disposition::open_or_create),
                     contents);
}

// The whole contents of a host path, or "<missing>".
std::string read_host_path(FileSystem& files, const std::string& path) {
  return read_whole(files.open_host_path(path, Access::read_only, Disposition::open_existing))
      .value_or("<missing>");
}

const std::string long_folder(200, 'f');
const std::string long_name = std::string(100, 'g') + ".txt";

struct HostPathCase {
  const char* label;
  std::vector<std::string> folders;  // made first, below the sandbox
  // A file that exists before, with the contents "old", and that must keep
  // them; empty for none.
  std::string bystander;
  std::string path;  // opened for writing, below the sandbox
};

const HostPathCase host_path_cases[] = {
    // Case matching would take the existing file instead.
    {"NoCaseMatching", {}, "REPORT.TXT", "report.txt"},
    // Code page decoding would take the UTF-8 bytes of "café" for code page
    // 932 and name the file "cafﾃｩ.txt".
    {"NoCodePageDecoding", {}, "caf\xEF\xBE\x83\xEF\xBD\xA9.txt", "caf\xC3\xA9.txt"},
    {"BackslashIsAnOrdinaryCharacter", {"a"}, "a/b.txt", "a\\b.txt"},
    {"ColonIsAnOrdinaryCharacter", {}, "", "x:y.txt"},
    {"QuestionMarkIsAnOrdinaryCharacter", {}, "", "why?.txt"},
    // A cut would name another file.
    {"LongPathIsNotCut",
     {long_folder},
     long_folder + "/" + long_name.substr(0, 40),
     long_folder + "/" + long_name},
};

class HostPathTest : public testing::TestWithParam<bool> {};

TEST_P(HostPathTest, PathsAreUsedByteForByte) {
  for (const HostPathCase& c : host_path_cases) {
    SCOPED_TRACE(c.label);
    const std::unique_ptr<Sandbox> sandbox = make_sandbox(GetParam());
    ASSERT_FALSE(sandbox->root().empty());
    FileSystem& files = sandbox->files();
    for (const std::string& folder : c.folders) sandbox->make_folder(folder);
    const std::string root = sandbox->root() + "/";
    if (!c.bystander.empty()) {
      ASSERT_FALSE(write_host_path(files, root + c.bystander, "old"));
    }
    ASSERT_FALSE(write_host_path(files, root + c.path, "new"));
    EXPECT_EQ(read_host_path(files, root + c.path), "new");
    if (!c.bystander.empty()) {
      EXPECT_EQ(read_host_path(files, root + c.bystander), "old");
    }
  }
}

TEST_P(HostPathTest, DotAndDotDotStepsWork) {
  const std::unique_ptr<Sandbox> sandbox = make_sandbox(GetParam());
  sandbox->make_folder("sub");
  const std::string root = sandbox->root();
  ASSERT_FALSE(write_host_path(sandbox->files(), root + "/sub/../a.txt", "new"));
  EXPECT_EQ(read_host_path(sandbox->files(), root + "/./a.txt"), "new");
}

TEST_P(HostPathTest, UnusablePathsGiveTheirErrors) {
  const std::unique_ptr<Sandbox> sandbox = make_sandbox(GetParam());
  FileSystem& files = sandbox->files();
  const std::string root = sandbox->root();
  const struct {
    std::string path;
    FileErrorKind kind;
  } cases[] = {
      {root + "/missing/a.txt", FileErrorKind::path_not_found},
      {root + "/a.txt" + std::string(1, '\0') + "b", FileErrorKind::invalid_name},
      {root, FileErrorKind::access_denied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(
        files.open_host_path(c.path, Access::read_write, Disposition::open_or_create).error.kind,
        c.kind);
  }
}

TEST_P(HostPathTest, SharingAsForOpen) {
  const std::unique_ptr<Sandbox> sandbox = make_sandbox(GetParam());
  FileSystem& files = sandbox->files();
  const std::string path = sandbox->root() + "/held.txt";
  OpenResult holder = files.open_host_path(path, Access::read_write, Disposition::open_or_create);
  ASSERT_FALSE(holder.error);
  EXPECT_EQ(files.open_host_path(path, Access::read_only, Disposition::open_existing).error.kind,
            FileErrorKind::sharing_violation);
}

INSTANTIATE_TEST_SUITE_P(FileSystems, HostPathTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                           return sandbox_kind(info.param);
                         });

}  // namespace
}  // namespace platform
