// A file whose bytes are handed out in pieces of sizes the fuzzer chose, as a
// pipe or a slow device delivers them: each read returns at most the next
// piece size (at least one byte), whatever the request was.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace fuzzing {

class PiecesFile final : public platform::File {
 public:
  // Piece sizes are used in turn, from the first again after the last; no
  // sizes means one read for everything requested.
  PiecesFile(std::string bytes, std::vector<std::size_t> piece_sizes, bool disk_file)
      : bytes_(std::move(bytes)), piece_sizes_(std::move(piece_sizes)), disk_file_(disk_file) {}

  platform::ReadResult read(std::span<char> into) override {
    std::size_t count = std::min(into.size(), bytes_.size() - position_);
    if (!piece_sizes_.empty()) {
      count = std::min(count, std::max<std::size_t>(1, piece_sizes_[next_piece_]));
      next_piece_ = (next_piece_ + 1) % piece_sizes_.size();
    }
    if (count > 0) std::memcpy(into.data(), bytes_.data() + position_, count);
    position_ += count;
    ++reads_;
    return {count, {}};
  }
  platform::FileError write(std::string_view) override {
    return {platform::FileErrorKind::access_denied, 0};
  }
  platform::FileError truncate_here() override {
    return {platform::FileErrorKind::access_denied, 0};
  }
  bool is_disk_file() const override { return disk_file_; }
  platform::FileIdentity identity() const override { return {0xF022, 1}; }
  platform::FileError close() override { return {}; }

  std::size_t reads() const { return reads_; }

 private:
  std::string bytes_;
  std::vector<std::size_t> piece_sizes_;
  bool disk_file_;
  std::size_t position_ = 0;
  std::size_t next_piece_ = 0;
  std::size_t reads_ = 0;
};

}  // namespace fuzzing
