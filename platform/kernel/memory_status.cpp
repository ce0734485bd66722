/*
 * Asks Linux sysinfo for free plus buffer memory and for free swap, each scaled by mem_unit to
 * bytes.
 */
#include "platform/kernel/memory_status.h"

#include <sys/sysinfo.h>

namespace krn {

bool GetMemoryStatus(MemoryStatus* status) {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return false;
  status->availablePhysical = uint64_t(info.freeram + info.bufferram) * info.mem_unit;
  status->availablePageFile = uint64_t(info.freeswap) * info.mem_unit;
  return true;
}

}  // namespace krn
