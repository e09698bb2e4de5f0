#include "check/check_command.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "check/file_check.h"
#include "dialog/full_name.h"
#include "dialog/record_store.h"
#include "platform/code_page.h"
#include "platform/file_names.h"

namespace check {
namespace {

enum class Kind { both, txt, stt };

struct Options {
  Kind kind = Kind::both;
  std::vector<std::string> paths;  // FILE arguments
};

// The options; nullopt, with the reason in `error`, for a wrong command line.
std::optional<Options> parse(std::span<const std::string_view> arguments, std::string& error) {
  Options options;
  bool kind_given = false;
  bool options_end = false;
  for (std::string_view argument : arguments) {
    if (!options_end && argument == "--") {
      options_end = true;
    } else if (!options_end && argument.starts_with("--kind=")) {
      const std::string_view kind = argument.substr(7);
      if (kind != "txt" && kind != "stt") {
        error = "--kind takes txt or stt, not '" + std::string(kind) + "'";
        return std::nullopt;
      }
      options.kind = kind == "txt" ? Kind::txt : Kind::stt;
      kind_given = true;
    } else if (!options_end && argument.starts_with("-") && argument != "-") {
      error = "unknown option '" + std::string(argument) + "'";
      return std::nullopt;
    } else {
      options.paths.emplace_back(argument);
    }
  }
  if (kind_given && !options.paths.empty()) {
    error = "--kind chooses files of the data folder; FILE arguments name the files themselves";
    return std::nullopt;
  }
  return options;
}

bool has_extension(std::string_view name, std::string_view extension) {
  return name.size() > extension.size() &&
         platform::equal_ignoring_ascii_case(name.substr(name.size() - extension.size()),
                                             extension);
}

bool wanted(std::string_view name, Kind kind) {
  return (kind != Kind::stt && has_extension(name, ".txt")) ||
         (kind != Kind::txt && has_extension(name, ".stt"));
}

// A file of the list: the name the report shows, and the name it is opened
// by, in its form.
struct Listed {
  std::string shown_name;
  std::string open_name;
  textio::NameForm form;
};

// "1 record", "2 records".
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

// The files of the data folder, in name order; false, with a report line,
// when the folder cannot be listed.
bool list_data_folder(platform::FileSystem& files, const DataFolder& folder, Kind kind,
                      std::vector<Listed>& listed, std::string& out) {
  const std::string shown_folder = folder.host_path.value_or(folder.name);
  out += "checking the data folder " + folder.name;
  if (folder.host_path) out += " (" + *folder.host_path + ")";
  out += "\n";
  platform::FolderListing listing = files.list_folder(folder.name);
  if (listing.error) {
    out += shown_folder + ": error: the folder cannot be read: " + listing.error.text() + "\n";
    return false;
  }
  std::sort(listing.names.begin(), listing.names.end());
  for (const std::string& name : listing.names) {
    if (!wanted(name, kind)) continue;
    const std::string utf8 = platform::cp932_to_utf8(name).value_or(name);
    listed.push_back({shown_folder + utf8, folder.name + name, textio::NameForm::name});
  }
  return true;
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
                                const DataFolder& data_folder) {
  CommandResult result;
  std::string error;
  const std::optional<Options> options = parse(arguments, error);
  if (!options) {
    result.errors =
        "mapmerge: " + error + "; usage: mapmerge " + std::string(check_synopsis) + "\n";
    result.exit_status = 2;
    return result;
  }

  std::vector<Listed> listed;
  if (options->paths.empty()) {
    if (!list_data_folder(files, data_folder, options->kind, listed, result.output)) {
      result.exit_status = 1;
      return result;
    }
  } else {
    for (const std::string& path : options->paths) {
      listed.push_back({path, path, textio::NameForm::host_path});
    }
  }

  ListCheck list(files, environment);
  int merging = 0;
  int position = 0;
  for (const Listed& file : listed) {
    const FileResult checked = list.check_next(file.shown_name, file.open_name, file.form);
    report_file(file.shown_name, ++position, checked, result.output);
    if (checked.message == 0) ++merging;
  }

  const std::int64_t total = list.total_records();
  const std::int64_t capacity = dialog::merged_capacity;
  result.output += counted(static_cast<std::int64_t>(listed.size()), "file") + ", " +
                   std::to_string(merging) + " would merge, " + counted(total, "record") +
                   " in all";
  result.output += total > capacity
                       ? ": more than the " + std::to_string(capacity) + " of one merge\n"
                       : " (at most " + std::to_string(capacity) + " in one merge)\n";
  result.exit_status = merging == static_cast<int>(listed.size()) ? 0 : 1;
  return result;
}

int check_main(int argc, char** argv, platform::HostFileSystem& files,
               const platform::Environment& environment) {
  const std::vector<std::string_view> arguments(argv + 2, argv + argc);
  DataFolder folder{std::string(dialog::data_folder), std::nullopt};
  if (std::optional<std::string> drive = files.drive_folder(dialog::data_drive)) {
    folder.host_path =
        *drive + (drive->ends_with('/') ? "" : "/") + dialog::data_folder_on_drive() + "/";
  }
  const CommandResult result = run_check_command(arguments, files, environment, folder);
  std::fwrite(result.errors.data(), 1, result.errors.size(), stderr);
  const bool written =
      std::fwrite(result.output.data(), 1, result.output.size(), stdout) == result.output.size() &&
      std::fflush(stdout) == 0;
  if (!written) {
    std::fputs("mapmerge: the report cannot be written to standard output\n", stderr);
    return 1;
  }
  return result.exit_status;
}

}  // namespace check
