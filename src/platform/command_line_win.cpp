// The command line on Windows. The C runtime hands main its arguments in the
// ANSI code page, where a file name with a character that code page lacks
// would arrive as "?". The program takes the names of its command line as
// host paths, which on Linux are the host's bytes and here are UTF-8 (the
// file layer opens them through the wide API): so before main runs, the
// arguments are replaced by the wide command line's, in UTF-8. MinGW's
// start-up reads the arguments in an initializer of the runtime's table
// (.CRT$XCAA) and copies them for main only after the whole table has run:
// this routine's entry in the table (.CRT$XCU) comes between.
//
// The wide arguments come from the C runtime's own parser, the one that
// made the ANSI ones, so that the two lists split the command line alike;
// it also spares every run the loading of the shell's library (and the
// window libraries it pulls in), which CommandLineToArgvW would need.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "platform/wide_text_win.h"

namespace {

struct StartupInfo {
  int new_mode;
};

}  // namespace

// The C runtime's parser of the wide command line (msvcrt.dll).
extern "C" int __wgetmainargs(int* count, wchar_t*** arguments, wchar_t*** environment,
                              int expand_wildcards, StartupInfo* startup);

namespace platform {
namespace {

void take_wide_command_line() {
  int count = 0;
  wchar_t** wide = nullptr;
  wchar_t** environment = nullptr;
  StartupInfo startup{0};
  if (__wgetmainargs(&count, &wide, &environment, 0, &startup) < 0 || wide == nullptr) return;
  for (int i = 0; i < count && i < __argc; ++i) {
    // Kept for the whole run, as the runtime's own strings are.
    const std::string utf8 = narrow_utf8(wide[i]);
    char* copy = static_cast<char*>(std::malloc(utf8.size() + 1));
    if (copy == nullptr) break;
    std::memcpy(copy, utf8.c_str(), utf8.size() + 1);
    __argv[i] = copy;
  }
}

[[gnu::section(".CRT$XCU"), gnu::used]] void (*const wide_command_line)() = take_wide_command_line;

}  // namespace
}  // namespace platform
