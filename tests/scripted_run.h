// Unattended runs of the built mapmerge program for the end-to-end tests.
//
// Every ScriptedRun owns a fresh temporary folder that holds the drive folder
// of drive d: and the files of one run: the answers file (console input), the
// console file (console output), the diagnostic log and the captured standard
// output and error of the program. The program is started the way a script
// starts it (answers and console redirected to files, diagnostics logged and
// not displayed, standard input at end of file) and is killed when it does not
// end within a generous time limit, so that a hang fails the test. The folder
// is removed when the ScriptedRun goes away.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "expected_output.h"

namespace e2e {

// Whether the drive folder gets its data folder data/map/.
enum class DataFolder { present, absent };

struct RunOptions {
  // Set MAPMERGE_DRIVE_D to the run's drive folder; when false the variable is
  // left out and drive d: falls back to its folder under XDG_DATA_HOME.
  bool set_drive_variable = true;
  // Leave TIXO_DISABLE_STACK_TRACE out, so that diagnostics carry a traceback.
  bool stack_trace = false;
  // Leave TIXO_DISABLE_DIAGNOSTIC_DISPLAY out, so that a diagnostic is also
  // drawn in a box on standard output.
  bool display_diagnostics = false;
  // Arguments after the program's name.
  std::vector<std::string> arguments{};
  // More environment entries ("NAME=value"); each replaces the run's own
  // entry of that name. A bare "NAME" leaves the variable out.
  std::vector<std::string> environment{};
  // Where standard output goes instead of the run's own file (RunResult::window
  // then stays empty), e.g. "/dev/full".
  std::string standard_output{};
  // Where standard input comes from instead of /dev/null, e.g. a FIFO that
  // the test holds open so that the window waits for typing.
  std::string standard_input{};
  // The program to run instead of mapmerge: one built beside it, by name,
  // or one given by its absolute path (a shell that starts mapmerge).
  std::string program = {};
  // Descriptors among 0, 1 and 2 that the program starts without.
  std::vector<int> closed_descriptors = {};
  // A limit of the shell's ulimit, e.g. "-v 20000", under which the program
  // runs: it is started by /bin/sh, which sets the limit and execs it.
  std::string limit = {};
};

struct RunResult {
  bool timed_out = false;
  int exit_status = -1;  // the exit status, or -1 when the process ended by a signal
  int signal = 0;        // the ending signal, 0 when it exited
  std::string console;   // bytes of the console file (TIXO_TYPE)
  std::string diag;      // bytes of the diagnostic log; empty when none was written
  bool diag_written = false;
  std::string window;  // the program's standard output: the window's text
  std::string errors;  // the program's standard error
};

class ScriptedRun {
 public:
  explicit ScriptedRun(DataFolder folder = DataFolder::present);
  ~ScriptedRun();
  ScriptedRun(const ScriptedRun&) = delete;
  ScriptedRun& operator=(const ScriptedRun&) = delete;

  // The temporary folder (canonical path), the drive folder of d: inside it,
  // and the data folder d:\data\map\ on that drive.
  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path drive() const { return root_ / "drive"; }
  std::filesystem::path data_folder() const { return drive() / "data" / "map"; }
  std::filesystem::path answers_path() const { return root_ / "answers.txt"; }
  // The console file (TIXO_TYPE) of a run that does not name another.
  std::filesystem::path console_path() const { return root_ / "console.txt"; }
  // The folder that XDG_DATA_HOME names in the run's environment.
  std::filesystem::path xdg_data_home() const { return root_ / "xdg"; }

  // Writes the answers file: each line's bytes (code page 932) followed by
  // the chosen line end.
  void answers(const std::vector<std::string>& lines, LineEnd line_end = LineEnd::crlf) const;

  // Writes a file with exactly these bytes; the path is taken as it is.
  static void write_file(const std::filesystem::path& path, std::string_view bytes);
  // Writes a file into the data folder under the given (UTF-8) host name.
  void write_data_file(std::string_view name, std::string_view bytes) const;
  // Writes a measurement file into the data folder in the merged-file layout.
  void write_measurement(std::string_view name, const std::vector<Record>& records) const;

  // The bytes of a file; an empty string when the file does not exist.
  static std::string read_file(const std::filesystem::path& path);
  std::string read_data_file(std::string_view name) const;
  bool data_file_exists(std::string_view name) const;

  // Runs the program from MAPMERGE_BINARY (or the one the options name,
  // from the same folder) with this run's files and waits for it, at most
  // the time limit.
  RunResult run(const RunOptions& options = {}) const { return finish(start(options)); }

  // Starts the program as run() does and returns its process id at once;
  // finish() waits for it and collects the outcome.
  int start(const RunOptions& options = {}) const;
  RunResult finish(int pid) const;

 private:
  std::filesystem::path root_;
};

}  // namespace e2e
