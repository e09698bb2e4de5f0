#include "platform/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/text_window.h"

namespace platform {
namespace {

using Outcome = LineEditor::Outcome;

// 統合ソ表 in Shift_JIS: the second bytes of ソ and 表 are 0x5C, and the
// terminal driver's Backspace leaves 0x95 before the x.
constexpr std::string_view kSjisName = "\x93\x9D\x8D\x87\x83\x5C\x95\x5C";
constexpr std::string_view kSjisKept = "\x93\x9D\x8D\x87\x83\x5C";
// The same in EUC-JP.
constexpr std::string_view kEucName = "\xC5\xFD\xB9\xE7\xA5\xBD\xC9\xBD";
constexpr std::string_view kEucKept = "\xC5\xFD\xB9\xE7\xA5\xBD";

// What one run of typed bytes gives on an 80-column terminal, the line
// starting after no prompt.
struct Case {
  const char* what;
  const char* charset;
  std::string typed;
  std::string line;
  std::string echo;
  Outcome outcome = Outcome::line_ended;
};

std::string operator+(std::string_view a, std::string_view b) {
  return std::string(a) + std::string(b);
}

TEST(LineEditor, KeysTable) {
  const Case cases[] = {
      {"Backspace erases a whole UTF-8 character", "UTF-8", "統合ソ表\x7fx\n", "統合ソx",
       "統合ソ表\x1b[2D\x1b[Jx\n"},
      {"Ctrl-H is Backspace too", "UTF-8", "ab\bc\n", "ac", "ab\x1b[1D\x1b[Jc\n"},
      {"Backspace on an empty line does nothing", "UTF-8", "\177\177a\n", "a", "a\n"},
      {"Backspace erases a whole Shift_JIS character", "SHIFT_JIS", kSjisName + "\x7fx\n",
       kSjisKept + "x", kSjisName + "\x1b[2D\x1b[Jx\n"},
      {"the same in code page 932", "CP932", kSjisName + "\x7fx\n", kSjisKept + "x",
       kSjisName + "\x1b[2D\x1b[Jx\n"},
      {"a half-width katakana takes one column", "SHIFT_JIS", "\xB1\x7f\n", "",
       "\xB1\x1b[1D\x1b[J\n"},
      {"Backspace erases a whole EUC-JP character", "EUC-JP", kEucName + "\x7fx\n", kEucKept + "x",
       kEucName + "\x1b[2D\x1b[Jx\n"},
      {"EUC-JP half-width katakana: two bytes, one column", "EUC-JP", "\x8E\xB1\x7f\n", "",
       "\x8E\xB1\x1b[1D\x1b[J\n"},
      {"a single-byte set", "ISO-8859-1", "\xE9\xE9\x7f\n", "\xE9", "\xE9\xE9\x1b[1D\x1b[J\n"},
      {"Ctrl-U erases the line", "UTF-8", "abc表\x15z\n", "z", "abc表\x1b[5D\x1b[Jz\n"},
      {"Ctrl-W erases the last word and the blanks after it", "UTF-8", "cd 統合 ソ表  \x17\n",
       "cd 統合 ", "cd 統合 ソ表  \x1b[6D\x1b[J\n"},
      {"Ctrl-W twice", "UTF-8", "a b c\x17\x17\n", "a ", "a b c\x1b[1D\x1b[J\x1b[2D\x1b[J\n"},
      {"cursor keys, function keys and Alt-x leave nothing", "UTF-8",
       "a\x1b[Db\x1bOAc\x1b[1;5Cd\033xe\x1b[200~f\n", "abcdef", "abcdef\n"},
      {"an escape sequence broken off by Enter", "UTF-8", "a\x1b[1\n", "a", "a\n"},
      {"other control bytes are taken and shown as ^X", "UTF-8", "a\tb\x01\n", "a\tb\x01",
       "a^Ib^A\n"},
      {"a ^X takes two columns", "UTF-8", "a\x01\x7f\n", "a", "a^A\x1b[2D\x1b[J\n"},
      {"a byte that is no character is shown as the replacement", "UTF-8", "a\377b\x7f\x7f\n", "a",
       "a\uFFFDb\x1b[1D\x1b[J\x1b[1D\x1b[J\n"},
      {"a character cut off by Enter", "UTF-8", "\xE8\xA1\n", "\xE8\xA1", "\uFFFD\n"},
      {"a Shift_JIS lead byte before Enter", "SHIFT_JIS", "a\x95\n", "a\x95", "a?\n"},
      {"a combining mark is erased with its character", "UTF-8", "ae\u0301\x7f\n", "a",
       "ae\u0301\x1b[1D\x1b[J\n"},
      {"CR ends the line too", "UTF-8", "ok\r", "ok", "ok\n"},
      {"Ctrl-D after text does nothing", "UTF-8", "ab\004c\n", "abc", "abc\n"},
      {"Ctrl-D on an empty line ends the input", "UTF-8", "\x04", "", "", Outcome::input_ended},
      {"Ctrl-D after text erased ends the input", "UTF-8", "x\x7f\x04", "", "x\x1b[1D\x1b[J",
       Outcome::input_ended},
  };
  for (const Case& c : cases) {
    TerminalCharset charset(c.charset);
    LineEditor editor(charset);
    editor.start("", longest_line);
    StringSink line;
    StringSink echo;
    const LineEditor::Step step = editor.take(c.typed, 80, line, echo);
    EXPECT_EQ(step.outcome, c.outcome) << c.what;
    EXPECT_EQ(step.used, c.typed.size()) << c.what;
    EXPECT_EQ(line.text, c.line) << c.what;
    EXPECT_EQ(echo.text, c.echo) << c.what;
  }
}

// Lines that wrap at the terminal's width: each erase goes back to where
// the erased character began.
TEST(LineEditor, ErasesOverTheWrappingOfTheLine) {
  struct WrapCase {
    const char* what;
    std::size_t columns;
    std::string_view prompt;
    std::string typed;
    std::string echo;
  };
  const WrapCase cases[] = {
      // 表 at columns 5 and 7; the third does not fit in column 9 and goes
      // to the next screen line.
      {"a double-width character moved to the next screen line", 10, "Yes? ", "表表表\x7f\x7f",
       "表表表\x1b[1A\x1b[7C\x1b[J\x1b[2D\x1b[J"},
      {"after the last column the cursor stays on the full screen line", 4, "", "abcd\x7f",
       "abcd\x1b[J"},
      {"back to the start of a screen line, then into the line above", 4, "", "abcde\x7f\x7f",
       "abcde\x1b[1D\x1b[J\x1b[1A\x1b[3C\x1b[J"},
      {"Ctrl-U over three screen lines", 4, "> ", "abcdefgh\x15", "abcdefgh\x1b[2A\x1b[J"},
      // ^A takes columns 3 and 4: the terminal wraps it between its two.
      {"a ^X is not moved to the next screen line", 4, "", "abc\x01\x7f",
       "abc^A\x1b[1A\x1b[2C\x1b[J"},
  };
  for (const WrapCase& c : cases) {
    TerminalCharset charset("UTF-8");
    LineEditor editor(charset);
    editor.start(c.prompt, longest_line);
    StringSink line;
    StringSink echo;
    editor.take(c.typed, c.columns, line, echo);
    EXPECT_EQ(echo.text, c.echo) << c.what;
  }
}

TEST(LineEditor, ResizedTerminalMidLine) {
  TerminalCharset charset("UTF-8");
  LineEditor editor(charset);
  editor.start("", longest_line);
  StringSink line;
  StringSink echo;
  editor.take("abcdef", 80, line, echo);
  // Now 4 columns wide: the line takes two screen lines, and erasing the f
  // (column 5, the second screen line's second) goes back one column.
  echo.text.clear();
  editor.take("\x7fg\n", 4, line, echo);
  EXPECT_EQ(echo.text, "\x1b[1D\x1b[Jg\n");
  EXPECT_EQ(line.text, "abcdeg");
}

// A paste: many bytes at once, a line feed among them. The editor stops
// after the line feed; the rest is the next line's.
TEST(LineEditor, PastedTextEndsAtItsLineFeed) {
  TerminalCharset charset("UTF-8");
  LineEditor editor(charset);
  const std::string pasted = "first 表\nsecond\x7f\x7f";
  std::string_view typed = pasted;
  StringSink line;
  StringSink echo;
  editor.start("", longest_line);
  LineEditor::Step step = editor.take(typed, 80, line, echo);
  EXPECT_EQ(step.outcome, Outcome::line_ended);
  EXPECT_EQ(line.text, "first 表");
  typed.remove_prefix(step.used);
  line.text.clear();
  editor.start("", longest_line);
  step = editor.take(typed, 80, line, echo);
  EXPECT_EQ(step.outcome, Outcome::editing);
  EXPECT_EQ(step.used, typed.size());
  step = editor.take("x\n", 80, line, echo);
  EXPECT_EQ(line.text, "secox");
}

// A character typed in two reads (a slow terminal, or a paste cut by the
// read's size) is one character all the same.
TEST(LineEditor, CharacterSplitBetweenReads) {
  TerminalCharset charset("SHIFT_JIS");
  LineEditor editor(charset);
  editor.start("", longest_line);
  StringSink line;
  StringSink echo;
  editor.take("\x95", 80, line, echo);
  EXPECT_EQ(echo.text, "");
  editor.take("\x5C\x7f\n", 80, line, echo);
  EXPECT_EQ(echo.text, "\x95\x5C\x1b[2D\x1b[J\n");
  EXPECT_EQ(line.text, "");
}

TEST(LineEditor, RedrawShowsThePromptAndTheLineAgain) {
  TerminalCharset charset("UTF-8");
  LineEditor editor(charset);
  editor.start("Yes? ", longest_line);
  StringSink line;
  StringSink echo;
  editor.take("ab\x01表", 80, line, echo);
  echo.text.clear();
  editor.redraw(echo);
  EXPECT_EQ(echo.text, "\r\x1b[KYes? ab^A表");
}

// A line at its limit ends there; the typing goes on in the next line.
TEST(LineEditor, LineAtItsLimitEndsThere) {
  TerminalCharset charset("UTF-8");
  LineEditor editor(charset);
  StringSink line;
  StringSink echo;
  editor.start("", 4);
  const std::string typed = "abcdef\n";
  const LineEditor::Step step = editor.take(typed, 80, line, echo);
  EXPECT_EQ(step.outcome, Outcome::line_ended);
  EXPECT_EQ(line.text, "abcd");
  line.text.clear();
  editor.start("", 4);
  editor.take(std::string_view(typed).substr(step.used), 80, line, echo);
  EXPECT_EQ(line.text, "ef");
}

// A line longer than the editor holds is handed on as it grows; Backspace
// erases only what is still held.
TEST(LineEditor, LongLineIsHandedOnAsItGrows) {
  TerminalCharset charset("UTF-8");
  LineEditor editor(charset);
  StringSink line;
  StringSink echo;
  editor.start("", longest_line);
  const std::size_t typed_length = LineEditor::capacity + 10;
  editor.take(std::string(typed_length, 'a'), 80, line, echo);
  EXPECT_FALSE(line.text.empty());
  EXPECT_LT(line.text.size(), typed_length);
  editor.take(std::string(20, '\x7f') + "\n", 80, line, echo);
  EXPECT_EQ(line.text, std::string(line.text.size(), 'a'));
  EXPECT_GT(line.text.size(), typed_length - 20);
}

TEST(LineEditor, EndHandsOnWhatWasTyped) {
  TerminalCharset charset("SHIFT_JIS");
  LineEditor editor(charset);
  StringSink line;
  StringSink echo;
  editor.start("", longest_line);
  EXPECT_FALSE(editor.end(line));
  editor.start("", longest_line);
  editor.take("ab\x95", 80, line, echo);
  EXPECT_TRUE(editor.end(line));
  EXPECT_EQ(line.text, "ab\x95");
}

}  // namespace
}  // namespace platform
