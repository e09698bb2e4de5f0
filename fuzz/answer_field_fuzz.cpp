// The answer field on arbitrary typed lines. Each line either gives the
// value that the three columns hold (worked out here on its own, the simple
// way) or ends the run: with the input conversion error, or with the end of
// file for a line of just Ctrl-Z. The end of the typed lines closes the
// window (status 1, no diagnostic).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "textio/answer_field.h"

namespace {

// The record of a typed line: without the carriage return at its end.
std::string_view record_of(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

bool is_end_of_file_mark(std::string_view line) {
  return record_of(line) == "\x1a";
}

// The value of a typed line's field, nullopt when a character in it is no
// blank, digit or leading sign.
std::optional<std::int32_t> field_value(std::string_view line) {
  std::string field = std::string(line.substr(0, line.find(','))).substr(0, 3);
  field.resize(3, ' ');
  std::int32_t value = 0;
  int sign = 0;  // 0 before the sign's place has passed
  bool digits = false;
  for (char ch : field) {
    if (ch == ' ') continue;
    if ((ch == '+' || ch == '-') && sign == 0 && !digits) {
      sign = ch == '-' ? -1 : 1;
      continue;
    }
    if (ch < '0' || ch > '9') return std::nullopt;
    digits = true;
    if (sign == 0) sign = 1;
    value = value * 10 + (ch - '0');
  }
  return sign < 0 ? -value : value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Lines are separated by line feeds; a typed line never holds one.
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      lines.emplace_back();
    } else {
      lines.back().push_back(static_cast<char>(data[i]));
    }
  }

  textio::TestRuntime rt;
  for (const std::string& line : lines) rt.window.type(line);
  std::size_t answered = 0;
  const fuzzing::Outcome outcome = fuzzing::run_on(rt, [&] {
    for (;;) {
      std::int32_t answer = 0x5A5A5A5A;
      textio::read_answer_field(answer);
      fuzzing::check(answered < lines.size(), "an answer without a typed line");
      fuzzing::check(!is_end_of_file_mark(lines[answered]), "a Ctrl-Z line was read");
      const std::optional<std::int32_t> expected = field_value(record_of(lines[answered]));
      fuzzing::check(expected.has_value(), "a field with a wrong character was read");
      fuzzing::check(answer == *expected, "the field's value is not what its columns hold");
      fuzzing::check(answer >= -99 && answer <= 999, "three columns hold a value out of range");
      ++answered;
    }
  });
  fuzzing::check(!outcome.returned && outcome.status == 1, "the answers ended with status 0");
  if (answered < lines.size() && is_end_of_file_mark(lines[answered])) {
    fuzzing::check(outcome.number == 24, "a Ctrl-Z line did not end with message 24");
  } else if (answered < lines.size()) {
    fuzzing::check(outcome.number == 64, "a wrong field did not end with message 64");
    fuzzing::check(!field_value(record_of(lines[answered])).has_value(),
                   "a right field ended the run");
  } else {
    fuzzing::check(outcome.number == 0, "the end of the typed lines gave a diagnostic");
  }
  return 0;
}
