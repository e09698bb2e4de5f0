#include "platform/message_box.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/code_page.h"
#include "platform/environment.h"
#include "platform/messages.h"

namespace platform {
namespace {

constexpr std::size_t kMinBoxWidth = 48;
// Narrower than this, a frame cannot hold a button row readably; a terminal
// that reports less still gets a box of this width.
constexpr std::size_t kMinColumns = 20;

// Bytes of the character at the start of `text`: two for a lead byte with a
// byte after it, else one.
std::size_t character_size(std::string_view text) {
  return is_cp932_lead_byte(text[0]) && text.size() > 1 ? 2 : 1;
}

// The first line of a box text, up to "\r\n" or "\n"; `rest` gets what
// follows its line end. A line end at the very end does not start another
// line: `rest` is then empty and `more` false.
std::string_view first_line(std::string_view text, std::string_view& rest, bool& more) {
  const std::size_t lf = text.find('\n');
  std::string_view line = text.substr(0, lf);
  if (lf != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
  rest = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
  more = !rest.empty();
  return line;
}

// The text without the blanks at its end. The second byte of a double-byte
// character is never 0x20, so the bytes can be read from the end.
std::string_view without_trailing_blanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return text.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

// Calls `take` with each line of a box text.
template <typename Take>
void for_each_line(std::string_view text, Take take) {
  bool more = !text.empty();
  while (more) {
    std::string_view rest;
    take(first_line(text, rest, more));
    text = rest;
  }
}

// `count` dashes, in pieces of a fixed run.
void add_dashes(BoxLines& out, std::size_t count) {
  static constexpr std::string_view dashes =
      "----------------------------------------------------------------";
  while (count > 0) {
    const std::size_t piece = std::min(count, dashes.size());
    out.add(dashes.substr(0, piece));
    count -= piece;
  }
}

void border(BoxLines& out, std::size_t width) {
  out.add("+");
  add_dashes(out, width - 1);
  out.end_line();
}

// "| " and the line, wrapped to the frame; an empty row is a bare "|".
void add_framed(BoxLines& out, std::string_view line, std::size_t width) {
  line = without_trailing_blanks(line);
  do {
    const std::string_view piece = first_piece(line, width - 2);
    const std::string_view shown = without_trailing_blanks(piece);
    out.add(shown.empty() ? "|" : "| ");
    out.add(shown);
    out.end_line();
    line.remove_prefix(piece.size());
  } while (!line.empty());
}

void add_line(BoxLines& out, std::string_view line) {
  out.add(line);
  out.end_line();
}

bool is_answer_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

}  // namespace

std::size_t display_width(std::string_view cp932) {
  std::size_t width = 0;
  while (!cp932.empty()) {
    const std::size_t size = character_size(cp932);
    width += size;
    cp932.remove_prefix(size);
  }
  return width;
}

std::string_view first_piece(std::string_view cp932, std::size_t columns) {
  std::size_t bytes = 0;
  std::size_t width = 0;
  while (bytes < cp932.size()) {
    const std::size_t size = character_size(cp932.substr(bytes));
    if (width + size > columns && bytes > 0) break;
    bytes += size;
    width += size;
  }
  return cp932.substr(0, bytes);
}

void draw_message_box(std::string_view caption, std::string_view icon_word, std::string_view text,
                      std::string_view buttons, std::size_t columns, BoxLines& out) {
  const std::size_t caption_width = display_width(caption);
  std::size_t width = std::max(kMinBoxWidth, caption_width + 8);
  for_each_line(text, [&width](std::string_view line) {
    width = std::max(width, display_width(without_trailing_blanks(line)) + 2);
  });
  width = std::min(width, std::max(columns, kMinColumns));

  if (caption.empty()) {
    border(out, width);
  } else if (caption_width + 8 <= width) {
    out.add("+-- ");
    out.add(caption);
    out.add(" ");
    add_dashes(out, width - 5 - caption_width);
    out.end_line();
  } else {
    // A caption too long for the border: the border, then the caption
    // inside the frame like a line of text.
    border(out, width);
    add_framed(out, caption, width);
  }
  add_framed(out, icon_word, width);
  if (!text.empty()) {
    add_line(out, "|");
    for_each_line(text, [&out, width](std::string_view line) { add_framed(out, line, width); });
  }
  add_line(out, "|");
  add_framed(out, buttons, width);
  border(out, width);
}

namespace {

// A message in code page 932, for a window that shows that code page; the
// English text when the catalog's cannot be converted.
std::string cp932_message(const char* english) {
  return utf8_to_cp932(tr(english)).value_or(english);
}

}  // namespace

BoxWords box_words() {
  return {
      // TRANSLATORS: the word for the icon of a message box that shows an
      // error, drawn under its caption.
      cp932_message(tr_noop("Error")),
      // TRANSLATORS: the word for the icon of a message box that warns, as
      // the box at the end of every run does.
      cp932_message(tr_noop("Warning")),
      // TRANSLATORS: the button row of a message box that only tells.
      cp932_message(tr_noop("[ OK ]")),
      cp932_message(tr_noop("Press Enter: ")),
      // TRANSLATORS: shown after "Press Enter: " when nothing more can be
      // typed (standard input has ended).
      cp932_message(tr_noop("(end of input)")),
  };
}

const YesNoWords& yes_no_words(int code_page) {
  static constexpr YesNoWords english = {
      "[ Yes ]  [ No ] (default)",
      "Yes or No? [y/N]: ",
      "Please answer y (Yes) or n (No).",
      "(end of input: No)",
  };
  static constexpr YesNoWords japanese = {
      // "[ はい(Y) ]  [ いいえ(N) ] (既定)"
      "[ \x82\xCD\x82\xA2(Y) ]  [ \x82\xA2\x82\xA2\x82\xA6(N) ] (\x8A\xF9\x92\xE8)",
      // "はい/いいえ? [y/N]: "
      "\x82\xCD\x82\xA2/\x82\xA2\x82\xA2\x82\xA6? [y/N]: ",
      // "y (はい) か n (いいえ) で答えてください。"
      "y (\x82\xCD\x82\xA2) \x82\xA9 n (\x82\xA2\x82\xA2\x82\xA6) \x82\xC5\x93\x9A\x82\xA6\x82\xC4"
      "\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42",
      // "(入力の終わり: いいえ)"
      "(\x93\xFC\x97\xCD\x82\xCC\x8FI\x82\xED\x82\xE8: \x82\xA2\x82\xA2\x82\xA6)",
  };
  return code_page == japanese_code_page ? japanese : english;
}

void YesNoWord::add(std::string_view typed) {
  for (const char c : typed) {
    if (is_answer_blank(c)) {
      if (size_ > 0) word_ended_ = true;
    } else if (word_ended_ || size_ == sizeof word_) {
      // A second word, or a word longer than "yes".
      unclear_ = true;
    } else {
      word_[size_++] = c;
    }
  }
}

YesNoAnswer YesNoWord::answer() const {
  if (unclear_) return YesNoAnswer::unclear;
  const std::string_view word(word_, size_);
  const auto is = [word](std::string_view w) { return equal_ignoring_ascii_case(word, w); };
  if (is("y") || is("yes")) return YesNoAnswer::yes;
  if (word.empty() || is("n") || is("no")) return YesNoAnswer::no;
  return YesNoAnswer::unclear;
}

YesNoAnswer yes_no_answer(std::string_view typed) {
  YesNoWord word;
  word.add(typed);
  return word.answer();
}

}  // namespace platform
