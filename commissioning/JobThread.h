// The worker thread of one named job of the commissioning windows ("TestCircle", "Mapping
// Screw", ...), one at a time: a start first waits without time-out for the job's previous
// thread, takes it off the thread registry and closes its handle, then creates the new one and
// registers it under the job's name. One handle per job for the whole program (its JobSlot, a
// file-scope object of the window that runs the job), whichever window started it; a window
// reaches it through a JobThread made with the services it was handed. GUI thread (Start, Join);
// Exists from any.
//
// Uses: the controller's services (CommissioningControl::Services), the thread registry only.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/ControllerServices.h"
#include "platform/kernel/kernel.h"

struct JobSlot {
  JobSlot(const char* jobName, unsigned bytes) : name(jobName), stackBytes(bytes) {}

  const char* name;
  unsigned stackBytes;
  std::atomic<uint32_t> handle{0};
};

class JobThread {
 public:
  JobThread(JobSlot& slot, ControllerServices& services) : m_Slot(slot), m_Services(services) {}

  // False when the thread cannot be created: nothing runs then.
  bool Start(ThreadStart entry, void* arg) {
    Join();
    const uint32_t h = _beginthreadex(nullptr, m_Slot.stackBytes, entry, arg, 0, nullptr);
    if (h == 0) return false;
    m_Slot.handle = h;
    m_Services.RegisterThread(h, m_Slot.name);
    return true;
  }
  // Waits for the job's last thread, if there is one, and forgets it.
  void Join() {
    const uint32_t h = m_Slot.handle.exchange(0);
    if (h == 0) return;
    WaitForSingleObject(h, INFINITE);
    m_Services.UnregisterThread(h);
    CloseHandle(h);
  }
  bool Exists() const { return m_Slot.handle.load() != 0; }

 private:
  JobSlot& m_Slot;
  ControllerServices& m_Services;
};
