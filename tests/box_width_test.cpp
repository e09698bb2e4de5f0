// End-to-end runs that draw a diagnostic box on standard output at a given
// terminal width: every line of the window fits, wrapped lines never split a
// character nor end in blanks (the traceback's padded rows would wrap into
// rows of blanks), and the box holds the diagnostic's text as logged (with
// the words for the operator below its line).
#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "expected_output.h"
#include "run_checks.h"
#include "scripted_run.h"

namespace e2e {
namespace {

// Terminal columns of UTF-8 text: two for East Asian wide characters, else
// one.
std::size_t columns_of(const std::string& utf8) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    const std::size_t size = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    char32_t code = size == 1 ? byte : byte & (0x7F >> size);
    for (std::size_t k = 1; k < size && i + k < utf8.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
                      (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                      (code >= 0xFF00 && code <= 0xFF60) || (code >= 0xFFE0 && code <= 0xFFE6);
    columns += wide ? 2 : 1;
    i += size;
  }
  return columns;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The text inside each box of the window, its lines put together again
// without line ends: "| " or "|" taken off, the Error line and the buttons
// left out.
std::vector<std::string> box_texts(const std::vector<std::string>& window) {
  std::vector<std::string> texts;
  bool inside = false;
  std::string text;
  for (const std::string& line : window) {
    if (line.starts_with("+-") && !inside) {
      inside = true;
      text.clear();
    } else if (line.starts_with("+-")) {
      inside = false;
      texts.push_back(text);
    } else if (inside && line != "| Error" && line != "| Warning" && !line.starts_with("| [ ")) {
      text += line.substr(line.starts_with("| ") ? 2 : 1);
    }
  }
  return texts;
}

// The text without line ends and blanks: a box drops the blanks at the end
// of its rows, so only the rest is compared.
std::string without_line_ends_and_blanks(std::string text) {
  std::erase(text, '\r');
  std::erase(text, '\n');
  std::erase(text, ' ');
  return text;
}

struct Width {
  const char* columns;
  std::size_t width;
};

class e2eBoxWidth : public ::testing::TestWithParam<Width> {};

TEST_P(e2eBoxWidth, DiagnosticBoxFitsAndLogsTheSameText) {
  const std::size_t width = GetParam().width;
  // A Japanese measurement name: its double-width characters meet the frame.
  const std::string name = cp932("表計測表計測");
  ScriptedRun run;
  run.answers({"1", "1", "out", name});
  const RunResult shown = run.run({.stack_trace = true,
                                   .display_diagnostics = true,
                                   .environment = {std::string("COLUMNS=") + GetParam().columns}});
  ASSERT_EQ(shown.exit_status, 1);
  const std::string line =
      logged_diagnostic(29, "file not found", 7, "d:\\data\\map\\" + name + ".txt");
  ASSERT_TRUE(shown.diag.starts_with(line.substr(0, line.size() - 2))) << shown.diag;

  const std::vector<std::string> window = lines_of(shown.window);
  bool full_width = false;
  for (const std::string& line : window) {
    // Plain lines (the prompts, the line after No) are the terminal's to wrap.
    if (!line.starts_with("+") && !line.starts_with("|")) continue;
    EXPECT_LE(columns_of(line), width) << line;
    EXPECT_EQ(line.find("\xEF\xBF\xBD"), std::string::npos) << "a character split: " << line;
    EXPECT_FALSE(line.ends_with(' ')) << "a row ends in blanks: '" << line << "'";
    if (line.starts_with("+-") && columns_of(line) == width) full_width = true;
  }
  EXPECT_TRUE(full_width) << "the traceback is wider than the terminal: its box should be too\n"
                          << shown.window;
  // The diagnostic box holds the logged text, only wrapped: its line first
  // and its traceback last, with the words for the operator between them.
  const std::size_t line_end = shown.diag.find('\n') + 1;
  const std::string logged_line = without_line_ends_and_blanks(shown.diag.substr(0, line_end));
  const std::string logged_rest = without_line_ends_and_blanks(shown.diag.substr(line_end));
  ASSERT_FALSE(logged_rest.empty()) << shown.diag;
  bool found = false;
  for (const std::string& text : box_texts(window)) {
    const std::string boxed = without_line_ends_and_blanks(cp932(text));
    if (boxed.starts_with(logged_line) && boxed.ends_with(logged_rest)) found = true;
  }
  EXPECT_TRUE(found) << shown.window;
}

INSTANTIATE_TEST_SUITE_P(Terminal, e2eBoxWidth, ::testing::Values(Width{"40", 40}, Width{"80", 80}),
                         [](const ::testing::TestParamInfo<Width>& info) {
                           return std::string("Columns") + info.param.columns;
                         });

}  // namespace
}  // namespace e2e
