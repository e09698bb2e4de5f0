// `mapmerge --check [--kind=txt|stt] [FILE...]`: reports, for each
// measurement file, whether a merge would take it, and where the value lies
// that would end the merge, in lines an editor understands
// ("PATH:LINE:COLUMN: error: TEXT (NN)"). Nothing is asked, nothing is
// changed, nothing is locked; the output is UTF-8, every name in it escaped
// (shown_name.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "check/file_check.h"
#include "check/file_list.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/messages.h"

namespace check {

// Where the report goes, as it is found: the lines of each file as soon as
// that file is checked, so that a run cut short keeps what it found.
class ReportSink {
 public:
  // Takes whole lines. False when they cannot be written: the check stops.
  virtual bool put(std::string_view lines) = 0;

 protected:
  ~ReportSink() = default;
};

struct CommandResult {
  // 0 every file of every list would merge; 1 one would not, the data
  // folder cannot be read, or the report cannot be written; 2 a wrong
  // command line.
  int exit_status = 0;
  std::string errors;  // a usage error, for standard error
};

// Where files are looked for without FILE arguments.
struct DataFolder {
  std::string name;  // the data folder, "d:\data\map\"
  // Its host folder, ending in "/"; none when drive d: has no folder.
  std::optional<std::string> host_path;
};

// Runs the check with the arguments that follow "--check". FILE arguments
// are host paths, used byte for byte, and "-" is standard input. Those that
// are files are checked as one merge, in the order given; a folder's files
// are checked as the data folder's are when no FILE is given: in the byte
// order of their names, the *.txt files as one merge and the *.stt files
// as another (or only the kind that --kind chooses). --kind with a FILE
// argument that is not a folder is a wrong command line.
CommandResult run_check_command(std::span<const std::string_view> arguments,
                                platform::FileSystem& files,
                                const platform::Environment& environment,
                                const DataFolder& data_folder, ReportSink& report);

// The report's lines of the errors of one file, as --check shows them: for
// the commands that refuse to go on when a file would not merge.
std::string error_lines(const std::string& shown_name, const FileResult& result);

// Appends the report lines of one checked file, the file at `position` of
// the list (from 1): its line when it merges, then its findings.
void report_file(const std::string& shown_name, int position, const FileResult& result,
                 std::string& out);

// The check's part of the program's usage line, untranslated.
inline constexpr const char* check_synopsis =
    platform::tr_noop("--check [--kind=txt|stt] [FILE...]");

// "1 record", "300 records"; "1 file", "3 files": counts as the reports of
// the commands show them.
std::string counted_records(std::int64_t count);
std::string counted_files(std::int64_t count);

// The line of a wrong command line of a command (check, merge, plot): what is
// wrong, then the command's usage (its synopsis, translated here).
std::string usage_error_line(std::string_view error, const char* synopsis);

}  // namespace check
