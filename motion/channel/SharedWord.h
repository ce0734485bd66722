// A word that one thread writes and another polls (request words, run flags, queue counts).
// Atomic, but copyable, so that the records holding it can still be saved and restored whole.
#pragma once

#include <atomic>

template <typename T>
class SharedWord {
 public:
  SharedWord(T v = T{}) : m_Value(v) {}
  SharedWord(const SharedWord& o) : m_Value(o.load()) {}
  SharedWord& operator=(const SharedWord& o) {
    store(o.load());
    return *this;
  }
  SharedWord& operator=(T v) {
    store(v);
    return *this;
  }
  operator T() const { return load(); }

  T load() const { return m_Value.load(std::memory_order_acquire); }
  void store(T v) { m_Value.store(v, std::memory_order_release); }
  T fetch_add(T v) { return m_Value.fetch_add(v, std::memory_order_acq_rel); }
  T fetch_or(T v) { return m_Value.fetch_or(v, std::memory_order_acq_rel); }
  T fetch_and(T v) { return m_Value.fetch_and(v, std::memory_order_acq_rel); }
  bool compare_exchange(T& expected, T desired) {
    return m_Value.compare_exchange_strong(expected, desired, std::memory_order_acq_rel);
  }

 private:
  std::atomic<T> m_Value;
};
