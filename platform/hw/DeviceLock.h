// The lock of a simulated device's registers, taken on every register access. The thread that
// holds it may take it again (a frame sent under it can come back to the same device as an
// answer); a take that finds it free is one atomic exchange, without a call into the C library,
// so that the many register accesses of a real-time cycle stay cheap. A thread that finds it
// held yields a few times (most holders keep it for one access) and then sleeps until the
// release: a device's own cycle keeps it across a whole exchange with its drives, and a waiter
// that only yielded would spin through it, or never let a holder on its processor run.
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
    for (int turn = 0; m_Held.exchange(true, std::memory_order_acquire); ++turn) {
      if (turn < kYields) {
        std::this_thread::yield();
      } else {
        m_Sleepers.fetch_add(1, std::memory_order_seq_cst);
        m_Held.wait(true, std::memory_order_relaxed);
        m_Sleepers.fetch_sub(1, std::memory_order_relaxed);
      }
    }
    m_Owner.store(self, std::memory_order_relaxed);
    m_Depth = 1;
  }

  void unlock() {
    if (--m_Depth > 0) return;
    m_Owner.store(nullptr, std::memory_order_relaxed);
    m_Held.store(false, std::memory_order_seq_cst);
    // The wake costs a system call: only for a thread that went to sleep. Its count rose before
    // it looked at the flag again, and both sides order the two: it sees the release or is seen.
    if (m_Sleepers.load(std::memory_order_seq_cst) > 0) m_Held.notify_all();
  }

 private:
  static constexpr int kYields = 16;

  // An address that is the calling thread's own.
  static const void* Self() {
    static thread_local const char tag = 0;
    return &tag;
  }

  std::atomic<bool> m_Held{false};
  std::atomic<const void*> m_Owner{nullptr};
  std::atomic<int> m_Sleepers{0};
  int m_Depth = 0;  // touched only by the holder
};

}  // namespace hw
