#include "textio/read_statement.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "textio/failure.h"
#include "textio/number_text.h"
#include "textio/plain_integer_scan.h"
#include "textio/record_input.h"

namespace textio {
namespace {

bool is_logical_letter(char ch) {
  return ch == 'T' || ch == 't' || ch == 'F' || ch == 'f';
}

}  // namespace

// The private steps are used in this file only. Defined inline, they are
// folded into their callers, so that a value takes no call of its own for
// each step on its way through the reader (every value of a measurement
// file passes here).

inline void ReadStatement::fail(MessageCode code) const {
  abort_with_diagnostic(code, &connection_);
}

// Takes the next record. A failure outside a text value is placed where the
// input ended: on a line that marks the end, on the line that could not be
// read, or just past the last line of the file.
inline void ReadStatement::take_record(bool inside_text) {
  const RecordBuffer& b = connection_.input;
  const std::uint32_t line_before = b.line_number;
  if (MessageCode failure = next_record(connection_)) {
    if (inside_text) fail(failure);
    if (b.line_number != line_before) {
      places_.value_start = {b.line_number, 1};
    } else if (failure != msg::end_of_file) {
      places_.value_start = {line_before + 1, 1};
    } else {
      places_.value_start = line_before == 0 ? InputPlace{1, 1} : place_of(b.record_end);
    }
    fail(failure);
  }
  position_ = b.record_start;
}

inline void ReadStatement::start_text() {
  text_length_ = 0;
  if (value_buffer_) return;
  value_buffer_.reset(new (std::nothrow) char[value_buffer_size]);
  if (!value_buffer_) fail(msg::out_of_memory);
}

inline void ReadStatement::append_text(char ch) {
  if (text_length_ == value_buffer_size - 1) fail(msg::syntax_error);
  value_buffer_[text_length_++] = ch;
}

// A text between apostrophes or quotation marks; a doubled delimiter stands
// for one, and the text runs on into the next records.
inline void ReadStatement::scan_delimited_text() {
  const char delimiter = buffer()[position_++];
  start_text();
  for (;;) {
    if (position_ >= record_end()) {
      take_record(true);
      continue;
    }
    const char ch = buffer()[position_];
    if (ch == delimiter) {
      if (position_ + 1 < record_end() && buffer()[position_ + 1] == delimiter) {
        append_text(delimiter);
        position_ += 2;
        continue;
      }
      ++position_;
      break;
    }
    append_text(ch);
    ++position_;
  }
  form_ = Form::characters;
}

// A text without delimiters: up to a blank, comma, slash, NUL or the end of
// the record.
inline void ReadStatement::scan_undelimited_text() {
  start_text();
  const char* data = buffer();
  const std::size_t end = record_end();
  while (position_ < end) {
    const char ch = data[position_];
    if (is_blank(ch) || ch == ',' || ch == '/' || ch == '\0') break;
    append_text(ch);
    ++position_;
  }
  form_ = Form::characters;
}

// A logical form: T or F decides, the rest of the form is passed over up to
// what ends a number.
inline void ReadStatement::scan_logical() {
  const char* data = buffer();
  const std::size_t end = record_end();
  const char letter = data[position_];
  logical_value_ = letter == 'T' || letter == 't' ? -1 : 0;
  while (position_ < end && !ends_number(data[position_])) ++position_;
  form_ = Form::logical;
}

// Scans a number where it stands; one that is not well formed is a syntax
// error.
inline ReadStatement::Number ReadStatement::scan_number() {
  const NumberShape shape = number_shape(rest_of_record());
  if (!shape.well_formed) fail(msg::syntax_error);
  const Number number{position_, shape.length, shape.closed_by_asterisk, shape.real_form};
  position_ += shape.closed_by_asterisk ? shape.length + 1 : shape.length;
  return number;
}

// The common case of an integer item, an optional sign and decimal digits
// standing alone, converted in the same pass. False, with nothing consumed,
// for anything else: the full number scan decides then.
inline bool ReadStatement::scan_plain_integer() {
  const std::string_view rest = rest_of_record();
  const SignedDigits number = read_signed_digits(rest);
  if (number.digit_count == 0 ||
      (number.length < rest.size() && !ends_number(rest[number.length]))) {
    return false;
  }
  position_ += number.length;
  form_ = Form::converted_integer;
  converted_integer_ = checked_integer(number.negative, number.magnitude);
  return true;
}

// A number that is no repeat count becomes the current value, to be
// converted when an item takes it.
inline void ReadStatement::keep_number(const Number& number) {
  number_start_ = number.start;
  number_length_ = number.length;
  form_ = number.real_form ? Form::real_text : Form::integer_text;
}

// The value that follows an asterisk, classified as for an integer item.
inline void ReadStatement::scan_repeated_value() {
  const char ch = buffer()[position_];
  if (ch == '\'' || ch == '"') {
    scan_delimited_text();
  } else if (is_logical_letter(ch)) {
    scan_logical();
  } else if (ch == '.' && position_ + 1 < record_end() &&
             is_logical_letter(buffer()[position_ + 1])) {
    ++position_;
    scan_logical();
  } else if (ch == '/') {
    slash_seen_ = true;
    form_ = Form::null;
  } else if (ch == '(' || ch == ')') {
    fail(msg::syntax_error);
  } else {
    const Number number = scan_number();
    if (number.closed_by_asterisk) fail(msg::syntax_error);
    keep_number(number);
  }
}

// The rest of a repeat form r*: r null values, or r copies of the value c
// that stands right after the asterisk.
inline void ReadStatement::finish_repeat(std::int32_t count) {
  repeat_ = count > 1 ? count - 1 : 0;
  const std::size_t end = record_end();
  if (position_ >= end) {
    form_ = Form::null;
    return;
  }
  const char ch = buffer()[position_];
  if (is_blank(ch) || ch == ',') {
    if (ch == ',') after_comma_ = true;
    ++position_;
    form_ = Form::null;
    return;
  }
  scan_repeated_value();
}

inline std::int32_t ReadStatement::repeat_count(std::string_view text, bool real_form) const {
  const std::optional<std::int32_t> count = real_form ? std::nullopt : plain_integer_value(text);
  if (!count) fail(msg::conversion_error);
  return *count;
}

// A number for an integer item: a plain or real value, or a repeat form.
inline void ReadStatement::scan_number_value() {
  const Number number = scan_number();
  if (number.closed_by_asterisk) {
    finish_repeat(
        repeat_count(std::string_view(buffer() + number.start, number.length), number.real_form));
    return;
  }
  keep_number(number);
}

// Finds the next value of the statement for an item of the given kind and
// makes it current.
inline void ReadStatement::next_value(ItemKind kind) {
  for (;;) {
    // Blanks and ends of records (blank and empty records too) are passed
    // over.
    for (;;) {
      const char* data = buffer();
      const std::size_t end = record_end();
      std::size_t p = position_;
      while (p < end && is_blank(data[p])) ++p;
      position_ = p;
      if (p < end) break;
      take_record();
    }
    places_.value_start = place_of(position_);
    const char* data = buffer();
    const std::size_t end = record_end();
    const char ch = data[position_];
    if (kind == ItemKind::integer && (is_digit(ch) || is_sign(ch))) {
      after_comma_ = false;
      if (scan_plain_integer()) return;
      scan_number_value();
      return;
    }
    if (ch == ',') {
      ++position_;
      if (after_comma_) {
        form_ = Form::null;  // two commas enclose a null value
        return;
      }
      after_comma_ = true;  // the separator after the previous value
      continue;
    }
    after_comma_ = false;
    if (ch == '/') {
      slash_seen_ = true;
      form_ = Form::null;
      return;
    }
    if (ch == '\'' || ch == '"') {
      scan_delimited_text();
      return;
    }
    if (kind == ItemKind::text) {
      std::size_t p = position_;
      while (p < end && is_digit(data[p])) ++p;
      if (p > position_ && p < end && data[p] == '*') {
        const std::int32_t count =
            repeat_count(std::string_view(data + position_, p - position_), false);
        position_ = p + 1;
        finish_repeat(count);
      } else {
        scan_undelimited_text();
      }
      return;
    }
    if (is_logical_letter(ch)) {
      scan_logical();
      return;
    }
    if (ch == '.' && position_ + 1 < end && is_logical_letter(data[position_ + 1])) {
      ++position_;
      scan_logical();
      return;
    }
    if (ch == '(') {
      // The opening of a pair: passed over, the values inside are read.
      ++position_;
      continue;
    }
    if (ch == ')') fail(msg::syntax_error);
    scan_number_value();
    return;
  }
}

// Makes the value for the next item current; false when the item keeps its
// value because a slash has ended the statement's input.
inline bool ReadStatement::advance(ItemKind kind) {
  if (slash_seen_) return false;
  if (repeat_ > 0) {
    --repeat_;
    return true;
  }
  next_value(kind);
  return !slash_seen_;
}

// An integer that fails to convert leaves its item 0; a real form that
// fails leaves it as it was.
inline void ReadStatement::give_integer(std::int32_t& item) {
  switch (form_) {
    case Form::null:
      return;
    case Form::converted_integer:
      if (!converted_integer_) {
        item = 0;
        fail(msg::conversion_error);
      }
      item = *converted_integer_;
      return;
    case Form::integer_text: {
      const std::optional<std::int32_t> value = plain_integer_value(kept_number());
      if (!value) {
        item = 0;
        fail(msg::conversion_error);
      }
      item = *value;
      return;
    }
    case Form::real_text: {
      const std::optional<std::int32_t> value = real_form_value(kept_number());
      if (!value) fail(msg::conversion_error);
      item = *value;
      return;
    }
    case Form::logical:
      item = logical_value_;
      return;
    case Form::characters:
      fail(msg::conversion_error);
  }
}

inline void ReadStatement::give_text(std::span<char> field) const {
  switch (form_) {
    case Form::null:
      return;
    case Form::characters: {
      const std::size_t copied = std::min(field.size(), text_length_);
      std::memcpy(field.data(), value_buffer_.get(), copied);
      std::memset(field.data() + copied, ' ', field.size() - copied);
      return;
    }
    default:
      fail(msg::syntax_error);
  }
}

void ReadStatement::begin() {
  take_record();
}

void ReadStatement::read_integer(std::int32_t& item) {
  ++item_number_;
  if (advance(ItemKind::integer)) give_integer(item);
}

void ReadStatement::read_integers(std::span<std::int32_t> items) {
  // The items before these in the statement; item_number_ names the item
  // being sought, also while a record is taken for it.
  const int before = item_number_;
  std::size_t next = 0;
  while (next < items.size()) {
    // Plain integers between blanks are taken in one sweep over the record;
    // the first value of any other kind, and every value while a slash or a
    // repeat form is in force, goes through read_integer.
    if (!slash_seen_ && repeat_ == 0) {
      const std::size_t given =
          scan_plain_integers(buffer_to_record_end(), position_, items.subspan(next));
      if (given > 0) {
        after_comma_ = false;
        next += given;
        if (next == items.size()) break;
      }
      if (position_ == record_end()) {
        item_number_ = before + static_cast<int>(next) + 1;
        take_record();
        continue;
      }
    }
    item_number_ = before + static_cast<int>(next);
    read_integer(items[next++]);
  }
  item_number_ = before + static_cast<int>(items.size());
}

void ReadStatement::read_text(std::span<char> field) {
  ++item_number_;
  if (advance(ItemKind::text)) give_text(field);
}

void ReadStatement::end() {
  // A slash that ended the statement's input is the statement's own: it
  // stays where it was found, and the statement stopped just past it.
  places_.statement_end = place_of(slash_seen_ ? position_ + 1 : position_);
}

}  // namespace textio
