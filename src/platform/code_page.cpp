#include "platform/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <cstddef>

namespace platform {
namespace {

// Owns one iconv descriptor.
class Iconv {
 public:
  Iconv(const char* from, const char* to) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much of [in, in + in_left) as it can, appending to out.
  // Returns 0 or the errno that stopped it.
  int convert(const char*& in, std::size_t& in_left, std::string& out) {
    char buffer[4096];
    while (in_left > 0) {
      char* in_ptr = const_cast<char*>(in);
      char* out_ptr = buffer;
      std::size_t out_left = sizeof buffer;
      std::size_t rc = iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left);
      int error = rc == static_cast<std::size_t>(-1) ? errno : 0;
      out.append(buffer, static_cast<std::size_t>(out_ptr - buffer));
      in = in_ptr;
      if (error == E2BIG) continue;
      if (error != 0) return error;
    }
    return 0;
  }

 private:
  iconv_t cd_;
};

std::optional<std::string> convert_strict(std::string_view text, const char* from, const char* to) {
  Iconv cd(from, to);
  if (!cd.ok()) return std::nullopt;
  std::string out;
  const char* in = text.data();
  std::size_t left = text.size();
  if (cd.convert(in, left, out) != 0) return std::nullopt;
  return out;
}

// Length of the UTF-8 sequence that starts with this byte (1 for a byte that
// cannot start one, so that the scan always moves on).
std::size_t utf8_sequence_length(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

}  // namespace

std::optional<std::string> cp932_to_utf8(std::string_view text) {
  return convert_strict(text, "CP932", "UTF-8");
}

std::optional<std::string> utf8_to_cp932(std::string_view text) {
  return convert_strict(text, "UTF-8", "CP932");
}

std::optional<std::string> convert_lossy(std::string_view text, const char* from, const char* to,
                                         std::string_view replacement) {
  Iconv cd(from, to);
  if (!cd.ok()) return std::nullopt;
  const bool from_utf8 = std::string_view(from) == "UTF-8";
  std::string out;
  const char* in = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    int error = cd.convert(in, left, out);
    if (error == 0) break;
    // EILSEQ: an unreadable sequence or a character the target lacks;
    // EINVAL: an incomplete sequence at the end. Replace one character and
    // go on after it.
    std::size_t skip = 1;
    if (from_utf8) {
      skip = utf8_sequence_length(static_cast<unsigned char>(*in));
      if (skip > left) skip = left;
    }
    out.append(replacement);
    in += skip;
    left -= skip;
  }
  return out;
}

}  // namespace platform
