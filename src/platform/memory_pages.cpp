/*
 * Hands out zeroed, readable and writable pages through anonymous private mmap mappings, and gives
 * them back with munmap.
 */
#include "platform/memory_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

char* map_pages(std::size_t size) {
  // mmap refuses a zero length, so null is returned without asking the host.
  if (size == 0) return nullptr;
  void* pages = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return pages == MAP_FAILED ? nullptr : static_cast<char*>(pages);
}

void unmap_pages(char* pages, std::size_t size) {
  if (pages != nullptr) ::munmap(pages, size);
}

}  // namespace platform
