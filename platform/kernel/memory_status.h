// The kernel's memory status: the memory still available, physical and page file (swap).
#pragma once

#include <cstddef>
#include <cstdint>

namespace krn {

struct MemoryStatus {
  uint64_t availablePhysical = 0;
  uint64_t availablePageFile = 0;
};
// False when the host does not tell.
bool GetMemoryStatus(MemoryStatus* status);

// Large arrays filled at once (a compiled program of a million lines) take a page fault per
// 4 KiB page they touch; backed by large pages they take one per 2 MiB. AdviseLargePages asks
// the host for them over a block aligned to kLargePageBytes; where it refuses nothing changes.
constexpr size_t kLargePageBytes = size_t{2} << 20;
void AdviseLargePages(void* block, size_t bytes);

}  // namespace krn
