/*
 * Builds a RecordCheck from a MergeRecord. Each recorded input, numbered from 1, and then the
 * output, numbered 0, goes through checked_file. That function reads the file again with the
 * passed-in digest and sets its state, and check_record then counts the states.
 */
#include "commands/record_check.h"

namespace commands {
namespace {

CheckedFile checked_file(int input, const std::string& name, const std::string& path,
                         std::uint64_t size, const std::string& sha256,
                         const std::function<platform::FileDigest(std::string_view)>& digest) {
  CheckedFile file;
  file.input = input;
  file.name = &name;
  file.path = &path;
  file.recorded_size = size;
  file.recorded_sha256 = &sha256;
  // An empty path marks a standard stream, so it is not read and is left out of checked.
  if (path.empty()) {
    file.state = FileState::not_kept;
    return file;
  }
  file.now = digest(path);
  // The read error is tested first, so a missing file is never also counted as changed; a matching
  // hash keeps the default state, unchanged.
  if (file.now.error) {
    file.state = FileState::missing;
  } else if (file.now.sha256 != sha256) {
    file.state = FileState::changed;
  }
  return file;
}

}  // namespace

RecordCheck check_record(const MergeRecord& record,
                         const std::function<platform::FileDigest(std::string_view)>& digest) {
  RecordCheck check;
  int position = 0;
  for (const RecordedInput& input : record.inputs) {
    check.files.push_back(
        checked_file(++position, input.name, input.path, input.size, input.sha256, digest));
  }
  const RecordedOutput& output = record.output;
  check.files.push_back(
      checked_file(0, output.name, output.path, output.size, output.sha256, digest));
  for (const CheckedFile& file : check.files) {
    if (file.state == FileState::not_kept) continue;
    ++check.checked;
    if (file.state == FileState::changed) ++check.changed;
    if (file.state == FileState::missing) ++check.missing;
  }
  return check;
}

}  // namespace commands
