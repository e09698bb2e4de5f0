#include "textio/startup_checks.h"

#include "textio/failure.h"
#include "textio/runtime.h"

namespace textio {
namespace {

// The division of the processor check, out of the optimiser's sight.
double divide(double x, double y) {
  volatile double dividend = x;
  return dividend / y;
}

}  // namespace

void run_startup_checks() {
  // The processor check: a sound divider gives exactly 0.
  const double x = 4195835.0;
  const double y = 3145727.0;
  const auto divider = runtime().divide != nullptr ? runtime().divide : divide;
  const double residue = x - divider(x, y) * y;
  if (residue != 0.0 && !environment_flag("TIXO_RUN_FLAWED_PENTIUM")) {
    abort_with_diagnostic(msg::flawed_processor);
  }
}

}  // namespace textio
