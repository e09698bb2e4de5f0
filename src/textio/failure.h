// How a failure leaves the lower files of the text I/O layer: it is raised
// with its message code (and the connection, for a failure of a unit), and
// the sink the runtime was given takes it. For a run of the program the sink
// is the end of the run (end_of_run.h), which shows the diagnostic; a check
// of files takes each failure back instead and goes on. No file of this
// layer calls up into the one that ends the run.
#pragma once

#include "textio/connection.h"
#include "textio/failure_sink.h"
#include "textio/message_code.h"

namespace textio {

// Raises a failure: hands it to the runtime's sink, which does not return.
[[noreturn]] void abort_with_diagnostic(MessageCode code, Connection* connection = nullptr);

// Raises "insufficient virtual memory" (41): what memory the heap cannot
// give becomes on a thread that runs this layer (its memory shortage
// routine, platform/resource_limits.h), raised inside the allocation that
// failed, so that the traceback shows where it was made.
[[noreturn]] void raise_out_of_memory();

}  // namespace textio
