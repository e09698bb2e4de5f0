#include "commands/json_value.h"

#include <charconv>

namespace commands {
namespace {

// The top value is at depth 0 and each enclosing array or object adds one, so a value inside 100
// containers fails instead of recursing further.
constexpr int deepest_nesting = 100;

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::optional<JsonValue> whole(std::string& error) {
    JsonValue value;
    skip_space();
    // The whole text must be exactly one value, with nothing but whitespace around it.
    if (!parse_value(value, 0)) {
      error = place() + why_;
      return std::nullopt;
    }
    skip_space();
    if (at_ != text_.size()) {
      error = place() + "text after the JSON value";
      return std::nullopt;
    }
    return value;
  }

 private:
  bool fail(const char* why) {
    why_ = why;
    return false;
  }

  std::string place() const {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < at_ && i < text_.size(); ++i) {
      column = text_[i] == '\n' ? 1 : column + 1;
      if (text_[i] == '\n') ++line;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
  }

  bool at_end() const { return at_ >= text_.size(); }
  // At the end, peek returns '\0', which matches no case in parse_value; empty input therefore
  // goes to parse_number and fails with "not a JSON value".
  char peek() const { return at_end() ? '\0' : text_[at_]; }

  void skip_space() {
    while (!at_end() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) {
      ++at_;
    }
  }

  // take skips no whitespace. substr stops at the end of the text, so a tail shorter than the word
  // just fails to match.
  bool take(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  bool parse_value(JsonValue& value, int depth) {
    if (depth >= deepest_nesting) return fail("nested too deeply");
    switch (peek()) {
      case '{':
        return parse_object(value, depth);
      case '[':
        return parse_array(value, depth);
      case '"':
        value.kind = JsonValue::Kind::string;
        return parse_string(value.text);
      case 't':
      case 'f':
        value.kind = JsonValue::Kind::boolean;
        value.boolean = peek() == 't';
        // The kind is set from the first letter, then the whole word is required, so "tru" or
        // "nul" fails.
        return take(value.boolean ? "true" : "false") || fail("not a JSON value");
      case 'n':
        value.kind = JsonValue::Kind::null;
        return take("null") || fail("not a JSON value");
      default:
        return parse_number(value);
    }
  }

  bool parse_object(JsonValue& value, int depth) {
    value.kind = JsonValue::Kind::object;
    ++at_;
    skip_space();
    if (take("}")) return true;
    for (;;) {
      // Names must be strings. A name given twice is kept both times, and member() returns the
      // last one.
      if (peek() != '"') return fail("a member's name expected");
      std::string name;
      if (!parse_string(name)) return false;
      skip_space();
      if (!take(":")) return fail("':' expected");
      skip_space();
      JsonValue member;
      if (!parse_value(member, depth + 1)) return false;
      value.member_names.push_back(std::move(name));
      value.items.push_back(std::move(member));
      skip_space();
      if (take("}")) return true;
      if (!take(",")) return fail("',' or '}' expected");
      skip_space();
    }
  }

  bool parse_array(JsonValue& value, int depth) {
    value.kind = JsonValue::Kind::array;
    ++at_;
    skip_space();
    if (take("]")) return true;
    for (;;) {
      JsonValue item;
      if (!parse_value(item, depth + 1)) return false;
      value.items.push_back(std::move(item));
      skip_space();
      if (take("]")) return true;
      if (!take(",")) return fail("',' or ']' expected");
      skip_space();
    }
  }

  // Follows the JSON number grammar: an optional '-', never '+'. "012" fails for its leading zero,
  // "1." fails for the missing fraction digits, and "-0.5e-3" is accepted and kept as written.
  bool parse_number(JsonValue& value) {
    const std::size_t start = at_;
    const auto digits = [this] {
      const std::size_t first = at_;
      while (peek() >= '0' && peek() <= '9') ++at_;
      return at_ - first;
    };
    take("-");
    const bool leading_zero = peek() == '0';
    const std::size_t whole = digits();
    if (whole == 0) return fail("not a JSON value");
    if (leading_zero && whole > 1) return fail("a number with a leading zero");
    if (take(".") && digits() == 0) return fail("digits expected after '.'");
    if (peek() == 'e' || peek() == 'E') {
      ++at_;
      if (peek() == '+' || peek() == '-') ++at_;
      if (digits() == 0) return fail("digits expected in the exponent");
    }
    value.kind = JsonValue::Kind::number;
    value.text = std::string(text_.substr(start, at_ - start));
    return true;
  }

  // All four characters must be present. A character that is not a hex digit maps to 16, which
  // stops the loop; "00e9" gives 233.
  bool parse_hex4(unsigned& code) {
    if (at_ + 4 > text_.size()) return fail("four hex digits expected after \\u");
    code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      const unsigned digit = c >= '0' && c <= '9'   ? unsigned(c - '0')
                             : c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10)
                             : c >= 'A' && c <= 'F' ? unsigned(c - 'A' + 10)
                                                    : 16;
      if (digit == 16) return fail("four hex digits expected after \\u");
      code = code * 16 + digit;
    }
    return true;
  }

  // Encodes one code point; 0xE9 gives the bytes 0xC3 0xA9.
  static void append_utf8(char32_t code, std::string& out) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // After "\u": one escaped character, a surrogate pair, or an escaped byte.
  bool parse_unicode_escape(std::string& out) {
    unsigned code = 0;
    if (!parse_hex4(code)) return false;
    if (code >= 0xD800 && code <= 0xDBFF) {
      unsigned low = 0;
      if (!take("\\u") || !parse_hex4(low) || low < 0xDC00 || low > 0xDFFF) {
        return fail("a high surrogate without its low one");
      }
      append_utf8(0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00), out);
    } else if (code >= 0xDC80 && code <= 0xDCFF) {
      out += static_cast<char>(code - 0xDC00);
    } else if (code >= 0xDC00 && code <= 0xDFFF) {
      // Low surrogates outside DC80 to DCFF stand for no byte and are refused.
      return fail("a low surrogate alone that stands for no byte");
    } else {
      append_utf8(code, out);
    }
    return true;
  }

  bool parse_string(std::string& out) {
    ++at_;  // the opening quote
    for (;;) {
      if (at_end()) return fail("a string without its closing quote");
      const char c = text_[at_];
      // Tested before at_ moves, so place() points at the control byte itself; raw bytes from 0x20
      // up are copied even when they are not UTF-8.
      if (static_cast<unsigned char>(c) < 0x20) return fail("a control character in a string");
      ++at_;
      if (c == '"') return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_end()) return fail("a string without its closing quote");
      const char escaped = text_[at_++];
      switch (escaped) {
        case '"':
        case '\\':
        case '/':
          out += escaped;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u':
          if (!parse_unicode_escape(out)) return false;
          break;
        default:
          return fail("an unknown escape in a string");
      }
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  const char* why_ = "";
};

}  // namespace

// Searches from the end so the last of duplicate names wins, and returns null for anything that is
// not an object.
const JsonValue* JsonValue::member(std::string_view name) const {
  if (kind != Kind::object) return nullptr;
  for (std::size_t i = member_names.size(); i > 0; --i) {
    if (member_names[i - 1] == name) return &items[i - 1];
  }
  return nullptr;
}

std::optional<std::string> JsonValue::string_member(std::string_view name) const {
  const JsonValue* value = member(name);
  if (value == nullptr || value->kind != Kind::string) return std::nullopt;
  return value->text;
}

std::optional<std::int64_t> JsonValue::integer_member(std::string_view name) const {
  const JsonValue* value = member(name);
  if (value == nullptr || value->kind != Kind::number) return std::nullopt;
  std::int64_t number = 0;
  const char* end = value->text.data() + value->text.size();
  // from_chars must consume all of the text, so "1.5", "1e3" or a number beyond int64 gives
  // nullopt.
  const auto [stop, error] = std::from_chars(value->text.data(), end, number);
  if (error != std::errc{} || stop != end) return std::nullopt;
  return number;
}

// Uses a fresh Parser for each call; `error` is written only when parsing fails.
std::optional<JsonValue> parse_json(std::string_view text, std::string& error) {
  return Parser(text).whole(error);
}

}  // namespace commands
