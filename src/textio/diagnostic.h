// The diagnostic of a failure: one numbered line ("tixo: severe (29): file
// not found, unit 7, file d:\data\map\x.txt"), followed by a traceback of
// the calls active at the failure, appended to the diagnostic log and shown
// in a message box; the system's own text for the error comes first, in a
// box of its own, where there is one. Everything here takes no memory from
// the heap: a processor exception inside the allocator may hold its lock.
#pragma once

#include <cstddef>
#include <string>

#include "textio/connection.h"
#include "textio/diagnostic_traceback.h"
#include "textio/failure_explanation.h"
#include "textio/message_code.h"

namespace textio {

// Composes the diagnostic line into `out` (at most `capacity` bytes):
// severity prefix, number, and the template with "%d" filled with the unit
// and "%s" with the connected name, ending with CR LF. Returns the size of
// the whole line, also when it did not fit.
std::size_t compose_diagnostic_line(MessageCode code, const Connection* connection, char* out,
                                    std::size_t capacity);

// The same line as a string.
std::string diagnostic_line(MessageCode code, const Connection* connection);

// Shows the diagnostic of a failure: the system-error box when the
// connection saved an error (the error is then cleared), then the line and,
// for a severe failure unless TIXO_DISABLE_STACK_TRACE is set, the
// traceback from `origin`, appended to TIXO_DIAGNOSTIC_LOG_FILE and shown
// in a box unless TIXO_DISABLE_DIAGNOSTIC_DISPLAY is set; written to the
// window's error output instead when neither the box nor the log took it.
// The box, and only the box, adds the runtime's explanation of the failure
// below the line. `heap_usable` false: the explanation takes no memory from
// the heap. Returns once the operator has acknowledged the box.
void show_diagnostic(MessageCode code, Connection* connection, const TracebackOrigin& origin,
                     FailureMoment moment = FailureMoment::running, bool heap_usable = true);

}  // namespace textio
