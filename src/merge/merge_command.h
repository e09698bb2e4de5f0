// `mapmerge --merge -o OUTPUT [--force] [--format=merged|csv]
// [--record=RECORD] FILE...`: the
// dialog's merge for scripts. The FILE arguments, host paths, are merged in
// the order given by the dialog's rules (the time shift per position, 200
// records a file, 1000 a merge), read as the dialog reads them. Every file
// is checked first, as --check checks it; the output is written only when
// all of them merge, and then whole or not at all (platform/output_file.h).
// Reports go to standard error, in the character set of the user's locale
// (platform/human_text.h), one line per file and a last line
// that says what was written. A record of the merge (commands/merge_record.h)
// is written after the output, the same way.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "merge/output_text.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/host_file_system.h"
#include "records/file_check.h"

namespace merge {

struct Options {
  std::string output;  // a host path; "-" is standard output
  bool force = false;  // an existing output may be replaced
  // --format, else CSV for an output named *.csv, else the merged layout.
  Format format = Format::merged;
  std::vector<std::string> files;  // host paths; "-" is standard input
  std::string record;              // a host path; empty: no record
};

// The options of the arguments after "--merge"; nullopt, with the reason in
// `error`, for a wrong command line.
std::optional<Options> parse_options(std::span<const std::string_view> arguments,
                                     std::string& error);

struct Merged {
  int files_not_merging = 0;
  std::int32_t record_count = 0;
  std::string bytes;                         // the whole output, when every file merges
  std::vector<records::FileResult> results;  // the check of each file
};

// Checks the files in order and merges them. Each file's report lines go to
// `report` as soon as it is checked, its name escaped; the error line of a
// file that would not merge is among them.
Merged merge_files(const Options& options, platform::FileSystem& files,
                   const platform::Environment& environment,
                   const std::function<void(std::string_view)>& report);

// The whole of `mapmerge --merge ...` (argv[1] is "--merge"). Returns the
// exit status: 0 when the output was written, 1 when not, 2 for a wrong
// command line.
int merge_main(int argc, char** argv, platform::HostFileSystem& files,
               const platform::Environment& environment);

}  // namespace merge
