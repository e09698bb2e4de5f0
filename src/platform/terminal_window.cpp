#include "platform/terminal_window.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstddef>

#include "platform/message_box.h"

namespace platform {
namespace {

// Box width when neither the terminal nor COLUMNS tells one.
constexpr std::size_t kDefaultColumns = 80;

// Writes all bytes, going on after short writes and interruptions. False when
// the descriptor refuses them.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{fd, POLLOUT, 0};
      ::poll(&ready, 1, -1);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

TerminalWindow::TerminalWindow(int input_fd, int output_fd, const Environment& env,
                               std::optional<std::string> charset)
    : input_fd_(input_fd),
      output_fd_(output_fd),
      code_page_(ansi_code_page(env)),
      env_(env),
      charset_(charset ? choose_terminal_charset(charset->c_str()) : locale_terminal_charset(env)),
      input_is_terminal_(::isatty(input_fd) == 1),
      output_is_terminal_(::isatty(output_fd) == 1) {}

void TerminalWindow::set_close_handler(std::function<void()> handler) {
  std::lock_guard lock(close_mutex_);
  close_handler_ = std::move(handler);
}

std::string TerminalWindow::to_terminal(std::string_view cp932) const {
  return charset_.from_cp932(cp932);
}

std::string TerminalWindow::from_terminal(std::string_view bytes) const {
  return charset_.to_cp932(bytes);
}

void TerminalWindow::show_line(std::string_view text) {
  std::string line = to_terminal(text);
  line += '\n';
  write_out(line);
}

std::optional<std::string> TerminalWindow::next_raw_line() {
  std::size_t scanned = 0;  // no line feed before this
  for (;;) {
    const std::size_t lf = input_buffer_.find('\n', scanned);
    if (lf != std::string::npos) {
      std::string line = input_buffer_.substr(0, lf);
      input_buffer_.erase(0, lf + 1);
      return line;
    }
    scanned = input_buffer_.size();
    if (input_buffer_.size() >= kLongestTypedLine) {
      std::string part = input_buffer_.substr(0, kLongestTypedLine);
      input_buffer_.erase(0, kLongestTypedLine);
      return part;
    }
    if (end_of_input_) {
      if (input_buffer_.empty()) return std::nullopt;
      // A last line without a line feed; the end of input comes next time.
      std::string line = std::move(input_buffer_);
      input_buffer_.clear();
      return line;
    }
    char chunk[4096];
    const ssize_t count = ::read(input_fd_, chunk, sizeof chunk);
    if (count > 0) {
      input_buffer_.append(chunk, static_cast<std::size_t>(count));
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{input_fd_, POLLIN, 0};
      ::poll(&ready, 1, -1);
    } else {
      // End of file or a read error: either way nothing more will be typed.
      // A terminal reports Ctrl-D only once, so it is remembered.
      end_of_input_ = true;
    }
  }
}

std::string TerminalWindow::read_line() {
  std::optional<std::string> line = next_raw_line();
  if (!line) notify_closed();
  return from_terminal(*line);
}

void TerminalWindow::write_out(std::string_view bytes) {
  {
    std::lock_guard lock(output_mutex_);
    if (output_gone_) return;
    if (write_all(output_fd_, bytes)) return;
    output_gone_ = true;
  }
  notify_closed();
}

std::size_t TerminalWindow::columns() const {
  winsize size{};
  if (::ioctl(output_fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  if (const std::optional<std::string> value = env_.get("COLUMNS")) {
    std::size_t columns = 0;
    const char* end = value->data() + value->size();
    const auto [stop, error] = std::from_chars(value->data(), end, columns);
    if (error == std::errc{} && stop == end && columns > 0) return columns;
  }
  return kDefaultColumns;
}

std::string TerminalWindow::draw_box(std::string_view caption, BoxIcon icon, std::string_view text,
                                     std::string_view buttons) const {
  std::string box;
  for (const std::string& line : draw_message_box(caption, icon, text, buttons, columns())) {
    box += to_terminal(line);
    box += '\n';
  }
  return box;
}

std::optional<std::string> TerminalWindow::prompt_for_answer(std::string_view prompt,
                                                             std::string_view at_end) {
  write_out(prompt);
  std::optional<std::string> answer = next_raw_line();
  // The prompt's line is ended here when the terminal did not echo an answer
  // (end of input, or input that is not a terminal), so that what follows
  // starts on a line of its own and a log of the run shows the answer.
  if (!answer) {
    std::string note(at_end);
    note += '\n';
    write_out(note);
  } else if (!input_is_terminal_) {
    std::string echo = to_terminal(from_terminal(*answer));
    echo += '\n';
    write_out(echo);
  }
  return answer;
}

void TerminalWindow::show_ok_box(std::string_view caption, BoxIcon icon, std::string_view text) {
  write_out(draw_box(caption, icon, text, "[ OK ]"));
  prompt_for_answer("Press Enter: ", "(end of input)");
}

bool TerminalWindow::ask_yes_no(std::string_view caption, BoxIcon icon, std::string_view text) {
  write_out(draw_box(caption, icon, text, "[ Yes ]  [ No ] (default)"));
  for (;;) {
    const std::optional<std::string> answer =
        prompt_for_answer("Yes or No? [y/N]: ", "(end of input: No)");
    if (!answer) return false;
    const YesNoAnswer word = yes_no_answer(*answer);
    if (word != YesNoAnswer::unclear) return word == YesNoAnswer::yes;
    write_out("Please answer y (Yes) or n (No).\n");
  }
}

void TerminalWindow::set_status(std::string_view text) {
  if (!output_is_terminal_) return;
  std::string title = "\x1b]0;";
  title += to_terminal(text);
  title += '\a';
  write_out(title);
}

void TerminalWindow::wait_until_closed() {
  while (next_raw_line()) {
  }
  notify_closed();
}

void TerminalWindow::notify_closed() {
  std::unique_lock lock(close_mutex_);
  if (closing_ && closing_thread_ == std::this_thread::get_id()) {
    // The handler itself met the closing again: it cannot finish, so the
    // process ends here.
    lock.unlock();
    close(1);
  }
  // A handler running on another thread ends the process; this caller waits
  // for good unless that handler leaves by an exception.
  close_done_.wait(lock, [this] { return !closing_; });
  closing_ = true;
  closing_thread_ = std::this_thread::get_id();
  const std::function<void()> handler = close_handler_;
  lock.unlock();
  try {
    if (handler) handler();
  } catch (...) {
    lock.lock();
    closing_ = false;
    closing_thread_ = {};
    lock.unlock();
    close_done_.notify_all();
    throw;
  }
  // No handler, or one that came back: the window is closed all the same.
  close(1);
}

void TerminalWindow::close(int exit_status) {
  ::_exit(exit_status);
}

}  // namespace platform
