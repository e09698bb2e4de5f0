// Start-up of mapmerge: the window thread (this one, once the dialog runs)
// waits for the signals that close the window; the dialog thread runs the
// start-up checks and then the whole merge dialog.
#include <clocale>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

#include "dialog/merge_dialog.h"
#include "platform/environment.h"
#include "platform/host_file_system.h"
#include "platform/standard_descriptors.h"
#include "platform/terminal_window.h"
#include "platform/window_thread.h"
#include "textio/diagnostics.h"
#include "textio/runtime.h"

#ifndef MAPMERGE_VERSION
#define MAPMERGE_VERSION "0"
#endif

namespace {

void print_help(const platform::HostFileSystem& files) {
  const std::string drive_d = files.drive_folder('d').value_or("(no folder: set MAPMERGE_DRIVE_D)");
  std::printf(
      "Usage: mapmerge [--help | --version]\n"
      "\n"
      "Merges measurement files into one merged file, in a dialog in Japanese.\n"
      "Each measurement file holds a record count, then per record one time\n"
      "value and 64 channel values. The files are laid end to end on one time\n"
      "axis (the time values of the n-th file are raised by 40000 x (n - 1))\n"
      "and written, at most 1000 records, into one merged file of the same\n"
      "layout.\n"
      "\n"
      "The dialog asks for the file kind (1: .txt, 2: .stt), the number of\n"
      "files, the name of the merged file and the name of each measurement\n"
      "file, then asks to confirm (1 writes the file, 0 starts the naming\n"
      "over). Names are typed without folder and extension: every file lies\n"
      "in the data folder d:\\data\\map\\.\n"
      "\n"
      "Drive d: is the folder %s\n"
      "so the data folder is %s/data/map/\n"
      "\n"
      "Environment:\n"
      "  MAPMERGE_DRIVE_D   host folder of drive d: (any drive letter X:\n"
      "                     MAPMERGE_DRIVE_X); default\n"
      "                     ${XDG_DATA_HOME:-$HOME/.local/share}/mapmerge/drives/d\n"
      "  TIXO_ACCEPT        read the answers from this file instead of the terminal\n"
      "  TIXO_TYPE          write the dialog's lines to this file (code page 932,\n"
      "                     CR LF) instead of the terminal\n"
      "  TIXO_DIAGNOSTIC_LOG_FILE         append every diagnostic to this file\n"
      "  TIXO_DISABLE_DIAGNOSTIC_DISPLAY  do not show diagnostics in a box (set: y, t, 1)\n"
      "  LANG, LC_ALL, LC_MESSAGES        a Japanese locale (ja...) gives the\n"
      "                                   end-of-run prompt in Japanese\n"
      "\n"
      "Exit status: 0 when the merged file was written, 1 after a failure or\n"
      "when the window was closed (end of input, Ctrl-C) before the run ended,\n"
      "2 for a wrong command line.\n"
      "\n"
      "A scripted run:\n"
      "  TIXO_ACCEPT=answers.txt TIXO_TYPE=console.txt \\\n"
      "  TIXO_DISABLE_DIAGNOSTIC_DISPLAY=1 TIXO_DIAGNOSTIC_LOG_FILE=diag.log \\\n"
      "  MAPMERGE_DRIVE_D=/path/to/drive mapmerge </dev/null\n",
      drive_d.c_str(), drive_d.c_str());
}

// The program's base name, without folder and extension: the caption of the
// end-of-run prompt.
std::string base_name(const char* argv0) {
  std::string_view name = argv0 != nullptr ? argv0 : "mapmerge";
  const std::size_t slash = name.find_last_of('/');
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return name.empty() ? std::string("mapmerge") : std::string(name);
}

}  // namespace

int main(int argc, char** argv) {
  if (!platform::ensure_standard_descriptors()) return 1;
  static platform::HostEnvironment environment;
  static platform::HostFileSystem files(environment);

  if (argc > 1) {
    const std::string_view argument = argv[1];
    if (argc == 2 && argument == "--help") {
      print_help(files);
      return 0;
    }
    if (argc == 2 && argument == "--version") {
      std::printf("mapmerge %s\n", MAPMERGE_VERSION);
      return 0;
    }
    std::fprintf(stderr,
                 "mapmerge: unexpected argument '%s'; usage: mapmerge [--help | --version]\n",
                 argv[1]);
    return 2;
  }

  // Only the character set: system texts (strerror) stay in English.
  std::setlocale(LC_CTYPE, "");
  platform::block_window_signals();
  static platform::TerminalWindow window(0, 1, environment);
  textio::install_runtime({&window, &files, &environment, base_name(argv[0])});

  std::thread dialog_thread([] {
    textio::run_startup_checks();
    dialog::run_merge_dialog();
  });
  dialog_thread.detach();
  platform::run_window_thread(window);
}
