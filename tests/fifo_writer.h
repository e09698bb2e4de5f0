// The writing end of a FIFO that a run of the program reads, for tests that
// feed it in pieces, hold it open, or close it early.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string_view>
#include <thread>

namespace e2e {

class FifoWriter {
 public:
  // Opens the FIFO for writing once its reader has opened it, waiting at
  // most a few seconds for that; ok() tells whether it came.
  explicit FifoWriter(const std::filesystem::path& path) {
    for (int tries = 0; fd_ < 0 && tries < 1000; ++tries) {
      fd_ = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd_ < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // From here on, writes wait for room like those of any writer.
    if (fd_ >= 0) ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  }
  ~FifoWriter() { close(); }
  FifoWriter(const FifoWriter&) = delete;
  FifoWriter& operator=(const FifoWriter&) = delete;

  bool ok() const { return fd_ >= 0; }
  void write(std::string_view bytes) {
    if (fd_ >= 0) (void)!::write(fd_, bytes.data(), bytes.size());
  }
  // Writes the piece, then lets the reader meet the pause.
  void write_then_pause(std::string_view bytes) {
    write(bytes);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

}  // namespace e2e
