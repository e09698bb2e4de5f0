// The text window on Windows: the console. When a standard handle is a
// console (GetConsoleMode succeeds), shown text is converted from code page
// 932 to UTF-16 and written with WriteConsoleW, and a typed line is read
// with ReadConsoleW (the console edits the line, and the input method
// works), then converted to code page 932 (a character it lacks becomes
// "?"). A redirected handle carries bytes in the ANSI code page. Message
// boxes are drawn as message_box.h lays them out, as wide as the console's
// window; the status line is the console's title. Closing the window is end
// of input (Ctrl-Z Enter, a pipe run dry) and the console's control events
// (window_thread_win.cpp).
//
// Everything but read_line takes no memory from the heap, as on Linux.
// Windows side only.
#pragma once

#include <mutex>
#include <string>

#include "platform/environment.h"
#include "platform/screen_window.h"

namespace platform {

class ConsoleWindow final : public ScreenWindow {
 public:
  explicit ConsoleWindow(const Environment& env);
  ConsoleWindow(const ConsoleWindow&) = delete;
  ConsoleWindow& operator=(const ConsoleWindow&) = delete;

  void show_line(std::string_view text) override;
  std::string read_line() override;
  void set_status(std::string_view text) override;
  void show_error_output(std::string_view text) override;
  void end_interrupted_line(bool by_sigint) override;
  bool input_ended() const override { return end_of_input_ && input_begin_ == input_end_; }
  [[noreturn]] void wait_until_closed() override;
  // Ends the process at once (ExitProcess): nothing is flushed.
  [[noreturn]] void close(int exit_status) override;

 private:
  // Writes code page 932 text to a handle as its kind takes it. No heap.
  void put(void* handle, bool console, std::string_view cp932);
  // Writes a line end (CR LF) as it is. No heap.
  void put_line_end(void* handle, bool console);
  void show_line_end();
  // Shows text on the output, under the output lock.
  void show(std::string_view cp932);
  // Reads one typed line into `line` (code page 932, without its line end);
  // false at end of input.
  bool read_typed_line(std::string& line);
  void draw_box(std::string_view caption, std::string_view icon_word, std::string_view text,
                std::string_view buttons) override;
  bool prompt_for_answer(std::string_view prompt, std::string_view at_end,
                         TextSink& answer) override;
  std::size_t columns() const;

  void* const input_;
  void* const output_;
  const bool input_is_console_;
  const bool output_is_console_;
  const Environment& env_;

  char input_buffer_[8192];
  std::size_t input_begin_ = 0;
  std::size_t input_end_ = 0;
  bool end_of_input_ = false;

  std::mutex output_mutex_;
};

}  // namespace platform
