// The one reader of the options of --check, --merge and --plot, so that the
// three follow the same rules: an option given twice is a wrong command
// line, whichever it is; "-o" takes a name that is not empty; "--" ends the
// options, and "-" is a FILE (standard input), given once at most; anything
// else that begins with "-" and that the command does not take is an
// unknown option, named escaped.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace commands {

// The options a command takes.
struct AcceptedOptions {
  // -o NAME; the message (untranslated) of an -o without a name, or with an
  // empty one: null when the command takes no -o.
  const char* output_name_missing = nullptr;
  bool force = false;   // --force
  bool format = false;  // --format=merged|csv
  bool title = false;   // --title=TEXT
  bool kind = false;    // --kind=txt|stt
  bool record = false;  // --record=RECORD
  bool scale = false;   // --scale=own|common
  bool merged = false;  // --merged
};

struct GivenOptions {
  std::optional<std::string> output;  // -o
  bool force = false;
  std::optional<std::string> format;  // "merged" or "csv"
  std::optional<std::string> title;
  std::optional<std::string> kind;    // "txt" or "stt"
  std::optional<std::string> record;  // a host path, not empty
  std::optional<std::string> scale;   // "own" or "common"
  bool merged = false;
  std::vector<std::string> operands;  // the FILE arguments, in order
};

// The arguments that follow the command's own name (argv[1]).
std::vector<std::string_view> arguments_after_command(int argc, char** argv);

// The options among `arguments`; nullopt, with the reason (translated) in
// `error`, for a wrong command line.
std::optional<GivenOptions> read_options(std::span<const std::string_view> arguments,
                                         const AcceptedOptions& accepted, std::string& error);

// The line of a wrong command line of a command: what is wrong, then the
// command's usage (its synopsis, synopses.h, translated here).
std::string usage_error_line(std::string_view error, const char* synopsis);

}  // namespace commands
