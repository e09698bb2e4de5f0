// A checked file's report lines, as every command shows them: the file's
// own line when it would merge, then one line per finding, editor-style
// ("NAME:LINE:COLUMN: error: TEXT (NN)"), with what it concerns under it.
#pragma once

#include <string>

#include "records/file_check.h"

namespace records {

// Appends the report lines of one checked file, the file at `position` of
// its list (from 1): its line when it merges, then its findings.
void report_file(const std::string& shown_name, int position, const FileResult& result,
                 std::string& out);

// The lines of the errors of one file alone: for the commands that refuse
// to go on when a file would not merge.
std::string error_lines(const std::string& shown_name, const FileResult& result);

}  // namespace records
