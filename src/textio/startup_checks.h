// The checks made on the dialog thread before the dialog starts.
#pragma once

namespace textio {

// TIXO_NOERROR_DIALOGS asks that the system show no boxes of its own for
// critical errors; this system shows none, so every such condition already
// takes the ordinary failure path. The processor check divides as a flawed
// divider would get wrong, and fails with 201 ("Intel Pentium fdiv flaw
// detected") when the result is off, unless TIXO_RUN_FLAWED_PENTIUM is set.
void run_startup_checks();

}  // namespace textio
