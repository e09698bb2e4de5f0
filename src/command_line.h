// The program's command line. Without arguments the program runs the merge
// dialog; each option is one row of the table in command_line.cpp and one
// action here, which main() carries out.
#pragma once

#include <string>
#include <string_view>

#include "platform/environment.h"
#include "platform/host_file_system.h"

namespace cli {

enum class Action { run_dialog, help, version, check, merge, plot, usage_error };

struct Request {
  Action action;
  std::string_view argument;  // for a usage error: the argument refused
};

// What the arguments ask for. One option alone is accepted, except --check,
// --merge and --plot, which take their own arguments; anything else is a
// usage error. Looks at nothing but the arguments.
Request parse_command_line(int argc, char** argv);

// Each returns the process's exit status. Help and version go to standard
// output: 0 when written, 1 (with a message on standard error) when standard
// output cannot take them. A usage error is one line on standard error and
// status 2. What they write is in the character set of the user's locale
// (platform/human_text.h), as every line the commands write for people.
int print_help(const std::string& drive_d_folder);
int print_version();
int usage_error(std::string_view argument);

// `mapmerge --plot ...`: runs the helper program that draws, in this
// process's place; returns only when it cannot be started, with a line on
// standard error and status 1.
int run_plot_helper(char** argv);

// The whole of `mapmerge --check ...` (argv[1] is "--check"): the report
// goes to standard output as it is found, a usage error to standard error.
// The status is the check's, or 1 (with a message on standard error) when
// standard output cannot take the report.
int run_check(int argc, char** argv, platform::HostFileSystem& files,
              const platform::Environment& env);

// The help in the language of the program's messages (platform/messages.h),
// as UTF-8 text; `drive_d_folder` is the host folder of drive d:.
std::string help_text(const std::string& drive_d_folder);

}  // namespace cli
