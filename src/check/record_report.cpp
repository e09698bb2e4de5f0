#include "check/record_report.h"

#include "commands/shown_name.h"
#include "platform/messages.h"
#include "platform/whole_file.h"

namespace check {
namespace {

using commands::CheckedFile;
using commands::FileState;

std::string shown_file(const CheckedFile& file) {
  if (!file.path->empty()) return commands::escaped_name(*file.path);
  return file.input == 0 ? platform::tr("standard output") : platform::tr("standard input");
}

std::string file_line(const CheckedFile& file) {
  // TRANSLATORS: a file of a merge's record: "input 2" or "output".
  const std::string role =
      file.input == 0 ? platform::tr("output") : platform::tr("input %s", {file.input});
  const std::string shown = shown_file(file);
  switch (file.state) {
    case FileState::unchanged:
      // TRANSLATORS: "/data/run01.txt: input 1: unchanged".
      return platform::tr("%s: %s: unchanged\n", {shown, role});
    case FileState::changed:
      // TRANSLATORS: the sizes in bytes at the merge and now, then the
      // file's SHA-256 digest now.
      return platform::tr(
          "%s: %s: changed since the merge (%s bytes then, %s now; SHA-256 now %s)\n",
          {shown, role, file.recorded_size, file.now.size, file.now.sha256});
    case FileState::missing:
      // TRANSLATORS: the last %s is the system's reason: "No such file or
      // directory".
      return platform::tr("%s: %s: missing (%s)\n", {shown, role, file.now.error.text()});
    case FileState::not_kept:
      break;
  }
  return platform::tr("%s: %s: not kept, so not checked\n", {shown, role});
}

}  // namespace

std::string record_report(std::string_view record_name, const commands::MergeRecord& record,
                          const commands::RecordCheck& check) {
  std::string lines =
      // TRANSLATORS: "checking the record all.json, made
      // 2026-12-17T22:31:07Z by mapmerge 0.1.0".
      platform::tr("checking the record %s, made %s by mapmerge %s\n",
                   {commands::escaped_name(record_name), record.made, record.version});
  for (const CheckedFile& file : check.files) lines += file_line(file);
  const int differing = check.changed + check.missing;
  if (differing == 0) {
    // TRANSLATORS: "3 files checked, all as recorded".
    lines += platform::tr_n("%s file checked, as recorded\n", "%s files checked, all as recorded\n",
                            check.checked, {check.checked});
  } else {
    // TRANSLATORS: "1 of 3 files not as recorded: 1 changed, 0 missing";
    // the count that chooses the form is the second.
    lines +=
        platform::tr_n("%s of %s file not as recorded: %s changed, %s missing\n",
                       "%s of %s files not as recorded: %s changed, %s missing\n", check.checked,
                       {differing, check.checked, check.changed, check.missing});
  }
  return lines;
}

int check_merge_record(std::string_view record_name,
                       const std::function<void(std::string_view)>& out,
                       const std::function<void(std::string_view)>& error) {
  const std::string shown = commands::escaped_name(record_name);
  const platform::WholeFile text = platform::read_whole_file(record_name);
  if (text.error) {
    error(platform::tr("mapmerge: %s: cannot read the record: %s\n", {shown, text.error.text()}));
    return 1;
  }
  std::string why;
  const std::optional<commands::MergeRecord> record = commands::read_record(text.bytes, why);
  if (!record) {
    // TRANSLATORS: the last %s says what is wrong, in English: "line 3,
    // column 7: ',' or '}' expected".
    error(platform::tr("mapmerge: %s: not the record of a merge: %s\n",
                       {shown, commands::escaped_name(why)}));
    return 1;
  }
  const commands::RecordCheck check = commands::check_record(*record, platform::file_sha256);
  out(record_report(record_name, *record, check));
  return check.as_recorded() ? 0 : 1;
}

}  // namespace check
