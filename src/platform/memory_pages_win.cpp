// Memory pages on Windows: committed pages straight from VirtualAlloc,
// zeroed by the system, outside every heap.
#include <windows.h>

#include "platform/memory_pages.h"

namespace platform {

char* map_pages(std::size_t size) {
  if (size == 0) return nullptr;
  return static_cast<char*>(
      ::VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
}

void unmap_pages(char* pages, std::size_t) {
  if (pages != nullptr) ::VirtualFree(pages, 0, MEM_RELEASE);
}

}  // namespace platform
