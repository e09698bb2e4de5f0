// The line the operator types on a terminal, edited by the program itself.
// The terminal only passes the keys on (non-canonical mode without echo, see
// terminal_mode.h), so that Backspace erases a whole character of the
// terminal's character set: the terminal driver erases one byte, which
// splits a double-byte character in two.
//
// Typed bytes go in; the line's bytes (in the terminal's set) and the bytes
// that show the editing on the terminal come out. The editor touches no
// terminal itself.
//
// The keys keep the meaning the terminal driver gives them:
//   Enter (LF, or CR)        ends the line;
//   Backspace (DEL, Ctrl-H)  erases the last character;
//   Ctrl-U                   erases the line;
//   Ctrl-W                   erases the last word and the blanks after it;
//   Ctrl-D                   ends the input on an empty line, and does
//                            nothing after text;
//   ESC sequences            (cursor and function keys: CSI and SS3
//                            sequences, and ESC before a key, as Alt sends
//                            it) are dropped;
//   other control bytes      are taken into the line and shown as ^X.
// Ctrl-C, Ctrl-Z and Ctrl-\ never arrive here: the terminal turns them into
// signals. The cursor stays at the end of the line.
//
// The line begins after its prompt, which starts a screen line. Erasing
// moves the cursor back by the columns the characters took (two for a
// double-width one), over the wrapping of the line at the terminal's width,
// which is told at every step (the terminal may have been resized): a
// double-width character that does not fit at the end of a screen line is
// put at the start of the next.
//
// No memory from the heap: the end of the line is held in the editor, and a
// line longer than its capacity is handed on in parts as it grows; what has
// been handed on can no longer be erased.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/code_page.h"
#include "platform/terminal_charset.h"

namespace platform {

class LineEditor {
 public:
  // Bytes of the line the editor holds before it hands the oldest on.
  static constexpr std::size_t capacity = 4096;

  enum class Outcome {
    editing,      // every typed byte was taken and the line goes on
    line_ended,   // the line was handed on: Enter, or it reached its limit
    input_ended,  // Ctrl-D on an empty line
  };
  struct Step {
    // Typed bytes taken; the rest belongs to the next line.
    std::size_t used = 0;
    Outcome outcome = Outcome::editing;
  };

  explicit LineEditor(const TerminalCharset& charset) : charset_(charset) {}
  LineEditor(const LineEditor&) = delete;
  LineEditor& operator=(const LineEditor&) = delete;

  // Begins a line after `prompt`, shown at the start of a screen line (ASCII:
  // one column a byte; it must outlive the line). A line that reaches
  // `limit` bytes ends at the end of the character that reaches it, as if
  // Enter had been pressed there.
  void start(std::string_view prompt, std::size_t limit);

  // Takes typed bytes up to the end of the line. The line's bytes go to
  // `line` (older parts as a long line grows, the rest when it ends), what
  // the terminal is to show goes to `echo`. `columns` is the terminal's
  // width now.
  Step take(std::string_view typed, std::size_t columns, TextSink& line, TextSink& echo);

  // The input ended inside the line: hands on what was typed. False when
  // nothing was.
  bool end(TextSink& line);

  // Shows the prompt and the line again from the start of the cursor's
  // screen line: the screen was written over while the program was stopped.
  void redraw(TextSink& echo);

 private:
  enum class Escape { none, started, csi, ss3 };
  // How a character is shown: as typed, as the replacement, as ^X.
  enum class Form : unsigned char { as_typed, replacement, caret };

  // What is kept of a character at its first byte; 0 at its other bytes.
  static unsigned char character_info(std::size_t columns, Form form) {
    return static_cast<unsigned char>(columns | (static_cast<unsigned>(form) << 2));
  }
  static std::size_t columns_of(unsigned char info) { return info & 3u; }
  static Form form_of(unsigned char info) { return static_cast<Form>(info >> 2); }

  bool in_escape_sequence(unsigned char byte);
  void type_character_byte(char byte, TextSink& echo);
  // Adds the characters the pending bytes make up; with `cut_off`, one left
  // incomplete too (it cannot be completed any more).
  void add_pending(bool cut_off, TextSink& echo);
  void add(std::string_view bytes, std::size_t columns, Form form, TextSink& echo);
  void show(std::size_t start, TextSink& echo) const;
  void hand_on(TextSink& line);

  // The first byte of the character that ends at `end` (> 0).
  std::size_t start_before(std::size_t end) const;
  std::size_t start_of_last_word() const;
  // The screen column (counted from the start of the prompt's screen line)
  // where the character at `index` would begin, or the end of the line.
  std::size_t column_at(std::size_t index) const;
  // Erases the characters from `index` on, on the screen too.
  void erase_from(std::size_t index, TextSink& echo);

  const TerminalCharset& charset_;
  std::string_view prompt_;
  std::size_t limit_ = 0;
  std::size_t width_ = 80;

  char text_[capacity] = {};
  unsigned char info_[capacity] = {};
  std::size_t size_ = 0;
  // Bytes of the line handed on before those in text_, and the column
  // where text_ begins.
  std::size_t handed_ = 0;
  std::size_t start_column_ = 0;

  // The bytes of a character not complete yet. No character of any set the
  // terminal may speak is longer.
  char pending_[8] = {};
  std::size_t pending_size_ = 0;

  Escape escape_ = Escape::none;
  // After the last column of a screen line the terminal keeps the cursor on
  // that line until the next character comes; after erasing back to a
  // column at the start of a screen line, the cursor is at that start.
  bool cursor_at_line_start_ = false;
};

}  // namespace platform
