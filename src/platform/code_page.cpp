#include "platform/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace platform {
namespace {

const iconv_t no_converter = reinterpret_cast<iconv_t>(-1);

// The converters this thread has opened, kept for its lifetime: opening one
// loads and sets up the tables of a character set, which costs far more
// than a conversion of a line. Each thread has its own, since a descriptor
// carries conversion state.
class ConverterCache {
 public:
  ConverterCache() = default;
  ConverterCache(const ConverterCache&) = delete;
  ConverterCache& operator=(const ConverterCache&) = delete;
  ~ConverterCache() {
    for (Entry& entry : entries_) {
      if (entry.cd != no_converter) iconv_close(entry.cd);
    }
  }

  // The converter between the two sets, reset to its initial state, or
  // no_converter when iconv does not know one of them. A set iconv does not
  // know is asked for again next time.
  iconv_t get(const char* from, const char* to) {
    for (Entry& entry : entries_) {
      if (entry.cd != no_converter && entry.from == from && entry.to == to) {
        iconv(entry.cd, nullptr, nullptr, nullptr, nullptr);
        return entry.cd;
      }
    }
    const iconv_t cd = iconv_open(to, from);
    if (cd == no_converter) return cd;
    Entry& slot = entries_[next_];
    next_ = (next_ + 1) % entries_.size();
    if (slot.cd != no_converter) iconv_close(slot.cd);
    slot = Entry{from, to, cd};
    return cd;
  }

 private:
  struct Entry {
    std::string from;
    std::string to;
    iconv_t cd = no_converter;
  };
  // The terminal needs at most four directions; names never need more.
  std::array<Entry, 4> entries_;
  std::size_t next_ = 0;
};

// A converter of this thread's cache.
class Iconv {
 public:
  Iconv(const char* from, const char* to) {
    thread_local ConverterCache cache;
    cd_ = cache.get(from, to);
  }

  bool ok() const { return cd_ != no_converter; }
  iconv_t descriptor() const { return cd_; }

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

bool same_in_both(std::string_view text, const char* from, const char* to) {
  return ascii_is_shared(from, to) && is_ascii(text);
}

std::optional<std::string> convert_strict(std::string_view text, const char* from, const char* to) {
  if (same_in_both(text, from, to)) return std::string(text);
  Iconv cd(from, to);
  if (!cd.ok()) return std::nullopt;
  std::string out;
  const char* in = text.data();
  std::size_t left = text.size();
  if (cd.convert(in, left, out) != 0) return std::nullopt;
  return out;
}

// The lossy conversion itself: whatever does not convert becomes the
// replacement, one character (a whole UTF-8 sequence, or one byte of any
// other set) at a time. The converted bytes go out in pieces of a buffer on
// the stack: no memory from the heap.
std::size_t convert_lossy_with(iconv_t cd, bool from_utf8, std::string_view text,
                               std::string_view replacement, TextSink& out,
                               bool hold_incomplete_end = false) {
  char buffer[1024];
  char* in = const_cast<char*>(text.data());
  std::size_t left = text.size();
  while (left > 0) {
    char* out_ptr = buffer;
    std::size_t out_left = sizeof buffer;
    const std::size_t rc = iconv(cd, &in, &left, &out_ptr, &out_left);
    const int error = rc == static_cast<std::size_t>(-1) ? errno : 0;
    if (out_ptr != buffer)
      out.put(std::string_view(buffer, static_cast<std::size_t>(out_ptr - buffer)));
    if (error == 0 || error == E2BIG) continue;
    if (error == EINVAL && hold_incomplete_end) return left;
    // EILSEQ: an unreadable sequence or a character the target lacks;
    // EINVAL: an incomplete sequence at the end. Replace one character and
    // go on after it.
    std::size_t skip = 1;
    if (from_utf8) skip = std::min(utf8_sequence_length(static_cast<unsigned char>(*in)), left);
    out.put(replacement);
    in += skip;
    left -= skip;
  }
  return 0;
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
  if (same_in_both(text, from, to)) return std::string(text);
  Iconv cd(from, to);
  if (!cd.ok()) return std::nullopt;
  StringSink out;
  convert_lossy_with(cd.descriptor(), std::string_view(from) == "UTF-8", text, replacement, out);
  return std::move(out.text);
}

LossyConverter::LossyConverter(const char* from, const char* to, std::string_view replacement)
    : cd_(from != nullptr && to != nullptr ? iconv_open(to, from) : no_converter),
      from_utf8_(from != nullptr && std::string_view(from) == "UTF-8"),
      replacement_(replacement) {}

LossyConverter::~LossyConverter() {
  if (ok()) iconv_close(static_cast<iconv_t>(cd_));
}

bool LossyConverter::ok() const {
  return static_cast<iconv_t>(cd_) != no_converter;
}

void LossyConverter::convert(std::string_view text, TextSink& out) const {
  if (!ok()) return;
  iconv(static_cast<iconv_t>(cd_), nullptr, nullptr, nullptr, nullptr);
  convert_lossy_with(static_cast<iconv_t>(cd_), from_utf8_, text, replacement_, out);
}

std::size_t LossyConverter::convert_part(std::string_view text, bool last, TextSink& out) const {
  if (!ok()) return 0;
  return convert_lossy_with(static_cast<iconv_t>(cd_), from_utf8_, text, replacement_, out, !last);
}

LossyConverter::FirstCharacter LossyConverter::convert_first(std::string_view text,
                                                             TextSink& out) const {
  if (!ok()) return {};
  const auto cd = static_cast<iconv_t>(cd_);
  // Longer and longer beginnings of the text: the first that converts whole
  // is the first character.
  for (std::size_t length = 1; length <= text.size(); ++length) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char buffer[64];
    char* in = const_cast<char*>(text.data());
    std::size_t left = length;
    char* out_ptr = buffer;
    std::size_t out_left = sizeof buffer;
    if (iconv(cd, &in, &left, &out_ptr, &out_left) != static_cast<std::size_t>(-1)) {
      out.put(std::string_view(buffer, static_cast<std::size_t>(out_ptr - buffer)));
      return {length, true};
    }
    if (errno == EINVAL) continue;
    out.put(replacement_);
    const std::size_t skip =
        from_utf8_
            ? std::min(utf8_sequence_length(static_cast<unsigned char>(text[0])), text.size())
            : 1;
    return {skip, false};
  }
  return {};
}

}  // namespace platform
