#include "textio/end_of_run.h"

#include <atomic>
#include <cstdlib>
#include <string>
#include <string_view>

#include "textio/runtime.h"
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

// Disconnects every unit still connected to a file. Runs once per run, on
// the dialog thread.
void run_exit_step() {
  if (exit_step_done.exchange(true)) return;
  disconnect_all_files();
}

}  // namespace

void normal_stop() {
  end_run(0);
}

void end_run(int exit_code) {
  end_code = exit_code;
  run_exit_step();

  platform::TextWindow& w = window();
  const bool japanese = w.code_page() == 932;
  w.set_status(japanese ? status_finished_932 : status_finished);
  std::string text(japanese ? prompt_before_code_932 : prompt_before_code);
  text += std::to_string(exit_code);
  text += japanese ? prompt_after_code_932 : prompt_after_code;
  if (w.ask_yes_no(runtime().program_name, platform::BoxIcon::warning, text)) w.notify_closed();
  // After No nothing else happens until the window is closed; without this
  // line the run would look hung. Once the input has ended the window closes
  // at once, and there is nobody to tell.
  if (!w.input_ended()) w.show_line(japanese ? how_to_close_932 : how_to_close);
  w.wait_until_closed();
  std::abort();  // not reached: closing the window ends the process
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

void reset_end_of_run() {
  end_code = still_running;
  exit_step_done = false;
}

}  // namespace textio
