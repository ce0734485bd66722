#pragma once
// One value of the parameter store, read and written whole without a lock. The store's readers
// (the channels' compilers, the graphic channel, the screens) read it lock-free; writers still
// take the scheduler lock among themselves so the real-time cycle sees a file applied at once.
#include <atomic>

inline double LoadParamCell(const double& cell) {
  return std::atomic_ref<double>(const_cast<double&>(cell)).load(std::memory_order_acquire);
}

inline void StoreParamCell(double& cell, double value) {
  std::atomic_ref<double>(cell).store(value, std::memory_order_release);
}

// Fills cells [first, last] of a table one by one, as readers may be looking at them.
inline void StoreParamCells(double* table, int first, int last, double value) {
  for (int n = first; n <= last; ++n) StoreParamCell(table[n], value);
}

static_assert(std::atomic_ref<double>::is_always_lock_free, "a parameter cell must stay lock-free");
