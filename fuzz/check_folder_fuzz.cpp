// `--check` over a real folder made from the input: entries of every kind
// (regular files, FIFOs, folders, links dangling or not, links to devices,
// files nobody may read) under arbitrary names, and arbitrary contents; the
// data folder is checked, or the entries are named as FILE arguments (a
// folder among them is checked as a folder). A check that hangs
// (libFuzzer's -timeout), crashes, prints a control byte other than a
// line's end or bytes that are not UTF-8, leaves out a file or a folder
// that it was to check, or miscounts the files of a list, is a bug.
//
// The input, so that seeds can be written by hand: entries separated by NUL
// bytes, each a kind byte, the name, "/" and the rest (the contents, or the
// target of a link). Kinds: 'f' FIFO, 'd' folder, 'l' link, 'n' link to
// /dev/null, 'z' link to /dev/zero, 'u' a file with no permission bits,
// anything else a regular file. An input that begins with "A" names the
// entries as FILE arguments instead.
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "check/check_command.h"
#include "commands/shown_name.h"
#include "fuzz_support.h"
#include "platform/environment.h"
#include "platform/host_file_system.h"

namespace {

namespace fs = std::filesystem;

// A folder of this process's own, made once and removed at its end (its
// name outlives the static objects, which go before the atexit handler).
const std::string& scratch_folder() {
  static const std::string& folder = *new std::string([] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/mapmerge-check-fuzz-XXXXXX";
    fuzzing::check(::mkdtemp(pattern.data()) != nullptr, "no scratch folder");
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(scratch_folder(), ignored);
    });
    return pattern;
  }());
  return folder;
}

struct Collector final : check::ReportSink {
  bool put(std::string_view lines) override {
    text.append(lines);
    return true;
  }
  std::string text;
};

// Makes one entry; false when the host refuses its name (too long, taken).
bool make_entry(const std::string& folder, char kind, const std::string& name,
                const std::string& rest) {
  const std::string path = folder + name;
  switch (kind) {
    case 'f':
      return ::mkfifo(path.c_str(), 0600) == 0;
    case 'd':
      return ::mkdir(path.c_str(), 0700) == 0;
    case 'l':
      return ::symlink(rest.empty() ? "nosuch" : rest.c_str(), path.c_str()) == 0;
    case 'n':
      return ::symlink("/dev/null", path.c_str()) == 0;
    case 'z':
      return ::symlink("/dev/zero", path.c_str()) == 0;
    default: {
      FILE* file = std::fopen(path.c_str(), "wx");
      if (file == nullptr) return false;
      std::fwrite(rest.data(), 1, rest.size(), file);
      std::fclose(file);
      if (kind == 'u') ::chmod(path.c_str(), 0);
      return true;
    }
  }
}

// The last four bytes of a name, ASCII letters in lower case.
std::string extension_of(std::string_view name) {
  if (name.size() <= 4) return {};
  std::string extension(name.substr(name.size() - 4));
  for (char& c : extension) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return extension;
}

bool selected(std::string_view name) {
  return extension_of(name) == ".txt" || extension_of(name) == ".stt";
}

// The entries of the folder that the check of the data folder is to
// report: *.txt and *.stt, any case, that are not folders (links followed).
std::vector<std::string> expected_files(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  fuzzing::check(dir != nullptr, "the scratch folder cannot be listed");
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    struct stat status;
    if (!selected(name)) continue;
    if (::fstatat(::dirfd(dir), entry->d_name, &status, 0) == 0 && S_ISDIR(status.st_mode)) {
      continue;
    }
    names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

// Every line ends with a line feed; no other control byte, no raw
// character that formats without showing (U+200B-U+200F, U+202A-U+202E,
// U+2060-U+206F, U+FEFF), and UTF-8 only.
void check_no_raw_bytes(std::string_view output) {
  fuzzing::check(output.empty() || output.back() == '\n', "a report that ends mid-line");
  for (std::size_t i = 0; i < output.size();) {
    const auto byte = static_cast<unsigned char>(output[i]);
    if (byte < 0x80) {
      fuzzing::check(byte == '\n' || (byte >= 0x20 && byte != 0x7F), "a raw control byte");
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (byte >= 0xC2 && byte <= 0xDF) {
      length = 2;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      length = 3;
      low = byte == 0xE0 ? 0xA0 : 0x80;
      high = byte == 0xED ? 0x9F : 0xBF;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      length = 4;
      low = byte == 0xF0 ? 0x90 : 0x80;
      high = byte == 0xF4 ? 0x8F : 0xBF;
    }
    fuzzing::check(length != 0 && i + length <= output.size(), "bytes that are not UTF-8");
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(output[i + k]);
      fuzzing::check(next >= (k == 1 ? low : 0x80) && next <= (k == 1 ? high : 0xBF),
                     "bytes that are not UTF-8");
    }
    fuzzing::check(!(byte == 0xC2 && static_cast<unsigned char>(output[i + 1]) < 0xA0),
                   "a raw C1 control character");
    if (length == 3) {
      const auto second = static_cast<unsigned char>(output[i + 1]);
      const auto third = static_cast<unsigned char>(output[i + 2]);
      const bool general_punctuation_format =
          byte == 0xE2 && ((second == 0x80 && ((third >= 0x8B && third <= 0x8F) ||
                                               (third >= 0xAA && third <= 0xAE))) ||
                           (second == 0x81 && third >= 0xA0 && third <= 0xAF && third != 0xA5));
      fuzzing::check(
          !general_punctuation_format && !(byte == 0xEF && second == 0xBB && third == 0xBF),
          "a raw bidirectional control or invisible format character");
    }
    i += length;
  }
}

// Whether a line of the report begins with `start`.
bool has_line_starting(const std::string& output, const std::string& start) {
  return output.starts_with(start) || output.find("\n" + start) != std::string::npos;
}

// The start of the last line of a list of `count` files: "1 file,",
// "3 .txt files,".
std::string last_line_start(std::size_t count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "," : "s,");
}

// Each file has a line that begins with its shown name and a colon.
void check_every_file_reported(const std::string& output, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    fuzzing::check(has_line_starting(output, commands::escaped_name(path) + ":"),
                   "a file missing from the report");
  }
}

// The data folder's .txt files and its .stt files are two lists, each with
// a last line that counts its own files; the .stt files' comes last. A kind
// the folder has no file of has no list; one line says when it has neither.
void check_folder_last_lines(const std::string& output, const std::vector<std::string>& names) {
  std::size_t txt = 0;
  for (const std::string& name : names) txt += extension_of(name) == ".txt" ? 1 : 0;
  const std::size_t stt = names.size() - txt;
  if (txt == 0 && stt == 0) {
    fuzzing::check(output.ends_with("\nthe folder has no .txt or .stt files\n"),
                   "a folder without files not said so");
    return;
  }
  fuzzing::check((txt == 0) != has_line_starting(output, last_line_start(txt, ".txt file")),
                 "the last line of the .txt files miscounts them");
  fuzzing::check(stt != 0 || !has_line_starting(output, last_line_start(0, ".stt file")),
                 "a list of no .stt files");
  const std::size_t last = output.rfind('\n', output.size() - 2);
  fuzzing::check(last != std::string::npos && output.substr(last + 1).starts_with(
                                                  stt != 0 ? last_line_start(stt, ".stt file")
                                                           : last_line_start(txt, ".txt file")),
                 "the last list's last line miscounts its files");
}

// FILE arguments: a folder has the line that names it; the others are
// files, checked as one list whose last line counts them.
void check_arguments_reported(const std::string& output, const std::vector<std::string>& paths) {
  std::vector<std::string> named;
  for (const std::string& path : paths) {
    struct stat status;
    if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
      fuzzing::check(
          has_line_starting(output, "checking the folder " + commands::escaped_name(path) + "\n"),
          "a folder missing from the report");
    } else {
      named.push_back(path);
    }
  }
  check_every_file_reported(output, named);
  if (!named.empty()) {
    fuzzing::check(has_line_starting(output, last_line_start(named.size(), "file")),
                   "the last line miscounts the files");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const bool as_arguments = input.starts_with("A");
  if (as_arguments) input.remove_prefix(1);

  const std::string folder = scratch_folder() + "/map/";
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  fuzzing::check(::mkdir(folder.c_str(), 0700) == 0, "the data folder cannot be made");

  std::vector<std::string> made;  // host paths, in the input's order
  for (std::size_t start = 0; start < input.size() && made.size() < 16;) {
    std::size_t end = input.find('\0', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view entry = input.substr(start, end - start);
    start = end + 1;
    if (entry.empty()) continue;
    const std::size_t slash = entry.find('/', 1);
    const std::string name(
        entry.substr(1, slash == std::string_view::npos ? entry.npos : slash - 1));
    const std::string rest(slash == std::string_view::npos ? std::string_view()
                                                           : entry.substr(slash + 1));
    if (name.empty() || name == "." || name == "..") continue;
    if (make_entry(folder, entry[0], name, rest)) made.push_back(folder + name);
  }

  platform::FakeEnvironment environment;
  platform::HostFileSystem files(environment);
  const check::DataFolder data_folder{"d:\\data\\map\\", folder};
  std::vector<std::string_view> arguments;
  if (as_arguments) {
    arguments.push_back("--");
    arguments.insert(arguments.end(), made.begin(), made.end());
  }
  Collector report;
  const check::CommandResult result =
      check::run_check_command(arguments, files, environment, data_folder, report);
  fuzzing::check(result.exit_status == 0 || result.exit_status == 1, "a status not 0 or 1");
  fuzzing::check(result.errors.empty(), "a usage error");
  check_no_raw_bytes(report.text);
  if (as_arguments) {
    check_arguments_reported(report.text, made);
  } else {
    const std::vector<std::string> names = expected_files(folder);
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(folder + name);
    check_every_file_reported(report.text, paths);
    check_folder_last_lines(report.text, names);
  }
  fs::remove_all(folder, ignored);
  return 0;
}
