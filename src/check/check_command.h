// `mapmerge --check [--kind=txt|stt] [FILE...]`: reports, for each
// measurement file, whether a merge would take it, and where the value lies
// that would end the merge, in lines an editor understands
// ("PATH:LINE:COLUMN: error: TEXT (NN)"). Nothing is asked, nothing is
// changed; the output is UTF-8.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "check/file_check.h"
#include "platform/environment.h"
#include "platform/host_file_system.h"

namespace check {

struct CommandResult {
  int exit_status = 0;  // 0 every file would merge, 1 one would not, 2 a wrong command line
  std::string output;   // the report, for standard output
  std::string errors;   // a usage error, for standard error
};

// Where files are looked for without FILE arguments.
struct DataFolder {
  std::string name;                      // the data folder, "d:\data\map\"
  std::optional<std::string> host_path;  // its host folder, when drive d: has one
};

// Runs the check with the arguments that follow "--check". FILE arguments
// are host paths, used byte for byte; without them, the *.txt and *.stt
// files of the data folder are checked in name order.
CommandResult run_check_command(std::span<const std::string_view> arguments,
                                platform::FileSystem& files,
                                const platform::Environment& environment,
                                const DataFolder& data_folder);

// The report's lines of the errors of one file, as --check shows them: for
// the commands that refuse to go on when a file would not merge.
std::string error_lines(const std::string& shown_name, const FileResult& result);

// Appends the report lines of one checked file, the file at `position` of
// the list (from 1): its line when it merges, then its findings.
void report_file(const std::string& shown_name, int position, const FileResult& result,
                 std::string& out);

// The whole of `mapmerge --check ...` (argv[1] is "--check"): writes the
// report to standard output and a usage error to standard error, and
// returns the exit status (1 also when the report cannot be written).
int check_main(int argc, char** argv, platform::HostFileSystem& files,
               const platform::Environment& environment);

// The check's part of the program's usage line.
inline constexpr std::string_view check_synopsis = "--check [--kind=txt|stt] [FILE...]";

}  // namespace check
