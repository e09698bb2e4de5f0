// Name building and resolution on arbitrary bytes. The full name of a typed
// name is the data folder, the typed name up to its first blank and the
// extension, padded to 32; a resolved drive name never leaves its drive's
// folder, whatever "..", separators or odd bytes it holds; resolving the
// full name of a resolved name gives it back unchanged.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "dialog/full_name.h"
#include "fuzz_support.h"
#include "platform/file_names.h"

namespace {

constexpr std::string_view drive_root = "/srv/drive";
constexpr std::string_view working_folder = "/home/operator/work";

void check_full_name(const dialog::TypedName& typed, const dialog::Extension& extension) {
  const dialog::FullName full = dialog::build_full_name(typed, extension);

  std::string expected(dialog::data_folder);
  const std::string_view typed_view(typed.data(), typed.size());
  expected += typed_view.substr(0, typed_view.find(' '));
  expected.append(extension.data(), extension.size());
  expected.resize(dialog::full_name_length, ' ');
  fuzzing::check(std::string_view(full.data(), full.size()) == expected,
                 "the full name is not folder, name up to its blank, extension, blanks");
}

// The host path of a resolved drive name below its drive's folder, as the
// host would read it: steps joined with "/", then "." and ".." taken away.
void check_stays_on_its_drive(const platform::ResolvedName& name) {
  for (const std::string& step : name.steps) {
    fuzzing::check(!step.empty() && step != "." && step != "..", "a step that moves");
    fuzzing::check(step.find('/') == std::string::npos, "a step that holds a host separator");
  }
  std::filesystem::path path{std::string(drive_root)};
  for (const std::string& step : name.steps) path /= step;
  const std::string normal = path.lexically_normal().string();
  fuzzing::check(normal.starts_with(drive_root), "a drive name that leaves its drive's folder");
}

void check_resolution(const std::string& name) {
  const std::optional<platform::ResolvedName> resolved =
      platform::resolve_name(name, working_folder);
  if (!resolved) return;
  if (resolved->drive != 0) {
    check_stays_on_its_drive(*resolved);
  } else {
    fuzzing::check(!name.starts_with(dialog::data_folder), "a data-folder name off its drive");
    for (const std::string& step : resolved->steps) {
      fuzzing::check(!step.empty() && step != "." && step != "..", "a host step that moves");
    }
  }
  const std::optional<std::string> full = platform::full_name_of(*resolved);
  if (!full) return;
  const std::optional<platform::ResolvedName> again = platform::resolve_name(*full, working_folder);
  fuzzing::check(again.has_value(), "a full name that does not resolve");
  fuzzing::check(again->drive == resolved->drive && again->steps == resolved->steps,
                 "resolving a full name moved it");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  dialog::TypedName typed{};
  dialog::Extension extension{};
  const std::string typed_bytes = input.ConsumeBytesAsString(typed.size());
  std::copy(typed_bytes.begin(), typed_bytes.end(), typed.begin());
  const std::string extension_bytes = input.ConsumeBytesAsString(extension.size());
  std::copy(extension_bytes.begin(), extension_bytes.end(), extension.begin());
  check_full_name(typed, extension);

  // The connected name of a typed one: no leading blanks, no trailing
  // blanks or NUL characters, cut at its first NUL.
  const dialog::FullName full = dialog::build_full_name(typed, extension);
  std::string connected(full.data(), full.size());
  connected = connected.substr(0, connected.find('\0'));
  connected.erase(connected.find_last_not_of(' ') + 1);
  check_resolution(connected);

  const std::string rest = input.ConsumeRemainingBytesAsString();
  check_resolution(rest);
  check_resolution(std::string(dialog::data_folder) + rest);
  return 0;
}
