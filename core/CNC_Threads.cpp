// The thread registry: named threads with their handles, for the diagnostics screens.
#include <cstring>

#include "core/CNC.h"

namespace {

// Threads register and leave from several threads at once (channel threads start "Free Memory",
// the GUI thread its workers); a leaf lock: nothing else is taken under it.
CRITICAL_SECTION g_RegistryLock;  // zeroed: set up on first use

class RegistryLock {
 public:
  RegistryLock() { EnterCriticalSection(&g_RegistryLock); }
  ~RegistryLock() { LeaveCriticalSection(&g_RegistryLock); }
};

}  // namespace

// A thread started without a name takes the registry's, down to the host's thread list.
void CNC::RegisterThread(uint32_t handle, const char* name) {
  char kernelName[CNC_THREAD_NAME] = "";
  if (krn::GetThreadName(handle, kernelName, sizeof kernelName) && kernelName[0] == 0 && name)
    krn::SetThreadName(handle, name);
  RegistryLock lock;
  for (uint32_t h : m_ThreadHandles)
    if (h == handle) return;
  for (int32_t slot = 0; slot < CNC_THREAD_SLOTS; ++slot) {
    if (m_ThreadHandles[slot] != 0) continue;
    m_ThreadHandles[slot] = handle;
    std::strncpy(m_ThreadNames[slot], name ? name : "", CNC_THREAD_NAME - 1);
    m_ThreadNames[slot][CNC_THREAD_NAME - 1] = 0;
    return;
  }
}

void CNC::UnregisterThread(uint32_t handle) {
  RegistryLock lock;
  for (uint32_t& h : m_ThreadHandles) {
    if (h == handle) {
      h = 0;
      return;
    }
  }
}

bool CNC::EndStoppedThread(HANDLE thread, const char* name) {
  if (thread == 0) return true;
  if (WaitForSingleObject(thread, kStopWaitMs) != WAIT_OBJECT_0) {
    krn::Console("\nCNC stop: the thread \"%s\" did not end", name);
    return false;
  }
  UnregisterThread(thread);
  CloseHandle(thread);
  return true;
}

uint32_t CNC::GetRegisteredThreadId(int32_t slot) const {
  if (slot < 0 || slot >= CNC_THREAD_SLOTS) return 0;
  RegistryLock lock;
  return m_ThreadHandles[slot];
}

const char* CNC::GetRegisteredThreadName(int32_t slot) const {
  if (slot < 0 || slot >= CNC_THREAD_SLOTS) return nullptr;
  return m_ThreadNames[slot];
}

namespace {

// Reads another thread's live stack, whose frames the sanitizers may have poisoned or watch: it
// only compares the words with the fill pattern the layer wrote when it made the thread.
__attribute__((no_sanitize("address", "thread"))) const char* FirstTouched(const char* p, const char* end) {
  while (p + 4 <= end && p[0] == krn::STACK_FILL[0] && p[1] == krn::STACK_FILL[1] &&
         p[2] == krn::STACK_FILL[2] && p[3] == krn::STACK_FILL[3])
    p += 4;
  return p;
}

}  // namespace

int32_t CNC::GetThreadStackUse(uint32_t handle, uintptr_t* base, uint32_t* size,
                               uint32_t* used) {
  HANDLE thread = handle ? handle : GetCurrentThread();
  uintptr_t b = 0;
  uint32_t s = 0;
  if (!krn::GetThreadStack(thread, &b, &s) || b == 0) return 0;
  // Stacks grow down: the pattern left intact from the base upward was never reached.
  const char* end = reinterpret_cast<const char*>(b) + s;
  const char* p = FirstTouched(reinterpret_cast<const char*>(b), end);
  if (base) *base = b;
  if (size) *size = s;
  if (used) *used = static_cast<uint32_t>(end - p);
  return 1;
}
