// Processor exceptions on the dialog thread become diagnostics of their own
// kind, shown like any other failure.
#include "platform/fault_signals.h"
#include "platform/traceback.h"
#include "textio/diagnostics.h"

namespace textio {
namespace {

MessageCode code_of(platform::FaultKind kind) {
  switch (kind) {
    case platform::FaultKind::access_violation:
      return msg::access_violation;
    case platform::FaultKind::stack_overflow:
      return msg::stack_overflow;
    case platform::FaultKind::integer_divide_by_zero:
      return msg::integer_divide_by_zero;
    case platform::FaultKind::floating_point:
      return msg::floating_point_exception;
    case platform::FaultKind::illegal_instruction:
      return msg::illegal_instruction;
    case platform::FaultKind::bus_error:
      return msg::bus_error;
  }
  return msg::access_violation;
}

void on_processor_exception(const platform::Fault& fault) {
  // A fault while a diagnostic is composed or shown cannot get one of its
  // own: returning lets the platform end the process with a short note.
  if (diagnostic_begun()) return;
  abort_with_fault(code_of(fault.kind), fault);
}

}  // namespace

void watch_dialog_thread(void (*entry_routine)()) {
  platform::set_stack_entry_routine(entry_routine);
  platform::watch_faults_on_this_thread(on_processor_exception);
}

}  // namespace textio
