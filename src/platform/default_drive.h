// The first run on a machine: the default folder of a drive does not exist
// yet, and every name on the drive would fail as a missing folder. Making it
// at start lets the first failure name the file the operator asked for.
#pragma once

#include <string_view>

#include "platform/environment.h"
#include "platform/host_file_system.h"

namespace platform {

// When drive `letter` (either case) is its default folder (its variable,
// drive_variable(letter), is unset or empty) and that folder does not exist,
// makes it together with the folders `inside` it (a relative path such as
// "data/map"). A drive the user mapped is never created. A folder that cannot
// be made is left to the first open on the drive to report.
void make_missing_default_drive(const HostFileSystem& files, const Environment& env, char letter,
                                std::string_view inside);

}  // namespace platform
