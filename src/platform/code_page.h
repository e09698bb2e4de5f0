// Strict conversions between code page 932 (Shift_JIS) and UTF-8, for file
// names. The terminal's lossy conversions live with the terminal window.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// nullopt when some byte sequence is not code page 932 (a double-byte
// character cut in two, an unassigned code).
std::optional<std::string> cp932_to_utf8(std::string_view text);

// Whether a byte of code page 932 text begins a double-byte character.
constexpr bool is_cp932_lead_byte(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return (value >= 0x81 && value <= 0x9F) || (value >= 0xE0 && value <= 0xFC);
}

// Whether a byte can be the second byte of a double-byte character.
constexpr bool is_cp932_trail_byte(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return (value >= 0x40 && value <= 0x7E) || (value >= 0x80 && value <= 0xFC);
}

// nullopt when the text is not UTF-8 or holds a character code page 932 lacks.
std::optional<std::string> utf8_to_cp932(std::string_view text);

// Takes text in pieces, in order.
class TextSink {
 public:
  virtual void put(std::string_view bytes) = 0;

 protected:
  ~TextSink() = default;
};

// Collects the pieces in one string.
struct StringSink final : TextSink {
  void put(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

// Takes the bytes and drops them.
struct Discard final : TextSink {
  void put(std::string_view) override {}
};

// Whether every byte is ASCII.
bool is_ascii(std::string_view text);

// Whether an ASCII byte is the same character in both sets: true between
// code page 932 and UTF-8, so that ASCII text between them needs no
// converter.
bool ascii_is_shared(const char* from, const char* to);

// The length of the UTF-8 sequence that starts with this byte: 1 for a byte
// that cannot start one, so that a scan always moves on.
std::size_t utf8_sequence_length(unsigned char lead);

// Converts between any two character sets iconv knows. A sequence that
// cannot be read, and a character the target set lacks, become
// `replacement` (already in the target set). NUL bytes of the input convert
// like any other character.
// Returns nullopt only when iconv does not know one of the sets.
std::optional<std::string> convert_lossy(std::string_view text, const char* from, const char* to,
                                         std::string_view replacement);

// The same conversion with a converter of its own, opened once: converting
// then takes no memory from the heap, and the converted text goes to a sink
// in pieces. One conversion at a time.
class LossyConverter {
 public:
  // A null set makes a converter that is not ok.
  LossyConverter(const char* from, const char* to, std::string_view replacement);
  ~LossyConverter();
  LossyConverter(const LossyConverter&) = delete;
  LossyConverter& operator=(const LossyConverter&) = delete;

  // False when iconv does not know one of the sets: convert() then gives
  // nothing.
  bool ok() const;

  void convert(std::string_view text, TextSink& out) const;

  // Converts a part of a text that comes in parts: a sequence cut off at
  // the end of a part that is not the last is not converted but left for
  // the caller to hand in again with what follows it. Returns the number of
  // bytes left so.
  std::size_t convert_part(std::string_view text, bool last, TextSink& out) const;

  // Converts the first character of `text` alone. `length` is the number of
  // its bytes, 0 when the text ends inside it; `converted` is false when it
  // became the replacement (a sequence that cannot be read, one byte of it
  // or a whole UTF-8 sequence, or a character the target set lacks). Meant
  // for sets without shift states.
  struct FirstCharacter {
    std::size_t length = 0;
    bool converted = false;
  };
  FirstCharacter convert_first(std::string_view text, TextSink& out) const;

 private:
  void* cd_;
  bool from_utf8_;
  std::string_view replacement_;
};

}  // namespace platform
