#include "check/check_command.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "check/file_check.h"
#include "check/file_list.h"
#include "check/shown_name.h"
#include "dialog/record_store.h"
#include "platform/messages.h"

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
        error = platform::tr("--kind takes txt or stt, not '%s'", {escaped_name(kind)});
        return std::nullopt;
      }
      if (options.kind_given) {
        error = platform::tr("--kind is given twice");
        return std::nullopt;
      }
      options.kind = kind == "txt" ? Kind::txt : Kind::stt;
      options.kind_given = true;
    } else if (!options_end && argument.starts_with("-") && argument != "-") {
      error = platform::tr("unknown option '%s'", {escaped_name(argument)});
      return std::nullopt;
    } else {
      options.paths.emplace_back(argument);
    }
  }
  return options;
}

// "3 files", "1 .txt file": the files of a list, for its last line.
std::string counted_list_files(Kind kind, std::int64_t count) {
  switch (kind) {
    case Kind::txt:
      return platform::tr_n("%s .txt file", "%s .txt files", count, {count});
    case Kind::stt:
      return platform::tr_n("%s .stt file", "%s .stt files", count, {count});
    case Kind::both:
      break;
  }
  return counted_files(count);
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
  if (!finding.note.empty()) lines += "    " + finding.note + "\n";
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
    // TRANSLATORS: the last line of a list: "5 files, 2 would merge, 10
    // records in all", followed by one of the two messages after it.
    std::string summary =
        platform::tr("%s, %s would merge, %s in all",
                     {counted_list_files(list.kind, position), merging, counted_records(total)});
    summary += total > capacity ? platform::tr(": more than the %s of one merge\n", {capacity})
                                : platform::tr(" (at most %s in one merge)\n", {capacity});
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
    std::string heading =
        folder.host_path
            ? platform::tr("checking the data folder %s (%s)\n",
                           {escaped_name(folder.name), escaped_name(*folder.host_path)})
            : platform::tr("checking the data folder %s\n", {escaped_name(folder.name)});
    platform::FolderListing listing =
        folder.host_path
            ? files_.list_host_folder(*folder.host_path)
            : platform::FolderListing{
                  {}, platform::FileError::made_up(platform::FileErrorKind::invalid_drive)};
    if (listing.error) {
      heading += escaped_name(folder.host_path.value_or(folder.name)) + ": " +
                 platform::tr("error: ") +
                 platform::tr("the folder cannot be read: %s\n", {listing.error.text()});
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
  return {2, usage_error_line(error, check_synopsis)};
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
  FileList named{Kind::both, {}};
  for (const std::string& path : options->paths) {
    folders.push_back(folder_argument(files, path));
    if (!folders.back()) named.files.push_back(named_file(path));
  }
  if (options->kind_given && !named.files.empty()) {
    return usage_error(
        platform::tr("--kind chooses the files of a folder, and '%s' is not a folder",
                     {named.files.front().shown_name}));
  }
  // In the order of the arguments; the named files where the first of them
  // stands.
  bool named_checked = false;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    const std::string& path = options->paths[i];
    bool written = true;
    if (folders[i]) {
      written = lists.check_folder(platform::tr("checking the folder %s\n", {escaped_name(path)}),
                                   path, std::move(*folders[i]), options->kind);
    } else if (!named_checked) {
      named_checked = true;
      written = lists.check_list(named);
    }
    if (!written) return not_written;
  }
  return lists.result();
}

}  // namespace check
