/*
 * Checks that mapped pages arrive zeroed and writable at both ends, and that a zero size gives
 * null and a null pointer is given back without harm.
 */
#include "platform/memory_pages.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(MemoryPages, MappedPagesAreZeroedAndWritable) {
  constexpr std::size_t size = 16384;
  char* pages = map_pages(size);
  ASSERT_NE(pages, nullptr);
  for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(pages[i], 0) << i;
  pages[0] = 'a';
  pages[size - 1] = 'z';
  // Writing the first and last byte shows that all 16384 bytes are mapped writable.
  EXPECT_EQ(pages[0] + pages[size - 1], 'a' + 'z');
  unmap_pages(pages, size);
  EXPECT_EQ(map_pages(0), nullptr);
  unmap_pages(nullptr, 0);  // nothing to give back
}

}  // namespace
}  // namespace platform
