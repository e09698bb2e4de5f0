#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// The text cut into pieces of at most `columns` columns, one after another.
std::vector<std::string_view> wrap_to_width(std::string_view cp932, std::size_t columns) {
  std::vector<std::string_view> pieces;
  do {
    pieces.push_back(first_piece(cp932, columns));
    cp932.remove_prefix(pieces.back().size());
  } while (!cp932.empty());
  return pieces;
}

// The lines of a box as strings, without line ends.
std::vector<std::string> draw_message_box(std::string_view caption, BoxIcon icon,
                                          std::string_view text, std::string_view buttons,
                                          std::size_t columns) {
  struct Lines final : BoxLines {
    void add(std::string_view cp932) override { current.append(cp932); }
    void end_line() override {
      lines.push_back(std::move(current));
      current.clear();
    }
    std::vector<std::string> lines;
    std::string current;
  } out;
  draw_message_box(caption, icon == BoxIcon::error ? "Error" : "Warning", text, buttons, columns,
                   out);
  return std::move(out.lines);
}

// 表 in code page 932: two columns, its second byte is a backslash.
constexpr std::string_view kWide = "\x95\x5C";

std::string repeated(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(MessageBox, DisplayWidthCountsDoubleByteCharactersTwice) {
  EXPECT_EQ(display_width(""), 0u);
  EXPECT_EQ(display_width("abc"), 3u);
  EXPECT_EQ(display_width("a\x95\x5C\xB1"), 4u);  // a, 表, half-width ｱ
  EXPECT_EQ(display_width("a\x95"), 2u);          // a lead byte cut off counts once
}

TEST(MessageBox, WrapsBetweenCharactersOnly) {
  struct Case {
    std::string text;
    std::size_t columns;
    std::vector<std::string> pieces;
  };
  const std::string w(kWide);
  const Case cases[] = {
      {"", 5, {""}},
      {"abcdefg", 3, {"abc", "def", "g"}},
      {"abc", 3, {"abc"}},
      {"a" + w + w, 2, {"a", w, w}},  // 表 never split across pieces
      {"ab" + w + "c", 3, {"ab", w + "c"}},
      {w, 1, {w}},  // too narrow for one character: it still comes whole
  };
  for (const Case& c : cases) {
    const std::vector<std::string_view> pieces = wrap_to_width(c.text, c.columns);
    EXPECT_EQ(std::vector<std::string>(pieces.begin(), pieces.end()), c.pieces) << c.text;
  }
}

TEST(MessageBox, FrameKeepsToTheColumnsAndWrapsLongLines) {
  const std::string text = "tixo: severe (29): " + repeated(kWide, 20) + "\r\nshort";
  const std::vector<std::string> box =
      draw_message_box("mapmerge", BoxIcon::error, text, "[ OK ]", 40);
  const std::vector<std::string> expected = {
      "+-- mapmerge ---------------------------",
      "| Error",
      "|",
      "| tixo: severe (29): " + repeated(kWide, 9),
      "| " + repeated(kWide, 11),
      "| short",
      "|",
      "| [ OK ]",
      "+---------------------------------------",
  };
  EXPECT_EQ(box, expected);
  for (const std::string& line : box) EXPECT_LE(display_width(line), 40u) << line;
}

TEST(MessageBox, FrameIsAsWideAsItsWidestLineWhenThereIsRoom) {
  const std::string line(60, 'x');
  const std::vector<std::string> box = draw_message_box("c", BoxIcon::warning, line, "[ OK ]", 80);
  EXPECT_EQ(box.front(), "+-- c " + std::string(56, '-'));
  EXPECT_EQ(box.back(), "+" + std::string(61, '-'));
  EXPECT_EQ(box[1], "| Warning");
  EXPECT_EQ(draw_message_box("c", BoxIcon::warning, "x", "[ OK ]", 80).back().size(), 48u);
}

TEST(MessageBox, CaptionTooWideForTheBorderGoesInsideTheFrame) {
  const std::string caption(50, 'c');
  const std::vector<std::string> box = draw_message_box(caption, BoxIcon::error, "", "[ OK ]", 40);
  EXPECT_EQ(box[0], "+" + std::string(39, '-'));
  EXPECT_EQ(box[1], "| " + std::string(38, 'c'));
  EXPECT_EQ(box[2], "| " + std::string(12, 'c'));
  EXPECT_EQ(box[3], "| Error");
}

// Blanks at the end of a row are not drawn: padding that would wrap makes no
// row of its own, and the frame is as wide as the text without it.
TEST(MessageBox, BlanksAtTheEndOfARowAreNotDrawn) {
  struct Case {
    std::string line;
    std::size_t columns;
    std::vector<std::string> rows;  // the rows the line is drawn as
  };
  const Case cases[] = {
      // A traceback's header: 77 columns and padding, in an 80-column frame.
      {std::string(77, 'h') + "     ", 80, {"| " + std::string(77, 'h')}},
      {"abc   ", 80, {"| abc"}},
      {"      ", 80, {"|"}},
      // Cut at blanks inside the line: the row ends before them.
      {"abcdefghijklmnop     xyz", 20, {"| abcdefghijklmnop", "|    xyz"}},
      {"  ab", 80, {"|   ab"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> box =
        draw_message_box("c", BoxIcon::error, c.line, "[ OK ]  ", c.columns);
    // Caption border, icon word and empty row, then the line's rows, then an
    // empty row, the buttons and the border.
    ASSERT_EQ(box.size(), c.rows.size() + 6) << c.line;
    EXPECT_EQ(std::vector<std::string>(box.begin() + 3, box.end() - 3), c.rows) << c.line;
    EXPECT_EQ(box[box.size() - 2], "| [ OK ]");
    const std::size_t width = std::max<std::size_t>(48, display_width(c.rows[0]));
    EXPECT_EQ(box.back().size(), std::min(width, c.columns)) << c.line;
  }
}

TEST(MessageBox, YesNoAnswers) {
  struct Case {
    const char* typed;
    YesNoAnswer answer;
  };
  const Case cases[] = {
      {"y", YesNoAnswer::yes},        {"YES", YesNoAnswer::yes},
      {" Yes \r", YesNoAnswer::yes},  {"n", YesNoAnswer::no},
      {"No", YesNoAnswer::no},        {"", YesNoAnswer::no},
      {" \t", YesNoAnswer::no},       {"maybe", YesNoAnswer::unclear},
      {"y es", YesNoAnswer::unclear}, {"oui", YesNoAnswer::unclear},
  };
  for (const Case& c : cases) EXPECT_EQ(yes_no_answer(c.typed), c.answer) << c.typed;
}

// An answer read in pieces, as a box reads it, in a few bytes however long
// the line: the same as the whole line.
TEST(MessageBox, YesNoAnswerInPieces) {
  const std::string long_blanks(100000, ' ');
  const struct {
    std::vector<std::string> pieces;
    YesNoAnswer answer;
  } cases[] = {
      {{"y", "es"}, YesNoAnswer::yes},
      {{long_blanks, "Y", long_blanks, "\r"}, YesNoAnswer::yes},
      {{"ye", "s", "s"}, YesNoAnswer::unclear},
      {{"n ", "o"}, YesNoAnswer::unclear},
      {{long_blanks}, YesNoAnswer::no},
      {{"no", long_blanks, "x"}, YesNoAnswer::unclear},
  };
  for (const auto& c : cases) {
    YesNoWord word;
    std::string whole;
    for (const std::string& piece : c.pieces) {
      word.add(piece);
      whole += piece;
    }
    EXPECT_EQ(word.answer(), c.answer) << whole.size();
    EXPECT_EQ(yes_no_answer(whole), c.answer) << whole.size();
  }
}

}  // namespace
}  // namespace platform
