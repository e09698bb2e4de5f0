#include "textio/free_reader.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>

#include "textio/connection.h"
#include "textio/diagnostics.h"
#include "textio/message_code.h"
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
  // A plain integer converted while it was scanned, and whether it fits in
  // 32 bits.
  std::int32_t integer = 0;
  bool integer_in_range = true;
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

bool is_blank(char ch) {
  return ch == ' ' || ch == '\t';
}
bool is_digit(char ch) {
  return ch >= '0' && ch <= '9';
}
bool is_sign(char ch) {
  return ch == '+' || ch == '-';
}
bool is_exponent_letter(char ch) {
  return ch == 'E' || ch == 'e' || ch == 'D' || ch == 'd' || ch == 'Q' || ch == 'q';
}
bool is_logical_letter(char ch) {
  return ch == 'T' || ch == 't' || ch == 'F' || ch == 'f';
}
// What ends a number or a logical form (besides the end of the record).
bool ends_number(char ch) {
  return is_blank(ch) || ch == ',' || ch == '/' || ch == ')';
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

// A logical form: T or F decides, the rest of the form is passed over.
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

// Scans a number where it stands and checks its characters from left to
// right; the first fault found is a syntax error.
Number scan_number() {
  const char* data = record();
  const std::size_t end = record_end();
  const std::size_t start = st.scan;
  std::size_t p = start;
  bool repeat = false;
  bool digit_seen = false;
  bool point_seen = false;
  bool exponent_seen = false;
  bool digit_after_sign = true;
  char previous = 0;
  for (; p < end; ++p) {
    const char ch = data[p];
    if (ends_number(ch)) break;
    if (ch == '*') {
      repeat = true;
      break;
    }
    if (is_digit(ch)) {
      digit_seen = true;
      digit_after_sign = true;
    } else if (is_sign(ch)) {
      if (is_sign(previous)) fail(msg::syntax_error);
      digit_after_sign = false;
    } else if (ch == '.') {
      if (point_seen) fail(msg::syntax_error);
      point_seen = true;
    } else if (is_exponent_letter(ch)) {
      if (exponent_seen || !digit_seen || is_sign(previous)) fail(msg::syntax_error);
      exponent_seen = true;
    } else {
      fail(msg::syntax_error);
    }
    previous = ch;
  }
  if (!digit_seen || !digit_after_sign) fail(msg::syntax_error);
  st.scan = repeat ? p + 1 : p;
  return {start, p - start, repeat, point_seen || exponent_seen};
}

// A plain integer: an optional sign, then decimal digits, within 32 bits.
// False when it is not one.
bool convert_plain(std::string_view text, std::int32_t& value) {
  bool negative = false;
  if (!text.empty() && is_sign(text.front())) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::uint32_t magnitude = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
  const std::uint32_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
  if (magnitude > limit) return false;
  value = static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
  return true;
}

// A real form, truncated toward zero to 64 bits; the item takes the low 32
// bits. The exponent begins at an exponent letter or at a sign after the
// mantissa ("1.0+5" is 100000); an exponent without digits counts as none.
// False when characters are left over that no real form holds.
bool convert_real(std::string_view text, std::int32_t& value) {
  std::string normal;
  normal.reserve(text.size() + 1);
  std::size_t i = 0;
  if (i < text.size() && is_sign(text[i])) {
    if (text[i] == '-') normal.push_back('-');
    ++i;
  }
  while (i < text.size() && (is_digit(text[i]) || text[i] == '.')) normal.push_back(text[i++]);
  if (i < text.size() && (is_exponent_letter(text[i]) || is_sign(text[i]))) {
    std::string exponent = "e";
    if (is_exponent_letter(text[i])) ++i;
    if (i < text.size() && is_sign(text[i])) exponent.push_back(text[i++]);
    std::size_t digits = 0;
    while (i < text.size() && is_digit(text[i])) {
      exponent.push_back(text[i++]);
      ++digits;
    }
    if (digits > 0) normal += exponent;
  }
  if (i != text.size()) return false;
  // The C library's strtod, not std::from_chars: both give the nearest
  // double, but the C++ library's one brings the maths library into the
  // program only to ask for the rounding mode. The text holds only digits,
  // a point, signs and an "e", and this program never sets LC_NUMERIC, so
  // strtod reads it as from_chars would.
  errno = 0;
  char* stop = nullptr;
  const double real = std::strtod(normal.c_str(), &stop);
  if (stop != normal.data() + normal.size()) return false;
  // A magnitude the processor cannot truncate into 64 bits gives its
  // "indefinite" integer, whose low 32 bits are 0; so does an exponent out
  // of range either way.
  std::uint64_t bits = 0x8000000000000000u;
  if (errno != ERANGE && std::fabs(real) < 9223372036854775808.0) {
    bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(std::trunc(real)));
  }
  value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
  return true;
}

// The common case of an integer item, an optional sign and decimal digits
// standing alone, converted in the same pass. False, with nothing consumed,
// for anything else: the full number scan decides then.
bool scan_plain_integer() {
  const char* data = record();
  const std::size_t end = record_end();
  std::size_t p = st.scan;
  const bool negative = data[p] == '-';
  if (negative || data[p] == '+') ++p;
  const std::size_t digits = p;
  std::uint64_t magnitude = 0;
  for (; p < end && is_digit(data[p]); ++p) {
    if (magnitude <= 0xFFFFFFFFu) magnitude = magnitude * 10 + static_cast<unsigned>(data[p] - '0');
  }
  if (p == digits || (p < end && !ends_number(data[p]))) return false;
  st.scan = p;
  st.form = Form::integer;
  st.integer_in_range = magnitude <= (negative ? 0x80000000u : 0x7FFFFFFFu);
  const auto low = static_cast<std::uint32_t>(magnitude);
  st.integer = static_cast<std::int32_t>(negative ? 0u - low : low);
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
  std::int32_t count = 0;
  if (real || !convert_plain(text, count)) fail(msg::conversion_error);
  return count;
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
      if (!st.integer_in_range) {
        item = 0;
        fail(msg::conversion_error);
      }
      item = st.integer;
      return;
    case Form::plain_integer: {
      const std::string_view text(record() + st.number_start, st.number_length);
      if (!convert_plain(text, item)) {
        item = 0;
        fail(msg::conversion_error);
      }
      return;
    }
    case Form::real: {
      const std::string_view text(record() + st.number_start, st.number_length);
      if (!convert_real(text, item)) fail(msg::conversion_error);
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
