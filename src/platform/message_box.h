// How a message box looks and how it is answered, the same for every text
// window: the terminal draws these lines, and the fake window in tests takes
// answers by the same rule. Drawing and answering take no memory from the
// heap, so that a box can still be shown at the end of a run after a
// processor exception inside the allocator.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text_window.h"

namespace platform {

// Terminal columns that code page 932 text takes: one for an ASCII byte or a
// half-width katakana, two for a double-byte character.
std::size_t display_width(std::string_view cp932);

// The first piece of the text that takes at most `columns` columns (at least
// one character), cut only between characters: a double-byte character is
// never split. Long lines are drawn as such pieces, one after another.
std::string_view first_piece(std::string_view cp932, std::size_t columns);

// Takes the lines of a box, each in pieces of code page 932 text.
class BoxLines {
 public:
  // A piece of the current line.
  virtual void add(std::string_view cp932) = 0;
  virtual void end_line() = 0;

 protected:
  ~BoxLines() = default;
};

// Draws the framed block of a box line by line: the caption in the top
// border, the word for its icon (BoxWords), the text line by line ("\n" or "\r\n"
// between lines), the buttons, the bottom border. The frame is as wide as
// its widest line (at least 48 columns) but never wider than `columns`;
// longer lines go on inside the frame. Blanks at the end of a row are not
// drawn, so that padding never wraps into a row of its own (the text itself
// keeps them).
void draw_message_box(std::string_view caption, std::string_view icon_word, std::string_view text,
                      std::string_view buttons, std::size_t columns, BoxLines& out);

// The words of a box besides its text and the Yes/No words, in code page 932,
// in the language of the program's messages (messages.h).
struct BoxWords {
  std::string error;        // the word for the error icon
  std::string warning;      // the word for the warning icon
  std::string ok_button;    // the button row of an OK box
  std::string press_enter;  // its answer line, before the typed answer
  std::string at_end;       // after that line when the input has ended

  const std::string& icon_word(BoxIcon icon) const {
    return icon == BoxIcon::error ? error : warning;
  }
};

// Looks the words up now: a window keeps them, so that the boxes at the end
// of a run after a processor exception need neither the heap nor the catalog.
BoxWords box_words();

// The words of a Yes/No box besides its text, in code page 932: Japanese on
// a Japanese system (ANSI code page 932), whose end-of-run box is Japanese
// too, else English.
struct YesNoWords {
  std::string_view buttons;    // the button row, the default marked
  std::string_view prompt;     // the answer line, before the typed answer
  std::string_view ask_again;  // the line after an answer that is neither
  std::string_view at_end;     // after the prompt when the input has ended
};
const YesNoWords& yes_no_words(int code_page);

enum class YesNoAnswer { yes, no, unclear };

// A typed answer to a Yes/No box, taken piece by piece in a few bytes of
// memory however long the line: "y" or "yes" in any case is Yes; "n", "no"
// or nothing is No (the default); blanks, tabs and CRs around it do not
// count. Anything else is unclear, and the box asks again.
class YesNoWord {
 public:
  void add(std::string_view typed);
  YesNoAnswer answer() const;

 private:
  char word_[3] = {};
  std::size_t size_ = 0;
  bool word_ended_ = false;  // a blank came after the word
  bool unclear_ = false;
};

// The answer of a whole typed line.
YesNoAnswer yes_no_answer(std::string_view typed);

}  // namespace platform
