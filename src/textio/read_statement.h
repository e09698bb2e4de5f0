// One read statement of the free-format reader: where it stands in the
// record buffer of its unit, the value it found last and how many more
// items that value is owed to, and the steps that scan records for values.
// Only its own member functions change that state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "textio/connection.h"
#include "textio/input_place.h"
#include "textio/message_code.h"

namespace textio {

// Size of the buffer in which a text value is collected; a text holds at
// most one character less.
inline constexpr std::size_t value_buffer_size = 2050;

// The places a check of files reports, kept across statements.
struct ReadPlaces {
  // Where the value that was last looked for begins; after a failure of the
  // record input outside a value, where the input ended.
  InputPlace value_start;
  // Where the last statement that ended stopped reading.
  InputPlace statement_end;
};

class ReadStatement {
 public:
  // A statement on a connection; it notes its places in `places`.
  ReadStatement(Connection& connection, ReadPlaces& places)
      : connection_(connection), places_(places) {}
  ReadStatement(const ReadStatement&) = delete;
  ReadStatement& operator=(const ReadStatement&) = delete;

  // Takes the statement's first record.
  void begin();
  // The next value to an integer item, or none.
  void read_integer(std::int32_t& item);
  // The next values to integer items in order: what read_integer gives each
  // of them, with plain integers between blanks taken in one sweep.
  void read_integers(std::span<std::int32_t> items);
  // The next value to a fixed-length text field, or none.
  void read_text(std::span<char> field);
  // Notes where the statement stopped reading: just past its last value,
  // or past the slash that ended its input.
  void end();

  // The item being given a value, 1 for the statement's first.
  int item_number() const { return item_number_; }

 private:
  enum class Form {
    null,               // no value: the item keeps its own
    converted_integer,  // a plain integer, converted while it was scanned
    integer_text,       // a plain integer, its characters still to convert
    real_text,          // a real form, its characters still to convert
    logical,            // a logical form, its value decided
    characters,         // a text value, collected in the value buffer
  };
  enum class ItemKind { integer, text };
  // A number where it stands in the record buffer.
  struct Number {
    std::size_t start;
    std::size_t length;       // without a closing asterisk
    bool closed_by_asterisk;  // a repeat count, "r*"
    bool real_form;           // holds a point or an exponent letter
  };

  [[noreturn]] void fail(MessageCode code) const;
  // The start of the record buffer: positions in the statement are
  // positions in it, and the current record is a part of it.
  const char* buffer() const { return connection_.input.bytes.get(); }
  std::size_t record_end() const { return connection_.input.record_end; }
  std::string_view buffer_to_record_end() const { return {buffer(), record_end()}; }
  std::string_view rest_of_record() const {
    return {buffer() + position_, record_end() - position_};
  }
  InputPlace place_of(std::size_t position) const {
    return {connection_.input.line_number, position - connection_.input.record_start + 1};
  }
  void take_record(bool inside_text = false);

  void start_text();
  void append_text(char ch);
  void scan_delimited_text();
  void scan_undelimited_text();
  void scan_logical();
  Number scan_number();
  bool scan_plain_integer();
  void keep_number(const Number& number);
  std::string_view kept_number() const { return {buffer() + number_start_, number_length_}; }
  void scan_repeated_value();
  void finish_repeat(std::int32_t count);
  std::int32_t repeat_count(std::string_view text, bool real_form) const;
  void scan_number_value();
  void next_value(ItemKind kind);
  bool advance(ItemKind kind);
  void give_integer(std::int32_t& item);
  void give_text(std::span<char> field) const;

  Connection& connection_;
  ReadPlaces& places_;
  std::size_t position_ = 0;  // the next byte to scan in the record buffer
  std::int32_t repeat_ = 0;   // copies of the current value still owed
  Form form_ = Form::null;
  // An integer or real text: its characters in the record buffer.
  std::size_t number_start_ = 0;
  std::size_t number_length_ = 0;
  // A converted integer: its value, or nothing when it is out of range.
  std::optional<std::int32_t> converted_integer_;
  std::int32_t logical_value_ = 0;
  std::size_t text_length_ = 0;  // of a text value in the value buffer
  bool slash_seen_ = false;
  bool after_comma_ = true;
  int item_number_ = 0;
  // Created for the first text value of the statement.
  std::unique_ptr<char[]> value_buffer_;
};

}  // namespace textio
