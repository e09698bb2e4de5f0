// Memory that is about to be written, made ready ahead.
#pragma once

#include <cstddef>

namespace platform {

// Asks the host to provide the pages of [begin, begin + size) ready for
// writing, in one request. Writing to them then takes no page faults one
// page at a time, which on a virtual machine cost more than providing the
// same pages at once. Only a hint: nothing changes when the host refuses or
// does not know the request.
void prepare_pages_for_writing(void* begin, std::size_t size);

}  // namespace platform
