// A critical section held for a scope (the kernel's sections are recursive on one thread).
#pragma once

#include "platform/kernel/kernel.h"

class SectionLock {
 public:
  explicit SectionLock(CRITICAL_SECTION* cs) : m_Cs(cs) { EnterCriticalSection(m_Cs); }
  ~SectionLock() { LeaveCriticalSection(m_Cs); }
  SectionLock(const SectionLock&) = delete;
  SectionLock& operator=(const SectionLock&) = delete;

 private:
  CRITICAL_SECTION* m_Cs;
};
