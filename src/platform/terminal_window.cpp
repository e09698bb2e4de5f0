#include "platform/terminal_window.h"

#include <iconv.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <vector>

#include "platform/code_page.h"

namespace platform {
namespace {

constexpr std::string_view kUtf8Replacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::size_t kMinBoxWidth = 48;

// The name in upper case without '-' and '_', so that "utf-8", "UTF8" and
// "utf_8" compare equal.
std::string normalized_charset_name(std::string_view name) {
  std::string key;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    key += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return key;
}

bool iconv_converts(const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  return true;
}

// NUL, the C0 controls except TAB, and DEL: bytes that a terminal would act on.
bool is_control_byte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && byte != '\t') || byte == 0x7F;
}

// Keeps printable ASCII (and TAB) and replaces every other byte: the last
// resort when iconv cannot do a conversion at all.
std::string printable_ascii(std::string_view text, std::string_view replacement) {
  std::string out;
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80 || is_control_byte(c)) {
      out += replacement;
    } else {
      out += c;
    }
  }
  return out;
}

// Terminal columns that code page 932 text takes: one for an ASCII byte or a
// half-width katakana, two for a double-byte character.
std::size_t display_width(std::string_view cp932) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < cp932.size(); ++i) {
    const auto byte = static_cast<unsigned char>(cp932[i]);
    const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    if (lead && i + 1 < cp932.size()) {
      width += 2;
      ++i;
    } else {
      width += 1;
    }
  }
  return width;
}

// The lines of a box text, split at "\r\n" or "\n". A line end at the very
// end does not start another line.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (lf != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return lines;
}

// A box answer without surrounding blanks, tabs and carriage returns, in
// ASCII lower case.
std::string answer_word(std::string_view answer) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!answer.empty() && blank(answer.front())) answer.remove_prefix(1);
  while (!answer.empty() && blank(answer.back())) answer.remove_suffix(1);
  std::string word(answer);
  for (char& c : word) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return word;
}

int code_page_from(const Environment& env) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const std::optional<std::string> value = env.get(name);
    if (value && !value->empty()) return value->starts_with("ja") ? 932 : 1252;
  }
  return 1252;
}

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

std::string choose_terminal_charset(const char* codeset) {
  if (codeset == nullptr || *codeset == '\0') return "UTF-8";
  const std::string key = normalized_charset_name(codeset);
  if (key == "UTF8") return "UTF-8";
  if (key == "ANSIX3.41968" || key == "ASCII" || key == "USASCII" || key == "646" ||
      key == "ISO646US") {
    return "UTF-8";
  }
  if (!iconv_converts(codeset, "UTF-8") || !iconv_converts("UTF-8", codeset)) return "UTF-8";
  return codeset;
}

TerminalWindow::TerminalWindow(int input_fd, int output_fd, const Environment& env,
                               std::optional<std::string> charset)
    : input_fd_(input_fd),
      output_fd_(output_fd),
      code_page_(code_page_from(env)),
      charset_(choose_terminal_charset(charset ? charset->c_str() : nl_langinfo(CODESET))),
      utf8_(charset_ == "UTF-8"),
      input_is_terminal_(::isatty(input_fd) == 1),
      output_is_terminal_(::isatty(output_fd) == 1) {}

void TerminalWindow::set_close_handler(std::function<void()> handler) {
  std::lock_guard lock(close_mutex_);
  close_handler_ = std::move(handler);
}

std::string TerminalWindow::to_terminal(std::string_view cp932) const {
  const std::string_view replacement = utf8_ ? kUtf8Replacement : "?";
  // Control bytes never belong to a double-byte character (second bytes are
  // 0x40 and up), so the text is cut at them and each piece converted alone.
  std::string utf8;
  std::size_t start = 0;
  const auto convert_piece = [&](std::size_t end) {
    if (end == start) return;
    const std::string_view piece = cp932.substr(start, end - start);
    utf8 += convert_lossy(piece, "CP932", "UTF-8", replacement)
                .value_or(printable_ascii(piece, replacement));
  };
  for (std::size_t i = 0; i < cp932.size(); ++i) {
    if (!is_control_byte(cp932[i])) continue;
    convert_piece(i);
    utf8 += replacement;
    start = i + 1;
  }
  convert_piece(cp932.size());
  if (utf8_) return utf8;
  return convert_lossy(utf8, "UTF-8", charset_.c_str(), "?").value_or(printable_ascii(utf8, "?"));
}

std::string TerminalWindow::from_terminal(std::string_view bytes) const {
  // Through UTF-8, so that a character code page 932 lacks becomes one "?"
  // whatever the number of its bytes.
  std::string utf8;
  if (utf8_) {
    utf8 = bytes;
  } else {
    std::optional<std::string> converted = convert_lossy(bytes, charset_.c_str(), "UTF-8", "?");
    if (!converted) return printable_ascii(bytes, "?");
    utf8 = std::move(*converted);
  }
  return convert_lossy(utf8, "UTF-8", "CP932", "?").value_or(printable_ascii(utf8, "?"));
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

std::string TerminalWindow::draw_box(std::string_view caption, BoxIcon icon, std::string_view text,
                                     std::string_view buttons) const {
  const std::vector<std::string_view> lines = split_lines(text);
  const std::size_t caption_width = display_width(caption);
  std::size_t width = std::max(kMinBoxWidth, caption_width + 8);
  for (std::string_view line : lines) width = std::max(width, display_width(line) + 2);

  std::string box;
  if (caption.empty()) {
    box += '+';
    box.append(width - 1, '-');
  } else {
    box += "+-- ";
    box += to_terminal(caption);
    box += ' ';
    box.append(width - 5 - caption_width, '-');
  }
  box += '\n';
  box += icon == BoxIcon::error ? "| Error\n" : "| Warning\n";
  if (!lines.empty()) {
    box += "|\n";
    for (std::string_view line : lines) {
      if (line.empty()) {
        box += "|\n";
      } else {
        box += "| ";
        box += to_terminal(line);
        box += '\n';
      }
    }
  }
  box += "|\n| ";
  box += buttons;
  box += "\n+";
  box.append(width - 1, '-');
  box += '\n';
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
    const std::string word = answer_word(*answer);
    if (word == "y" || word == "yes") return true;
    if (word.empty() || word == "n" || word == "no") return false;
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
