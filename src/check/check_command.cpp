#include "check/check_command.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "check/record_report.h"
#include "commands/counts.h"
#include "commands/options.h"
#include "commands/shown_name.h"
#include "commands/synopses.h"
#include "platform/messages.h"
#include "records/file_check.h"
#include "records/file_list.h"
#include "records/file_report.h"
#include "records/record_store.h"

namespace check {
namespace {

using commands::escaped_name;
using records::FileList;
using records::FileResult;
using records::Kind;
using records::ListedFile;

constexpr commands::AcceptedOptions accepted_options{.kind = true, .record = true};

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
  return commands::counted_files(count);
}

// The last line of a folder without a file of the kinds checked.
std::string no_files_line(Kind kind) {
  switch (kind) {
    case Kind::txt:
      return platform::tr("the folder has no .txt files\n");
    case Kind::stt:
      return platform::tr("the folder has no .stt files\n");
    case Kind::both:
      break;
  }
  return platform::tr("the folder has no .txt or .stt files\n");
}

// The report lines of one file.
std::string file_lines(const std::string& shown_name, int position, const FileResult& result) {
  std::string out;
  records::report_file(shown_name, position, result, out);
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
    records::ListCheck check(files_, environment_);
    int merging = 0;
    int position = 0;
    for (const ListedFile& file : list.files) {
      const FileResult checked = check.check_next(file);
      if (!report_.put(file_lines(file.shown_name, ++position, checked))) return false;
      if (!checked.message) ++merging;
    }
    if (merging != position) all_merge_ = false;

    const std::int64_t total = check.total_records();
    const std::int64_t capacity = records::merged_capacity;
    const std::string file_count = counted_list_files(list.kind, position);
    const std::string record_count = commands::counted_records(total);
    // TRANSLATORS: the last line of a list: "5 files, 2 would merge, 10
    // records in all (at most 1000 in one merge)".
    return report_.put(
        total > capacity
            ? platform::tr("%s, %s would merge, %s in all: more than the %s of one merge\n",
                           {file_count, merging, record_count, capacity})
            : platform::tr("%s, %s would merge, %s in all (at most %s in one merge)\n",
                           {file_count, merging, record_count, capacity}));
  }

  // Checks the lists of a folder after the line that names it: a kind of
  // which the folder has no file is left out; one line says when it has
  // none of either kind (or of the kind chosen), or that it cannot be
  // listed (it then holds no file that would merge).
  bool check_folder(const std::string& heading, std::string_view host_path,
                    platform::FolderListing listing, Kind kind) {
    if (listing.error) {
      all_merge_ = false;
      // TRANSLATORS: the folder, then the system's reason.
      return report_.put(heading + platform::tr("%s: error: the folder cannot be read: %s\n",
                                                {escaped_name(host_path), listing.error.text()}));
    }
    if (!report_.put(heading)) return false;
    bool any = false;
    for (const FileList& list : records::folder_lists(host_path, std::move(listing), kind)) {
      if (list.files.empty()) continue;
      any = true;
      if (!check_list(list)) return false;
    }
    return any || report_.put(no_files_line(kind));
  }

  // Checks the data folder after the line that names it, as any folder is
  // checked.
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
    if (!check_folder(heading, folder.host_path.value_or(folder.name), std::move(listing), kind)) {
      return not_written;
    }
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
  return {2, commands::usage_error_line(error, commands::check_synopsis)};
}

// `--check --record=RECORD`: the files of a merge's record compared with
// the disk.
CommandResult check_record_command(const commands::GivenOptions& options, ReportSink& report) {
  if (!options.operands.empty() || options.kind) {
    return {2, commands::usage_error_line(
                   platform::tr("--record checks the files of a merge's record, and takes no "
                                "FILE or --kind"),
                   commands::check_record_synopsis)};
  }
  CommandResult result;
  bool reported = true;
  result.exit_status = check_merge_record(
      *options.record, [&](std::string_view lines) { reported = report.put(lines) && reported; },
      [&](std::string_view line) { result.errors += line; });
  if (!reported) result.exit_status = 1;
  return result;
}

}  // namespace

CommandResult run_check_command(std::span<const std::string_view> arguments,
                                platform::FileSystem& files,
                                const platform::Environment& environment,
                                const DataFolder& data_folder, ReportSink& report) {
  std::string error;
  const std::optional<commands::GivenOptions> options =
      commands::read_options(arguments, accepted_options, error);
  if (!options) return usage_error(error);
  if (options->record) return check_record_command(*options, report);
  const Kind kind = !options->kind ? Kind::both : *options->kind == "txt" ? Kind::txt : Kind::stt;
  ListsCheck lists(files, environment, report);
  if (options->operands.empty()) return lists.check_data_folder(data_folder, kind);

  // The arguments that are folders, each with its listing; the others are
  // one list, in the order given, as a merge of them would take them.
  std::vector<std::optional<platform::FolderListing>> folders;
  FileList named{Kind::both, {}};
  for (const std::string& path : options->operands) {
    folders.push_back(records::folder_argument(files, path));
    if (!folders.back()) named.files.push_back(records::named_file(path));
  }
  if (options->kind && !named.files.empty()) {
    return usage_error(
        platform::tr("--kind chooses the files of a folder, and '%s' is not a folder",
                     {named.files.front().shown_name}));
  }
  // In the order of the arguments; the named files where the first of them
  // stands.
  bool named_checked = false;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    const std::string& path = options->operands[i];
    bool written = true;
    if (folders[i]) {
      written = lists.check_folder(platform::tr("checking the folder %s\n", {escaped_name(path)}),
                                   path, std::move(*folders[i]), kind);
    } else if (!named_checked) {
      named_checked = true;
      written = lists.check_list(named);
    }
    if (!written) return not_written;
  }
  return lists.result();
}

}  // namespace check
