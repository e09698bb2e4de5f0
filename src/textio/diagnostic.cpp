#include "textio/diagnostic.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/memory_pages.h"
#include "textio/failure_explanation.h"
#include "textio/message_catalog.h"
#include "textio/runtime.h"

namespace textio {
namespace {

constexpr std::string_view box_caption = "Tixo run-time error ";

// The whole diagnostic text, line and traceback, stays within this size.
constexpr std::size_t diagnostic_buffer_size = 16384;
// The system's own text for an error is shown up to this size.
constexpr std::size_t longest_system_text = 1024;
// The explanation the box adds below the line stays within this size.
constexpr std::size_t explanation_room = 4096;
// A diagnostic line that no pages can be had for is shown up to this size:
// every line but one with a long host path fits.
constexpr std::size_t longest_line_on_stack = 1024;

std::string_view severity_prefix(MessageCode code) {
  switch (code.severity()) {
    case 0:
      return "tixo";
    case 1:
      return "tixo: info";
    case 2:
      return "tixo: error";
    default:
      return "tixo: severe";
  }
}

// Writes what fits of the pieces and counts the size of the whole.
class LineWriter {
 public:
  LineWriter(char* out, std::size_t capacity) : out_(out), capacity_(capacity) {}
  void put(std::string_view piece) {
    if (size_ < capacity_) {
      std::memcpy(out_ + size_, piece.data(), std::min(piece.size(), capacity_ - size_));
    }
    size_ += piece.size();
  }
  void put(int number) {
    char digits[16];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, number);
    put(std::string_view(digits, static_cast<std::size_t>(end.ptr - digits)));
  }
  std::size_t size() const { return size_; }

 private:
  char* out_;
  std::size_t capacity_;
  std::size_t size_ = 0;
};

// The memory of a diagnostic: the runtime's source, or the host's pages.
MemorySource memory_source() {
  const MemorySource source = runtime().diagnostic_memory;
  if (source.acquire != nullptr) return source;
  return {platform::map_pages, platform::unmap_pages};
}

// Memory of one size from the source, given back when it goes.
class DiagnosticMemory {
 public:
  explicit DiagnosticMemory(std::size_t size)
      : source_(memory_source()), size_(size), bytes_(source_.acquire(size)) {}
  ~DiagnosticMemory() {
    if (bytes_ != nullptr && source_.release != nullptr) source_.release(bytes_, size_);
  }
  DiagnosticMemory(const DiagnosticMemory&) = delete;
  DiagnosticMemory& operator=(const DiagnosticMemory&) = delete;
  char* bytes() const { return bytes_; }

 private:
  MemorySource source_;
  std::size_t size_;
  char* bytes_;
};

// Appends the text to the diagnostic log, every LF written as CR LF, in one
// go. False when the log cannot be opened or written.
bool append_to_log(std::string_view log_path, std::string_view text) {
  // The text in pieces: each line, then CR LF for its LF, as many as one
  // write takes (IOV_MAX on Linux). A diagnostic has far fewer lines than
  // half of that; the rest of a longer one goes in another write.
  std::array<std::string_view, 1024> pieces;
  std::size_t count = 0;
  bool written = true;
  const auto write_pieces = [&] {
    if (files().append_to_host_path(log_path, std::span(pieces.data(), count))) written = false;
    count = 0;
  };
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    pieces[count++] = text.substr(0, lf);
    if (lf == std::string_view::npos) break;
    pieces[count++] = "\r\n";
    text.remove_prefix(lf + 1);
    if (count + 2 > pieces.size()) write_pieces();
  }
  write_pieces();
  return written;
}

// The box's text: the diagnostic's line, the explainer's words below it
// between blank lines, then the rest of the diagnostic (its traceback).
// Composed in memory of its own; the log's text stays as it is. Empty when
// there is nothing to add or no memory for it: the box shows the log's text.
class BoxText {
 public:
  BoxText(std::string_view text, std::size_t line_size, const ExplainedFailure& failure) {
    FailureExplainer* const explainer = runtime().explainer;
    if (explainer == nullptr || line_size > text.size()) return;
    const std::size_t capacity = text.size() + explanation_room + 2;
    char* const bytes = memory_.emplace(capacity).bytes();
    if (bytes == nullptr) return;
    TextBuffer head(bytes, capacity);
    head.add(text.substr(0, line_size));
    head.add("\n");
    const std::size_t before = head.text().size();
    // The explanation alone takes no more than its room.
    TextBuffer words(bytes + before, explanation_room);
    explainer->explain(failure, words);
    if (words.text().empty()) return;
    TextBuffer box(bytes, capacity, before + words.text().size());
    const std::string_view rest = text.substr(line_size);
    if (!rest.empty()) box.add("\n");
    box.add(rest);
    text_ = box.text();
  }
  // Empty when the box shows the log's text.
  std::string_view text() const { return text_; }

 private:
  std::optional<DiagnosticMemory> memory_;
  std::string_view text_;
};

// Shows the text in the log and the box. When neither takes it (the box
// switched off, the log not set or not writable), it goes to the window's
// error output: a failure's reason always reaches someone. `line_size`:
// the size of the diagnostic's line at the start of the text; the box adds
// the failure's explanation below it.
void deliver(std::string_view text, std::size_t line_size, const ExplainedFailure& failure) {
  bool logged = false;
  if (const std::optional<std::string_view> log = environment().find("TIXO_DIAGNOSTIC_LOG_FILE")) {
    logged = append_to_log(*log, text);
  }
  if (!environment_flag("TIXO_DISABLE_DIAGNOSTIC_DISPLAY")) {
    const BoxText box(text, line_size, failure);
    window().show_ok_box(box_caption, platform::BoxIcon::error,
                         box.text().empty() ? text : box.text());
  } else if (!logged) {
    window().show_error_output(text);
  }
}

// The system's own text for the connection's saved error, in a box of its
// own; the error is cleared once shown.
void show_system_error(Connection& connection) {
  constexpr std::string_view prefix = "tixo: ";
  platform::FileError::TextRoom room;
  const std::string_view system_text =
      connection.saved_error.text(room).substr(0, longest_system_text);
  char text[prefix.size() + longest_system_text];
  std::memcpy(text, prefix.data(), prefix.size());
  std::memcpy(text + prefix.size(), system_text.data(), system_text.size());
  connection.saved_error = {};
  window().show_ok_box(box_caption, platform::BoxIcon::error,
                       std::string_view(text, prefix.size() + system_text.size()));
}

}  // namespace

std::size_t compose_diagnostic_line(MessageCode code, const Connection* connection, char* out,
                                    std::size_t capacity) {
  LineWriter line(out, capacity);
  line.put(severity_prefix(code));
  line.put(" (");
  line.put(code.number());
  line.put("): ");
  const std::string_view text = message_template(code);
  std::size_t plain = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '%' || connection == nullptr) continue;
    if (text[i + 1] != 'd' && text[i + 1] != 's') continue;
    line.put(text.substr(plain, i - plain));
    if (text[i + 1] == 'd') {
      line.put(connection->unit);
    } else {
      line.put(connection->name);
    }
    plain = i + 2;
    ++i;
  }
  line.put(text.substr(plain));
  return line.size();
}

std::string diagnostic_line(MessageCode code, const Connection* connection) {
  std::string line(compose_diagnostic_line(code, connection, nullptr, 0), '\0');
  compose_diagnostic_line(code, connection, line.data(), line.size());
  return line;
}

void show_diagnostic(MessageCode code, Connection* connection, const TracebackOrigin& origin,
                     FailureMoment moment, bool heap_usable) {
  ExplainedFailure failure{code,  connection, platform::FileErrorKind::none,
                           false, moment,     heap_usable && code != msg::out_of_memory};
  if (connection != nullptr && connection->saved_error) {
    failure.saved_error = connection->saved_error.kind;
    failure.saved_error_has_own_text = connection->saved_error.own_text != nullptr;
    show_system_error(*connection);
  }

  const std::size_t line_size = compose_diagnostic_line(code, connection, nullptr, 0);
  // The buffer lives while the text is composed and shown.
  if (DiagnosticMemory buffer(diagnostic_buffer_size);
      buffer.bytes() != nullptr && line_size <= diagnostic_buffer_size) {
    compose_diagnostic_line(code, connection, buffer.bytes(), diagnostic_buffer_size);
    TextBuffer text(buffer.bytes(), diagnostic_buffer_size, line_size);
    if (code.severity() == 3 && !environment_flag("TIXO_DISABLE_STACK_TRACE")) {
      add_traceback_from(text, origin);
    }
    deliver(text.text(), line_size, failure);
    return;
  }
  // No room for a traceback: the line alone, in a buffer of its size, and
  // no room for more words either.
  failure.heap_usable = false;
  if (DiagnosticMemory buffer(line_size); buffer.bytes() != nullptr) {
    compose_diagnostic_line(code, connection, buffer.bytes(), line_size);
    deliver(std::string_view(buffer.bytes(), line_size), line_size, failure);
    return;
  }
  // No pages at all (the address space is used up): the line on the stack,
  // cut after what fits there.
  char line[longest_line_on_stack];
  const std::size_t size = compose_diagnostic_line(code, connection, line, sizeof line);
  deliver(std::string_view(line, std::min(size, sizeof line)), std::min(size, sizeof line),
          failure);
}

}  // namespace textio
