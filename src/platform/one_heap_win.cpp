// On Windows every thread allocates from the process heap already: there is
// nothing to join.
#include "platform/one_heap.h"

namespace platform {

void use_one_heap() {}

}  // namespace platform
