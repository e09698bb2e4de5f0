/*
 * Tests read_options with every option accepted and with none, the error text of each wrong
 * command line, arguments_after_command at the edges of argc, and the shape of a usage error line.
 */
#include "commands/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace commands {
namespace {

// Accepting every option lets each test reach every branch; the -o message given here is the text
// the tests expect back.
constexpr AcceptedOptions every_option{
    .output_name_missing = "-o takes a name",
    .force = true,
    .format = true,
    .title = true,
    .kind = true,
    .record = true,
    .scale = true,
    .merged = true,
};

// Accepts every option unless a test passes AcceptedOptions{} to accept none.
std::optional<GivenOptions> read(const std::vector<std::string_view>& arguments, std::string& error,
                                 const AcceptedOptions& accepted = every_option) {
  return read_options(arguments, accepted, error);
}

TEST(ReadOptions, OptionsAndOperandsInAnyOrder) {
  std::string error;
  // After "--", the words "-o", "--force" and a second "--" are plain operands; "r=1.json" shows
  // that a value may itself hold '='.
  const std::optional<GivenOptions> given =
      read({"a.txt", "--kind=stt", "-o", "out", "--force", "-", "--format=csv", "--title=T 1",
            "--record=r=1.json", "--scale=common", "--merged", "--", "-o", "--force", "--"},
           error);
  ASSERT_TRUE(given) << error;
  EXPECT_EQ(given->output, "out");
  EXPECT_TRUE(given->force);
  EXPECT_EQ(given->format, "csv");
  EXPECT_EQ(given->title, "T 1");
  EXPECT_EQ(given->kind, "stt");
  EXPECT_EQ(given->record, "r=1.json");
  EXPECT_EQ(given->scale, "common");
  EXPECT_TRUE(given->merged);
  EXPECT_EQ(given->operands, (std::vector<std::string>{"a.txt", "-", "-o", "--force", "--"}));

  // With no arguments, every option is left unset.
  const std::optional<GivenOptions> none = read({}, error);
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->output || none->force || none->format || none->title || none->kind ||
               none->record || none->scale || none->merged);
}

// The same rules for every option and every command.
TEST(ReadOptions, WrongCommandLinesSayWhy) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::string error;
  };
  // The same value twice is still twice. A bad word is shown with its control characters escaped,
  // "\x1b" as \e. A second --kind with a bad word gives the word's error, not the repeat.
  const Case cases[] = {
      {{"-o", "a", "-o", "b"}, "-o is given twice"},
      {{"-o", "a", "-o", "a"}, "-o is given twice"},
      {{"--force", "--force"}, "--force is given twice"},
      {{"--merged", "--merged"}, "--merged is given twice"},
      {{"--format=csv", "--format=merged"}, "--format is given twice"},
      {{"--title=", "--title=x"}, "--title is given twice"},
      {{"--kind=txt", "--kind=txt"}, "--kind is given twice"},
      // Standard input is read once.
      {{"-", "a.txt", "-"}, "- is given twice"},
      {{"-", "--", "-"}, "- is given twice"},
      {{"--record=a", "--record=b"}, "--record is given twice"},
      {{"--scale=own", "--scale=own"}, "--scale is given twice"},
      {{"--record="}, "--record takes the record's name"},
      {{"--scale=same"}, "--scale takes own or common, not 'same'"},
      {{"-o"}, "-o takes a name"},
      {{"-o", ""}, "-o takes a name"},
      {{"--format=xlsx"}, "--format takes merged or csv, not 'xlsx'"},
      {{"--kind=\x1b"}, "--kind takes txt or stt, not '\\e'"},
      {{"--kind=txt", "--kind=doc"}, "--kind takes txt or stt, not 'doc'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--force=yes"}, "unknown option '--force=yes'"},
      {{"--\n"}, "unknown option '--\\n'"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(read(c.arguments, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

// What a command does not take is an unknown option, whatever another
// command makes of it.
TEST(ReadOptions, OnlyTheOptionsACommandTakes) {
  // With AcceptedOptions{} even -o is unknown, its message pointer being null; the "x" after each
  // would otherwise be an operand or the name for -o.
  for (std::string_view option : {"-o", "--force", "--format=csv", "--title=t", "--kind=txt",
                                  "--record=r", "--scale=own", "--merged"}) {
    std::string error;
    EXPECT_FALSE(read({option, "x"}, error, AcceptedOptions{})) << option;
    EXPECT_EQ(error, "unknown option '" + std::string(option) + "'");
  }
}

TEST(ArgumentsAfterCommand, TheArgumentsAfterTheCommandsName) {
  char program[] = "mapmerge";
  char command[] = "--merge";
  char first[] = "-o";
  // The nullptr ends argv as a real one would, though only argc bounds what is read.
  char* argv[] = {program, command, first, nullptr};
  EXPECT_EQ(arguments_after_command(3, argv), (std::vector<std::string_view>{"-o"}));
  // With only the program and command, or only the program, no arguments follow.
  EXPECT_TRUE(arguments_after_command(2, argv).empty());
  EXPECT_TRUE(arguments_after_command(1, argv).empty());
}

TEST(UsageErrorLine, WhatIsWrongThenTheSynopsis) {
  EXPECT_EQ(usage_error_line("no FILE", "--x FILE..."),
            "mapmerge: no FILE; usage: mapmerge --x FILE...\n");
}

}  // namespace
}  // namespace commands
