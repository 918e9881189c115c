// Large buffers: plain memory or huge pages, taken, grown and given back.
#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>

namespace {

TEST(LargeMemory, TakenAndGivenBackAtEveryThreshold) {
  // Plain memory below kLargeBytes, huge pages from there: what is taken
  // one way is given back the same way, at the thresholds and around them.
  const std::size_t large = prieteni::kLargeBytes;
  const std::size_t huge = prieteni::kHugePage;
  for (const std::size_t bytes :
       {std::size_t{2}, large - 1, large, large + 1, huge - 1, huge, huge + 1, 3 * huge}) {
    SCOPED_TRACE(bytes);
    auto* const p = static_cast<unsigned char*>(prieteni::allocate_large(bytes));
    ASSERT_NE(p, nullptr);
    p[0] = 1;
    p[bytes - 1] = 2;
    EXPECT_EQ(p[0] + p[bytes - 1], 3);
    prieteni::free_large(p, bytes);
  }
}

TEST(LargeMemory, GrownKeepingWhatItHolds) {
  // From plain memory to huge pages, within a huge page, and from huge
  // pages to more: the bytes held stay, and the new ones can be written.
  const std::size_t large = prieteni::kLargeBytes;
  const std::size_t huge = prieteni::kHugePage;
  const std::pair<std::size_t, std::size_t> steps[] = {{16, 32},
                                                       {large - 1, large},
                                                       {large, large + 1},
                                                       {large, huge},
                                                       {huge - 8, huge + 8},
                                                       {huge, 2 * huge},
                                                       {3 * huge + 5, 8 * huge}};
  for (const auto& [bytes, more] : steps) {
    SCOPED_TRACE(std::to_string(bytes) + " to " + std::to_string(more));
    auto* p = static_cast<unsigned char*>(prieteni::allocate_large(bytes));
    for (std::size_t i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(i * 7 + 1);
    p = static_cast<unsigned char*>(prieteni::grow_large(p, bytes, more));
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < bytes; ++i) {
      wrong += p[i] == static_cast<unsigned char>(i * 7 + 1) ? 0 : 1;
    }
    EXPECT_EQ(wrong, 0U);
    p[more - 1] = 9;
    EXPECT_EQ(p[more - 1], 9);
    prieteni::free_large(p, more);
  }
}

}  // namespace
