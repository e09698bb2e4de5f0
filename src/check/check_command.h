// `mapmerge --check [--kind=txt|stt] [FILE...]`: reports, for each
// measurement file, whether a merge would take it, and where the value lies
// that would end the merge, in lines an editor understands
// ("PATH:LINE:COLUMN: error: TEXT (NN)"). Nothing is asked, nothing is
// changed, nothing is locked; the report is composed in UTF-8, every name
// in it escaped (commands/shown_name.h), and written in the character set
// of the user's locale (platform/human_text.h).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/environment.h"
#include "platform/file_system.h"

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

}  // namespace check
