#include "platform/one_heap.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/sanitizers.h"

namespace platform {
namespace {

// The number of heaps (arenas) the C library's allocator keeps.
int heap_count() {
  char* report = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&report, &size);
  if (out == nullptr) return -1;
  malloc_info(0, out);
  std::fclose(out);
  int count = 0;
  for (const char* at = report; (at = std::strstr(at, "<heap nr=")) != nullptr; ++at) ++count;
  std::free(report);
  return count;
}

// What the speed of a short run rests on: another thread allocates from a
// heap there is already, instead of making one of its own.
TEST(OneHeap, AnotherThreadAllocatesFromTheSameHeap) {
#if defined(MAPMERGE_ADDRESS_SANITIZER) || defined(MAPMERGE_THREAD_SANITIZER) || \
    defined(MAPMERGE_MEMORY_SANITIZER)
  GTEST_SKIP() << "a sanitizer's allocator keeps no such heaps";
#endif
  use_one_heap();
  const int before = heap_count();
  std::thread([] {
    void* volatile memory = std::malloc(1000);
    std::free(memory);
  }).join();
  EXPECT_EQ(heap_count(), before);
}

}  // namespace
}  // namespace platform
