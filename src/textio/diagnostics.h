// Diagnostics: every failure ends the run here with one numbered line (and
// the system's own text for the error first, where there is one), shown in a
// message box and appended to the diagnostic log; then the run ends with
// exit code 1.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/fault_signals.h"

#include "textio/connection.h"
#include "textio/message_code.h"

namespace textio {

// Shows the diagnostic of a failure and ends the run. For a failure of a
// unit, the connection gives the unit number, the connected name and the
// saved system error.
[[noreturn]] void abort_with_diagnostic(MessageCode code, Connection* connection = nullptr);

// The diagnostic of a processor exception: its traceback starts at the
// faulting instruction, and the long form shows the registers.
[[noreturn]] void abort_with_fault(MessageCode code, const platform::Fault& fault);

// Whether a diagnostic has begun in this process.
bool diagnostic_begun();

// Makes processor exceptions on the calling thread (the dialog thread)
// diagnostics, and ends every traceback at `entry_routine`, the routine the
// thread was started with. Call it first thing on that thread.
void watch_dialog_thread(void (*entry_routine)());

// The diagnostic line of a failure: "tixo: severe (29): file not found,
// unit 7, file d:\data\map\x.txt" and CR LF.
std::string diagnostic_line(MessageCode code, const Connection* connection);

// Whether an environment variable counts as set: its value begins with t, T,
// y or Y, or is a decimal number other than 0.
bool environment_flag(std::string_view name);

// The checks made on the dialog thread before the dialog starts.
void run_startup_checks();

// Where the buffers of a diagnostic come from (null: the heap). A source
// returns null when the memory cannot be had; tests use one that fails.
using BufferSource = std::unique_ptr<char[]> (*)(std::size_t size);
void set_diagnostic_buffer_source(BufferSource source);

// The division the processor check makes (null: the processor's own);
// tests put in a flawed one.
using Divider = double (*)(double x, double y);
void set_processor_check_divider(Divider divide);

}  // namespace textio
