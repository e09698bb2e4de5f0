#include "check/check_command.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "check/file_check.h"
#include "check/shown_name.h"
#include "dialog/record_store.h"
#include "platform/ascii.h"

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
        error = platform::tr("--kind takes txt or stt, not '%s'", {escaped_name(kind)});
        return std::nullopt;
      }
      if (kind_given) {
        error = platform::tr("--kind is given twice");
        return std::nullopt;
      }
      options.kind = kind == "txt" ? Kind::txt : Kind::stt;
      kind_given = true;
    } else if (!options_end && argument.starts_with("-") && argument != "-") {
      error = platform::tr("unknown option '%s'", {escaped_name(argument)});
      return std::nullopt;
    } else {
      options.paths.emplace_back(argument);
    }
  }
  if (kind_given && !options.paths.empty()) {
    error = platform::tr(
        "--kind chooses files of the data folder; FILE arguments name the files themselves");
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
  return lines;
}

}  // namespace

void report_file(const std::string& shown_name, int position, const FileResult& result,
                 std::string& out) {
  if (result.message == 0) {
    out += shown_name + ": ";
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

namespace {

// The report lines of one file.
std::string file_lines(const std::string& shown_name, int position, const FileResult& result) {
  std::string out;
  report_file(shown_name, position, result, out);
  return out;
}

// The files of the data folder, in the byte order of their names; false,
// with a report line in `lines`, when the folder cannot be listed.
bool list_data_folder(platform::FileSystem& files, const DataFolder& folder, Kind kind,
                      std::vector<ListedFile>& listed, std::string& lines) {
  lines += folder.host_path
               ? platform::tr("checking the data folder %s (%s)\n",
                              {escaped_name(folder.name), escaped_name(*folder.host_path)})
               : platform::tr("checking the data folder %s\n", {escaped_name(folder.name)});
  platform::FolderListing listing =
      folder.host_path
          ? files.list_host_folder(*folder.host_path)
          : platform::FolderListing{
                {}, platform::FileError::made_up(platform::FileErrorKind::invalid_drive)};
  if (listing.error) {
    lines += escaped_name(folder.host_path.value_or(folder.name)) + ": " + platform::tr("error: ") +
             platform::tr("the folder cannot be read: %s\n", {listing.error.text()});
    return false;
  }
  std::sort(listing.entries.begin(), listing.entries.end(),
            [](const platform::FolderEntry& a, const platform::FolderEntry& b) {
              return a.name < b.name;
            });
  for (const platform::FolderEntry& entry : listing.entries) {
    if (!wanted(entry.name, kind)) continue;
    const std::string path = *folder.host_path + entry.name;
    listed.push_back({escaped_name(path), path, entry.kind, false});
  }
  return true;
}

}  // namespace

std::string counted_records(std::int64_t count) {
  return platform::tr_n("%s record", "%s records", count, {count});
}

std::string counted_files(std::int64_t count) {
  return platform::tr_n("%s file", "%s files", count, {count});
}

std::string usage_error_line(std::string_view error, const char* synopsis) {
  return platform::tr("mapmerge: %s; usage: mapmerge %s\n", {error, platform::tr(synopsis)});
}

ListedFile named_file(const std::string& argument) {
  if (argument == "-") return {"-", std::string(platform::standard_input_path), {}, true};
  return {escaped_name(argument), argument, platform::EntryKind::unknown, false};
}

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
  if (!options) return {2, usage_error_line(error, check_synopsis)};
  const CommandResult not_written{1, {}};

  std::vector<ListedFile> listed;
  if (options->paths.empty()) {
    std::string lines;
    const bool readable = list_data_folder(files, data_folder, options->kind, listed, lines);
    if (!report.put(lines)) return not_written;
    if (!readable) return {1, {}};
  } else {
    for (const std::string& path : options->paths) listed.push_back(named_file(path));
  }

  ListCheck list(files, environment);
  int merging = 0;
  int position = 0;
  for (const ListedFile& file : listed) {
    const FileResult checked = list.check_next(file);
    if (!report.put(file_lines(file.shown_name, ++position, checked))) return not_written;
    if (checked.message == 0) ++merging;
  }

  const std::int64_t total = list.total_records();
  const std::int64_t capacity = dialog::merged_capacity;
  const auto file_count = static_cast<std::int64_t>(listed.size());
  // TRANSLATORS: the last line of --check: "5 files, 2 would merge, 10
  // records in all", followed by one of the two messages after it.
  std::string summary = platform::tr("%s, %s would merge, %s in all",
                                     {counted_files(file_count), merging, counted_records(total)});
  summary += total > capacity ? platform::tr(": more than the %s of one merge\n", {capacity})
                              : platform::tr(" (at most %s in one merge)\n", {capacity});
  if (!report.put(summary)) return not_written;
  return {merging == static_cast<int>(listed.size()) ? 0 : 1, {}};
}

}  // namespace check
