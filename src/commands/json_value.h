// Reading back a JSON text, for verifying the record of a merge: the record
// may have passed through other tools (a pretty-printer, an editor), so the
// whole of JSON is read, not only the layout this program writes. Strings
// are given as bytes: "\udc80" to "\udcff" alone (not after a high
// surrogate) are the bytes 0x80 to 0xFF that json_text.h writes so.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace commands {

struct JsonValue {
  enum class Kind { null, boolean, number, string, array, object };
  Kind kind = Kind::null;
  bool boolean = false;
  std::string text;                       // a string's bytes, or a number as written
  std::vector<JsonValue> items;           // of an array; of an object, its members' values
  std::vector<std::string> member_names;  // of an object, in the order written

  // The value of an object's member, the last one of that name; null when
  // this is no object or has no such member.
  const JsonValue* member(std::string_view name) const;
  // A string member's bytes; nullopt when missing or not a string.
  std::optional<std::string> string_member(std::string_view name) const;
  // A number member that is a whole number in the range of int64;
  // nullopt when missing, not a number, fractional or out of range.
  std::optional<std::int64_t> integer_member(std::string_view name) const;
};

// The value of a whole JSON text (surrounding white space allowed);
// nullopt with `error` set ("line 3, column 7: ...") when it is not JSON.
// Nesting deeper than 100 levels is refused, so no input can exhaust the
// stack.
std::optional<JsonValue> parse_json(std::string_view text, std::string& error);

}  // namespace commands
