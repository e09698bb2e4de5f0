#include "platform/memory_pages.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

// A hint only: whatever range it is given, aligned or not, empty or not,
// the memory keeps its contents and stays writable.
TEST(MemoryPages, PreparingKeepsContents) {
  std::vector<int> values(50000);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int>(i);
  prepare_pages_for_writing(values.data() + 3, 0);
  prepare_pages_for_writing(values.data() + 3, (values.size() - 7) * sizeof(int));
  for (std::size_t i = 0; i < values.size(); ++i) ASSERT_EQ(values[i], static_cast<int>(i)) << i;
  values.back() = -1;
  EXPECT_EQ(values.back(), -1);
}

}  // namespace
}  // namespace platform
