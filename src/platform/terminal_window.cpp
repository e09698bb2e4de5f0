#include "platform/terminal_window.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <charconv>
#include <cstddef>

#include "platform/fault_signals.h"
#include "platform/terminal_mode.h"

namespace platform {
namespace {

// Box width when neither the terminal nor COLUMNS tells one.
constexpr std::size_t kDefaultColumns = 80;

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
    : ScreenWindow(ansi_code_page(env)),
      input_fd_(input_fd),
      output_fd_(output_fd),
      env_(env),
      // A Japanese system's end-of-run prompt is Japanese: the converters
      // are opened now, before a processor exception could keep them from
      // being opened. Otherwise only text that is not ASCII opens them.
      charset_(charset ? choose_terminal_charset(charset->c_str()) : locale_terminal_charset(env),
               code_page_ == japanese_code_page),
      input_is_terminal_(::isatty(input_fd) == 1),
      output_is_terminal_(::isatty(output_fd) == 1),
      editor_(charset_) {}

std::unique_lock<std::mutex> TerminalWindow::lock_output() {
  std::unique_lock lock(output_mutex_, std::defer_lock);
  // After a processor exception the lock may be held for good by the
  // output the fault broke off: the end of the run writes without it then,
  // rather than waiting for ever.
  if (!lock.try_lock() && !fault_recorded()) lock.lock();
  return lock;
}

void TerminalWindow::show_line(std::string_view text) {
  write_out([text](Output& out) {
    out.put_cp932(text);
    out.put("\n");
  });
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

void TerminalWindow::draw_box(std::string_view caption, std::string_view icon_word,
                              std::string_view text, std::string_view buttons) {
  const std::size_t width = columns(output_fd_);
  write_out([&](Output& out) {
    BoxOnTerminal lines(out, charset_);
    draw_message_box(caption, icon_word, text, buttons, width, lines);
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
  for_each_line(text, [&out](std::string_view line) {
    out.put_cp932(line);
    out.put("\n");
  });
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

void TerminalWindow::close(int exit_status) {
  restore_terminal_settings();
  ::_exit(exit_status);
}

}  // namespace platform
