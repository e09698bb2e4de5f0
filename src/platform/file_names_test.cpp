#include "platform/file_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

// "表" and "ソ" in code page 932: their second byte is 0x5C, the backslash.
constexpr char hyo_cp932[] = "\x95\x5C";
constexpr char so_cp932[] = "\x83\x5C";

std::optional<std::string> full_name(std::string_view name, std::string_view working = "/w/x") {
  std::optional<ResolvedName> resolved = resolve_name(name, working);
  if (!resolved) return std::nullopt;
  return full_name_of(*resolved);
}

struct FullNameCase {
  std::string name;
  std::string expected;
};

class FullNameTest : public testing::TestWithParam<FullNameCase> {};

TEST_P(FullNameTest, ResolvesToExpected) {
  EXPECT_EQ(full_name(GetParam().name), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Names, FullNameTest,
                         testing::Values(
                             // Drive names keep the letter as typed and take "\" separators.
                             FullNameCase{"d:\\data\\map\\abc.txt", "d:\\data\\map\\abc.txt"},
                             FullNameCase{"D:/data//map/./abc.txt", "D:\\data\\map\\abc.txt"},
                             FullNameCase{"d:\\data\\..\\..\\x", "d:\\x"},
                             FullNameCase{"d:\\..\\..\\x", "d:\\x"},
                             FullNameCase{"d:foo", "d:\\foo"}, FullNameCase{"d:", "d:\\"},
                             FullNameCase{"d:\\data\\map\\", "d:\\data\\map\\"},
                             FullNameCase{"d:\\data\\map\\.", "d:\\data\\map"},
                             FullNameCase{"d:\\..\\", "d:\\"},
                             // Host names become absolute host paths with "/" separators.
                             FullNameCase{"a/../b", "/w/x/b"}, FullNameCase{"../../../../y", "/y"},
                             FullNameCase{"..", "/w"}, FullNameCase{"\\tmp\\x", "/tmp/x"},
                             FullNameCase{"/dev/null", "/dev/null"}, FullNameCase{"/", "/"},
                             FullNameCase{"/tmp//", "/tmp/"},
                             // A double-byte character is one character, whatever its bytes are.
                             FullNameCase{std::string("d:\\") + hyo_cp932 + ".txt",
                                          std::string("d:\\") + hyo_cp932 + ".txt"},
                             FullNameCase{std::string("d:\\") + so_cp932 + "\\..\\a", "d:\\a"},
                             FullNameCase{std::string("d:\\a\\") + so_cp932 + "\\.",
                                          std::string("d:\\a\\") + so_cp932}));

TEST(ResolveName, DecodesStepsToUtf8AndSplitsOnlyAtRealSeparators) {
  const std::optional<ResolvedName> resolved =
      resolve_name(std::string("d:\\") + hyo_cp932 + "\\" + so_cp932 + "x", "/");
  ASSERT_TRUE(resolved);
  EXPECT_EQ(resolved->drive, 'd');
  EXPECT_EQ(resolved->steps, (std::vector<std::string>{"\xE8\xA1\xA8",
                                                       "\xE3\x82\xBD"
                                                       "x"}));
}

TEST(ResolveName, WorkingFolderIsSplitOnlyAtSlashes) {
  // A backslash in a host folder's name is part of that name.
  const std::optional<ResolvedName> resolved = resolve_name("f", "/a\\b/c");
  ASSERT_TRUE(resolved);
  EXPECT_EQ(resolved->steps, (std::vector<std::string>{"a\\b", "c", "f"}));
}

// A name cut at a byte count may end in the lead byte of a double-byte
// character whose second byte was cut off: at its very end, or right before
// the extension put after the cut stem. That byte is dropped.
INSTANTIATE_TEST_SUITE_P(
    CutNames, FullNameTest,
    testing::Values(FullNameCase{"d:\\a\x83", "d:\\a"},
                    FullNameCase{std::string("d:\\a") + so_cp932 + so_cp932 + "\x83.txt",
                                 std::string("d:\\a") + so_cp932 + so_cp932 + ".txt"},
                    FullNameCase{std::string("d:\\") + so_cp932 + "\x83",
                                 std::string("d:\\") + so_cp932},
                    FullNameCase{"d:\\a\x83\x83\x83", "d:\\a\x83\x83"},
                    FullNameCase{"d:\\a\x83\x83.txt", "d:\\a\x83\x83.txt"}));

TEST(ResolveName, UndecodableAndEmptyNamesHaveNoResolution) {
  // A lead byte without its second byte anywhere but at the end of the name
  // or of its stem, an unassigned code, a name that was nothing but a cut
  // character, and nothing.
  for (std::string_view name : {"d:\\a\x81 b", "d:\\\x83.txt\\b", "d:\\\x83.a.txt", "d:\\\x83\x7F",
                                "d:\\\x85\x40", "\x83", ""}) {
    EXPECT_FALSE(resolve_name(name, "/")) << name;
  }
}

struct ForbiddenCase {
  std::string name;
  bool forbidden;
};

class ForbiddenTest : public testing::TestWithParam<ForbiddenCase> {};

TEST_P(ForbiddenTest, FlagsCharactersWindowsRefuses) {
  const std::optional<ResolvedName> resolved = resolve_name(GetParam().name, "/");
  ASSERT_TRUE(resolved);
  EXPECT_EQ(resolved->forbidden, GetParam().forbidden);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ForbiddenTest,
    testing::Values(ForbiddenCase{"d:\\data\\abc.txt", false}, ForbiddenCase{"D:x", false},
                    ForbiddenCase{"d:\\a?b", true}, ForbiddenCase{"d:\\*.txt", true},
                    ForbiddenCase{"d:\\a<b", true}, ForbiddenCase{"d:\\a>b", true},
                    ForbiddenCase{"d:\\a\"b", true}, ForbiddenCase{"d:\\a|b", true},
                    ForbiddenCase{"d:\\a\x01z", true}, ForbiddenCase{"d:\\a\x1Fz", true},
                    ForbiddenCase{std::string("d:\\a\0z", 6), true},
                    // A colon is allowed only right after the drive letter.
                    ForbiddenCase{"d:\\a:b", true}, ForbiddenCase{"1:b", true},
                    ForbiddenCase{"/tmp/a:b", true}, ForbiddenCase{"::", true}));

TEST(FullNameOf, FailsForAHostStepCodePage932Lacks) {
  ResolvedName name;
  name.steps = {"tmp", "\xE2\x82\xAC"};  // the euro sign
  EXPECT_FALSE(full_name_of(name));
}

using Entries = std::vector<std::string>;

TEST(EntriesNamed, ExactMatchAloneWinsOverCaseMatches) {
  EXPECT_EQ(entries_named("abc.stt", {"ABC.STT", "abc.stt", "Abc.stt"}), Entries{"abc.stt"});
}

TEST(EntriesNamed, WithoutAnExactMatchEveryCaseMatchInByteOrder) {
  EXPECT_EQ(entries_named("abc.stt", {"abd.stt", "ABC.STT"}), Entries{"ABC.STT"});
  EXPECT_EQ(entries_named("abc.stt", {"aBc.stt", "Abc.STT", "ABC.STT", "abd.stt"}),
            (Entries{"ABC.STT", "Abc.STT", "aBc.stt"}));
}

TEST(EntriesNamed, OnlyAsciiLettersFoldAndNothingElseMatches) {
  EXPECT_EQ(entries_named("abc", {"abcd", "ab"}), Entries{});
  // Full-width "Ａ" (EF BC A1) and "ａ" (EF BD 81) are different characters.
  EXPECT_EQ(entries_named("\xEF\xBC\xA1", {"\xEF\xBD\x81"}), Entries{});
  EXPECT_EQ(entries_named("[A]", {"[a]"}), Entries{"[a]"});
  // '[' and '{' differ by the same bit as 'A' and 'a' but are no letters.
  EXPECT_EQ(entries_named("[", {"{"}), Entries{});
}

TEST(CaseVariantsError, NamesTheEntriesInCodePage932) {
  const FileError error = case_variants_error({"\xE8\xA1\xA8X", "\xE8\xA1\xA8x"});  // 表X, 表x
  EXPECT_EQ(error.kind, FileErrorKind::sharing_violation);
  EXPECT_TRUE(error.text().ends_with(": \x95\x5CX, \x95\x5Cx")) << error.text();
}

TEST(IsRelativeName, OnlyNamesWithoutDriveAndLeadingSeparator) {
  const std::pair<const char*, bool> cases[] = {
      {"abc.txt", true}, {"sub\\abc", true}, {"", true},     {"1:abc", true}, {"\x95\x5C", true},
      {"d:abc", false},  {"D:\\x", false},   {"\\x", false}, {"/x", false},
  };
  for (const auto& [name, relative] : cases) {
    EXPECT_EQ(is_relative_name(name), relative) << name;
    // It agrees with resolve_name: only a relative name takes in the
    // working folder's steps.
    const std::optional<ResolvedName> resolved = resolve_name(name, "/w");
    if (resolved && !resolved->forbidden) {
      const bool took_working_folder = !resolved->steps.empty() && resolved->steps[0] == "w";
      EXPECT_EQ(took_working_folder, relative) << name;
    }
  }
}

}  // namespace
}  // namespace platform
