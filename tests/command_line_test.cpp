// End-to-end runs of the command line: the options a user tries first, their
// output, and their exit status when the output cannot be written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scripted_run.h"

namespace e2e {
namespace {

// Each call makes its own ScriptedRun, so no run sees another's files; an empty standard_output is
// passed on as the runner's default.
RunResult run_with(const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment = {},
                   const std::string& standard_output = {}) {
  ScriptedRun run;
  return run.run(
      {.arguments = arguments, .environment = environment, .standard_output = standard_output});
}

TEST(e2eCommandLine, HelpAndVersionPrintAndExitZero) {
  struct Case {
    std::vector<std::string> arguments;
    std::string first_line;
  };
  // The version is checked only up to "mapmerge ", so no version number is pinned.
  const Case cases[] = {
      {{"-h"}, "Usage: mapmerge [OPTION]\n"},
      {{"--help"}, "Usage: mapmerge [OPTION]\n"},
      {{"-V"}, "mapmerge "},
      {{"--version"}, "mapmerge "},
  };
  for (const Case& c : cases) {
    const RunResult result = run_with(c.arguments);
    EXPECT_EQ(result.exit_status, 0) << c.arguments[0];
    EXPECT_TRUE(result.window.starts_with(c.first_line)) << result.window;
    // Help and version write nothing to standard error.
    EXPECT_EQ(result.errors, "") << c.arguments[0];
  }
}

TEST(e2eCommandLine, VersionCarriesCopyrightAndLicence) {
  const RunResult result = run_with({"--version"});
  EXPECT_NE(result.window.find("\nCopyright (C) 2026 the mapmerge developers\n"), std::string::npos)
      << result.window;
  EXPECT_NE(result.window.find("\nLicense MIT"), std::string::npos) << result.window;
}

TEST(e2eCommandLine, HelpNamesEveryEnvironmentVariableAndTheDriveFolder) {
  // This test makes its own ScriptedRun instead of using run_with, because the expected drive line
  // needs run.drive().
  ScriptedRun run;
  const RunResult result = run.run({.arguments = {"--help"}});
  for (const char* name :
       {"MAPMERGE_DRIVE_D", "MAPMERGE_DRIVE_X", "XDG_DATA_HOME", "TIXO_ACCEPT", "TIXO_TYPE",
        "TIXO_DIAGNOSTIC_LOG_FILE", "TIXO_DISABLE_DIAGNOSTIC_DISPLAY", "TIXO_DISABLE_STACK_TRACE",
        "TIXO_FULL_SRC_FILE_SPEC", "TIXO_ENABLE_VERBOSE_STACK_TRACE", "TIXO_RUN_FLAWED_PENTIUM",
        "TIXO_NOERROR_DIALOGS", "LC_ALL", "LC_MESSAGES", "LANG", "COLUMNS"}) {
    // Each name only has to appear somewhere in the help text.
    EXPECT_NE(result.window.find(name), std::string::npos) << name;
  }
  // The help names the host folder that drive d: stands for in this run.
  EXPECT_NE(result.window.find("Drive d: is the folder " + run.drive().string() + "\n"),
            std::string::npos)
      << result.window;
}

TEST(e2eCommandLine, HelpIsJapaneseWhenTheLocaleIs) {
  struct Case {
    std::vector<std::string> environment;
    std::string first_line;
  };
  // LANG or LC_ALL alone selects Japanese. LC_MESSAGES outranks LANG, the usual POSIX order, so
  // the third case stays English.
  const Case cases[] = {
      {{"LANG=ja_JP.UTF-8"}, "使い方: mapmerge [オプション]\n"},
      {{"LC_ALL=ja_JP.UTF-8"}, "使い方: mapmerge [オプション]\n"},
      {{"LC_MESSAGES=en_US.UTF-8", "LANG=ja_JP.UTF-8"}, "Usage: mapmerge [OPTION]\n"},
  };
  for (const Case& c : cases) {
    const RunResult result = run_with({"--help"}, c.environment);
    // The first environment entry names the case when it fails.
    EXPECT_TRUE(result.window.starts_with(c.first_line)) << c.environment[0] << "\n"
                                                         << result.window;
  }
}

// Both languages describe each way in and the options of --merge.
TEST(e2eCommandLine, HelpDescribesCheckAndMergeInBothLanguages) {
  // LANG=C gives the English text. The listed words are option spellings and names that stay the
  // same in both languages.
  for (const char* lang : {"LANG=C", "LANG=ja_JP.UTF-8"}) {
    const RunResult result = run_with({"--help"}, {lang});
    for (const char* word : {"--check", "--merge -o ", "--force", "--format=merged|csv",
                             ".mapmerge-XXXXXX", "time,ch1,...,ch64"}) {
      EXPECT_NE(result.window.find(word), std::string::npos) << lang << ": " << word;
    }
  }
}

TEST(e2eCommandLine, OutputThatCannotBeWrittenExitsOneWithAMessage) {
  for (const char* option : {"--help", "-h", "--version", "-V"}) {
    // /dev/full refuses every write with ENOSPC, so each option's output fails.
    const RunResult result = run_with({option}, {}, "/dev/full");
    // A failed write turns the status from 0 into 1, and the message names the error.
    EXPECT_EQ(result.exit_status, 1) << option;
    EXPECT_EQ(result.errors, "mapmerge: write error: No space left on device\n") << option;
  }
}

TEST(e2eCommandLine, AnythingElseIsAOneLineUsageErrorWithStatusTwo) {
  struct Case {
    std::vector<std::string> arguments;
    std::string refused;
  };
  // Refused here are a bare name, an unknown short or long option, and anything after --help; the
  // refused argument is shown, not --help.
  const Case cases[] = {
      {{"run01"}, "run01"},
      {{"-x"}, "-x"},
      {{"--help", "extra"}, "extra"},
      {{"--verbose"}, "--verbose"},
      // Escaped as every name shown: no control byte reaches the terminal.
      {{"\x1b[2Jx"}, "\\e[2Jx"},
  };
  for (const Case& c : cases) {
    const RunResult result = run_with(c.arguments);
    EXPECT_EQ(result.exit_status, 2) << c.refused;
    // Nothing goes to standard output; the whole message is one line on standard error.
    EXPECT_EQ(result.window, "") << c.refused;
    // No command was chosen, so the full synopsis of every command follows the refused argument.
    EXPECT_EQ(result.errors, "mapmerge: unexpected argument '" + c.refused +
                                 "'; usage: mapmerge [-h | --help | -V | --version | --check "
                                 "[--kind=txt|stt] [FILE...] | --merge -o OUTPUT [--force] "
                                 "[--format=merged|csv] [--record=RECORD] FILE... | --plot "
                                 "-o PICTURE [--force] [--title=TEXT] [--scale=own|common] "
                                 "[--merged] FILE...]\n");
  }
}

// --check, --merge and --plot read their options by the same rules: any
// option given twice, an empty -o and an unknown option are wrong command
// lines (status 2), each said in one line that ends with the command's
// synopsis, the option named escaped.
TEST(e2eCommandLine, TheCommandsReadTheirOptionsAlike) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  // The cases cover an option repeated in each command and an empty -o for --merge and --plot,
  // worded differently. They also cover unknown options, one with a control byte that must show
  // escaped.
  const Case cases[] = {
      {{"--check", "--kind=txt", "--kind=stt"}, "--kind is given twice"},
      {{"--merge", "-o", "a", "-o", "b", "x.txt"}, "-o is given twice"},
      {{"--merge", "-o", "a", "--force", "--force", "x.txt"}, "--force is given twice"},
      {{"--merge", "-o", "a", "--format=csv", "--format=csv", "x.txt"}, "--format is given twice"},
      {{"--plot", "-o", "a.png", "--force", "--force", "x.txt"}, "--force is given twice"},
      {{"--plot", "-o", "a.png", "--title=a", "--title=b", "x.txt"}, "--title is given twice"},
      {{"--merge", "-o", "", "x.txt"}, "-o takes the output's name"},
      {{"--plot", "-o", "", "x.txt"}, "-o needs the picture's name"},
      {{"--check", "-o", "a"}, "unknown option '-o'"},
      {{"--plot", "-o", "a.png", "--x\x1b[2J", "x.txt"}, "unknown option '--x\\e[2J'"},
  };
  for (const Case& c : cases) {
    const RunResult result = run_with(c.arguments);
    EXPECT_EQ(result.exit_status, 2) << c.error;
    // c.arguments[0] is the command, so the synopsis that follows must be that command's own.
    EXPECT_TRUE(result.errors.starts_with("mapmerge: " + c.error + "; usage: mapmerge " +
                                          c.arguments[0] + " "))
        << result.errors;
    // The synopsis of --check ends with an optional [FILE...], those of --merge and --plot with a
    // required FILE....
    EXPECT_TRUE(result.errors.ends_with(" FILE...\n") || result.errors.ends_with("[FILE...]\n"))
        << result.errors;
  }
}

}  // namespace
}  // namespace e2e
