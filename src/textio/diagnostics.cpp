#include "textio/diagnostics.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/traceback.h"
#include "textio/end_of_run.h"
#include "textio/message_catalog.h"
#include "textio/runtime.h"

namespace textio {
namespace {

constexpr std::string_view box_caption = "Tixo run-time error ";

// The whole diagnostic text, line and traceback, stays within this size.
constexpr std::size_t diagnostic_buffer_size = 16384;
constexpr int traceback_rows = 20;

std::string_view severity_prefix(MessageCode code) {
  switch (severity_of(code)) {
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

// Fills "%d" with the unit and "%s" with the connected name.
std::string fill_template(std::string_view text, const Connection* connection) {
  std::string out;
  out.reserve(text.size() + 64);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && connection != nullptr) {
      if (text[i + 1] == 'd') {
        out += std::to_string(connection->unit);
        ++i;
        continue;
      }
      if (text[i + 1] == 's') {
        out += connection->name;
        ++i;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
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

// One row of the traceback: image, code address, routine, line, source.
std::string traceback_row(const platform::StackFrame& frame, bool full_source) {
  std::string source = frame.source_path;
  if (!full_source) {
    const std::size_t slash = source.find_last_of('/');
    if (slash != std::string::npos) source.erase(0, slash + 1);
  }
  const std::string line = frame.line > 0 ? std::to_string(frame.line) : "Unknown";
  const std::string image = frame.image.empty() ? "Unknown" : frame.image;
  const std::string routine = frame.routine.empty() ? "Unknown" : frame.routine;
  if (source.empty()) source = "Unknown";
  const int size = std::snprintf(nullptr, 0, "%-17.17s  %8.8lX  %-17.17s  %10.10s  %s\n",
                                 image.c_str(), static_cast<unsigned long>(frame.pc),
                                 routine.c_str(), line.c_str(), source.c_str());
  std::string row(static_cast<std::size_t>(size) + 1, '\0');
  std::snprintf(row.data(), row.size(), "%-17.17s  %8.8lX  %-17.17s  %10.10s  %s\n", image.c_str(),
                static_cast<unsigned long>(frame.pc), routine.c_str(), line.c_str(),
                source.c_str());
  row.pop_back();
  return row;
}

// Appends the traceback of the calls active at the failure, from the point
// of failure outward; the diagnostic code's own frames are left out.
void append_traceback(std::string& text) {
  const platform::StackWalk walk = platform::walk_stack(traceback_rows + 16);
  std::size_t first = 0;
  for (std::size_t i = 0; i < walk.frames.size(); ++i) {
    if (walk.frames[i].routine == "abort_with_diagnostic") first = i + 1;
  }
  const auto add = [&text](const std::string& piece) {
    if (text.size() + piece.size() < diagnostic_buffer_size) text += piece;
  };
  char header[128];
  std::snprintf(header, sizeof header, "%-19.19s%-10.10s%-19.19s%-12.12s%-19.19s\n", "Image", "PC",
                "Routine", "Line", "Source");
  add(header);
  const bool full_source = environment_flag("TIXO_FULL_SRC_FILE_SPEC");
  for (std::size_t i = first; i < walk.frames.size() && i < first + traceback_rows; ++i) {
    add(traceback_row(walk.frames[i], full_source));
  }
  if (walk.faulted) add("\nStack trace terminated abnormally.\n");
}

}  // namespace

std::string diagnostic_line(MessageCode code, const Connection* connection) {
  std::string line(severity_prefix(code));
  line += " (";
  line += std::to_string(message_number(code));
  line += "): ";
  line += fill_template(message_template(code), connection);
  return line;
}

void abort_with_diagnostic(MessageCode code, Connection* connection) {
  if (FailureHandler handler = runtime().failure_handler) {
    handler(code, connection);
    std::abort();  // a handler never returns
  }
  platform::TextWindow& w = window();
  // The system's own text for the error comes first, in a box of its own.
  if (connection != nullptr && connection->saved_error) {
    const std::string system_text = "tixo: " + connection->saved_error.text();
    connection->saved_error = {};
    w.show_ok_box(box_caption, platform::BoxIcon::error, system_text);
  }

  std::string text = diagnostic_line(code, connection);
  if (severity_of(code) == 3 && !environment_flag("TIXO_DISABLE_STACK_TRACE")) {
    append_traceback(text);
  }
  if (std::optional<std::string> log = environment().get("TIXO_DIAGNOSTIC_LOG_FILE")) {
    append_to_log(*log, text);
  }
  if (!environment_flag("TIXO_DISABLE_DIAGNOSTIC_DISPLAY")) {
    w.show_ok_box(box_caption, platform::BoxIcon::error, text);
  }
  end_run(1);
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
  volatile double x = 4195835.0;
  volatile double y = 3145727.0;
  const double residue = x - (x / y) * y;
  if (residue != 0.0 && !environment_flag("TIXO_RUN_FLAWED_PENTIUM")) {
    abort_with_diagnostic(msg::flawed_processor);
  }
}

}  // namespace textio
