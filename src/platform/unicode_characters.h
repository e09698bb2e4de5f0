// Unicode characters as a terminal takes them: their UTF-8 form, and the
// columns they take on its screen.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

struct Utf8Character {
  // Bytes of the character; 0 when the text ends inside it.
  std::size_t length = 0;
  char32_t code_point = 0;
  // False when the first byte begins no UTF-8 character (an overlong form,
  // a surrogate, a byte that cannot start one, a sequence broken off by
  // another byte): `length` is then 1.
  bool valid = false;
};

// The character at the start of `text`.
Utf8Character first_utf8_character(std::string_view text);

// True for the characters a terminal acts on instead of showing them: the
// C0 controls, DEL and the C1 controls.
bool is_control_character(char32_t code_point);

// The columns a terminal shows the character in: 2 for a wide one (kanji,
// kana, hangul and the other East Asian wide and full-width characters, most
// emoji), 0 for a mark that combines with the character before it, 1 for
// any other.
std::size_t terminal_columns(char32_t code_point);

}  // namespace platform
