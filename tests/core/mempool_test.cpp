// Memory pool: zero-filled heap blocks released by their owners.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "core/MemPool.h"

namespace {

TEST(MemPoolTest, BlocksAreZeroFilledAndIndependentOfTheirTags) {
  MemPool pool;
  auto* a = static_cast<unsigned char*>(pool.Alloc(4096, 6));
  auto* b = static_cast<unsigned char*>(pool.Alloc(100, 7));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  for (size_t i = 0; i < 4096; ++i) ASSERT_EQ(a[i], 0) << i;
  for (size_t i = 0; i < 100; ++i) ASSERT_EQ(b[i], 0) << i;
  std::memset(b, 0x5A, 100);
  std::free(a);
  for (size_t i = 0; i < 100; ++i) ASSERT_EQ(b[i], 0x5A) << i;  // still valid
  std::free(b);
}

TEST(MemPoolTest, BlocksOutliveThePool) {
  void* block;
  {
    MemPool pool;
    block = pool.Alloc(16, 0);
  }
  ASSERT_NE(block, nullptr);
  std::memset(block, 1, 16);
  std::free(block);
}

// A block of no bytes is null or a block of its own: never one that another owner holds (the
// leak checker sees a release of anything else).
TEST(MemPoolTest, ZeroBytesGiveWhatTheHeapGivesAndCanBeReleased) {
  MemPool pool;
  void* live = pool.Alloc(16, 0);
  ASSERT_NE(live, nullptr);
  void* first = pool.Alloc(0, 0);
  void* second = pool.Alloc(0, 0);
  EXPECT_NE(first, live);
  EXPECT_NE(second, live);
  if (first != nullptr && second != nullptr) {
    EXPECT_NE(first, second);
  }
  std::free(first);
  std::free(second);
  std::memset(live, 0x5A, 16);  // untouched by the releases
  EXPECT_EQ(static_cast<unsigned char*>(live)[15], 0x5A);
  std::free(live);
}

}  // namespace
