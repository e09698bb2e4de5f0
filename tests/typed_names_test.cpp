// End-to-end runs about typed names at their edges: a name cut inside a
// double-byte character, a character that code page 932 lacks, and a name
// that several files of the data folder match without regard to case.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "expected_output.h"
#include "run_checks.h"
#include "scripted_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

std::string txt(std::string_view typed) {
  return full_name(typed, txt_extension);
}

// The names of the data folder's files.
std::set<std::string> data_folder_files(const ScriptedRun& run) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(run.data_folder())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// "aソソソソソソ" is 13 bytes; the name field keeps 12, the last of them the
// lead byte of the last ソ. That byte is dropped from the file's name, and
// the merged file is "aソソソソソ.txt"; the console shows the name as the
// dialog holds it.
TEST(e2eTypedNames, NameCutInsideADoubleByteCharacterLosesThatCharacter) {
  ScriptedRun run;
  const std::vector<Record> a = sample_records(2, 1);
  run.write_measurement("a.txt", a);
  const std::string typed = cp932("aソソソソソソ");
  ASSERT_EQ(typed.size(), 13u);
  run.answers({"1", "1", typed, "a", "1"});
  const RunResult result = run.run();
  ASSERT_TRUE(succeeded(result));
  EXPECT_TRUE(same_bytes(run.read_data_file("aソソソソソ.txt"), merged_layout(a)));
  EXPECT_EQ(data_folder_files(run), (std::set<std::string>{"a.txt", "aソソソソソ.txt"}));
  const std::string merged = txt(typed.substr(0, 12));
  EXPECT_TRUE(same_bytes(result.console, Transcript()
                                             .opening()
                                             .cycle_start()
                                             .file(txt("a"), 2)
                                             .confirm(merged)
                                             .written(merged, 2)
                                             .bytes()));
}

// Typed in the window, in UTF-8: the replacement character U+FFFD (EF BF BD),
// which code page 932 lacks, becomes one "?", and "?" makes the name invalid.
TEST(e2eTypedNames, TypedCharacterCodePage932LacksIsOneQuestionMark) {
  ScriptedRun run;
  const fs::path typed = run.root() / "typed.txt";
  ScriptedRun::write_file(typed, "1\n1\nout\na\xEF\xBF\xBD\n");
  const RunResult result = run.run({.environment = {"TIXO_ACCEPT"}, .standard_input = typed});
  EXPECT_TRUE(failed_with(
      result, logged_diagnostic(43, "file name specification error", 7, "d:\\data\\map\\a?.txt")));
}

struct CaseVariantsCase {
  const char* label;
  std::vector<std::string> answers;
  int unit;
  bool measurement;  // the name of the measurement file is the one not guessed
};

// Shown by its label in test names and messages.
void PrintTo(const CaseVariantsCase& c, std::ostream* out) {
  *out << c.label;
}

class e2eCaseVariants : public ::testing::TestWithParam<CaseVariantsCase> {};

// "Dup" with kind 1 is "Dup.txt": three files match it ignoring case, none
// exactly. Neither reading nor writing picks one: the open fails with 30,
// after a box with the system's text that names the three, and every file
// stays as it was.
TEST_P(e2eCaseVariants, AreNotGuessedAndTheBoxNamesThem) {
  const CaseVariantsCase& c = GetParam();
  ScriptedRun run;
  const std::vector<std::string> variants = {"Dup.TXT", "DUP.txt", "dup.txt"};
  for (std::size_t i = 0; i < variants.size(); ++i) {
    run.write_measurement(variants[i], sample_records(1, static_cast<int>(i) + 1));
  }
  run.answers(c.answers);
  // Wide enough that the system's text stands on one line of its box.
  const RunResult result = run.run({.environment = {"COLUMNS=200"}});
  EXPECT_TRUE(
      failed_with(result, logged_diagnostic(30, "open failure", c.unit, "d:\\data\\map\\Dup.txt")));
  const std::string system_text =
      "| tixo: Several files or folders differ from the name only in case, and none matches it "
      "exactly: DUP.txt, Dup.TXT, dup.txt\n";
  EXPECT_NE(result.window.find(system_text), std::string::npos) << result.window;
  Transcript expected;
  expected.opening().cycle_start();
  if (c.measurement) expected.file_named(txt("Dup"));
  EXPECT_TRUE(same_bytes(result.console, expected.bytes()));
  std::set<std::string> files(variants.begin(), variants.end());
  if (c.measurement) files.insert("out.txt");
  EXPECT_EQ(data_folder_files(run), files);
  for (std::size_t i = 0; i < variants.size(); ++i) {
    EXPECT_TRUE(same_bytes(run.read_data_file(variants[i]),
                           merged_layout(sample_records(1, static_cast<int>(i) + 1))))
        << variants[i];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, e2eCaseVariants,
    ::testing::Values(CaseVariantsCase{"Measurement", {"1", "1", "out", "Dup"}, 7, true},
                      CaseVariantsCase{"Merged", {"1", "1", "Dup", "x"}, 8, false}),
    [](const ::testing::TestParamInfo<CaseVariantsCase>& info) { return info.param.label; });

}  // namespace
}  // namespace e2e
