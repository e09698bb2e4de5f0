// The synopses of the commands that take arguments of their own, untranslated:
// --help lists them and each command's usage error ends with its own, both
// from here.
#pragma once

#include "platform/messages.h"

namespace commands {

inline constexpr const char* check_synopsis =
    platform::tr_noop("--check [--kind=txt|stt] [FILE...]");
inline constexpr const char* check_record_synopsis = platform::tr_noop("--check --record=RECORD");
inline constexpr const char* merge_synopsis = platform::tr_noop(
    "--merge -o OUTPUT [--force] [--format=merged|csv] [--record=RECORD] FILE...");
inline constexpr const char* plot_synopsis = platform::tr_noop(
    "--plot -o PICTURE [--force] [--title=TEXT] [--scale=own|common] [--merged] FILE...");

}  // namespace commands
