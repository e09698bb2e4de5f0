// Helper programs of this package, which the program runs in its own place
// for work that needs libraries it does not load itself: the pictures of
// --plot are drawn with Cairo, whose libraries, loaded at every start, would
// add to every run of the dialog.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_error.h"

namespace platform {

// Where a helper is looked for, in order, given the program's own path:
// beside the program (a build folder), then in `installed_folder`, a path
// relative to the program's folder (an installed program's helpers).
std::vector<std::string> helper_candidates(std::string_view own_path,
                                           std::string_view installed_folder,
                                           std::string_view name);

// The path of the program's own file, whatever name or folder it was started
// by; the error when it cannot be found.
FileError own_program_path(std::string& path);

// The one argument with which a helper only starts and ends at once with
// status 0: a helper must check it before anything else in its main.
inline constexpr std::string_view helper_start_check = "--start-check";

// Replaces the process by the first helper of that name that exists, with
// the same arguments and environment. Returns only when none can be
// started: with the error, and in `tried` the last name tried.
//
// Under a limit of the address space or the data (ulimit -v, ulimit -d) the
// helper's libraries may not fit: its loader would then end the process
// with a text of its own and status 127, where this program can no longer
// say anything. Under such a limit the helper is first started on its own
// with `helper_start_check`, its output thrown away; when it does not come
// up, the error is ENOMEM and the process stays this program.
FileError run_helper_in_place(std::string_view installed_folder, std::string_view name, char** argv,
                              std::string& tried);

}  // namespace platform
