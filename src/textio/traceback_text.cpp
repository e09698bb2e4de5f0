/*
 * Formats a traceback into a caller's fixed-size TextBuffer without taking heap memory. Each
 * header, row or frame block is first composed in a Piece on the stack and then added whole, so a
 * piece that overflows either the Piece or the buffer is dropped rather than cut. The short form
 * gives a column header and one fixed-width row per frame. The long form gives a header, the
 * fault's registers when there is a fault, then a ruled block per frame whose addresses carry the
 * platform's segment selectors. A walk that ended on a fault gets a closing note in either form.
 */
#include "textio/traceback_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace textio {
namespace {

constexpr std::string_view verbose_header = "Traceback symbolic or hex stack dump follows:\n\n";
constexpr std::string_view walk_fault_note = "\nStack trace terminated abnormally.\n";
// The width of the rule that opens a frame's block.
constexpr std::size_t rule_width = 72;
constexpr std::size_t registers_per_line = 3;

// One row or one block, composed on the stack (no memory from the heap) and
// added to the traceback whole, or left out whole when it does not fit. A
// piece longer than this could not fit the diagnostic's buffer either.
class Piece {
 public:
  template <typename... Args>
  void format(const char* format, Args... args) {
    // A piece that has been cut short takes no more text.
    if (size_ >= sizeof bytes_) return;
    const int written = std::snprintf(bytes_ + size_, sizeof bytes_ - size_, format, args...);
    // snprintf returns the length it wanted, so a format that was cut leaves size_ at or past the
    // array's size, and add_to then leaves the piece out.
    if (written > 0) size_ += static_cast<std::size_t>(written);
  }
  // The "%.*s" precision takes the view's length, so the text needs no terminating NUL.
  void add(std::string_view text) { format("%.*s", static_cast<int>(text.size()), text.data()); }
  void add_run(char c, std::size_t count) {
    // The count is clamped to the room left; when the clamp applies, the piece fills to its end
    // and add_to treats it as cut short.
    count = std::min(count, sizeof bytes_ - size_);
    std::memset(bytes_ + size_, c, count);
    size_ += count;
  }
  std::size_t size() const { return size_; }
  // Adds the piece to the traceback, unless it was cut short here.
  void add_to(TextBuffer& out) const {
    if (size_ < sizeof bytes_) out.add(std::string_view(bytes_, size_));
  }

 private:
  char bytes_[16384];
  std::size_t size_ = 0;
};

std::string_view or_unknown(std::string_view text) {
  return text.empty() ? std::string_view("Unknown") : text;
}

// Precision arguments of printf.
int length_of(std::string_view text) {
  return static_cast<int>(text.size());
}

std::string_view source_of(const platform::StackFrame& frame, bool full_source) {
  std::string_view source = frame.source_path;
  if (!full_source) {
    // The short form keeps only what follows the last '/': "/src/datafiles/measurement_file.cpp"
    // gives "measurement_file.cpp". A path without a '/' stays whole, and an empty path becomes
    // Unknown.
    const std::size_t slash = source.find_last_of('/');
    if (slash != std::string_view::npos) source.remove_prefix(slash + 1);
  }
  return or_unknown(source);
}

// The line number as text, in `digits`, or "Unknown".
std::string_view line_of(const platform::StackFrame& frame, char (&digits)[16]) {
  // A line of zero or less counts as unknown.
  if (frame.line <= 0) return "Unknown";
  const int size = std::snprintf(digits, sizeof digits, "%d", frame.line);
  return std::string_view(digits, static_cast<std::size_t>(size));
}

// One row: image, code address, routine, line, source. Each text column is
// cut to its width ("%-17.17s"); the texts need no terminating NUL.
void add_row(TextBuffer& out, const platform::StackFrame& frame, bool full_source) {
  const std::string_view image = or_unknown(frame.image);
  const std::string_view routine = or_unknown(frame.routine.view());
  char digits[16];
  const std::string_view line = line_of(frame, digits);
  const std::string_view source = source_of(frame, full_source);
  Piece row;
  // The text columns use min(length, 17) as their precision, so "read_measurement_file" prints as
  // "read_measurement_". The PC has at least 8 hex digits, so 0x1A2B prints as "00001A2B". The
  // line is right-aligned in 10 columns, and the source is never cut.
  row.format("%-17.*s  %8.8llX  %-17.*s  %10.*s  %.*s\n", std::min(length_of(image), 17),
             image.data(), static_cast<unsigned long long>(frame.pc),
             std::min(length_of(routine), 17), routine.data(), std::min(length_of(line), 10),
             line.data(), length_of(source), source.data());
  row.add_to(out);
}

// An address with its segment selector and the address width.
void add_address(Piece& block, const char* label, std::uint16_t segment, std::uintptr_t address,
                 int bits) {
  block.format("%-12s%4.4X:%16.16llX (%d-bit)\n", label, static_cast<unsigned>(segment),
               static_cast<unsigned long long>(address), bits);
}

void add_labelled(Piece& block, const char* label, std::string_view text) {
  block.format("%-12s%.*s\n", label, length_of(text), text.data());
}

void add_block(TextBuffer& out, std::size_t number, const platform::StackFrame& frame,
               bool full_source, const platform::Segments& segments) {
  Piece block;
  block.format("--------- Frame # %zu ", number);
  // The title "--------- Frame # 1 " is 20 characters, so 52 dashes pad the rule to 72 columns.
  if (block.size() < rule_width) block.add_run('-', rule_width - block.size());
  block.add("\n");
  // digits must outlive the view that line_of returns for the Line entry, so it is declared at
  // block scope.
  char digits[16];
  add_labelled(block, "Image", or_unknown(frame.image));
  add_labelled(block, "Routine", or_unknown(frame.routine.view()));
  add_labelled(block, "Source", source_of(frame, full_source));
  add_labelled(block, "Line", line_of(frame, digits));
  const int bits = segments.address_bits;
  add_address(block, "PC", segments.code, frame.address, bits);
  add_address(block, "Return", segments.code, frame.return_address, bits);
  add_address(block, "Frame", segments.stack, frame.frame_address, bits);
  add_address(block, "Stack", segments.stack, frame.stack_address, bits);
  block.format("%-12s", "Parameters");
  // Parameter words share one line, with a space before every word but the first.
  for (std::size_t i = 0; i < frame.parameter_words.size(); ++i) {
    block.format(i == 0 ? "%16.16llX" : " %16.16llX",
                 static_cast<unsigned long long>(frame.parameter_words[i]));
  }
  block.add("\n\n");
  block.add_to(out);
}

void add_registers(TextBuffer& out, const platform::Fault& fault) {
  Piece text;
  text.format("Registers at the exception (%s, address %16.16llX):\n", fault.signal_name,
              static_cast<unsigned long long>(fault.address));
  for (std::size_t i = 0; i < fault.register_count; ++i) {
    const platform::Register& r = fault.registers[i];
    text.format("%-7s%16.16llX", r.name, static_cast<unsigned long long>(r.value));
    // A line ends after every third register and after the last one: four registers give RAX, RBX
    // and RCX on one line and RIP alone on the next.
    const bool line_full = (i + 1) % registers_per_line == 0 || i + 1 == fault.register_count;
    text.add(line_full ? "\n" : "  ");
  }
  text.add("\n");
  text.add_to(out);
}

}  // namespace

void TextBuffer::add(std::string_view piece) {
  // The check is written as a subtraction so that a large piece cannot overflow it. A rejected
  // piece leaves the buffer as it was, so a later, smaller piece may still fit.
  if (piece.size() > capacity_ - size_) return;
  std::memcpy(bytes_ + size_, piece.data(), piece.size());
  size_ += piece.size();
}

void add_traceback(TextBuffer& out, std::span<const platform::StackFrame> frames, bool faulted,
                   const TracebackStyle& style, const platform::Fault* fault) {
  if (style.verbose) {
    out.add(verbose_header);
    if (fault != nullptr) add_registers(out, *fault);
    // The segment selectors are read once and then shared by every block.
    const platform::Segments segments = platform::segments();
    for (std::size_t i = 0; i < frames.size(); ++i) {
      add_block(out, i + 1, frames[i], style.full_source, segments);
    }
  } else {
    Piece header;
    // The header widths match the rows: 19 is a 17-character column plus its two-space gap, 10 is
    // 8 plus 2, and 12 is 10 plus 2.
    header.format("%-19.19s%-10.10s%-19.19s%-12.12s%-19.19s\n", "Image", "PC", "Routine", "Line",
                  "Source");
    header.add_to(out);
    for (const platform::StackFrame& frame : frames) add_row(out, frame, style.full_source);
  }
  // The note goes through TextBuffer::add, so it is dropped when the buffer cannot hold it.
  if (faulted) out.add(walk_fault_note);
}

}  // namespace textio
