// Reading typed lines in a terminal window: raw from a file or a pipe, or
// edited on a terminal with the line editor, the editing echoed as it goes.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/terminal_mode.h"
#include "platform/terminal_output.h"
#include "platform/terminal_window.h"

namespace platform {

void TerminalWindow::fill_input() {
  for (;;) {
    const ssize_t count = ::read(input_fd_, input_, sizeof input_);
    if (count > 0) {
      input_begin_ = 0;
      input_end_ = static_cast<std::size_t>(count);
      return;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{input_fd_, POLLIN, 0};
      ::poll(&ready, 1, -1);
      continue;
    }
    // End of file or a read error: either way nothing more will be typed.
    // A terminal reports Ctrl-D only once, so it is remembered.
    end_of_input_ = true;
    return;
  }
}

bool TerminalWindow::read_typed_line(std::string_view prompt, TextSink& line, std::size_t limit) {
  if (input_is_terminal_ && enter_line_editing_mode(input_fd_)) {
    return read_edited_line(prompt, line, limit);
  }
  return read_raw_line(line, limit);
}

bool TerminalWindow::read_raw_line(TextSink& line, std::size_t limit) {
  std::size_t taken = 0;
  bool any = false;
  for (;;) {
    if (input_begin_ < input_end_) {
      const char* start = input_ + input_begin_;
      const std::size_t available = input_end_ - input_begin_;
      const std::size_t room = limit - taken;
      // A line feed right after the longest part, among the bytes read so
      // far, still ends that line.
      const auto* lf =
          static_cast<const char*>(std::memchr(start, '\n', std::min(available, room + 1)));
      if (lf != nullptr) {
        const auto length = static_cast<std::size_t>(lf - start);
        line.put(std::string_view(start, length));
        input_begin_ += length + 1;
        return true;
      }
      const std::size_t part = std::min(available, room);
      line.put(std::string_view(start, part));
      input_begin_ += part;
      taken += part;
      any = true;
      if (taken == limit) return true;
      continue;
    }
    // A last line without a line feed; the end of input comes next time.
    if (end_of_input_) return any;
    fill_input();
  }
}

template <typename Draw>
void TerminalWindow::echo(Draw draw) {
  if (!output_is_terminal_) {
    // The output goes elsewhere (a file): the typing is shown where the
    // terminal driver would show it, on the terminal it is typed on.
    Output out(input_fd_, charset_);
    draw(out);
    out.flush();
    return;
  }
  bool drawn = false;
  write_out([&](Output& out) {
    draw(out);
    drawn = true;
  });
  // Output that is gone shows nothing, but the keys are taken all the same.
  if (!drawn) {
    Discard nowhere;
    draw(nowhere);
  }
}

bool TerminalWindow::read_edited_line(std::string_view prompt, TextSink& line, std::size_t limit) {
  editor_.start(prompt, limit);
  unsigned resumptions = line_editing_resumptions();
  for (;;) {
    if (input_begin_ == input_end_) {
      if (end_of_input_) return editor_.end(line);
      fill_input();
      continue;
    }
    const std::string_view typed(input_ + input_begin_, input_end_ - input_begin_);
    const std::size_t width = columns(input_fd_);
    // After a stop the shell has written over the screen: the line is
    // shown again before the keys typed since are.
    const bool redraw = line_editing_resumptions() != resumptions;
    resumptions = line_editing_resumptions();
    LineEditor::Step step;
    echo([&](TextSink& out) {
      if (redraw) editor_.redraw(out);
      step = editor_.take(typed, width, line, out);
    });
    input_begin_ += step.used;
    if (step.outcome == LineEditor::Outcome::line_ended) return true;
    if (step.outcome == LineEditor::Outcome::input_ended) {
      // Ctrl-D ends the input for good, as the terminal driver reports it
      // once: what was typed after it is dropped.
      end_of_input_ = true;
      input_begin_ = input_end_;
      return false;
    }
  }
}

std::string TerminalWindow::read_line() {
  struct Collect final : TextSink {
    void put(std::string_view bytes) override { text.append(bytes); }
    std::string text;
  } raw;
  if (!read_typed_line("", raw, longest_line)) notify_closed();
  return charset_.to_cp932(raw.text);
}

}  // namespace platform
