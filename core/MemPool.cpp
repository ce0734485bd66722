/*
 * Gets each block from calloc, which does the zeroing, and keeps no record of it.
 */
#include "core/MemPool.h"

#include <cstdlib>

MemPool::MemPool() = default;

MemPool::~MemPool() = default;

void* MemPool::Alloc(size_t size, int32_t /*tag*/) { return std::calloc(size, 1); }
