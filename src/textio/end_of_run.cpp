#include "textio/end_of_run.h"

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/environment.h"
#include "textio/diagnostic.h"
#include "textio/line_writes.h"
#include "textio/units.h"

namespace textio {
namespace {

// The end-of-run texts of a Japanese system, in code page 932.
// "終了"
constexpr std::string_view status_finished_932 = "\x8FI\x97\xB9";
// "ﾌﾟﾛｸﾞﾗﾑは終了しました. 終了ｺｰﾄﾞ = "
constexpr std::string_view prompt_before_code_932 =
    "\xCC\xDF\xDB\xB8\xDE\xD7\xD1\x82\xCD\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB5\x82\xBD. "
    "\x8FI\x97\xB9\xBA\xB0\xC4\xDE = ";
// "\nWendro を終了しますか?"
constexpr std::string_view prompt_after_code_932 =
    "\nWendro \x82\xF0\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB7\x82\xA9?";

// "ウィンドウを閉じるには Ctrl-D または Ctrl-C を押してください。"
constexpr std::string_view how_to_close_932 =
    "\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xF0\x95\xC2\x82\xB6\x82\xE9\x82\xC9"
    "\x82\xCD Ctrl-D \x82\xDC\x82\xBD\x82\xCD Ctrl-C \x82\xF0\x89\x9F\x82\xB5\x82\xC4\x82\xAD"
    "\x82\xBE\x82\xB3\x82\xA2\x81\x42";

constexpr std::string_view status_finished = "Finished";
constexpr std::string_view prompt_before_code = "Program Terminated with exit code ";
constexpr std::string_view prompt_after_code = "\nExit Window?";
constexpr std::string_view how_to_close = "To close this window, press Ctrl-D or Ctrl-C.";

constexpr int still_running = -1;

// The exit code once the run has ended, the process's exit status.
std::atomic<int> end_code{still_running};
std::atomic<bool> exit_step_done{false};

MessageCode code_of(platform::FaultKind kind) {
  switch (kind) {
    case platform::FaultKind::access_violation:
      return msg::access_violation;
    case platform::FaultKind::stack_overflow:
      return msg::stack_overflow;
    case platform::FaultKind::integer_divide_by_zero:
      return msg::integer_divide_by_zero;
    case platform::FaultKind::floating_point:
      return msg::floating_point_exception;
    case platform::FaultKind::illegal_instruction:
      return msg::illegal_instruction;
    case platform::FaultKind::bus_error:
      return msg::bus_error;
  }
  return msg::access_violation;
}

// Set once a processor exception has ended the run: the heap may be locked
// for good, and what follows (a file of the exit step that cannot be
// closed) is explained without it.
std::atomic<bool> after_fault{false};

// The diagnostic of a failure. From here on a processor exception cannot
// become a diagnostic of its own.
void show_failure(const Failure& failure, FailureMoment moment) {
  platform::end_process_on_fault();
  show_diagnostic(failure.code, failure.connection, TracebackOrigin{failure.raised_at, nullptr},
                  moment, !after_fault.load());
}

// A file of the exit step that could not be closed: its own diagnostic, and
// the run ends with exit code 1.
void show_close_failure(const Failure& failure) {
  end_code = 1;
  show_failure(failure, FailureMoment::exit_step);
}

// Closes every file unit, keeping the files. Runs once per run, on the
// thread that uses the units; a close that fails gives its own diagnostic,
// and the units after it stay connected until the process ends.
void run_exit_step() {
  if (exit_step_done.exchange(true)) return;
  // Nothing writes a line to a file after this.
  stop_line_writes(true);
  close_all_files(show_close_failure);
}

// The prompt's text: its first part, the exit code, its second part.
std::string_view prompt_text(bool japanese, int exit_code, char (&text)[128]) {
  const std::string_view before = japanese ? prompt_before_code_932 : prompt_before_code;
  const std::string_view after = japanese ? prompt_after_code_932 : prompt_after_code;
  char* out = text;
  out = std::copy(before.begin(), before.end(), out);
  out = std::to_chars(out, out + 16, exit_code).ptr;
  out = std::copy(after.begin(), after.end(), out);
  return std::string_view(text, static_cast<std::size_t>(out - text));
}

}  // namespace

void start_run(Runtime runtime) {
  reset_units();
  end_code = still_running;
  exit_step_done = false;
  after_fault = false;
  if (runtime.failure_sink == nullptr) runtime.failure_sink = end_run_with_diagnostic;
  install_runtime(runtime);
  if (runtime.window != nullptr) runtime.window->set_close_handler(window_closed);
}

void normal_stop() {
  end_run(0);
}

void end_run(int exit_code) {
  end_code = exit_code;
  run_exit_step();

  platform::TextWindow& w = window();
  const bool japanese = w.code_page() == platform::japanese_code_page;
  w.set_status(japanese ? status_finished_932 : status_finished);
  char text[128];
  if (w.ask_yes_no(runtime().program_name, platform::BoxIcon::warning,
                   prompt_text(japanese, end_code.load(), text))) {
    w.notify_closed();
  }
  // After No nothing else happens until the window is closed; without this
  // line the run would look hung. Once the input has ended the window closes
  // at once, and there is nobody to tell.
  if (!w.input_ended()) w.show_line(japanese ? how_to_close_932 : how_to_close);
  w.wait_until_closed();
  std::abort();  // not reached: closing the window ends the process
}

void end_run_with_diagnostic(const Failure& failure) {
  show_failure(failure, FailureMoment::running);
  end_run(1);
}

void end_run_after_fault(const platform::Fault& fault) {
  after_fault = true;
  show_diagnostic(code_of(fault.kind), nullptr, TracebackOrigin{0, &fault},
                  FailureMoment::processor_exception, false);
  end_run(1);
}

void window_closed() {
  // This may run on the window thread while the dialog thread goes on: the
  // files are then left to the end of the process, which closes them all,
  // and only a line write in progress is let finish. Once the exit step has
  // run it does not run again: a unit it did not reach because a close
  // failed stays connected until the process ends.
  end_file_use(!exit_step_done.load());
  const int code = end_code.load();
  window().close(code == still_running ? 1 : code);
  std::abort();  // not reached
}

}  // namespace textio
