#include "check/check_command.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "check/file_check.h"
#include "check/file_list.h"
#include "check/shown_name.h"
#include "dialog/record_store.h"

namespace check {
namespace {

struct Options {
  Kind kind = Kind::both;
  bool kind_given = false;
  std::vector<std::string> paths;  // FILE arguments
};

// The options; nullopt, with the reason in `error`, for a wrong command line.
std::optional<Options> parse(std::span<const std::string_view> arguments, std::string& error) {
  Options options;
  bool options_end = false;
  for (std::string_view argument : arguments) {
    if (!options_end && argument == "--") {
      options_end = true;
    } else if (!options_end && argument.starts_with("--kind=")) {
      const std::string_view kind = argument.substr(7);
      if (kind != "txt" && kind != "stt") {
        error = "--kind takes txt or stt, not '" + escaped_name(kind) + "'";
        return std::nullopt;
      }
      if (options.kind_given) {
        error = "--kind is given twice";
        return std::nullopt;
      }
      options.kind = kind == "txt" ? Kind::txt : Kind::stt;
      options.kind_given = true;
    } else if (!options_end && argument.starts_with("-") && argument != "-") {
      error = "unknown option '" + escaped_name(argument) + "'";
      return std::nullopt;
    } else {
      options.paths.emplace_back(argument);
    }
  }
  return options;
}

// "1 record", "2 records", "0 records".
std::string counted(std::int64_t count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

std::string place_prefix(const std::string& shown_name,
                         const std::optional<textio::InputPlace>& place) {
  if (!place) return shown_name + ": ";
  return shown_name + ":" + std::to_string(place->line) + ":" + std::to_string(place->column) +
         ": ";
}

std::string finding_lines(const std::string& shown_name, const Finding& finding) {
  std::string lines = place_prefix(shown_name, finding.place);
  lines += finding.error ? "error: " : "warning: ";
  lines += finding.text + "\n";
  if (!finding.where.empty()) lines += "    " + finding.where + "\n";
  if (!finding.note.empty()) lines += "    " + finding.note + "\n";
  return lines;
}

}  // namespace

void report_file(const std::string& shown_name, int position, const FileResult& result,
                 std::string& out) {
  if (result.message == 0) {
    out += shown_name + ": ";
    if (result.record_count <= 0) {
      out += "no records (count " + std::to_string(result.record_count) + ")\n";
    } else {
      out += counted(result.record_count, "record") + ", time " +
             std::to_string(result.first_time) + " to " + std::to_string(result.last_time) +
             "; as file " + std::to_string(position) + " the merge starts it at " +
             std::to_string(result.first_merged_time) + "\n";
    }
  }
  for (const Finding& finding : result.findings) out += finding_lines(shown_name, finding);
}

namespace {

// The report lines of one file.
std::string file_lines(const std::string& shown_name, int position, const FileResult& result) {
  std::string out;
  report_file(shown_name, position, result, out);
  return out;
}

// The result of a check whose report cannot be written.
const CommandResult not_written{1, {}};

// The lists of one command, checked one after another, each as a merge of
// its own.
class ListsCheck {
 public:
  ListsCheck(platform::FileSystem& files, const platform::Environment& environment,
             ReportSink& report)
      : files_(files), environment_(environment), report_(report) {}

  // Checks the files of a list in order, each file's lines handed over as
  // soon as it is checked, then the list's last line. False when the report
  // cannot be written: the check stops.
  bool check_list(const FileList& list) {
    ListCheck check(files_, environment_);
    int merging = 0;
    int position = 0;
    for (const ListedFile& file : list.files) {
      const FileResult checked = check.check_next(file);
      if (!report_.put(file_lines(file.shown_name, ++position, checked))) return false;
      if (checked.message == 0) ++merging;
    }
    if (merging != position) all_merge_ = false;

    const std::int64_t total = check.total_records();
    const std::int64_t capacity = dialog::merged_capacity;
    std::string summary = counted(position, list.noun) + ", " + std::to_string(merging) +
                          " would merge, " + counted(total, "record") + " in all";
    summary += total > capacity ? ": more than the " + std::to_string(capacity) + " of one merge\n"
                                : " (at most " + std::to_string(capacity) + " in one merge)\n";
    return report_.put(summary);
  }

  // Checks the lists of a folder after the line that names it.
  bool check_folder(const std::string& heading, std::string_view host_path,
                    platform::FolderListing listing, Kind kind) {
    if (!report_.put(heading)) return false;
    for (const FileList& list : folder_lists(host_path, std::move(listing), kind)) {
      if (!check_list(list)) return false;
    }
    return true;
  }

  // Checks the data folder after the line that names it; a folder that
  // cannot be listed is reported after that line.
  CommandResult check_data_folder(const DataFolder& folder, Kind kind) {
    std::string heading = "checking the data folder " + escaped_name(folder.name);
    if (folder.host_path) heading += " (" + escaped_name(*folder.host_path) + ")";
    heading += "\n";
    platform::FolderListing listing =
        folder.host_path
            ? files_.list_host_folder(*folder.host_path)
            : platform::FolderListing{
                  {}, platform::FileError::made_up(platform::FileErrorKind::invalid_drive)};
    if (listing.error) {
      heading += escaped_name(folder.host_path.value_or(folder.name)) +
                 ": error: the folder cannot be read: " + listing.error.text() + "\n";
      return report_.put(heading) ? CommandResult{1, {}} : not_written;
    }
    if (!check_folder(heading, *folder.host_path, std::move(listing), kind)) return not_written;
    return result();
  }

  // The exit status of the files checked so far.
  CommandResult result() const { return {all_merge_ ? 0 : 1, {}}; }

 private:
  platform::FileSystem& files_;
  const platform::Environment& environment_;
  ReportSink& report_;
  bool all_merge_ = true;
};

CommandResult usage_error(const std::string& error) {
  return {2, "mapmerge: " + error + "; usage: mapmerge " + std::string(check_synopsis) + "\n"};
}

}  // namespace

std::string error_lines(const std::string& shown_name, const FileResult& result) {
  std::string lines;
  for (const Finding& finding : result.findings) {
    if (finding.error) lines += finding_lines(shown_name, finding);
  }
  return lines;
}

CommandResult run_check_command(std::span<const std::string_view> arguments,
                                platform::FileSystem& files,
                                const platform::Environment& environment,
                                const DataFolder& data_folder, ReportSink& report) {
  std::string error;
  const std::optional<Options> options = parse(arguments, error);
  if (!options) return usage_error(error);
  ListsCheck lists(files, environment, report);
  if (options->paths.empty()) {
    return lists.check_data_folder(data_folder, options->kind);
  }

  // The arguments that are folders, each with its listing; the others are
  // one list, in the order given, as a merge of them would take them.
  std::vector<std::optional<platform::FolderListing>> folders;
  FileList named{"file", {}};
  for (const std::string& path : options->paths) {
    folders.push_back(folder_argument(files, path));
    if (!folders.back()) named.files.push_back(named_file(path));
  }
  if (options->kind_given && !named.files.empty()) {
    return usage_error("--kind chooses the files of a folder, and '" +
                       named.files.front().shown_name + "' is not a folder");
  }
  // In the order of the arguments; the named files where the first of them
  // stands.
  bool named_checked = false;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    const std::string& path = options->paths[i];
    bool written = true;
    if (folders[i]) {
      written = lists.check_folder("checking the folder " + escaped_name(path) + "\n", path,
                                   std::move(*folders[i]), options->kind);
    } else if (!named_checked) {
      named_checked = true;
      written = lists.check_list(named);
    }
    if (!written) return not_written;
  }
  return lists.result();
}

}  // namespace check
