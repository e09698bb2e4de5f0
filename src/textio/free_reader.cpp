#include "textio/free_reader.h"

#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "textio/connection.h"
#include "textio/diagnostics.h"
#include "textio/message_code.h"
#include "textio/number_text.h"
#include "textio/plain_integer_scan.h"
#include "textio/record_input.h"
#include "textio/units.h"

namespace textio {
namespace {

enum class Form { null, integer, plain_integer, real, logical, text };

// The state of the open read statement.
struct Statement {
  Connection* connection = nullptr;
  std::size_t scan = 0;     // position in the record buffer
  std::int32_t repeat = 0;  // copies of the current value still owed
  Form form = Form::null;
  // A number: its characters in the record buffer. A logical form: its value.
  // A text: its characters in the value buffer.
  std::size_t number_start = 0;
  std::size_t number_length = 0;
  // A plain integer converted while it was scanned, or nothing when it is
  // out of range.
  std::optional<std::int32_t> integer;
  std::int32_t logical = 0;
  std::size_t text_length = 0;
  bool slash_seen = false;
  bool after_comma = true;
  // The item being given a value, 1 for the statement's first.
  int item_number = 0;
  // Created for the first text value of the statement.
  std::unique_ptr<char[]> value_buffer;
};

Statement st;

// Kept across statements, for the reports of a check of files.
InputPlace value_place;
InputPlace statement_end;

[[noreturn]] void fail(MessageCode code) {
  abort_with_diagnostic(code, st.connection);
}

InputPlace place_of(std::size_t position) {
  const RecordBuffer& b = st.connection->input;
  return {b.line_number, position - b.record_start + 1};
}

const char* record() {
  return st.connection->input.bytes.get();
}
std::size_t record_end() {
  return st.connection->input.record_end;
}

// The buffer up to the end of the current record, so that positions in it
// are positions in the buffer.
std::string_view current_record_from_start() {
  return {record(), record_end()};
}

// Takes the next record. A failure outside a text value is placed where the
// input ended: on a line that marks the end, on the line that could not be
// read, or just past the last line of the file.
void take_record(bool inside_text = false) {
  const RecordBuffer& b = st.connection->input;
  const std::uint32_t line_before = b.line_number;
  if (MessageCode failure = next_record(*st.connection)) {
    if (inside_text) fail(failure);
    if (b.line_number != line_before) {
      value_place = {b.line_number, 1};
    } else if (failure != msg::end_of_file) {
      value_place = {line_before + 1, 1};
    } else {
      value_place = line_before == 0 ? InputPlace{1, 1} : place_of(b.record_end);
    }
    fail(failure);
  }
  st.scan = b.record_start;
}

bool is_logical_letter(char ch) {
  return ch == 'T' || ch == 't' || ch == 'F' || ch == 'f';
}

void start_text() {
  st.text_length = 0;
  if (st.value_buffer) return;
  st.value_buffer.reset(new (std::nothrow) char[value_buffer_size]);
  if (!st.value_buffer) fail(msg::out_of_memory);
}

void append_text(char ch) {
  if (st.text_length == value_buffer_size - 1) fail(msg::syntax_error);
  st.value_buffer[st.text_length++] = ch;
}

// A text between apostrophes or quotation marks; a doubled delimiter stands
// for one, and the text runs on into the next records.
void scan_delimited_text() {
  const char delimiter = record()[st.scan++];
  start_text();
  for (;;) {
    if (st.scan >= record_end()) {
      take_record(true);
      continue;
    }
    const char ch = record()[st.scan];
    if (ch == delimiter) {
      if (st.scan + 1 < record_end() && record()[st.scan + 1] == delimiter) {
        append_text(delimiter);
        st.scan += 2;
        continue;
      }
      ++st.scan;
      break;
    }
    append_text(ch);
    ++st.scan;
  }
  st.form = Form::text;
}

// A text without delimiters: up to a blank, comma, slash, NUL or the end of
// the record.
void scan_undelimited_text() {
  start_text();
  const char* data = record();
  const std::size_t end = record_end();
  while (st.scan < end) {
    const char ch = data[st.scan];
    if (is_blank(ch) || ch == ',' || ch == '/' || ch == '\0') break;
    append_text(ch);
    ++st.scan;
  }
  st.form = Form::text;
}

// A logical form: T or F decides, the rest of the form is passed over up to
// what ends a number.
void scan_logical() {
  const char* data = record();
  const std::size_t end = record_end();
  const char letter = data[st.scan];
  st.logical = letter == 'T' || letter == 't' ? -1 : 0;
  while (st.scan < end && !ends_number(data[st.scan])) ++st.scan;
  st.form = Form::logical;
}

struct Number {
  std::size_t start;
  std::size_t length;  // without a closing asterisk
  bool repeat;         // closed by an asterisk
  bool real;           // holds a point or an exponent letter
};

// Scans a number where it stands; one that is not well formed is a syntax
// error.
Number scan_number() {
  const NumberShape shape =
      number_shape(std::string_view(record() + st.scan, record_end() - st.scan));
  if (!shape.well_formed) fail(msg::syntax_error);
  const Number number{st.scan, shape.length, shape.closed_by_asterisk, shape.real_form};
  st.scan += shape.closed_by_asterisk ? shape.length + 1 : shape.length;
  return number;
}

// The common case of an integer item, an optional sign and decimal digits
// standing alone, converted in the same pass. False, with nothing consumed,
// for anything else: the full number scan decides then.
bool scan_plain_integer() {
  const std::string_view rest(record() + st.scan, record_end() - st.scan);
  const SignedDigits number = read_signed_digits(rest);
  if (number.digit_count == 0 ||
      (number.length < rest.size() && !ends_number(rest[number.length]))) {
    return false;
  }
  st.scan += number.length;
  st.form = Form::integer;
  st.integer = checked_integer(number.negative, number.magnitude);
  return true;
}

// The value that follows an asterisk, classified as for an integer item.
void scan_repeated_value() {
  const char ch = record()[st.scan];
  if (ch == '\'' || ch == '"') {
    scan_delimited_text();
  } else if (is_logical_letter(ch)) {
    scan_logical();
  } else if (ch == '.' && st.scan + 1 < record_end() && is_logical_letter(record()[st.scan + 1])) {
    ++st.scan;
    scan_logical();
  } else if (ch == '/') {
    st.slash_seen = true;
    st.form = Form::null;
  } else if (ch == '(' || ch == ')') {
    fail(msg::syntax_error);
  } else {
    const Number number = scan_number();
    if (number.repeat) fail(msg::syntax_error);
    st.number_start = number.start;
    st.number_length = number.length;
    st.form = number.real ? Form::real : Form::plain_integer;
  }
}

// The rest of a repeat form r*: r null values, or r copies of the value c
// that stands right after the asterisk.
void finish_repeat(std::int32_t count) {
  st.repeat = count > 1 ? count - 1 : 0;
  const std::size_t end = record_end();
  if (st.scan >= end) {
    st.form = Form::null;
    return;
  }
  const char ch = record()[st.scan];
  if (is_blank(ch) || ch == ',') {
    if (ch == ',') st.after_comma = true;
    ++st.scan;
    st.form = Form::null;
    return;
  }
  scan_repeated_value();
}

std::int32_t repeat_count(std::string_view text, bool real) {
  const std::optional<std::int32_t> count = real ? std::nullopt : plain_integer_value(text);
  if (!count) fail(msg::conversion_error);
  return *count;
}

enum class ItemKind { integer, text };

// A number for an integer item: a plain or real value, or a repeat form.
void scan_number_value() {
  const Number number = scan_number();
  if (number.repeat) {
    finish_repeat(
        repeat_count(std::string_view(record() + number.start, number.length), number.real));
    return;
  }
  st.number_start = number.start;
  st.number_length = number.length;
  st.form = number.real ? Form::real : Form::plain_integer;
}

// Finds the next value of the statement for an item of the given kind and
// makes it current.
void next_value(ItemKind kind) {
  for (;;) {
    // Blanks and ends of records (blank and empty records too) are passed
    // over.
    for (;;) {
      const char* data = record();
      const std::size_t end = record_end();
      std::size_t p = st.scan;
      while (p < end && is_blank(data[p])) ++p;
      st.scan = p;
      if (p < end) break;
      take_record();
    }
    value_place = place_of(st.scan);
    const char* data = record();
    const std::size_t end = record_end();
    const char ch = data[st.scan];
    if (kind == ItemKind::integer && (is_digit(ch) || is_sign(ch))) {
      st.after_comma = false;
      if (scan_plain_integer()) return;
      scan_number_value();
      return;
    }
    if (ch == ',') {
      ++st.scan;
      if (st.after_comma) {
        st.form = Form::null;  // two commas enclose a null value
        return;
      }
      st.after_comma = true;  // the separator after the previous value
      continue;
    }
    st.after_comma = false;
    if (ch == '/') {
      st.slash_seen = true;
      st.form = Form::null;
      return;
    }
    if (ch == '\'' || ch == '"') {
      scan_delimited_text();
      return;
    }
    if (kind == ItemKind::text) {
      std::size_t p = st.scan;
      while (p < end && is_digit(data[p])) ++p;
      if (p > st.scan && p < end && data[p] == '*') {
        const std::int32_t count =
            repeat_count(std::string_view(data + st.scan, p - st.scan), false);
        st.scan = p + 1;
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
    if (ch == '.' && st.scan + 1 < end && is_logical_letter(data[st.scan + 1])) {
      ++st.scan;
      scan_logical();
      return;
    }
    if (ch == '(') {
      // The opening of a pair: passed over, the values inside are read.
      ++st.scan;
      continue;
    }
    if (ch == ')') fail(msg::syntax_error);
    scan_number_value();
    return;
  }
}

void give_integer(std::int32_t& item) {
  switch (st.form) {
    case Form::null:
      return;
    case Form::integer:
      if (!st.integer) {
        item = 0;
        fail(msg::conversion_error);
      }
      item = *st.integer;
      return;
    case Form::plain_integer: {
      const std::optional<std::int32_t> value =
          plain_integer_value(std::string_view(record() + st.number_start, st.number_length));
      if (!value) {
        item = 0;
        fail(msg::conversion_error);
      }
      item = *value;
      return;
    }
    case Form::real: {
      const std::optional<std::int32_t> value =
          real_form_value(std::string_view(record() + st.number_start, st.number_length));
      if (!value) fail(msg::conversion_error);
      item = *value;
      return;
    }
    case Form::logical:
      item = st.logical;
      return;
    case Form::text:
      fail(msg::conversion_error);
  }
}

void give_text(std::span<char> field) {
  switch (st.form) {
    case Form::null:
      return;
    case Form::text: {
      const std::size_t copied = std::min(field.size(), st.text_length);
      std::memcpy(field.data(), st.value_buffer.get(), copied);
      std::memset(field.data() + copied, ' ', field.size() - copied);
      return;
    }
    default:
      fail(msg::syntax_error);
  }
}

// Makes the value for the next item current; false when the item keeps its
// value because a slash has ended the statement's input.
bool advance(ItemKind kind) {
  if (st.slash_seen) return false;
  if (st.repeat > 0) {
    --st.repeat;
    return true;
  }
  next_value(kind);
  return !st.slash_seen;
}

}  // namespace

void begin_free_read(int unit) {
  st = Statement{};
  st.connection = &connection_for_io(unit);
  take_record();
}

void read_integer_item(std::int32_t& item) {
  ++st.item_number;
  if (advance(ItemKind::integer)) give_integer(item);
}

void read_integer_items(std::span<std::int32_t> items) {
  // The items before these in the statement; item_number names the item
  // being sought, also while a record is taken for it.
  const int before = st.item_number;
  std::size_t next = 0;
  while (next < items.size()) {
    // Plain integers between blanks are taken in one sweep over the record;
    // the first value of any other kind, and every value while a slash or a
    // repeat form is in force, goes through read_integer_item.
    if (!st.slash_seen && st.repeat == 0) {
      const std::size_t given =
          scan_plain_integers(current_record_from_start(), st.scan, items.subspan(next));
      if (given > 0) {
        st.after_comma = false;
        next += given;
        if (next == items.size()) break;
      }
      if (st.scan == record_end()) {
        st.item_number = before + static_cast<int>(next) + 1;
        take_record();
        continue;
      }
    }
    st.item_number = before + static_cast<int>(next);
    read_integer_item(items[next++]);
  }
  st.item_number = before + static_cast<int>(items.size());
}

void read_text_item(std::span<char> field) {
  ++st.item_number;
  if (advance(ItemKind::text)) give_text(field);
}

void end_free_read() {
  if (st.connection != nullptr) statement_end = place_of(st.scan);
  st = Statement{};
}

InputPlace last_value_place() {
  return value_place;
}

int current_item_number() {
  return st.item_number;
}

InputPlace last_statement_end() {
  return statement_end;
}

}  // namespace textio
