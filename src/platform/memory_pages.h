// Memory straight from the host's pages, outside the heap: for what must work
// while the heap cannot be used (the end of a run after a processor exception
// inside the allocator).
#pragma once

#include <cstddef>

namespace platform {

// Pages of at least `size` bytes, zeroed, readable and writable; null when the
// host gives none. Takes no lock and no memory from the heap.
[[nodiscard]] char* map_pages(std::size_t size);

// Gives back what map_pages gave, with the same size.
void unmap_pages(char* pages, std::size_t size);

}  // namespace platform
