/*
 * Builds the report text of one checked file from its FileResult. report_file appends a summary
 * line only when the result carries no message, then every finding through finding_lines.
 * error_lines keeps only the findings marked as errors. Each finding gets the place prefix, a
 * translated severity word and its text, with its where and note lines indented four spaces below.
 */
#include "records/file_report.h"

#include "platform/messages.h"

namespace records {
namespace {

// With no place the prefix is the name alone, "NAME: "; with one, line and column follow, as
// "NAME:12:5: ".
std::string place_prefix(const std::string& shown_name,
                         const std::optional<textio::InputPlace>& place) {
  if (!place) return shown_name + ": ";
  return shown_name + ":" + std::to_string(place->line) + ":" + std::to_string(place->column) +
         ": ";
}

std::string finding_lines(const std::string& shown_name, const Finding& finding) {
  std::string lines = place_prefix(shown_name, finding.place);
  lines += finding.error ? platform::tr("error: ") : platform::tr("warning: ");
  lines += finding.text + "\n";
  if (!finding.where.empty()) lines += "    " + finding.where + "\n";
  if (!finding.note.empty()) lines += "    " + finding.note + "\n";
  return lines;
}

}  // namespace

void report_file(const std::string& shown_name, int position, const FileResult& result,
                 std::string& out) {
  if (!result.message) {
    out += shown_name + ": ";
    // A count of 0 or below gets the no-records line, since there is no first or last time value
    // to show.
    if (result.record_count <= 0) {
      out += platform::tr("no records (count %s)\n", {result.record_count});
    } else {
      // TRANSLATORS: a file that merges: its record count, its first and
      // last time values, its place in the list and the first time value
      // that the merge gives it there.
      out += platform::tr_n("%s record, time %s to %s; as file %s the merge starts it at %s\n",
                            "%s records, time %s to %s; as file %s the merge starts it at %s\n",
                            result.record_count,
                            {result.record_count, result.first_time, result.last_time, position,
                             result.first_merged_time});
    }
  }
  for (const Finding& finding : result.findings) out += finding_lines(shown_name, finding);
}

std::string error_lines(const std::string& shown_name, const FileResult& result) {
  std::string lines;
  for (const Finding& finding : result.findings) {
    if (finding.error) lines += finding_lines(shown_name, finding);
  }
  return lines;
}

}  // namespace records
