/*
 * Reads a command's arguments in one pass into GivenOptions, checking each option against what
 * AcceptedOptions allows. Values fill optional slots through take_once or take_switch, which
 * refuse a second filling, so any option repeated is an error. Choice options first check the word
 * against their two choices. Messages stay untranslated until platform::tr is called where an
 * error is made.
 */
#include "commands/options.h"

#include <array>

#include "commands/shown_name.h"
#include "platform/messages.h"

namespace commands {
namespace {

// An option written "--NAME=VALUE" whose value is one of a few words.
struct ChoiceOption {
  std::string_view prefix;  // "--kind="
  std::array<std::string_view, 2> choices;
  // Passed to platform::tr where the error is made, with the escaped value as its one argument.
  const char* wrong_choice;  // untranslated, %s the value given
};

constexpr ChoiceOption kind_option{
    "--kind=", {"txt", "stt"}, platform::tr_noop("--kind takes txt or stt, not '%s'")};
constexpr ChoiceOption format_option{
    "--format=", {"merged", "csv"}, platform::tr_noop("--format takes merged or csv, not '%s'")};
constexpr ChoiceOption scale_option{
    "--scale=", {"own", "common"}, platform::tr_noop("--scale takes own or common, not '%s'")};

std::string given_twice(std::string_view name) {
  return platform::tr("%s is given twice", {name});
}

// Takes a value for a slot that may be filled once; false, with the error,
// when it is filled already.
bool take_once(std::optional<std::string>& slot, std::string_view value, std::string_view name,
               std::string& error) {
  if (slot) {
    error = given_twice(name);
    return false;
  }
  slot = std::string(value);
  return true;
}

// Sets a switch that may be given once.
bool take_switch(bool& slot, std::string_view name, std::string& error) {
  if (slot) {
    error = given_twice(name);
    return false;
  }
  slot = true;
  return true;
}

bool take_choice(const ChoiceOption& option, std::string_view argument,
                 std::optional<std::string>& slot, std::string& error) {
  // The caller has matched the prefix, so the value is the rest of the argument, possibly empty.
  const std::string_view value = argument.substr(option.prefix.size());
  // The word is checked before the repeat, so "--kind=txt --kind=doc" reports the bad word rather
  // than a second --kind.
  if (value != option.choices[0] && value != option.choices[1]) {
    error = platform::tr(option.wrong_choice, {escaped_name(value)});
    return false;
  }
  // The name in the message is the prefix without its '=', "--kind=" giving "--kind".
  return take_once(slot, value, option.prefix.substr(0, option.prefix.size() - 1), error);
}

}  // namespace

std::vector<std::string_view> arguments_after_command(int argc, char** argv) {
  // argv[0] is the program and argv[1] the command; the views point into argv's own strings.
  if (argc <= 2) return {};
  return {argv + 2, argv + argc};
}

std::optional<GivenOptions> read_options(std::span<const std::string_view> arguments,
                                         const AcceptedOptions& accepted, std::string& error) {
  GivenOptions given;
  bool options_end = false;
  bool standard_input_given = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    bool taken = true;
    // Tested first, so "-" is an operand even after "--" and still counts toward the once.
    if (argument == "-") {
      // Standard input can be read once: a second "-" would start where
      // the first one's reading left off (a pipe read ahead), before or
      // after "--" alike.
      if (standard_input_given) {
        error = given_twice(argument);
        return std::nullopt;
      }
      standard_input_given = true;
      given.operands.emplace_back(argument);
    } else if (options_end || !argument.starts_with("-")) {
      given.operands.emplace_back(argument);
    } else if (argument == "--") {
      options_end = true;
    } else if (accepted.output_name_missing != nullptr && argument == "-o") {
      if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
        error = platform::tr(accepted.output_name_missing);
        return std::nullopt;
      }
      // The next argument is taken as the name whatever it is, even "--force", and ++i keeps the
      // loop from reading it again.
      taken = take_once(given.output, arguments[++i], argument, error);
    } else if (accepted.force && argument == "--force") {
      taken = take_switch(given.force, argument, error);
    } else if (accepted.merged && argument == "--merged") {
      taken = take_switch(given.merged, argument, error);
    } else if (accepted.title && argument.starts_with("--title=")) {
      // 8 here and 9 below are the lengths of "--title=" and "--record="; an empty title fills its
      // slot, but an empty record name is refused.
      taken = take_once(given.title, argument.substr(8), "--title", error);
    } else if (accepted.format && argument.starts_with(format_option.prefix)) {
      taken = take_choice(format_option, argument, given.format, error);
    } else if (accepted.kind && argument.starts_with(kind_option.prefix)) {
      taken = take_choice(kind_option, argument, given.kind, error);
    } else if (accepted.scale && argument.starts_with(scale_option.prefix)) {
      taken = take_choice(scale_option, argument, given.scale, error);
    } else if (accepted.record && argument.starts_with("--record=")) {
      if (argument.size() == 9) {
        error = platform::tr("--record takes the record's name");
        return std::nullopt;
      }
      taken = take_once(given.record, argument.substr(9), "--record", error);
    } else {
      error = platform::tr("unknown option '%s'", {escaped_name(argument)});
      return std::nullopt;
    }
    // A take_ function that returns false has already set `error`.
    if (!taken) return std::nullopt;
  }
  return given;
}

std::string usage_error_line(std::string_view error, const char* synopsis) {
  // The synopsis is translated as well as the frame around it.
  return platform::tr("mapmerge: %s; usage: mapmerge %s\n", {error, platform::tr(synopsis)});
}

}  // namespace commands
