#include "textio/traceback_text.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace textio {
namespace {

constexpr std::string_view verbose_header = "Traceback symbolic or hex stack dump follows:\n\n";
constexpr std::string_view walk_fault_note = "\nStack trace terminated abnormally.\n";
// The width of the rule that opens a frame's block.
constexpr std::size_t rule_width = 72;
constexpr std::size_t registers_per_line = 3;

// snprintf into a std::string of the exact size.
template <typename... Args>
std::string formatted(const char* format, Args... args) {
  const int size = std::snprintf(nullptr, 0, format, args...);
  if (size <= 0) return {};
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, args...);
  text.pop_back();
  return text;
}

std::string or_unknown(std::string text) {
  return text.empty() ? std::string("Unknown") : text;
}

std::string source_of(const platform::StackFrame& frame, bool full_source) {
  std::string source = frame.source_path;
  if (!full_source) {
    const std::size_t slash = source.find_last_of('/');
    if (slash != std::string::npos) source.erase(0, slash + 1);
  }
  return or_unknown(source);
}

std::string line_of(const platform::StackFrame& frame) {
  return frame.line > 0 ? std::to_string(frame.line) : "Unknown";
}

// One row: image, code address, routine, line, source.
std::string row(const platform::StackFrame& frame, bool full_source) {
  return formatted("%-17.17s  %8.8lX  %-17.17s  %10.10s  %s\n", or_unknown(frame.image).c_str(),
                   static_cast<unsigned long>(frame.pc), or_unknown(frame.routine).c_str(),
                   line_of(frame).c_str(), source_of(frame, full_source).c_str());
}

// An address with its segment selector and the address width.
std::string address_field(const char* label, std::uint16_t segment, std::uintptr_t address,
                          int bits) {
  return formatted("%-12s%4.4X:%16.16lX (%d-bit)\n", label, static_cast<unsigned>(segment),
                   static_cast<unsigned long>(address), bits);
}

std::string block(std::size_t number, const platform::StackFrame& frame, bool full_source,
                  const platform::Segments& segments) {
  std::string text = formatted("--------- Frame # %zu ", number);
  if (text.size() < rule_width) text.append(rule_width - text.size(), '-');
  text += '\n';
  text += formatted("%-12s%s\n", "Image", or_unknown(frame.image).c_str());
  text += formatted("%-12s%s\n", "Routine", or_unknown(frame.routine).c_str());
  text += formatted("%-12s%s\n", "Source", source_of(frame, full_source).c_str());
  text += formatted("%-12s%s\n", "Line", line_of(frame).c_str());
  const int bits = segments.address_bits;
  text += address_field("PC", segments.code, frame.address, bits);
  text += address_field("Return", segments.code, frame.return_address, bits);
  text += address_field("Frame", segments.stack, frame.frame_address, bits);
  text += address_field("Stack", segments.stack, frame.stack_address, bits);
  text += formatted("%-12s", "Parameters");
  for (std::size_t i = 0; i < frame.parameter_words.size(); ++i) {
    text += formatted(i == 0 ? "%16.16lX" : " %16.16lX",
                      static_cast<unsigned long>(frame.parameter_words[i]));
  }
  text += "\n\n";
  return text;
}

std::string registers(const platform::Fault& fault) {
  std::string text = formatted("Registers at the exception (%s, address %16.16lX):\n",
                               fault.signal_name, static_cast<unsigned long>(fault.address));
  for (std::size_t i = 0; i < fault.register_count; ++i) {
    const platform::Register& r = fault.registers[i];
    text += formatted("%-7s%16.16lX", r.name, static_cast<unsigned long>(r.value));
    const bool line_full = (i + 1) % registers_per_line == 0 || i + 1 == fault.register_count;
    text += line_full ? "\n" : "  ";
  }
  text += '\n';
  return text;
}

}  // namespace

void TextBuffer::add(std::string_view piece) {
  if (piece.size() > capacity_ - size_) return;
  std::memcpy(bytes_ + size_, piece.data(), piece.size());
  size_ += piece.size();
}

void add_traceback(TextBuffer& out, std::span<const platform::StackFrame> frames, bool faulted,
                   const TracebackStyle& style, const platform::Fault* fault) {
  if (style.verbose) {
    out.add(verbose_header);
    if (fault != nullptr) out.add(registers(*fault));
    const platform::Segments segments = platform::segments();
    for (std::size_t i = 0; i < frames.size(); ++i) {
      out.add(block(i + 1, frames[i], style.full_source, segments));
    }
  } else {
    out.add(formatted("%-19.19s%-10.10s%-19.19s%-12.12s%-19.19s\n", "Image", "PC", "Routine",
                      "Line", "Source"));
    for (const platform::StackFrame& frame : frames) out.add(row(frame, style.full_source));
  }
  if (faulted) out.add(walk_fault_note);
}

}  // namespace textio
