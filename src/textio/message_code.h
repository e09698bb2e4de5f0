// Message codes: the severity in the top two bits, the message number in the
// low 16 bits. Every failure of mapmerge is severe; the code 0 is success,
// "no failure".
#pragma once

#include <cstdint>

namespace textio {

class [[nodiscard]] MessageCode {
 public:
  // Success: no failure.
  constexpr MessageCode() = default;
  constexpr explicit MessageCode(std::uint32_t bits) : bits_(bits) {}

  // True for a failure.
  constexpr explicit operator bool() const { return bits_ != 0; }
  constexpr std::uint32_t bits() const { return bits_; }
  // The message number, shown as a signed 16-bit number.
  constexpr int number() const {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bits_ & 0xFFFFu));
  }
  // 0 success, 1 information, 2 error, 3 severe.
  constexpr unsigned severity() const { return bits_ >> 30; }

  friend constexpr bool operator==(MessageCode, MessageCode) = default;

 private:
  std::uint32_t bits_ = 0;
};

constexpr MessageCode severe(std::uint16_t number) {
  return MessageCode(0xC0000000u | number);
}

namespace msg {
inline constexpr MessageCode permission_denied = severe(9);
inline constexpr MessageCode cannot_overwrite = severe(10);
inline constexpr MessageCode record_too_long = severe(22);
inline constexpr MessageCode end_of_file = severe(24);
inline constexpr MessageCode close_error = severe(28);
inline constexpr MessageCode file_not_found = severe(29);
inline constexpr MessageCode open_failure = severe(30);
inline constexpr MessageCode write_error = severe(38);
inline constexpr MessageCode read_error = severe(39);
inline constexpr MessageCode out_of_memory = severe(41);
inline constexpr MessageCode no_such_device = severe(42);
inline constexpr MessageCode file_name_error = severe(43);
inline constexpr MessageCode keyword_value_error = severe(45);
inline constexpr MessageCode write_to_readonly = severe(47);
inline constexpr MessageCode syntax_error = severe(59);
inline constexpr MessageCode conversion_error = severe(64);
// Processor exceptions raised on the dialog thread, one row per kind.
inline constexpr MessageCode access_violation = severe(150);
inline constexpr MessageCode stack_overflow = severe(151);
inline constexpr MessageCode integer_divide_by_zero = severe(152);
inline constexpr MessageCode floating_point_exception = severe(153);
inline constexpr MessageCode illegal_instruction = severe(154);
inline constexpr MessageCode bus_error = severe(155);
inline constexpr MessageCode array_bounds = severe(161);
inline constexpr MessageCode flawed_processor = severe(201);
}  // namespace msg

}  // namespace textio
