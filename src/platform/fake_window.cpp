/*
 * Plays a text window from queued typed lines and keeps a transcript line for each event. Boxes
 * and read_line take typed lines from the queue; running out of them leads to notify_closed.
 * notify_closed runs the close handler, or close(1), and close ends with the Closed exception.
 */
#include "platform/fake_window.h"

#include "platform/message_box.h"

namespace platform {

void FakeWindow::set_close_handler(CloseHandler handler) {
  close_handler_ = handler;
}

// Logs "typed:" only when a line is actually taken from the queue.
bool FakeWindow::take_typed(std::string& line) {
  if (typed_.empty()) return false;
  line = std::move(typed_.front());
  typed_.pop_front();
  transcript_ += "typed: " + line + "\n";
  return true;
}

void FakeWindow::show_line(std::string_view text) {
  lines_.emplace_back(text);
  transcript_ += "line: " + lines_.back() + "\n";
}

std::string FakeWindow::read_line() {
  std::string line;
  // notify_closed never returns, so the empty line is never handed back.
  if (!take_typed(line)) notify_closed();
  return line;
}

void FakeWindow::record_box(Box box) {
  transcript_ += "box: " + box.caption + " | " + box.text + " | ";
  transcript_ += box.yes_no ? (box.answer ? "Yes" : "No") : "OK";
  transcript_ += "\n";
  boxes_.push_back(std::move(box));
}

void FakeWindow::show_ok_box(std::string_view caption, BoxIcon icon, std::string_view text) {
  std::string line;
  // Any typed line, whatever it says, acknowledges the box.
  const bool acknowledged = take_typed(line);
  record_box({std::string(caption), icon, std::string(text), false, acknowledged});
}

bool FakeWindow::ask_yes_no(std::string_view caption, BoxIcon icon, std::string_view text) {
  bool answer = false;
  std::string line;
  while (take_typed(line)) {
    const YesNoAnswer word = yes_no_answer(line);
    // Unclear lines are used up and skipped; if the input runs out first, the answer is No.
    if (word == YesNoAnswer::unclear) continue;
    answer = word == YesNoAnswer::yes;
    break;
  }
  record_box({std::string(caption), icon, std::string(text), true, answer});
  return answer;
}

void FakeWindow::set_status(std::string_view text) {
  status_ = text;
  transcript_ += "status: " + status_ + "\n";
}

void FakeWindow::show_error_output(std::string_view text) {
  error_output_ += text;
  transcript_ += "error output: " + std::string(text) + "\n";
}

void FakeWindow::wait_until_closed() {
  std::string line;
  while (take_typed(line)) {
  }
  notify_closed();
}

void FakeWindow::notify_closed() {
  // A handler may close with a status of its own, and then close(1) is never reached.
  if (close_handler_ != nullptr) close_handler_();
  close(1);
}

void FakeWindow::close(int exit_status) {
  transcript_ += "closed: " + std::to_string(exit_status) + "\n";
  throw Closed{exit_status};
}

}  // namespace platform
