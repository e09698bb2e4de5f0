// Memory straight from the host's pages, outside the heap: for what must work
// while the heap cannot be used (the end of a run after a processor exception
// inside the allocator), and the request that has pages made ready ahead.
#pragma once

#include <cstddef>

namespace platform {

// Pages of at least `size` bytes, zeroed, readable and writable; null when the
// host gives none. Takes no lock and no memory from the heap.
[[nodiscard]] char* map_pages(std::size_t size);

// Gives back what map_pages gave, with the same size.
void unmap_pages(char* pages, std::size_t size);

// Asks the host to provide the pages of [begin, begin + size) ready for
// writing, in one request. Writing to them then takes no page faults one
// page at a time, which on a virtual machine cost more than providing the
// same pages at once. Only a hint: nothing changes when the host refuses or
// does not know the request.
void prepare_pages_for_writing(void* begin, std::size_t size);

}  // namespace platform
