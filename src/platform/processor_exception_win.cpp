/*
 * Looks up a Windows exception code in a fixed table and gives back the fault kind and the name a
 * diagnostic prints for it. The table maps many codes to fewer kinds: both integer codes share one
 * kind, and every floating-point code shares one kind and one name.
 */
#include "platform/processor_exception_win.h"

namespace platform {
namespace {

// The floating-point ones share one name, as Linux's SIGFPE does.
constexpr ProcessorException exceptions[] = {
    {EXCEPTION_ACCESS_VIOLATION, FaultKind::access_violation, "EXCEPTION_ACCESS_VIOLATION"},
    {EXCEPTION_IN_PAGE_ERROR, FaultKind::bus_error, "EXCEPTION_IN_PAGE_ERROR"},
    {EXCEPTION_STACK_OVERFLOW, FaultKind::stack_overflow, "EXCEPTION_STACK_OVERFLOW"},
    {EXCEPTION_INT_DIVIDE_BY_ZERO, FaultKind::integer_divide_by_zero,
     "EXCEPTION_INT_DIVIDE_BY_ZERO"},
    {EXCEPTION_INT_OVERFLOW, FaultKind::integer_divide_by_zero, "EXCEPTION_INT_OVERFLOW"},
    {EXCEPTION_FLT_DIVIDE_BY_ZERO, FaultKind::floating_point, "EXCEPTION_FLT"},
    {EXCEPTION_FLT_INVALID_OPERATION, FaultKind::floating_point, "EXCEPTION_FLT"},
    {EXCEPTION_FLT_OVERFLOW, FaultKind::floating_point, "EXCEPTION_FLT"},
    {EXCEPTION_FLT_UNDERFLOW, FaultKind::floating_point, "EXCEPTION_FLT"},
    {EXCEPTION_FLT_INEXACT_RESULT, FaultKind::floating_point, "EXCEPTION_FLT"},
    {EXCEPTION_FLT_DENORMAL_OPERAND, FaultKind::floating_point, "EXCEPTION_FLT"},
    {EXCEPTION_FLT_STACK_CHECK, FaultKind::floating_point, "EXCEPTION_FLT"},
    {EXCEPTION_ILLEGAL_INSTRUCTION, FaultKind::illegal_instruction,
     "EXCEPTION_ILLEGAL_INSTRUCTION"},
    {EXCEPTION_PRIV_INSTRUCTION, FaultKind::illegal_instruction, "EXCEPTION_PRIV_INSTRUCTION"},
};

}  // namespace

// The lookup scans the small table in order and returns the first entry whose code matches. The
// pointer is into static storage, so it is valid for the whole run. A code not in the table, such
// as a C++ throw's, gives nullptr.
const ProcessorException* processor_exception(DWORD code) {
  for (const ProcessorException& exception : exceptions) {
    if (exception.code == code) return &exception;
  }
  return nullptr;
}

}  // namespace platform
