/*
 * Shows code page 932 text on a Windows console or on redirected output, and reads lines back as
 * code page 932. `put` converts one character at a time. On a console it writes UTF-16; on a
 * redirected handle it writes bytes of the ANSI code page, passed straight through when that page
 * is 932. Controls and unreadable bytes become U+FFFD. Showing takes `output_mutex_`, or only
 * tries it once a fault is recorded. `read_typed_line` keeps bytes left after a line feed in
 * `input_buffer_` for its next call, and sets `end_of_input_` for good at the end.
 */
#include "platform/console_window_win.h"

#include <windows.h>

#include <cstdlib>

#include "platform/code_page.h"
#include "platform/fault_signals.h"

namespace platform {
namespace {

constexpr wchar_t replacement = 0xFFFD;

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) != 0;
}

// A byte that a console would act on: the C0 controls but TAB, and DEL.
bool is_control_byte(unsigned char byte) {
  // For example, ESC (0x1B) and a bare CR are shown as the replacement rather than reaching the
  // console.
  return (byte < 0x20 && byte != '\t') || byte == 0x7F;
}

void write_bytes(HANDLE handle, const char* bytes, std::size_t size) {
  while (size > 0) {
    DWORD written = 0;
    // WriteFile may write less than asked, so the loop goes on from where it stopped. A failure or
    // a zero count ends it, so it cannot spin.
    if (!::WriteFile(handle, bytes, static_cast<DWORD>(size), &written, nullptr) || written == 0) {
      return;
    }
    bytes += written;
    size -= written;
  }
}

}  // namespace

ConsoleWindow::ConsoleWindow(const Environment& env)
    : ScreenWindow(static_cast<int>(::GetACP())),
      input_(::GetStdHandle(STD_INPUT_HANDLE)),
      output_(::GetStdHandle(STD_OUTPUT_HANDLE)),
      input_is_console_(is_console(input_)),
      output_is_console_(is_console(output_)),
      env_(env) {}

void ConsoleWindow::put(void* handle, bool console, std::string_view cp932) {
  // One character at a time into buffers on the stack, flushed when full.
  wchar_t wide[512];
  std::size_t wide_size = 0;
  char bytes[1024];
  std::size_t byte_size = 0;
  auto flush = [&] {
    if (wide_size > 0) {
      DWORD written = 0;
      ::WriteConsoleW(handle, wide, static_cast<DWORD>(wide_size), &written, nullptr);
      wide_size = 0;
    }
    if (byte_size > 0) {
      write_bytes(handle, bytes, byte_size);
      byte_size = 0;
    }
  };
  while (!cp932.empty()) {
    const auto lead = static_cast<unsigned char>(cp932[0]);
    // A lead byte at the very end has no second byte and goes alone. MultiByteToWideChar then
    // rejects it and it becomes the replacement, except on the pass-through path.
    const std::size_t length = is_cp932_lead_byte(cp932[0]) && cp932.size() >= 2 ? 2 : 1;
    if (!console && code_page_ == 932) {
      // Redirected, and the ANSI code page is code page 932: bytes as they are.
      if (byte_size + 2 > sizeof bytes) flush();
      for (std::size_t i = 0; i < length; ++i) bytes[byte_size++] = cp932[i];
      cp932.remove_prefix(length);
      continue;
    }
    wchar_t character[2];
    int count = 0;
    if (length == 1 && is_control_byte(lead)) {
      character[0] = replacement;
      count = 1;
    } else {
      count = ::MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, cp932.data(),
                                    static_cast<int>(length), character, 2);
      if (count <= 0) {
        character[0] = replacement;
        count = 1;
      }
    }
    cp932.remove_prefix(length);
    if (console) {
      // A character converts to at most two UTF-16 units, the size of `character`.
      if (wide_size + 2 > sizeof wide / sizeof wide[0]) flush();
      for (int i = 0; i < count; ++i) wide[wide_size++] = character[i];
    } else {
      if (byte_size + 8 > sizeof bytes) flush();
      const int size =
          ::WideCharToMultiByte(CP_ACP, 0, character, count, bytes + byte_size, 8, "?", nullptr);
      if (size > 0) byte_size += static_cast<std::size_t>(size);
    }
  }
  // Only one of the two buffers fills in a call, depending on `console`; what remains goes out
  // here.
  flush();
}

void ConsoleWindow::put_line_end(void* handle, bool console) {
  if (console) {
    DWORD written = 0;
    ::WriteConsoleW(handle, L"\r\n", 2, &written, nullptr);
  } else {
    write_bytes(handle, "\r\n", 2);
  }
}

void ConsoleWindow::show_line_end() {
  std::unique_lock lock(output_mutex_, std::defer_lock);
  // Locked apart from `show`, so in `show_line` another thread's text may come between a line and
  // its end.
  if (fault_recorded()) {
    (void)lock.try_lock();
  } else {
    lock.lock();
  }
  put_line_end(output_, output_is_console_);
}

void ConsoleWindow::show(std::string_view cp932) {
  // After a processor exception the lock may be held for good by the code
  // the fault broke off: the output goes on without it.
  std::unique_lock lock(output_mutex_, std::defer_lock);
  if (fault_recorded()) {
    (void)lock.try_lock();
  } else {
    lock.lock();
  }
  put(output_, output_is_console_, cp932);
}

void ConsoleWindow::show_line(std::string_view text) {
  show(text);
  show_line_end();
}

bool ConsoleWindow::read_typed_line(std::string& line) {
  line.clear();
  if (input_is_console_) {
    // The console edits the line; Ctrl-Z at its start ends the input.
    std::wstring typed;
    for (;;) {
      wchar_t buffer[1024];
      DWORD count = 0;
      // A failed read or zero characters ends the input, but a line already partly typed is still
      // returned.
      if (!::ReadConsoleW(input_, buffer, 1024, &count, nullptr) || count == 0) {
        end_of_input_ = true;
        if (typed.empty()) return false;
        break;
      }
      typed.append(buffer, count);
      // A line longer than the buffer takes several reads; only a chunk ending in a line feed ends
      // it.
      if (typed.back() == L'\n') break;
    }
    while (!typed.empty() && (typed.back() == L'\n' || typed.back() == L'\r')) typed.pop_back();
    // 0x1A is Ctrl-Z. At the start of a line it ends the input, whatever follows it.
    if (!typed.empty() && typed.front() == 0x1A) {
      end_of_input_ = true;
      return false;
    }
    // An empty line returns true with an empty string, unlike the end of input.
    if (typed.empty()) return true;
    // The first call measures and the second converts. Characters code page 932 lacks become "?".
    const int size = ::WideCharToMultiByte(932, 0, typed.data(), static_cast<int>(typed.size()),
                                           nullptr, 0, "?", nullptr);
    line.resize(static_cast<std::size_t>(size));
    ::WideCharToMultiByte(932, 0, typed.data(), static_cast<int>(typed.size()), line.data(), size,
                          "?", nullptr);
    if (line.size() > longest_line) line.resize(longest_line);
    return true;
  }
  // Bytes as they come, up to the line feed.
  std::string bytes;
  bool got_any = false;
  for (;;) {
    // Bytes left after the last line feed stay between `input_begin_` and `input_end_` for the
    // next call.
    if (input_begin_ == input_end_) {
      if (end_of_input_) break;
      DWORD count = 0;
      if (!::ReadFile(input_, input_buffer_, sizeof input_buffer_, &count, nullptr) || count == 0) {
        end_of_input_ = true;
        break;
      }
      input_begin_ = 0;
      input_end_ = count;
    }
    got_any = true;
    const char* begin = input_buffer_ + input_begin_;
    const std::string_view available(begin, input_end_ - input_begin_);
    const std::size_t lf = available.find('\n');
    if (lf == std::string_view::npos) {
      bytes.append(available);
      input_begin_ = input_end_;
      // A line with no line feed stops once it reaches `longest_line`. The whole chunk is kept,
      // and the rest of the line comes on the next call.
      if (bytes.size() >= longest_line) break;
      continue;
    }
    bytes.append(available.substr(0, lf));
    input_begin_ += lf + 1;
    break;
  }
  // Returns false only when no byte was left at all; a bare "\n" is an empty line.
  if (!got_any) return false;
  if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
  if (code_page_ == 932) {
    line = std::move(bytes);
  } else {
    // The set is named from the code page number, e.g. 1252 gives "CP1252". If that set is
    // unknown, the raw bytes are kept.
    line = convert_lossy(bytes, ("CP" + std::to_string(code_page_)).c_str(), "CP932", "?")
               .value_or(bytes);
  }
  return true;
}

std::string ConsoleWindow::read_line() {
  std::string line;
  // At the end of input the window is notified closed and the line is empty.
  if (!read_typed_line(line)) notify_closed();
  return line;
}

std::size_t ConsoleWindow::columns() const {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (output_is_console_ && ::GetConsoleScreenBufferInfo(output_, &info)) {
    // The width of the visible window, not of the screen buffer. Left 0 and Right 119 gives 120.
    const int width = info.srWindow.Right - info.srWindow.Left + 1;
    if (width > 0) return static_cast<std::size_t>(width);
  }
  if (const auto value = env_.find("COLUMNS")) {
    std::size_t width = 0;
    for (const char ch : *value) {
      // A non-digit, or a value past 10000, makes COLUMNS ignored. An empty value gives 0 and
      // falls through to 80.
      if (ch < '0' || ch > '9' || width > 10000) {
        width = 0;
        break;
      }
      width = width * 10 + static_cast<std::size_t>(ch - '0');
    }
    if (width > 0) return width;
  }
  return 80;
}

void ConsoleWindow::draw_box(std::string_view caption, std::string_view icon_word,
                             std::string_view text, std::string_view buttons) {
  // Each piece and line end of the box goes through `show`, which locks for each piece.
  struct Lines final : BoxLines {
    explicit Lines(ConsoleWindow& window) : window_(window) {}
    void add(std::string_view cp932) override { window_.show(cp932); }
    void end_line() override { window_.show_line_end(); }
    ConsoleWindow& window_;
  } lines(*this);
  draw_message_box(caption, icon_word, text, buttons, columns(), lines);
}

bool ConsoleWindow::prompt_for_answer(std::string_view prompt, std::string_view at_end,
                                      TextSink& answer) {
  show(prompt);
  std::string typed;
  if (!read_typed_line(typed)) {
    // Shows `at_end` and ends the line, so the prompt does not stay open.
    show(at_end);
    show_line_end();
    return false;
  }
  answer.put(typed);
  // The console echoed the typing itself; other input is shown here.
  if (!input_is_console_) {
    show(typed);
    show_line_end();
  }
  return true;
}

void ConsoleWindow::set_status(std::string_view text) {
  if (!output_is_console_) return;
  wchar_t title[512];
  const int size =
      ::MultiByteToWideChar(932, 0, text.data(), static_cast<int>(text.size()), title, 511);
  // Text needing more than 511 units fails to convert, and the title becomes empty.
  title[size > 0 ? size : 0] = L'\0';
  ::SetConsoleTitleW(title);
}

void ConsoleWindow::show_error_output(std::string_view text) {
  const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  // Standard error is looked up on each call and written without `output_mutex_`.
  const bool console = is_console(error);
  for_each_line(text, [this, error, console](std::string_view line) {
    put(error, console, line);
    put_line_end(error, console);
  });
}

void ConsoleWindow::end_interrupted_line(bool by_sigint) {
  // Redirected output gets no marker and no line end.
  if (!output_is_console_) return;
  if (by_sigint) put(output_, true, "^C");
  put_line_end(output_, true);
}

void ConsoleWindow::wait_until_closed() {
  std::string typed;
  // Drains the input until it ends.
  while (read_typed_line(typed)) {
  }
  notify_closed();
}

void ConsoleWindow::close(int exit_status) {
  ::ExitProcess(static_cast<UINT>(exit_status));
}

}  // namespace platform
