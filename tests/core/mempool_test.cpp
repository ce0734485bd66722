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

TEST(MemPoolTest, ZeroBytesGiveWhatTheHeapGivesAndCanBeReleased) {
  MemPool pool;
  void* block = pool.Alloc(0, 0);
  std::free(block);  // null or a unique block: both are released safely
}

}  // namespace
