#include "textio/diagnostics.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>
#include <string>

#include "platform/traceback.h"
#include "textio/end_of_run.h"
#include "textio/message_catalog.h"
#include "textio/runtime.h"
#include "textio/traceback_text.h"

namespace textio {
namespace {

constexpr std::string_view box_caption = "Tixo run-time error ";

// The whole diagnostic text, line and traceback, stays within this size.
constexpr std::size_t diagnostic_buffer_size = 16384;
constexpr int traceback_rows = 20;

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

// Appends the text to the diagnostic log, every LF written as CR LF. A log
// that cannot be opened is passed over.
void append_to_log(const std::string& log_name, std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + 8);
  for (char ch : text) {
    if (ch == '\n') bytes.push_back('\r');
    bytes.push_back(ch);
  }
  platform::OpenResult log = files().open_host_path(log_name, platform::Access::append_only,
                                                    platform::Disposition::open_or_create);
  if (log.error) return;
  (void)log.file->write(bytes);
  (void)log.file->close();
}

// The buffers of a diagnostic come from here; tests put in one that fails.
std::unique_ptr<char[]> buffer_from_heap(std::size_t size) {
  return std::unique_ptr<char[]>(new (std::nothrow) char[size]);
}
BufferSource buffer_source = buffer_from_heap;

std::atomic<bool> diagnostic_started{false};

// The division of the processor check, out of the optimiser's sight.
double divide(double x, double y) {
  volatile double dividend = x;
  return dividend / y;
}
Divider divider = divide;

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

// Composes the diagnostic line into `out` without allocating: prefix,
// number, and the template with "%d" filled with the unit and "%s" with the
// connected name. Returns the size of the whole line, also when it did not fit.
std::size_t compose_line(MessageCode code, const Connection* connection, char* out,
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

// Adds the traceback of the calls active at the failure: from the
// faulting instruction of a processor exception, or else from the caller of
// abort_with_diagnostic, outward.
void add_walk(TextBuffer& out, const platform::Fault* fault) {
  platform::WalkOptions options;
  // Room for the frames of the diagnostic code itself, left out below.
  options.limit = traceback_rows + (fault != nullptr ? 0 : 16);
  if (fault != nullptr) {
    options.start_address = fault->pc;
    options.start_stack_pointer = fault->stack_pointer;
  }
  const platform::StackWalk walk = platform::walk_stack(options);
  std::size_t first = 0;
  if (fault == nullptr) {
    for (std::size_t i = 0; i < walk.frames.size(); ++i) {
      if (walk.frames[i].routine == "abort_with_diagnostic") first = i + 1;
    }
  }
  std::span<const platform::StackFrame> frames(walk.frames);
  frames = frames.subspan(first, std::min<std::size_t>(traceback_rows, frames.size() - first));
  const TracebackStyle style{environment_flag("TIXO_ENABLE_VERBOSE_STACK_TRACE"),
                             environment_flag("TIXO_FULL_SRC_FILE_SPEC")};
  add_traceback(out, frames, walk.faulted, style, fault);
}

// Shows the text in the log and the box.
void deliver(std::string_view text) {
  if (std::optional<std::string> log = environment().get("TIXO_DIAGNOSTIC_LOG_FILE")) {
    append_to_log(*log, text);
  }
  if (!environment_flag("TIXO_DISABLE_DIAGNOSTIC_DISPLAY")) {
    window().show_ok_box(box_caption, platform::BoxIcon::error, text);
  }
}

[[noreturn]] void show_diagnostic(MessageCode code, Connection* connection,
                                  const platform::Fault* fault) {
  diagnostic_started = true;
  // The system's own text for the error comes first, in a box of its own.
  if (connection != nullptr && connection->saved_error) {
    const std::string system_text = "tixo: " + connection->saved_error.text();
    connection->saved_error = {};
    window().show_ok_box(box_caption, platform::BoxIcon::error, system_text);
  }

  const std::size_t line_size = compose_line(code, connection, nullptr, 0);
  {
    // The buffer lives while the text is composed and shown.
    std::unique_ptr<char[]> buffer = buffer_source(diagnostic_buffer_size);
    if (buffer != nullptr && line_size <= diagnostic_buffer_size) {
      compose_line(code, connection, buffer.get(), diagnostic_buffer_size);
      TextBuffer text(buffer.get(), diagnostic_buffer_size, line_size);
      if (code.severity() == 3 && !environment_flag("TIXO_DISABLE_STACK_TRACE")) {
        add_walk(text, fault);
      }
      deliver(text.text());
    } else if ((buffer = buffer_source(line_size)) != nullptr) {
      // No room for a traceback: the line alone, in a buffer of its size.
      compose_line(code, connection, buffer.get(), line_size);
      deliver(std::string_view(buffer.get(), line_size));
    } else {
      char number[16];
      const std::to_chars_result end = std::to_chars(number, number + sizeof number, code.number());
      deliver(std::string_view(number, static_cast<std::size_t>(end.ptr - number)));
    }
  }
  end_run(1);
}

}  // namespace

std::string diagnostic_line(MessageCode code, const Connection* connection) {
  std::string line(compose_line(code, connection, nullptr, 0), '\0');
  compose_line(code, connection, line.data(), line.size());
  return line;
}

void abort_with_diagnostic(MessageCode code, Connection* connection) {
  if (FailureHandler handler = runtime().failure_handler) {
    handler(code, connection);
    std::abort();  // a handler never returns
  }
  show_diagnostic(code, connection, nullptr);
}

void abort_with_fault(MessageCode code, const platform::Fault& fault) {
  show_diagnostic(code, nullptr, &fault);
}

bool diagnostic_begun() {
  return diagnostic_started.load();
}

void set_diagnostic_buffer_source(BufferSource source) {
  buffer_source = source != nullptr ? source : buffer_from_heap;
}

void set_processor_check_divider(Divider divide_for_check) {
  divider = divide_for_check != nullptr ? divide_for_check : divide;
}

bool environment_flag(std::string_view name) {
  const std::optional<std::string> value = environment().get(name);
  if (!value || value->empty()) return false;
  const char first = value->front();
  if (first == 't' || first == 'T' || first == 'y' || first == 'Y') return true;
  bool nonzero = false;
  for (char ch : *value) {
    if (ch < '0' || ch > '9') return false;
    if (ch != '0') nonzero = true;
  }
  return nonzero;
}

void run_startup_checks() {
  // TIXO_NOERROR_DIALOGS asks the system not to show boxes of its own for
  // critical errors; this system shows none, so every such condition already
  // takes the ordinary failure path.

  // The processor check: a sound divider gives exactly 0.
  const double x = 4195835.0;
  const double y = 3145727.0;
  const double residue = x - divider(x, y) * y;
  if (residue != 0.0 && !environment_flag("TIXO_RUN_FLAWED_PENTIUM")) {
    abort_with_diagnostic(msg::flawed_processor);
  }
}

}  // namespace textio
