#include "platform/message_box.h"

#include <algorithm>

#include "platform/ascii.h"

namespace platform {
namespace {

constexpr std::size_t kMinBoxWidth = 48;
// Narrower than this, a frame cannot hold a button row readably; a terminal
// that reports less still gets a box of this width.
constexpr std::size_t kMinColumns = 20;

bool is_lead_byte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Bytes of the character at the start of `text`: two for a lead byte with a
// byte after it, else one.
std::size_t character_size(std::string_view text) {
  return is_lead_byte(static_cast<unsigned char>(text[0])) && text.size() > 1 ? 2 : 1;
}

// The lines of a box text, split at "\r\n" or "\n". A line end at the very
// end does not start another line.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    if (lf != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return lines;
}

std::string border(std::size_t width) {
  std::string line = "+";
  line.append(width - 1, '-');
  return line;
}

// "| " and the line, wrapped to the frame; an empty line is a bare "|".
void add_framed(std::vector<std::string>& box, std::string_view line, std::size_t width) {
  if (line.empty()) {
    box.emplace_back("|");
    return;
  }
  for (std::string_view piece : wrap_to_width(line, width - 2)) {
    box.push_back("| " + std::string(piece));
  }
}

}  // namespace

std::size_t display_width(std::string_view cp932) {
  std::size_t width = 0;
  while (!cp932.empty()) {
    const std::size_t size = character_size(cp932);
    width += size;
    cp932.remove_prefix(size);
  }
  return width;
}

std::vector<std::string_view> wrap_to_width(std::string_view cp932, std::size_t columns) {
  std::vector<std::string_view> pieces;
  do {
    std::size_t bytes = 0;
    std::size_t width = 0;
    while (bytes < cp932.size()) {
      const std::size_t size = character_size(cp932.substr(bytes));
      if (width + size > columns && bytes > 0) break;
      bytes += size;
      width += size;
    }
    pieces.push_back(cp932.substr(0, bytes));
    cp932.remove_prefix(bytes);
  } while (!cp932.empty());
  return pieces;
}

std::vector<std::string> draw_message_box(std::string_view caption, BoxIcon icon,
                                          std::string_view text, std::string_view buttons,
                                          std::size_t columns) {
  const std::vector<std::string_view> lines = split_lines(text);
  const std::size_t caption_width = display_width(caption);
  std::size_t width = std::max(kMinBoxWidth, caption_width + 8);
  for (std::string_view line : lines) width = std::max(width, display_width(line) + 2);
  width = std::min(width, std::max(columns, kMinColumns));

  std::vector<std::string> box;
  if (caption.empty()) {
    box.push_back(border(width));
  } else if (caption_width + 8 <= width) {
    std::string top = "+-- " + std::string(caption) + " ";
    top.append(width - 5 - caption_width, '-');
    box.push_back(std::move(top));
  } else {
    // A caption too long for the border: the border, then the caption
    // inside the frame like a line of text.
    box.push_back(border(width));
    add_framed(box, caption, width);
  }
  box.emplace_back(icon == BoxIcon::error ? "| Error" : "| Warning");
  if (!lines.empty()) {
    box.emplace_back("|");
    for (std::string_view line : lines) add_framed(box, line, width);
  }
  box.emplace_back("|");
  add_framed(box, buttons, width);
  box.push_back(border(width));
  return box;
}

YesNoAnswer yes_no_answer(std::string_view typed) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!typed.empty() && blank(typed.front())) typed.remove_prefix(1);
  while (!typed.empty() && blank(typed.back())) typed.remove_suffix(1);
  const auto is = [typed](std::string_view word) { return equal_ignoring_ascii_case(typed, word); };
  if (is("y") || is("yes")) return YesNoAnswer::yes;
  if (typed.empty() || is("n") || is("no")) return YesNoAnswer::no;
  return YesNoAnswer::unclear;
}

}  // namespace platform
