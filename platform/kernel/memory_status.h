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

}  // namespace krn
