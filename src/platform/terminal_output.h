// The bytes a terminal window writes: gathered in a buffer, converted from
// code page 932 as the terminal shows text, and written whole, going on
// after short writes. For the files of the terminal window.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/terminal_charset.h"

namespace platform {

// Writes all bytes, going on after short writes and interruptions. False when
// the descriptor refuses them.
bool write_all(int fd, std::string_view bytes);

// The bytes for the terminal, gathered in a buffer of fixed size and written
// whenever it is full and at the end. Once a write fails, the rest is
// dropped.
class TerminalOutput final : public TextSink {
 public:
  TerminalOutput(int fd, const TerminalCharset& charset) : fd_(fd), charset_(charset) {}

  // Bytes as they are, in the terminal's set.
  void put(std::string_view bytes) override {
    while (!bytes.empty() && !failed_) {
      const std::size_t piece = std::min(bytes.size(), sizeof buffer_ - used_);
      std::memcpy(buffer_ + used_, bytes.data(), piece);
      used_ += piece;
      bytes.remove_prefix(piece);
      if (used_ == sizeof buffer_) flush();
    }
  }

  // Code page 932 text, as the terminal shows it.
  void put_cp932(std::string_view cp932) { charset_.show_cp932(cp932, *this); }

  void flush() {
    if (!failed_ && used_ > 0 && !write_all(fd_, std::string_view(buffer_, used_))) failed_ = true;
    used_ = 0;
  }
  bool failed() const { return failed_; }

 private:
  int fd_;
  const TerminalCharset& charset_;
  char buffer_[4096];
  std::size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace platform
