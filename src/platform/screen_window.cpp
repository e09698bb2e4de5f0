#include "platform/screen_window.h"

#include <cstdlib>

namespace platform {

ScreenWindow::ScreenWindow(int code_page) : code_page_(code_page), box_words_(box_words()) {}

void ScreenWindow::set_close_handler(CloseHandler handler) {
  const std::lock_guard lock(close_mutex_);
  close_handler_ = handler;
}

void ScreenWindow::show_ok_box(std::string_view caption, BoxIcon icon, std::string_view text) {
  draw_box(caption, box_words_.icon_word(icon), text, box_words_.ok_button);
  Discard answer;
  prompt_for_answer(box_words_.press_enter, box_words_.at_end, answer);
}

bool ScreenWindow::ask_yes_no(std::string_view caption, BoxIcon icon, std::string_view text) {
  const YesNoWords& words = yes_no_words(code_page_);
  draw_box(caption, box_words_.icon_word(icon), text, words.buttons);
  for (;;) {
    // The answer is judged as it comes, in a few bytes however long it is.
    struct Word final : TextSink {
      void put(std::string_view bytes) override { word.add(bytes); }
      YesNoWord word;
    } answer;
    if (!prompt_for_answer(words.prompt, words.at_end, answer)) return false;
    const YesNoAnswer word = answer.word.answer();
    if (word != YesNoAnswer::unclear) return word == YesNoAnswer::yes;
    show_line(words.ask_again);
  }
}

void ScreenWindow::notify_closed() {
  std::unique_lock lock(close_mutex_);
  if (closing_ && closing_thread_ == std::this_thread::get_id()) {
    // The handler itself met the closing again: it cannot finish, so the
    // process ends here.
    lock.unlock();
    close(1);
    std::abort();
  }
  // A handler running on another thread ends the process; this caller waits
  // for good.
  close_done_.wait(lock, [this] { return !closing_; });
  closing_ = true;
  closing_thread_ = std::this_thread::get_id();
  const CloseHandler handler = close_handler_;
  lock.unlock();
  if (handler != nullptr) handler();
  // No handler, or one that came back: the window is closed all the same.
  close(1);
  // close() never returns, which the compiler does not take from a virtual
  // call.
  std::abort();
}

}  // namespace platform
