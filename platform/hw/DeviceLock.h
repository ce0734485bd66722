// The lock of a simulated device's registers, taken on every register access. The thread that
// holds it may take it again (a frame sent under it can come back to the same device as an
// answer); a take that finds it free is one atomic exchange, without a call into the C library,
// so that the many register accesses of a real-time cycle stay cheap. A thread that finds it
// held yields until it is free: holders keep it only for one access.
#pragma once

#include <atomic>
#include <thread>

namespace hw {

class DeviceLock {
 public:
  void lock() {
    const void* self = Self();
    if (m_Owner.load(std::memory_order_relaxed) == self) {
      ++m_Depth;
      return;
    }
    while (m_Held.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
    m_Owner.store(self, std::memory_order_relaxed);
    m_Depth = 1;
  }

  void unlock() {
    if (--m_Depth > 0) return;
    m_Owner.store(nullptr, std::memory_order_relaxed);
    m_Held.store(false, std::memory_order_release);
  }

 private:
  // An address that is the calling thread's own.
  static const void* Self() {
    static thread_local const char tag = 0;
    return &tag;
  }

  std::atomic<bool> m_Held{false};
  std::atomic<const void*> m_Owner{nullptr};
  int m_Depth = 0;  // touched only by the holder
};

}  // namespace hw
