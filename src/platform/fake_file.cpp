/*
 * A file handle over shared FakeFileData that behaves like a host handle. Reads and writes move a
 * position of the handle's own over the shared bytes, and each operation first uses up any failure
 * injected for it. The open counts on the data record the live read-write and locked read-only
 * handles, so that the file system can refuse conflicting opens. Release runs once, at close or in
 * the destructor, whichever comes first.
 */
#include "platform/fake_file.h"

#include <algorithm>
#include <cerrno>

namespace platform {
namespace {

class FakeFile final : public File {
 public:
  FakeFile(std::shared_ptr<FakeFileData> data, Access access)
      : data_(std::move(data)), access_(access) {
    // Only these two kinds of access are counted. Other kinds, such as read_only_no_lock and
    // append_only, leave the counts alone.
    if (access_ == Access::read_write) ++data_->read_write_opens;
    if (access_ == Access::read_only) ++data_->read_only_opens;
  }
  // Reading only, with a lock or without.
  bool reads_only() const {
    return access_ == Access::read_only || access_ == Access::read_only_no_lock;
  }
  ~FakeFile() override { release(); }
  FakeFile(const FakeFile&) = delete;
  FakeFile& operator=(const FakeFile&) = delete;

  ReadResult read(std::span<char> into) override {
    if (FileError error = data_->take_failure(FakeFileOperation::read)) {
      return ReadResult{0, error};
    }
    if (access_ == Access::append_only) return ReadResult{0, FileError::from_errno(EBADF)};
    const std::string& bytes = data_->bytes;
    std::size_t count = into.size();
    if (data_->read_size != 0) count = std::min(count, data_->read_size);
    // A pipe read stops at the end of the piece that holds position_. For example, with pieces
    // ending at 3 and 7 and position 3, upper_bound finds 7, so at most 4 bytes are returned.
    if (data_->pipe) {
      const auto piece_end =
          std::upper_bound(data_->piece_ends.begin(), data_->piece_ends.end(), position_);
      if (piece_end != data_->piece_ends.end()) count = std::min(count, *piece_end - position_);
    }
    count = position_ < bytes.size() ? std::min(count, bytes.size() - position_) : 0;
    std::copy_n(bytes.data() + position_, count, into.data());
    position_ += count;
    return ReadResult{count, FileError{}};
  }

  FileError write(std::string_view bytes) override {
    if (FileError error = data_->take_failure(FakeFileOperation::write)) return error;
    if (reads_only()) return FileError::from_errno(EBADF);
    std::string& file = data_->bytes;
    // An append handle always writes at the current end. A position past the end is first filled
    // with zero bytes by resize, so the file grows as a host file does.
    if (access_ == Access::append_only) position_ = file.size();
    if (file.size() < position_) file.resize(position_);
    file.replace(position_, std::min(bytes.size(), file.size() - position_), bytes);
    position_ += bytes.size();
    return FileError{};
  }

  FileError truncate_here() override {
    if (FileError error = data_->take_failure(FakeFileOperation::truncate)) return error;
    if (reads_only()) return FileError::from_errno(EINVAL);
    data_->bytes.resize(position_);
    return FileError{};
  }

  bool is_disk_file() const override { return !data_->pipe; }
  FileIdentity identity() const override { return data_->identity; }

  FileError close() override {
    // The handle is released even when the close reports a failure, as on
    // the host.
    release();
    return data_->take_failure(FakeFileOperation::close);
  }

 private:
  void release() {
    if (!open_) return;
    open_ = false;
    if (access_ == Access::read_write) --data_->read_write_opens;
    if (access_ == Access::read_only) --data_->read_only_opens;
  }

  std::shared_ptr<FakeFileData> data_;
  Access access_;
  std::size_t position_ = 0;
  bool open_ = true;
};

}  // namespace

std::unique_ptr<File> open_fake_file(std::shared_ptr<FakeFileData> data, Access access) {
  return std::make_unique<FakeFile>(std::move(data), access);
}

}  // namespace platform
