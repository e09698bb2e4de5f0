// Diagnostics: every failure ends the run here with one numbered line (and
// the system's own text for the error first, where there is one), shown in a
// message box and appended to the diagnostic log; then the run ends with
// exit code 1.
#pragma once

#include <string>
#include <string_view>

#include "textio/connection.h"
#include "textio/message_code.h"

namespace textio {

// Shows the diagnostic of a failure and ends the run. For a failure of a
// unit, the connection gives the unit number, the connected name and the
// saved system error.
[[noreturn]] void abort_with_diagnostic(MessageCode code, Connection* connection = nullptr);

// The diagnostic line of a failure: "tixo: severe (29): file not found,
// unit 7, file d:\data\map\x.txt" and CR LF.
std::string diagnostic_line(MessageCode code, const Connection* connection);

// Whether an environment variable counts as set: its value begins with t, T,
// y or Y, or is a decimal number other than 0.
bool environment_flag(std::string_view name);

// The checks made on the dialog thread before the dialog starts.
void run_startup_checks();

}  // namespace textio
