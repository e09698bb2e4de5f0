// A whole run of the merge dialog over the fake window and fake files, with
// arbitrary typed answers and arbitrary measurement files read in pieces of
// a size the fuzzer chooses. Every run ends: with the normal stop (status 0,
// the merged file written), with the window closed when the answers run out
// (status 1), or with one of the diagnostics that answers and files can
// cause (status 1). A run that fails leaves every file as it was; one that
// ends normally changes at most one, the merged file.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dialog/merge_dialog.h"
#include "fuzz_support.h"

namespace {

// Names a run may type (with the kind's extension added) and find.
constexpr std::array<const char*, 6> file_names = {
    "d:\\data\\map\\a.txt", "d:\\data\\map\\b.stt", "d:\\data\\map\\ABC.TXT",
    "d:\\data\\map\\a",     "d:\\data\\map\\m.txt", "d:\\data\\map\\sub\\c.txt",
};

// What typed names and file bytes can bring about: a folder named as a file
// (9), a record too long (22), an end of file (24), a missing file (29), the
// merged file named as a measurement file (30), a name no file can have
// (43), a syntax or conversion error (59, 64), a store overrun (161).
constexpr std::array<int, 10> possible_numbers = {0, 9, 22, 24, 29, 30, 43, 59, 64, 161};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  textio::TestRuntime rt;
  rt.files.add_folder("d:\\data\\map\\folder");
  const std::size_t file_count = input.ConsumeIntegralInRange<std::size_t>(0, file_names.size());
  for (std::size_t i = 0; i < file_count; ++i) {
    const char* name =
        file_names[input.ConsumeIntegralInRange<std::size_t>(0, file_names.size() - 1)];
    const std::size_t piece = input.ConsumeIntegralInRange<std::size_t>(0, 9000);
    rt.files.add_file(name, input.ConsumeRandomLengthString(1 << 16));
    rt.files.set_read_size(name, piece);
  }
  std::vector<std::pair<const char*, std::string>> before;
  for (const char* name : file_names) {
    if (std::optional<std::string> contents = rt.files.contents(name)) {
      before.emplace_back(name, *contents);
    }
  }
  std::string answers = input.ConsumeRemainingBytesAsString();
  std::size_t start = 0;
  for (std::size_t end; (end = answers.find('\n', start)) != std::string::npos; start = end + 1) {
    rt.window.type(answers.substr(start, end - start));
  }
  rt.window.type(answers.substr(start));

  const fuzzing::Outcome outcome = fuzzing::run_on(rt, [] { dialog::run_merge_dialog(); });
  fuzzing::check(!outcome.returned, "the dialog returned");
  bool possible = false;
  for (int number : possible_numbers) possible = possible || outcome.number == number;
  fuzzing::check(possible, "a message number that answers and files never cause");
  int changed = 0;
  for (const auto& [name, contents] : before) changed += rt.files.contents(name) != contents;
  fuzzing::check(changed <= (outcome.status == 0 ? 1 : 0), "a file changed that should not");
  if (outcome.status == 0) {
    fuzzing::check(outcome.number == 0, "a diagnostic with status 0");
  } else {
    fuzzing::check(outcome.status == 1, "an exit status other than 0 and 1");
  }
  return 0;
}
