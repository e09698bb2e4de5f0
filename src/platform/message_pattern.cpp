#include "platform/message_pattern.h"

namespace platform {

void fill_pattern(std::string_view pattern, std::span<const std::string_view> values,
                  TextSink& out) {
  std::size_t next = 0;  // the value a plain "%s" takes
  while (!pattern.empty()) {
    const std::size_t percent = pattern.find('%');
    out.put(pattern.substr(0, percent));
    if (percent == std::string_view::npos) break;
    pattern.remove_prefix(percent + 1);
    if (pattern.starts_with('%')) {
      out.put("%");
      pattern.remove_prefix(1);
      continue;
    }
    // "%s", or "%N$s" with N from 1 to 9: a message has few values.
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
      out.put("%");
      continue;
    }
    out.put(values[index]);
    pattern.remove_prefix(length);
  }
}

}  // namespace platform
