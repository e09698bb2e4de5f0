// A text window in memory, for tests of the layers above: typed lines are
// queued beforehand, and what was shown is kept for the test to look at.
// Closing the window throws FakeWindow::Closed instead of ending the process.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"
#include "platform/text_window.h"

namespace platform {

class FakeWindow final : public TextWindow {
 public:
  // Thrown by close(): the end of the process, with its exit status.
  struct Closed {
    int status;
  };

  struct Box {
    std::string caption;
    BoxIcon icon;
    std::string text;
    bool yes_no;  // a Yes/No box; otherwise an OK box
    bool answer;  // Yes/No: true for Yes. OK: true when a typed line acknowledged it
  };

  // Queues a typed line (code page 932, without line feed). When the queue
  // is empty, the input has ended.
  void type(std::string line) { typed_.push_back(std::move(line)); }

  const std::vector<std::string>& lines() const { return lines_; }
  const std::vector<Box>& boxes() const { return boxes_; }
  const std::string& status() const { return status_; }
  const std::string& error_output() const { return error_output_; }
  void set_code_page(int code_page) { code_page_ = code_page; }

  // Everything that happened, one entry per line: "line: ...", "typed: ...",
  // "box: <caption> | <text> | <answer>", "status: ...", "error output: ...",
  // "closed: <status>".
  const std::string& transcript() const { return transcript_; }

  void set_close_handler(CloseHandler handler) override;
  void show_line(std::string_view text) override;
  std::string read_line() override;
  void show_ok_box(std::string_view caption, BoxIcon icon, std::string_view text) override;
  bool ask_yes_no(std::string_view caption, BoxIcon icon, std::string_view text) override;
  void set_status(std::string_view text) override;
  void show_error_output(std::string_view text) override;
  void end_interrupted_line(bool) override {}
  int code_page() const override { return code_page_; }
  bool input_ended() const override { return typed_.empty(); }
  [[noreturn]] void wait_until_closed() override;
  // Runs the close handler; with none installed, or when it comes back,
  // close(1).
  [[noreturn]] void notify_closed() override;
  [[noreturn]] void close(int exit_status) override;

 private:
  bool take_typed(std::string& line);
  void record_box(Box box);

  std::deque<std::string> typed_;
  std::vector<std::string> lines_;
  std::vector<Box> boxes_;
  std::string status_;
  std::string error_output_;
  std::string transcript_;
  int code_page_ = western_code_page;
  CloseHandler close_handler_ = nullptr;
};

}  // namespace platform
