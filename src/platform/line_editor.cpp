#include "platform/line_editor.h"

#include <charconv>
#include <cstring>

namespace platform {
namespace {

constexpr unsigned char kEscape = 0x1B;
constexpr unsigned char kDelete = 0x7F;
constexpr unsigned char kCtrlD = 0x04;
constexpr unsigned char kCtrlH = 0x08;
constexpr unsigned char kCtrlU = 0x15;
constexpr unsigned char kCtrlW = 0x17;

// A cursor movement by `count` (CSI count final), when count is not 0.
void move_cursor(std::size_t count, char final, TextSink& echo) {
  if (count == 0) return;
  char sequence[32] = "\x1b[";
  char* end = std::to_chars(sequence + 2, sequence + sizeof sequence - 1, count).ptr;
  *end++ = final;
  echo.put(std::string_view(sequence, static_cast<std::size_t>(end - sequence)));
}

}  // namespace

void LineEditor::start(std::string_view prompt, std::size_t limit) {
  prompt_ = prompt;
  limit_ = limit;
  size_ = 0;
  handed_ = 0;
  start_column_ = prompt.size();
  pending_size_ = 0;
  escape_ = Escape::none;
  cursor_at_line_start_ = false;
}

LineEditor::Step LineEditor::take(std::string_view typed, std::size_t columns, TextSink& line,
                                  TextSink& echo) {
  width_ = columns > 0 ? columns : 1;
  std::size_t used = 0;
  while (used < typed.size()) {
    // A line at its limit ends there, between two characters.
    if (handed_ + size_ >= limit_ && pending_size_ == 0) {
      hand_on(line);
      return {used, Outcome::line_ended};
    }
    // Room for what one byte can add: the pending character settled, and
    // the byte.
    if (capacity - size_ <= sizeof pending_) hand_on(line);
    const auto byte = static_cast<unsigned char>(typed[used++]);
    if (in_escape_sequence(byte)) continue;
    if (byte >= 0x20 && byte != kDelete) {
      type_character_byte(static_cast<char>(byte), echo);
      continue;
    }
    // A control byte is never part of a character: one left incomplete
    // before it is settled first.
    add_pending(true, echo);
    switch (byte) {
      case '\n':
      case '\r':
        hand_on(line);
        echo.put("\n");
        return {used, Outcome::line_ended};
      case kDelete:
      case kCtrlH:
        if (size_ > 0) erase_from(start_before(size_), echo);
        break;
      case kCtrlU:
        erase_from(0, echo);
        break;
      case kCtrlW:
        erase_from(start_of_last_word(), echo);
        break;
      case kCtrlD:
        if (size_ == 0 && handed_ == 0) return {used, Outcome::input_ended};
        break;
      case kEscape:
        escape_ = Escape::started;
        break;
      default: {
        const char control = static_cast<char>(byte);
        add(std::string_view(&control, 1), 2, Form::caret, echo);
      }
    }
  }
  return {used, Outcome::editing};
}

bool LineEditor::end(TextSink& line) {
  const bool typed = handed_ + size_ + pending_size_ > 0;
  line.put(std::string_view(text_, size_));
  line.put(std::string_view(pending_, pending_size_));
  size_ = 0;
  pending_size_ = 0;
  return typed;
}

void LineEditor::redraw(TextSink& echo) {
  echo.put("\r\x1b[K");
  echo.put(prompt_);
  // What was handed on is not shown again: the line starts after the prompt
  // now.
  start_column_ = prompt_.size();
  for (std::size_t i = 0; i < size_; ++i) {
    if (info_[i] != 0) show(i, echo);
  }
  cursor_at_line_start_ = false;
}

bool LineEditor::in_escape_sequence(unsigned char byte) {
  switch (escape_) {
    case Escape::none:
      return false;
    case Escape::started:
      if (byte == '[') {
        escape_ = Escape::csi;
        return true;
      }
      if (byte == 'O') {
        escape_ = Escape::ss3;
        return true;
      }
      if (byte == kEscape) return true;
      escape_ = Escape::none;
      // ESC before a key (Alt held): the key goes with it.
      return byte >= 0x20 && byte <= kDelete;
    case Escape::csi:
      // Parameter and intermediate bytes, then one final byte.
      if (byte >= 0x20 && byte <= 0x3F) return true;
      escape_ = Escape::none;
      return byte >= 0x40 && byte <= 0x7E;
    case Escape::ss3:
      escape_ = Escape::none;
      return byte >= 0x20 && byte <= 0x7E;
  }
  return false;
}

void LineEditor::type_character_byte(char byte, TextSink& echo) {
  if (static_cast<unsigned char>(byte) < 0x80 && pending_size_ == 0) {
    // ASCII is one character of one column in every set a terminal speaks.
    add(std::string_view(&byte, 1), 1, Form::as_typed, echo);
    return;
  }
  pending_[pending_size_++] = byte;
  add_pending(false, echo);
}

void LineEditor::add_pending(bool cut_off, TextSink& echo) {
  while (pending_size_ > 0) {
    TypedCharacter character = charset_.first_character(std::string_view(pending_, pending_size_));
    if (character.length == 0) {
      if (!cut_off && pending_size_ < sizeof pending_) return;
      // Cut off for good: the bytes are one character that cannot be shown.
      character = TypedCharacter{pending_size_, 1, false};
    }
    add(std::string_view(pending_, character.length), character.columns,
        character.shown ? Form::as_typed : Form::replacement, echo);
    pending_size_ -= character.length;
    std::memmove(pending_, pending_ + character.length, pending_size_);
  }
}

void LineEditor::add(std::string_view bytes, std::size_t columns, Form form, TextSink& echo) {
  if (columns == 0) {
    // A mark that combines with the character before it is shown on that
    // character and erased with it.
    if (size_ > 0 && form == Form::as_typed &&
        form_of(info_[start_before(size_)]) == Form::as_typed) {
      std::memcpy(text_ + size_, bytes.data(), bytes.size());
      std::memset(info_ + size_, 0, bytes.size());
      size_ += bytes.size();
      echo.put(bytes);
      return;
    }
    columns = 1;
    form = Form::replacement;
  }
  const std::size_t start = size_;
  std::memcpy(text_ + start, bytes.data(), bytes.size());
  std::memset(info_ + start, 0, bytes.size());
  info_[start] = character_info(columns, form);
  size_ += bytes.size();
  show(start, echo);
  cursor_at_line_start_ = false;
}

void LineEditor::show(std::size_t start, TextSink& echo) const {
  std::size_t end = start + 1;
  while (end < size_ && info_[end] == 0) ++end;
  switch (form_of(info_[start])) {
    case Form::as_typed:
      echo.put(std::string_view(text_ + start, end - start));
      break;
    case Form::replacement:
      echo.put(charset_.replacement());
      break;
    case Form::caret: {
      const char caret[2] = {'^', static_cast<char>(text_[start] ^ 0x40)};
      echo.put(std::string_view(caret, 2));
      break;
    }
  }
}

void LineEditor::hand_on(TextSink& line) {
  start_column_ = column_at(size_);
  line.put(std::string_view(text_, size_));
  handed_ += size_;
  size_ = 0;
}

std::size_t LineEditor::start_before(std::size_t end) const {
  std::size_t start = end - 1;
  while (start > 0 && info_[start] == 0) --start;
  return start;
}

std::size_t LineEditor::start_of_last_word() const {
  const auto blank_before = [this](std::size_t end) {
    const std::size_t start = start_before(end);
    return end - start == 1 && (text_[start] == ' ' || text_[start] == '\t');
  };
  std::size_t end = size_;
  while (end > 0 && blank_before(end)) end = start_before(end);
  while (end > 0 && !blank_before(end)) end = start_before(end);
  return end;
}

std::size_t LineEditor::column_at(std::size_t index) const {
  std::size_t column = start_column_;
  for (std::size_t i = 0; i < index; ++i) {
    if (info_[i] == 0) continue;
    const std::size_t columns = columns_of(info_[i]);
    // A double-width character does not fit in the last column of a screen
    // line: the terminal puts it at the start of the next. (A ^X is two
    // characters to the terminal.)
    const bool double_width = columns == 2 && form_of(info_[i]) == Form::as_typed;
    if (double_width && column % width_ == width_ - 1) ++column;
    column += columns;
  }
  return column;
}

void LineEditor::erase_from(std::size_t index, TextSink& echo) {
  if (index >= size_) return;
  const std::size_t from = column_at(size_);
  const std::size_t to = column_at(index);
  size_ = index;
  // Where the cursor is: at the end of a full screen line it stays in that
  // line's last column.
  const bool after_full_line = from > 0 && from % width_ == 0 && !cursor_at_line_start_;
  const std::size_t from_row = after_full_line ? from / width_ - 1 : from / width_;
  const std::size_t from_column = after_full_line ? width_ - 1 : from % width_;
  const std::size_t to_row = to / width_;
  const std::size_t to_column = to % width_;
  move_cursor(from_row - to_row, 'A', echo);
  if (from_column > to_column) move_cursor(from_column - to_column, 'D', echo);
  if (to_column > from_column) move_cursor(to_column - from_column, 'C', echo);
  // Everything from the cursor on: the rest of the screen line and the
  // screen lines the line wrapped into.
  echo.put("\x1b[J");
  cursor_at_line_start_ = to_column == 0;
}

}  // namespace platform
