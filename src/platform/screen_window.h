// What a text window on a character screen (a terminal, a console) does the
// same way on every system: a message box is a framed block of lines
// (message_box.h) answered with a typed line, and closing the window runs
// the close handler once, whichever thread closes it. How lines reach the
// screen, how a line is typed and how the process ends are each window's
// own (TerminalWindow on Linux, ConsoleWindow on Windows).
//
// Neither the boxes nor the closing take memory from the heap: the end of a
// run after a processor exception inside the allocator still shows its
// boxes, reads their answers and closes the window.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/code_page.h"
#include "platform/message_box.h"
#include "platform/text_window.h"

namespace platform {

class ScreenWindow : public TextWindow {
 public:
  void set_close_handler(CloseHandler handler) final;
  void show_ok_box(std::string_view caption, BoxIcon icon, std::string_view text) final;
  bool ask_yes_no(std::string_view caption, BoxIcon icon, std::string_view text) final;
  int code_page() const final { return code_page_; }

  // Runs the close handler once. A second caller, on another thread, waits
  // until the first one has ended the process. Closing again from inside the
  // handler, on its own thread, ends the process with status 1 at once.
  [[noreturn]] void notify_closed() final;

 protected:
  // The words of the boxes are looked up now, in the program's messages as
  // they are (messages.h).
  explicit ScreenWindow(int code_page);
  ~ScreenWindow() override = default;

  // Draws a box's framed block (draw_message_box) on the screen.
  virtual void draw_box(std::string_view caption, std::string_view icon_word, std::string_view text,
                        std::string_view buttons) = 0;

  // Shows the prompt and takes one answer, whose bytes (code page 932) go to
  // `answer`; false at end of input, after `at_end` has been shown on the
  // prompt's line. An answer the screen did not echo itself is shown, so
  // that a log of the run shows it.
  virtual bool prompt_for_answer(std::string_view prompt, std::string_view at_end,
                                 TextSink& answer) = 0;

  // Hands each line of a text for the error output to `show`, without its
  // line end ("\n" or "\r\n").
  template <typename Show>
  static void for_each_line(std::string_view text, Show show);

  const int code_page_;
  const BoxWords box_words_;

 private:
  std::mutex close_mutex_;
  std::condition_variable close_done_;
  CloseHandler close_handler_ = nullptr;
  bool closing_ = false;
  std::thread::id closing_thread_;
};

template <typename Show>
void ScreenWindow::for_each_line(std::string_view text, Show show) {
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (line.ends_with('\r')) line.remove_suffix(1);
    show(line);
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
}

}  // namespace platform
