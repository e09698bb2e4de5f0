#include "textio/failure.h"

#include <cstdlib>

#include "textio/runtime.h"

namespace textio {

[[gnu::noinline]] void abort_with_diagnostic(MessageCode code, Connection* connection) {
  const Failure failure{code, connection,
                        reinterpret_cast<std::uintptr_t>(__builtin_return_address(0))};
  if (FailureSink sink = runtime().failure_sink) sink(failure);
  // A sink never returns; without one there is nobody to tell.
  std::abort();
}

[[gnu::noinline]] void raise_out_of_memory() {
  abort_with_diagnostic(msg::out_of_memory);
}

}  // namespace textio
