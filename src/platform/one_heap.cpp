/*
 * Limits glibc's allocator to one arena, so threads started afterwards share start-up's heap.
 */
#include "platform/one_heap.h"

#include <malloc.h>

namespace platform {

void use_one_heap() {
  // Must run before a second thread allocates, or it gets its own arena.
  mallopt(M_ARENA_MAX, 1);
}

}  // namespace platform
