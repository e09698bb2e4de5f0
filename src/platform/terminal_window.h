// The text window on a terminal: lines are shown on the output file
// descriptor and typed lines are read from the input file descriptor, one
// line per request; message boxes are drawn as framed blocks of text and
// answered with a typed line; the status line is the terminal's title.
//
// When the input is a terminal, the window edits the typed line itself
// (line_editor.h) with the terminal's own line editing switched off
// (terminal_mode.h), from the first request until the process ends: the
// terminal driver's Backspace erases one byte, which splits a double-byte
// character. Input that is no terminal is read as it comes.
//
// Text crosses the interface as code page 932 and is converted to and from
// the terminal's character set (TerminalCharset): nothing that reaches the
// terminal is a raw control byte. Boxes are drawn as message_box.h lays them
// out, never wider than the terminal.
//
// Everything but read_line takes no memory from the heap: the end of a run
// after a processor exception inside the allocator still shows its boxes,
// reads their answers and closes the window.
//
// Threads: one thread reads (read_line, the boxes, wait_until_closed); any
// thread may show lines and close the window.
#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/environment.h"
#include "platform/line_editor.h"
#include "platform/screen_window.h"
#include "platform/terminal_charset.h"
#include "platform/terminal_output.h"

namespace platform {

class TerminalWindow final : public ScreenWindow {
 public:
  // Works on the two file descriptors (0 and 1 for the process's terminal;
  // the window does not close them). The code page comes from the locale
  // variables in `env`, which must outlive the window; the words of its
  // boxes from the program's messages as they are now (messages.h). The terminal's
  // character set comes from the locale the environment names
  // (locale_terminal_charset), unless `charset` names one.
  TerminalWindow(int input_fd, int output_fd, const Environment& env,
                 std::optional<std::string> charset = std::nullopt);

  TerminalWindow(const TerminalWindow&) = delete;
  TerminalWindow& operator=(const TerminalWindow&) = delete;

  void show_line(std::string_view text) override;
  // A typed line longer than longest_line is handed on in parts of that
  // size (on a terminal, up to the end of the character that reaches it),
  // so that endless input without a line feed (a device of zeros on
  // standard input) takes bounded memory.
  std::string read_line() override;
  void set_status(std::string_view text) override;
  // On descriptor 2, each line ended with a plain line feed.
  void show_error_output(std::string_view text) override;
  void end_interrupted_line(bool by_sigint) override;
  bool input_ended() const override { return end_of_input_ && input_begin_ == input_end_; }
  [[noreturn]] void wait_until_closed() override;

  // Ends the process at once with _exit, the terminal's settings put back:
  // no output is flushed, no static object is destroyed (another thread may
  // be blocked in a read).
  [[noreturn]] void close(int exit_status) override;

  // The character set in use, e.g. "UTF-8".
  const std::string& charset() const { return charset_.name(); }

 private:
  using Output = TerminalOutput;

  // Reads the next typed line, at most `limit` bytes of it, and hands its
  // bytes (in the terminal's set, without the line feed) to `line` in
  // pieces. False at end of input with nothing left (remembered: every
  // later call gives false too). On a terminal the line is edited after
  // `prompt`, which has just been shown at the start of a screen line.
  bool read_typed_line(std::string_view prompt, TextSink& line, std::size_t limit);

  // read_typed_line for input that is no terminal: bytes as they come.
  bool read_raw_line(TextSink& line, std::size_t limit);

  // read_typed_line on a terminal, with line editing off.
  bool read_edited_line(std::string_view prompt, TextSink& line, std::size_t limit);

  // Shows what `draw` puts into a sink where the typing is shown: on the
  // output when it is the terminal, else on the input's terminal itself.
  // `draw` runs also when nothing can be shown any more.
  template <typename Draw>
  void echo(Draw draw);

  // Reads more input into the input buffer, or notes its end.
  void fill_input();

  // The output lock, taken; after a processor exception not taken when
  // another holds it.
  std::unique_lock<std::mutex> lock_output();

  // Writes what `draw` puts into an Output in one go, the output locked.
  // Output that can no longer be written closes the window; after that,
  // output is dropped.
  template <typename Draw>
  void write_out(Draw draw);

  // The width of the terminal on `fd`: TIOCGWINSZ, else COLUMNS, else 80.
  // Asked at every box and every typed key, so that a resized terminal gets
  // boxes and editing of its new width.
  std::size_t columns(int fd) const;

  void draw_box(std::string_view caption, std::string_view icon_word, std::string_view text,
                std::string_view buttons) override;
  bool prompt_for_answer(std::string_view prompt, std::string_view at_end,
                         TextSink& answer) override;

  const int input_fd_;
  const int output_fd_;
  const Environment& env_;
  const TerminalCharset charset_;
  const bool input_is_terminal_;
  const bool output_is_terminal_;

  // Input: used by the reading thread only.
  LineEditor editor_;
  char input_[8192];
  std::size_t input_begin_ = 0;
  std::size_t input_end_ = 0;
  bool end_of_input_ = false;

  std::mutex output_mutex_;
  bool output_gone_ = false;
};

template <typename Draw>
void TerminalWindow::write_out(Draw draw) {
  {
    const std::unique_lock lock = lock_output();
    if (output_gone_) return;
    Output out(output_fd_, charset_);
    draw(out);
    out.flush();
    if (!out.failed()) return;
    output_gone_ = true;
  }
  notify_closed();
}

}  // namespace platform
