#include "textio/failure_explanation.h"

#include <charconv>

namespace textio {

void add_filled(TextBuffer& out, std::string_view pattern,
                std::initializer_list<std::string_view> values) {
  std::size_t next = 0;  // the value a plain "%s" takes
  while (!pattern.empty()) {
    const std::size_t percent = pattern.find('%');
    out.add(pattern.substr(0, percent));
    if (percent == std::string_view::npos) return;
    pattern.remove_prefix(percent + 1);
    if (pattern.starts_with('%')) {
      out.add("%");
      pattern.remove_prefix(1);
      continue;
    }
    std::size_t index = 0;
    std::size_t length = 0;  // of the directive, after the '%'
    if (pattern.starts_with('s')) {
      index = next++;
      length = 1;
    } else if (pattern.size() >= 3 && pattern[0] >= '1' && pattern[0] <= '9' && pattern[1] == '$' &&
               pattern[2] == 's') {
      index = static_cast<std::size_t>(pattern[0] - '1');
      length = 3;
    }
    if (length == 0 || index >= values.size()) {
      // Not a directive that has a value: shown as it stands.
      out.add("%");
      continue;
    }
    out.add(values.begin()[index]);
    pattern.remove_prefix(length);
  }
}

std::string_view decimal(std::int64_t number, NumberRoom& room) {
  const std::to_chars_result end =
      std::to_chars(room.digits, room.digits + sizeof room.digits, number);
  return {room.digits, static_cast<std::size_t>(end.ptr - room.digits)};
}

}  // namespace textio
