// The worker thread of one named job of the commissioning windows ("TestCircle", "Mapping
// Screw", ...), one at a time: a start first waits without time-out for the job's previous
// thread, takes it off the thread registry and closes its handle, then creates the new one and
// registers it under the job's name. One handle per job for the whole program, whichever window
// started it. GUI thread (Start, Join); Exists from any.
#pragma once

#include <atomic>
#include <cstdint>

#include "commissioning/CommissioningMachine.h"
#include "platform/kernel/kernel.h"

class JobThread {
 public:
  JobThread(const char* name, unsigned stackBytes) : m_Name(name), m_Stack(stackBytes) {}

  // False when the thread cannot be created: nothing runs then.
  bool Start(ThreadStart entry, void* arg) {
    Join();
    const uint32_t h = _beginthreadex(nullptr, m_Stack, entry, arg, 0, nullptr);
    if (h == 0) return false;
    m_Handle = h;
    InstalledCommissioningMachine().Services().RegisterThread(h, m_Name);
    return true;
  }
  // Waits for the job's last thread, if there is one, and forgets it.
  void Join() {
    const uint32_t h = m_Handle.exchange(0);
    if (h == 0) return;
    WaitForSingleObject(h, INFINITE);
    InstalledCommissioningMachine().Services().UnregisterThread(h);
    CloseHandle(h);
  }
  bool Exists() const { return m_Handle.load() != 0; }

 private:
  const char* m_Name;
  unsigned m_Stack;
  std::atomic<uint32_t> m_Handle{0};
};
