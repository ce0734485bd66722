// An interface of another layer that the CNC object installs at construction, read from any
// thread; until it is installed, Get answers the fallback (none: installed before any use).
#pragma once

#include <atomic>

template <class T>
class InstalledInterface {
 public:
  constexpr explicit InstalledInterface(T* fallback = nullptr) : m_Fallback(fallback) {}
  void Set(T* installed) { m_Installed.store(installed); }
  T& Get() const {
    T* installed = m_Installed.load();
    return installed != nullptr ? *installed : *m_Fallback;
  }

 private:
  std::atomic<T*> m_Installed{nullptr};
  T* const m_Fallback;
};
