// The text window: the screen on which the dialog shows its lines, reads the
// operator's typed lines and shows its message boxes. Every text that crosses
// this interface is code page 932 bytes.
//
// Closing the window ends the process. The window is closed by end of input
// where a typed line is awaited, by output that can no longer be shown, or by
// the window thread on a signal; each way calls the close handler, which runs
// the exit step and then calls close() with the exit status.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The longest line the program holds at once, typed or read from a file:
// the window hands a longer typed line on in parts of this size, and record
// input takes no longer record, so that endless input without a line feed
// (a device of zeros) takes bounded memory. The longest line the tool itself
// writes is under a kilobyte (64 values), and one of 64 text values of the
// longest kind about 131 KB: 16 MiB is far beyond any real line.
inline constexpr std::uint32_t longest_line = std::uint32_t{16} << 20;

enum class BoxIcon { error, warning };

// What closing the window runs. It never returns: it ends with close().
using CloseHandler = void (*)();

class TextWindow {
 public:
  virtual ~TextWindow() = default;

  // Installs what closing the window runs. Until one is installed, closing
  // calls close(1).
  virtual void set_close_handler(CloseHandler handler) = 0;

  // Shows one line (without line end).
  virtual void show_line(std::string_view text) = 0;

  // Waits for one typed line and returns it without its line feed. At end of
  // input the window is closed (the close handler runs; no return).
  virtual std::string read_line() = 0;

  // A message box with an OK button. Returns when acknowledged, or at once
  // at end of input. The text may hold several lines ("\n" or "\r\n").
  virtual void show_ok_box(std::string_view caption, BoxIcon icon, std::string_view text) = 0;

  // A message box with Yes and No, No being the default (also at end of
  // input). Returns true for Yes.
  virtual bool ask_yes_no(std::string_view caption, BoxIcon icon, std::string_view text) = 0;

  // Sets the window's status line.
  virtual void set_status(std::string_view text) = 0;

  // Writes the text to the window's error output (standard error), for
  // what must reach someone when no box may show it. The text may hold
  // several lines ("\n" or "\r\n"); each is converted as shown lines are.
  // Takes no memory from the heap.
  virtual void show_error_output(std::string_view text) = 0;

  // A signal closes the window: on a terminal the line is ended, so that
  // what comes after starts on a line of its own. For SIGINT (Ctrl-C) the
  // line shows ^C first, where the terminal itself does not echo it.
  virtual void end_interrupted_line(bool by_sigint) = 0;

  // The system's ANSI code page: 932 for a Japanese locale, else 1252.
  virtual int code_page() const = 0;

  // True once the end of input has been met: nothing more can be typed.
  virtual bool input_ended() const = 0;

  // Waits, showing everything shown so far, until the window is closed; then
  // the close handler runs (no return).
  [[noreturn]] virtual void wait_until_closed() = 0;

  // Runs the close handler, as when the operator closes the window.
  [[noreturn]] virtual void notify_closed() = 0;

  // Ends the process with the exit status. Only the close handler calls it.
  [[noreturn]] virtual void close(int exit_status) = 0;
};

}  // namespace platform
