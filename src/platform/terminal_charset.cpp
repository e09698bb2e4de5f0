#include "platform/terminal_charset.h"

#include <cstring>

#include "platform/ascii.h"
#include "platform/code_page.h"
#include "platform/fault_signals.h"
#include "platform/unicode_characters.h"

namespace platform {
namespace {

constexpr std::string_view kUtf8Replacement = "\xEF\xBF\xBD";  // U+FFFD

// The name in upper case without '-' and '_', so that "utf-8", "UTF8" and
// "utf_8" compare equal.
std::string normalized_charset_name(std::string_view name) {
  std::string key;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    key += to_ascii_upper(c);
  }
  return key;
}

bool converts(const char* from, const char* to) {
  return LossyConverter(from, to, "?").ok();
}

// NUL, the C0 controls except TAB, and DEL: bytes that a terminal would act on.
bool is_control_byte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && byte != '\t') || byte == 0x7F;
}

// Keeps printable ASCII (and TAB) and replaces every other byte: the last
// resort when iconv cannot do a conversion at all.
void put_printable_ascii(std::string_view text, std::string_view replacement, TextSink& out) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) < 0x80 && !is_control_byte(c)) continue;
    out.put(text.substr(start, i - start));
    out.put(replacement);
    start = i + 1;
  }
  out.put(text.substr(start));
}

}  // namespace

TerminalCharset::Converter::Converter(const char* from, const char* to,
                                      std::string_view replacement)
    : from_(from), to_(to), replacement_(replacement), ascii_as_it_is_(ascii_is_shared(from, to)) {}

const LossyConverter* TerminalCharset::Converter::get() const {
  if (!opened_) {
    // Opening takes memory from the heap, whose lock a processor exception
    // may have left held.
    if (fault_recorded()) return nullptr;
    opened_.emplace(from_, to_, replacement_);
  }
  return opened_->ok() ? &*opened_ : nullptr;
}

void TerminalCharset::Converter::convert(std::string_view text, TextSink& out) const {
  if (ascii_as_it_is_ && is_ascii(text)) {
    out.put(text);
  } else if (const LossyConverter* converter = get()) {
    converter->convert(text, out);
  } else {
    put_printable_ascii(text, replacement_, out);
  }
}

// Each piece that a converter gives is whole characters, so no character is
// split between two.
class TerminalCharset::Through final : public TextSink {
 public:
  Through(const Converter& converter, TextSink& out) : converter_(converter), out_(out) {}
  void put(std::string_view bytes) override { converter_.convert(bytes, out_); }

 private:
  const Converter& converter_;
  TextSink& out_;
};

std::string choose_terminal_charset(const char* codeset) {
  if (codeset == nullptr || *codeset == '\0') return "UTF-8";
  const std::string key = normalized_charset_name(codeset);
  if (key == "UTF8") return "UTF-8";
  if (key == "ANSIX3.41968" || key == "ASCII" || key == "USASCII" || key == "646" ||
      key == "ISO646US") {
    return "UTF-8";
  }
  if (!converts(codeset, "UTF-8") || !converts("UTF-8", codeset)) return "UTF-8";
  return codeset;
}

bool locale_name_gives_utf8(std::string_view locale_name) {
  if (locale_name.empty() || locale_name == "C" || locale_name == "POSIX") return true;
  // A name with a '/' is a path to locale files: only loading it tells.
  if (locale_name.find('/') != std::string_view::npos) return false;
  const std::size_t dot = locale_name.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = locale_name.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  return normalized_charset_name(codeset) == "UTF8";
}

TerminalCharset::TerminalCharset(std::string charset, bool open_now)
    : name_(std::move(charset)),
      utf8_(name_ == "UTF-8"),
      cp932_to_utf8_("CP932", "UTF-8", utf8_ ? kUtf8Replacement : "?"),
      utf8_to_cp932_("UTF-8", "CP932", "?"),
      utf8_to_terminal_("UTF-8", name_.c_str(), "?"),
      terminal_to_utf8_(name_.c_str(), "UTF-8", "?") {
  if (!open_now) return;
  for (const Converter* converter : {&cp932_to_utf8_, &utf8_to_cp932_}) (void)converter->get();
  if (utf8_) return;
  for (const Converter* converter : {&utf8_to_terminal_, &terminal_to_utf8_})
    (void)converter->get();
}

void TerminalCharset::show_cp932(std::string_view cp932, TextSink& out) const {
  const std::string_view replacement = this->replacement();
  Through to_terminal(utf8_to_terminal_, out);
  TextSink& utf8_out = utf8_ ? out : to_terminal;
  // Control bytes never belong to a double-byte character (second bytes are
  // 0x40 and up), so the text is cut at them and each piece converted alone.
  std::size_t start = 0;
  const auto convert_piece = [&](std::size_t end) {
    if (end > start) cp932_to_utf8_.convert(cp932.substr(start, end - start), utf8_out);
  };
  for (std::size_t i = 0; i < cp932.size(); ++i) {
    if (!is_control_byte(cp932[i])) continue;
    convert_piece(i);
    // The replacement character, as the terminal shows it.
    utf8_out.put(replacement);
    start = i + 1;
  }
  convert_piece(cp932.size());
}

void TerminalCharset::typed_to_cp932(std::string_view bytes, TextSink& out) const {
  // Through UTF-8, so that a character code page 932 lacks becomes one "?"
  // whatever the number of its bytes.
  Through to_cp932(utf8_to_cp932_, out);
  if (utf8_) {
    to_cp932.put(bytes);
  } else {
    terminal_to_utf8_.convert(bytes, to_cp932);
  }
}

void TerminalCharset::TypedLine::convert(std::string_view bytes, bool last) {
  // Through UTF-8, as typed_to_cp932 does; only the first conversion can
  // meet a character cut between two parts.
  Through to_cp932(charset_.utf8_to_cp932_, out_);
  const Converter& first = charset_.utf8_ ? charset_.utf8_to_cp932_ : charset_.terminal_to_utf8_;
  TextSink& first_out = charset_.utf8_ ? out_ : to_cp932;
  const LossyConverter* converter = is_ascii(bytes) ? nullptr : first.get();
  if (converter == nullptr) {
    first.convert(bytes, first_out);
    held_size_ = 0;
    return;
  }
  const std::size_t left = converter->convert_part(bytes, last, first_out);
  if (left > sizeof held_) {
    // Longer than any character: no character of this set, then.
    converter->convert_part(bytes.substr(bytes.size() - left), true, first_out);
    return;
  }
  std::memmove(held_, bytes.data() + bytes.size() - left, left);
  held_size_ = left;
}

void TerminalCharset::TypedLine::add(std::string_view bytes) {
  // A character cut off at the end of the part before: completed byte by
  // byte from this part.
  while (held_size_ > 0 && !bytes.empty()) {
    char joined[sizeof held_ + 1];
    std::memcpy(joined, held_, held_size_);
    joined[held_size_] = bytes.front();
    bytes.remove_prefix(1);
    convert(std::string_view(joined, held_size_ + 1), false);
  }
  if (!bytes.empty()) convert(bytes, false);
}

void TerminalCharset::TypedLine::finish() {
  const std::size_t held = held_size_;
  held_size_ = 0;
  if (held > 0) convert(std::string_view(held_, held), true);
}

namespace {

// The columns of UTF-8 text converted from one typed character (a few
// bytes), and whether all of it can be shown.
class MeasuredCharacter final : public TextSink {
 public:
  void put(std::string_view utf8) override {
    while (!utf8.empty()) {
      const Utf8Character character = first_utf8_character(utf8);
      if (character.length == 0 || !character.valid || is_control_character(character.code_point)) {
        shown_ = false;
        return;
      }
      columns_ += terminal_columns(character.code_point);
      utf8.remove_prefix(character.length);
    }
  }
  TypedCharacter of(std::size_t length) const {
    return shown_ ? TypedCharacter{length, columns_, true} : TypedCharacter{length, 1, false};
  }

 private:
  std::size_t columns_ = 0;
  bool shown_ = true;
};

}  // namespace

TypedCharacter TerminalCharset::first_character(std::string_view bytes) const {
  MeasuredCharacter measured;
  if (utf8_) {
    const Utf8Character character = first_utf8_character(bytes);
    if (character.length == 0) return {};
    if (!character.valid) return {character.length, 1, false};
    measured.put(bytes.substr(0, character.length));
    return measured.of(character.length);
  }
  const LossyConverter* converter = terminal_to_utf8_.get();
  if (converter == nullptr) {
    // The set cannot be read: every byte is a character of its own, shown
    // when it is printable ASCII.
    const auto byte = static_cast<unsigned char>(bytes[0]);
    return {1, 1, byte >= 0x20 && byte < 0x7F};
  }
  const LossyConverter::FirstCharacter first = converter->convert_first(bytes, measured);
  if (first.length == 0) return {};
  if (!first.converted) return {first.length, 1, false};
  return measured.of(first.length);
}

std::string_view TerminalCharset::replacement() const {
  return utf8_ ? kUtf8Replacement : "?";
}

std::string TerminalCharset::to_cp932(std::string_view bytes) const {
  StringSink out;
  typed_to_cp932(bytes, out);
  return std::move(out.text);
}

std::string TerminalCharset::from_utf8(std::string_view utf8) const {
  if (utf8_) return std::string(utf8);
  StringSink out;
  utf8_to_terminal_.convert(utf8, out);
  return std::move(out.text);
}

}  // namespace platform
