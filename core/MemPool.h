// Allocator of zero-filled blocks for the channel queues, the main frame and some screens.
// Blocks come straight from the heap and are released by their owners with free(); the tag
// names the kind of data and is not used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class MemPool {
 public:
  MemPool();
  virtual ~MemPool();

  // A block of size bytes filled with zeros; null when the heap is exhausted.
  void* Alloc(size_t size, int32_t tag);

 private:
  // Records of a chunked scheme that the pool does not run: both lists stay empty.
  struct Chunk {
    void* base;
    size_t size;
    int32_t tag;
  };
  struct FreeBlock {
    void* base;
    size_t size;
  };
  std::vector<Chunk> m_Chunks;
  std::vector<FreeBlock> m_FreeBlocks;
};
