#include "platform/terminal_window.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstring>

#include "platform/fault_signals.h"
#include "platform/terminal_mode.h"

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

// Takes the bytes and drops them.
struct Discard final : TextSink {
  void put(std::string_view) override {}
};

}  // namespace

// The bytes for the terminal, gathered in a buffer of fixed size and written
// whenever it is full and at the end. Once a write fails, the rest is
// dropped.
class TerminalWindow::Output final : public TextSink {
 public:
  Output(int fd, const TerminalCharset& charset) : fd_(fd), charset_(charset) {}

  // Bytes as they are, in the terminal's set.
  void put(std::string_view bytes) override {
    while (!bytes.empty() && !failed_) {
      const std::size_t piece = std::min(bytes.size(), sizeof buffer_ - used_);
      std::memcpy(buffer_ + used_, bytes.data(), piece);
      used_ += piece;
      bytes.remove_prefix(piece);
      if (used_ == sizeof buffer_) flush();
    }
  }

  // Code page 932 text, as the terminal shows it.
  void put_cp932(std::string_view cp932) { charset_.show_cp932(cp932, *this); }

  void flush() {
    if (!failed_ && used_ > 0 && !write_all(fd_, std::string_view(buffer_, used_))) failed_ = true;
    used_ = 0;
  }
  bool failed() const { return failed_; }

 private:
  int fd_;
  const TerminalCharset& charset_;
  char buffer_[4096];
  std::size_t used_ = 0;
  bool failed_ = false;
};

namespace {

// The lines of a box, converted for the terminal as they are drawn.
class BoxOnTerminal final : public BoxLines {
 public:
  explicit BoxOnTerminal(TextSink& out, const TerminalCharset& charset)
      : out_(out), charset_(charset) {}
  void add(std::string_view cp932) override { charset_.show_cp932(cp932, out_); }
  void end_line() override { out_.put("\n"); }

 private:
  TextSink& out_;
  const TerminalCharset& charset_;
};

}  // namespace

TerminalWindow::TerminalWindow(int input_fd, int output_fd, const Environment& env,
                               std::optional<std::string> charset)
    : input_fd_(input_fd),
      output_fd_(output_fd),
      code_page_(ansi_code_page(env)),
      box_words_(box_words()),
      env_(env),
      // A Japanese system's end-of-run prompt is Japanese: the converters
      // are opened now, before a processor exception could keep them from
      // being opened. Otherwise only text that is not ASCII opens them.
      charset_(charset ? choose_terminal_charset(charset->c_str()) : locale_terminal_charset(env),
               code_page_ == japanese_code_page),
      input_is_terminal_(::isatty(input_fd) == 1),
      output_is_terminal_(::isatty(output_fd) == 1),
      editor_(charset_) {}

void TerminalWindow::set_close_handler(CloseHandler handler) {
  std::lock_guard lock(close_mutex_);
  close_handler_ = handler;
}

std::unique_lock<std::mutex> TerminalWindow::lock_output() {
  std::unique_lock lock(output_mutex_, std::defer_lock);
  // After a processor exception the lock may be held for good by the
  // output the fault broke off: the end of the run writes without it then,
  // rather than waiting for ever.
  if (!lock.try_lock() && !fault_recorded()) lock.lock();
  return lock;
}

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

void TerminalWindow::show_line(std::string_view text) {
  write_out([text](Output& out) {
    out.put_cp932(text);
    out.put("\n");
  });
}

void TerminalWindow::fill_input() {
  for (;;) {
    const ssize_t count = ::read(input_fd_, input_, sizeof input_);
    if (count > 0) {
      input_begin_ = 0;
      input_end_ = static_cast<std::size_t>(count);
      return;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{input_fd_, POLLIN, 0};
      ::poll(&ready, 1, -1);
      continue;
    }
    // End of file or a read error: either way nothing more will be typed.
    // A terminal reports Ctrl-D only once, so it is remembered.
    end_of_input_ = true;
    return;
  }
}

bool TerminalWindow::read_typed_line(std::string_view prompt, TextSink& line, std::size_t limit) {
  if (input_is_terminal_ && enter_line_editing_mode(input_fd_)) {
    return read_edited_line(prompt, line, limit);
  }
  return read_raw_line(line, limit);
}

bool TerminalWindow::read_raw_line(TextSink& line, std::size_t limit) {
  std::size_t taken = 0;
  bool any = false;
  for (;;) {
    if (input_begin_ < input_end_) {
      const char* start = input_ + input_begin_;
      const std::size_t available = input_end_ - input_begin_;
      const std::size_t room = limit - taken;
      // A line feed right after the longest part, among the bytes read so
      // far, still ends that line.
      const auto* lf =
          static_cast<const char*>(std::memchr(start, '\n', std::min(available, room + 1)));
      if (lf != nullptr) {
        const auto length = static_cast<std::size_t>(lf - start);
        line.put(std::string_view(start, length));
        input_begin_ += length + 1;
        return true;
      }
      const std::size_t part = std::min(available, room);
      line.put(std::string_view(start, part));
      input_begin_ += part;
      taken += part;
      any = true;
      if (taken == limit) return true;
      continue;
    }
    // A last line without a line feed; the end of input comes next time.
    if (end_of_input_) return any;
    fill_input();
  }
}

template <typename Draw>
void TerminalWindow::echo(Draw draw) {
  if (!output_is_terminal_) {
    // The output goes elsewhere (a file): the typing is shown where the
    // terminal driver would show it, on the terminal it is typed on.
    Output out(input_fd_, charset_);
    draw(out);
    out.flush();
    return;
  }
  bool drawn = false;
  write_out([&](Output& out) {
    draw(out);
    drawn = true;
  });
  // Output that is gone shows nothing, but the keys are taken all the same.
  if (!drawn) {
    Discard nowhere;
    draw(nowhere);
  }
}

bool TerminalWindow::read_edited_line(std::string_view prompt, TextSink& line, std::size_t limit) {
  editor_.start(prompt, limit);
  unsigned resumptions = line_editing_resumptions();
  for (;;) {
    if (input_begin_ == input_end_) {
      if (end_of_input_) return editor_.end(line);
      fill_input();
      continue;
    }
    const std::string_view typed(input_ + input_begin_, input_end_ - input_begin_);
    const std::size_t width = columns(input_fd_);
    // After a stop the shell has written over the screen: the line is
    // shown again before the keys typed since are.
    const bool redraw = line_editing_resumptions() != resumptions;
    resumptions = line_editing_resumptions();
    LineEditor::Step step;
    echo([&](TextSink& out) {
      if (redraw) editor_.redraw(out);
      step = editor_.take(typed, width, line, out);
    });
    input_begin_ += step.used;
    if (step.outcome == LineEditor::Outcome::line_ended) return true;
    if (step.outcome == LineEditor::Outcome::input_ended) {
      // Ctrl-D ends the input for good, as the terminal driver reports it
      // once: what was typed after it is dropped.
      end_of_input_ = true;
      input_begin_ = input_end_;
      return false;
    }
  }
}

std::string TerminalWindow::read_line() {
  struct Collect final : TextSink {
    void put(std::string_view bytes) override { text.append(bytes); }
    std::string text;
  } raw;
  if (!read_typed_line("", raw, longest_line)) notify_closed();
  return charset_.to_cp932(raw.text);
}

std::size_t TerminalWindow::columns(int fd) const {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  if (const std::optional<std::string_view> value = env_.find("COLUMNS")) {
    std::size_t columns = 0;
    const char* end = value->data() + value->size();
    const auto [stop, error] = std::from_chars(value->data(), end, columns);
    if (error == std::errc{} && stop == end && columns > 0) return columns;
  }
  return kDefaultColumns;
}

void TerminalWindow::draw_box(std::string_view caption, BoxIcon icon, std::string_view text,
                              std::string_view buttons) {
  const std::size_t width = columns(output_fd_);
  write_out([&](Output& out) {
    BoxOnTerminal lines(out, charset_);
    draw_message_box(caption, box_words_.icon_word(icon), text, buttons, width, lines);
  });
}

bool TerminalWindow::prompt_for_answer(std::string_view prompt, std::string_view at_end,
                                       TextSink& answer) {
  write_out([prompt](Output& out) { out.put_cp932(prompt); });
  // The prompt's line is ended here when the terminal did not echo an answer
  // (end of input, or input that is not a terminal), so that what follows
  // starts on a line of its own and a log of the run shows the answer. The
  // answer is shown as the dialog would take it: through code page 932.
  struct ShowCp932 final : TextSink {
    explicit ShowCp932(TerminalWindow& window) : window_(window) {}
    void put(std::string_view cp932) override {
      window_.write_out([cp932](Output& out) { out.put_cp932(cp932); });
    }
    TerminalWindow& window_;
  };
  struct Echo final : TextSink {
    Echo(TerminalWindow& window, TextSink& answer, bool shown)
        : answer_(answer), shown_(shown), show_(window), line_(window.charset_, show_) {}
    void put(std::string_view bytes) override {
      answer_.put(bytes);
      if (shown_) line_.add(bytes);
    }
    void finish() { line_.finish(); }
    TextSink& answer_;
    bool shown_;
    ShowCp932 show_;
    TerminalCharset::TypedLine line_;
  };
  Echo echo(*this, answer, !input_is_terminal_);
  if (!read_typed_line(prompt, echo, longest_line)) {
    write_out([at_end](Output& out) {
      out.put_cp932(at_end);
      out.put("\n");
    });
    return false;
  }
  if (!input_is_terminal_) {
    echo.finish();
    write_out([](Output& out) { out.put("\n"); });
  }
  return true;
}

void TerminalWindow::show_ok_box(std::string_view caption, BoxIcon icon, std::string_view text) {
  draw_box(caption, icon, text, box_words_.ok_button);
  Discard answer;
  prompt_for_answer(box_words_.press_enter, box_words_.at_end, answer);
}

bool TerminalWindow::ask_yes_no(std::string_view caption, BoxIcon icon, std::string_view text) {
  const YesNoWords& words = yes_no_words(code_page_);
  draw_box(caption, icon, text, words.buttons);
  for (;;) {
    struct Word final : TextSink {
      void put(std::string_view bytes) override { word.add(bytes); }
      YesNoWord word;
    } answer;
    if (!prompt_for_answer(words.prompt, words.at_end, answer)) return false;
    const YesNoAnswer word = answer.word.answer();
    if (word != YesNoAnswer::unclear) return word == YesNoAnswer::yes;
    write_out([&words](Output& out) {
      out.put_cp932(words.ask_again);
      out.put("\n");
    });
  }
}

void TerminalWindow::set_status(std::string_view text) {
  if (!output_is_terminal_) return;
  write_out([text](Output& out) {
    out.put("\x1b]0;");
    out.put_cp932(text);
    out.put("\a");
  });
}

void TerminalWindow::show_error_output(std::string_view text) {
  // Under the output lock: the conversion is the one shown lines use.
  const std::unique_lock lock = lock_output();
  Output out(STDERR_FILENO, charset_);
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (line.ends_with('\r')) line.remove_suffix(1);
    out.put_cp932(line);
    out.put("\n");
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  out.flush();
}

void TerminalWindow::end_interrupted_line(bool by_sigint) {
  // One write needs no lock: the window can be closed even when the output
  // lock is held for good (a processor exception while a line was being
  // shown). The terminal echoes Ctrl-C itself only while it edits lines.
  if (!output_is_terminal_) return;
  const bool echoed = !input_is_terminal_ || !in_line_editing_mode();
  (void)write_all(output_fd_, by_sigint && !echoed ? "^C\n" : "\n");
}

void TerminalWindow::wait_until_closed() {
  Discard typed;
  while (read_typed_line("", typed, longest_line)) {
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
  // for good.
  close_done_.wait(lock, [this] { return !closing_; });
  closing_ = true;
  closing_thread_ = std::this_thread::get_id();
  const CloseHandler handler = close_handler_;
  lock.unlock();
  if (handler != nullptr) handler();
  // No handler, or one that came back: the window is closed all the same.
  close(1);
}

void TerminalWindow::close(int exit_status) {
  restore_terminal_settings();
  ::_exit(exit_status);
}

}  // namespace platform
